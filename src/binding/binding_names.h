#pragma once

#include <string>

namespace Engine {
class Object;
class SceneNode;
}  // namespace Engine

namespace Corvel::Binding::Detail {

// The name of the object's class without its namespace: the registered name where the
// class is registered, else the C++ one.
std::string RuntimeClassName(const Engine::Object& object);
// The names of the node and its ancestors, root first, joined by "/".
std::string NodePath(const Engine::SceneNode& node);

}  // namespace Corvel::Binding::Detail
