#pragma once

namespace Corvel::Brolt {

// The registration block of the race start and the playable level modules (a second call
// does nothing).
void RegisterMatchmakingTypes();

}  // namespace Corvel::Brolt
