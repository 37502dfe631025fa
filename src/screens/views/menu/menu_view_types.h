#pragma once

namespace Corvel::Brolt {

// The registration block of the settings and menu views and their menu items (a second call
// does nothing).
void RegisterMenuViewTypes();

}  // namespace Corvel::Brolt
