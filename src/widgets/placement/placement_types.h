#pragma once

namespace Corvel::Brolt {

// The placement pass's and the widget receivers' registration block (idempotent), called by
// the game's registration.
void RegisterPlacementTypes();

}  // namespace Corvel::Brolt
