#pragma once

namespace Corvel::Brolt {

// The game's generic views and the small screen components beside them.
void RegisterGameViewTypes();

}  // namespace Corvel::Brolt
