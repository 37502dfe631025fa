#pragma once

namespace Engine::Reflect {

// The engine library's registration function: the language's types (numbers, bool,
// char, string under their "System" names) and the engine's own types, all of module
// "Engine". Every other library's registration function calls it first; a second call
// does nothing. Also makes enumeration values print by their registered names.
void RegisterEngineTypes();

}  // namespace Engine::Reflect
