#pragma once

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Engine {

// The registration blocks of the scene runtime's types, in module "Engine", called by
// the engine library's registration function. Also tells the registry how to reach the
// object behind an engine-object handle held in an Any.
void RegisterCoreTypes(Reflect::Module& engine);

}  // namespace Engine
