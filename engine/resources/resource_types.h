#pragma once

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Engine {

// Registers the asset kinds of the resources (part of the engine's registration function).
void RegisterResourceTypes(Reflect::Module& engine);

}  // namespace Engine
