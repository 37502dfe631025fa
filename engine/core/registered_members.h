#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine {

class Behaviour;
class CloneMap;
class Component;
class Object;
class Routine;

// Where the scene runtime reaches members by name. Only what the reflection registry
// lists can be reached, so scene data can never name arbitrary code.
class RegisteredMembers {
public:
    RegisteredMembers() = delete;

    // A new component of the registered type `typeName`; null when there is no such
    // registered component type.
    static std::unique_ptr<Component> CreateComponent(std::string_view typeName);
    // A new component of the registered type of `like`; null when its type is not registered.
    static std::unique_ptr<Component> CreateLike(const Component& like);
    // Copies the registered stored fields of `from` into `to` (of the same type); handles
    // to originals found in `clones` are turned into handles to their copies.
    static void CopyStoredFields(const Component& from, Component& to, const CloneMap& clones);
    // Calls the registered routine method `name` taking no parameters; none when the
    // behaviour's type has no such method.
    static std::optional<Routine> CallRoutineMethod(Behaviour& behaviour, std::string_view name);
    // Calls the registered method `name` taking no parameters on the component; false
    // when its type has none.
    static bool SendMessage(Component& component, std::string_view name);
    // The registered name of a member function of `type`, given as the bytes of its
    // member pointer; empty when it is not registered.
    static std::string MethodName(const std::type_info& type, const void* member, size_t size);
};

}  // namespace Engine
