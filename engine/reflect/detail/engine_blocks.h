#pragma once

namespace Engine::Reflect {

class Module;

namespace Detail {

// The registration blocks of the engine library, called in this order by RegisterEngineTypes.
void RegisterLanguageTypes(Module& engine);
void RegisterMathTypes(Module& engine);

}  // namespace Detail

}  // namespace Engine::Reflect
