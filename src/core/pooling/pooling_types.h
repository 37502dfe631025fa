#pragma once

namespace Corvel::Pooling {

// Registers the pool components (module "Corvel.Utils"), so that scenes and templates
// store their fields and clones copy them; a second call does nothing. Called by the
// game's registration function, and by tests before they clone pooled nodes.
void RegisterPoolingTypes();

}  // namespace Corvel::Pooling
