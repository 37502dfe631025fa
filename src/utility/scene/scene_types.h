#pragma once

namespace Corvel::Utils {

// Registers the scene helpers' components (module "Corvel.Utils"); a second call does
// nothing. Called by the game's registration function.
void RegisterSceneTypes();

}  // namespace Corvel::Utils
