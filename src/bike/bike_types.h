#pragma once

namespace Corvel::Brolt {

// The registration block of the bikes' items, records and modules (a second call does
// nothing).
void RegisterBikeTypes();

}  // namespace Corvel::Brolt
