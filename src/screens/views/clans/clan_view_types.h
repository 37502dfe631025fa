#pragma once

namespace Corvel::Brolt {

// The registration block of the clan screens' views and item views (a second call does
// nothing).
void RegisterClanViewTypes();

}  // namespace Corvel::Brolt
