#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/reflect/instance.h"

namespace Engine {

class Any;
class Behaviour;
class CloneMap;
class Component;
class Object;
class Routine;

namespace Reflect {
class FieldInfo;
class Type;
}  // namespace Reflect

// How the registered stored fields of one C++ class are copied, worked out once for the
// many objects of that class a clone copies: the nearest registered class, where its
// part lies in the object, and the stored fields of every level with, for each, whether
// its value may hold handles to remap (records, lists and open classes may; numbers,
// enumerations, texts and records of those never do).
class StoredFields {
public:
    explicit StoredFields(const Component& like);

    const std::type_info& Class() const { return *class_; }
    // Copies as RegisteredMembers::CopyStoredFields does; `from` and `to` are of Class().
    void Copy(const Component& from, Component& to, const CloneMap& clones) const;

private:
    struct Field {
        const Reflect::FieldInfo* field;
        bool remapInPlace;
    };
    const std::type_info* class_;
    const Reflect::Type* type_ = nullptr;
    std::ptrdiff_t offset_ = 0;
    std::vector<Field> fields_;
};

// Where the scene runtime reaches types and members by name, through the reflection
// registry. Only what the registry lists can be reached, so scene data can never name
// arbitrary code; names that match nothing do nothing (the callers report them).
//
// An object whose own class is not registered is treated as its nearest registered base
// class (see InstanceOf): a game class that adds no stored members need not be registered
// to be cloned with its base's fields, to receive its base's messages or start its base's
// routines.
class RegisteredMembers {
public:
    RegisteredMembers() = delete;

    // The object seen as the nearest registered class it is of: its own class, else the
    // nearest of its C++ base classes; the empty instance when none is registered.
    static Reflect::Instance InstanceOf(const Object& object);
    // A new component of the registered component type `typeName` (a stored name
    // "Full.Name,Module", or a full name); null when there is none.
    static std::unique_ptr<Component> CreateComponent(std::string_view typeName);
    // A new component of the same registered type as `like`; null when none.
    static std::unique_ptr<Component> CreateLike(const Component& like);
    // Copies the registered stored fields of `from` into `to` (of the same type), every
    // level of its nearest registered class. Handles to originals found in `clones` become
    // handles to their copies, in handle fields, in lists of handles and in records held
    // by value; other handles are kept. An object none of whose classes is registered
    // copies nothing.
    static void CopyStoredFields(const Component& from, Component& to, const CloneMap& clones);
    // Calls the registered routine method `name` with no argument, or with `argument`
    // when given (one parameter that takes it: the argument's type; for an object or a
    // handle, a class the object is of; a text view for a text; Any for anything); none
    // when the behaviour's type has no such method.
    static std::optional<Routine> CallRoutineMethod(Behaviour& behaviour, std::string_view name, const Any* argument);
    // Calls the registered method `name` on the component: with `argument`, the first one
    // taking one parameter that takes it, as CallRoutineMethod matches (else one taking
    // none); without, one taking none. False when its type has no such method. Errors from the call pass to
    // the caller.
    static bool SendMessage(Component& component, std::string_view name, const Any* argument);
    // Whether SendMessage without an argument would find a method `name`.
    static bool HasMessage(const Component& component, std::string_view name);
};

}  // namespace Engine
