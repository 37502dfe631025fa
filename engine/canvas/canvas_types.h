#pragma once

namespace Engine {

namespace Reflect {
class Module;
}

// The canvas UI's registration block (called by the engine's registration function).
void RegisterCanvasTypes(Reflect::Module& engine);

}  // namespace Engine
