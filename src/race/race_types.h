#pragma once

namespace Corvel::Brolt {

// The registration block of the race types the other subsystems reach (a second call does
// nothing).
void RegisterRaceTypes();

}  // namespace Corvel::Brolt
