#pragma once

namespace Corvel {

// The game library's registration function: the engine's types first, then the game's
// own types, module by module, in a fixed order (see Engine::Reflect::Registry). The
// game calls it at start-up and each test binary before its tests; a second call does
// nothing.
void RegisterCorvelTypes();

}  // namespace Corvel
