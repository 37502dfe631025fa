#pragma once

#include <string>

namespace Engine {
class Object;
}  // namespace Engine

namespace Corvel::Binding::Detail {

// The name of the object's class without its namespace: the registered name where the
// class is registered, else the C++ one.
std::string RuntimeClassName(const Engine::Object& object);

}  // namespace Corvel::Binding::Detail
