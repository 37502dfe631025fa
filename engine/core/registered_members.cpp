#include "engine/core/registered_members.h"

#include <array>
#include <exception>
#include <span>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/clone_map.h"
#include "engine/core/component.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/yield.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/list_view.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"

namespace Engine {

namespace {

using Reflect::FieldInfo;
using Reflect::Instance;
using Reflect::Type;

// Records nest by value only, so this bounds nothing real; it only guards a registry mistake.
constexpr int kMaxRecordDepth = 32;

const Type* ComponentType() { return Type::Of<Component>(); }

// The registered descriptor of an object's own class; null when it is not registered.
const Type* TypeOfObject(const Component& component) {
    const TypeIdentity* identity = TypeIdentity::Find(typeid(component));
    const Type* type = identity != nullptr ? static_cast<const Type*>(identity->descriptor) : nullptr;
    return type != nullptr && type->IsRegistered() ? type : nullptr;
}

// The copy of the object a boxed handle points at, boxed; the value itself otherwise.
bool Remapped(const Any& value, const CloneMap& clones, Any& out) {
    if (value.Kind() != AnyKind::Handle) {
        return false;
    }
    Object* original = value.As<Ref<Object>>().get();
    Object* copy = original != nullptr ? clones.Find(original) : nullptr;
    if (copy == nullptr) {
        return false;
    }
    out = Any(Ref<Object>(copy));
    return true;
}

// A value held in place whose fields may carry handles: a record of a value type, or an
// object of a class a component holds by value (a member delegate, say).
bool IsRecord(const Type* type) {
    if (type == nullptr || type->IsPrimitive() || type->IsEnum() || !(type->IsValueType() || type->IsClass())) {
        return false;
    }
    for (const Type* level = type; level != nullptr; level = level->BaseType()) {
        if (!level->DeclaredFields().empty()) {
            return true;
        }
    }
    return false;
}

// Whether a list's items are records it holds itself: a list of a class's handles or
// shared pointers names that class as its element type too, but its items are no records.
bool HoldsRecords(const Reflect::ListView& view) {
    const Type* element = view.ElementType();
    if (!IsRecord(element)) {
        return false;
    }
    return element->IsValueType() || (view.Count() > 0 && view.Get(0).Kind() == AnyKind::Value);
}

void RemapInPlace(const Instance& value, const CloneMap& clones, int depth);

void RemapList(const Instance& list, const CloneMap& clones, int depth) {
    Reflect::ListView view(list);
    const bool records = HoldsRecords(view);
    for (int32_t i = 0; i < view.Count(); ++i) {
        if (records) {
            RemapInPlace(view.ItemInstance(i), clones, depth + 1);
            continue;
        }
        Any remapped;
        if (Remapped(view.Get(i), clones, remapped)) {
            view.Set(i, remapped);
        }
    }
}

// Walks a record held by value (or a list) in place, turning handles into the tree into
// handles to the copies.
void RemapInPlace(const Instance& value, const CloneMap& clones, int depth) {
    if (value.IsNull() || depth > kMaxRecordDepth) {
        return;
    }
    const Type* type = value.GetType();
    if (type->IsGenericList() || type->IsArray()) {
        RemapList(value, clones, depth);
        return;
    }
    if (!IsRecord(type)) {
        return;
    }
    for (const Type* level = type; level != nullptr; level = level->BaseType()) {
        for (const FieldInfo* field : level->DeclaredFields()) {
            if (field->IsStatic() || !field->IsEngineSerialized()) {
                continue;
            }
            if (field->GetStorage() == FieldInfo::Storage::Value) {
                RemapInPlace(field->ValueInstance(value), clones, depth + 1);
                continue;
            }
            Any remapped;
            if (Remapped(field->GetValue(value), clones, remapped)) {
                field->SetValue(value, remapped);
            }
        }
    }
}

// The method `name` taking no parameter, or with an argument one taking one parameter
// of the argument's exact type (a null argument fits any).
const Reflect::MethodInfo* FindMethod(const Type* type, std::string_view name, const Any* argument) {
    for (const Reflect::MethodInfo* method : type->Methods(name)) {
        if (argument == nullptr) {
            if (method->ParameterCount() == 0) {
                return method;
            }
        } else if (method->ParameterCount() == 1 &&
                   (argument->IsNull() || method->Parameters()[0].identity == argument->Type())) {
            return method;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Component> RegisteredMembers::CreateComponent(std::string_view typeName) {
    const Type* type = Reflect::Registry::FindType(typeName);
    if (type == nullptr) {
        type = Reflect::Registry::FindTypeByFullName(typeName);
    }
    if (type == nullptr || ComponentType() == nullptr || !ComponentType()->IsAssignableFrom(type) ||
        type->Identity() == nullptr) {
        return nullptr;
    }
    ComponentFactory::Make make = ComponentFactory::Find(type->Identity());
    return make != nullptr ? make() : nullptr;
}

std::unique_ptr<Component> RegisteredMembers::CreateLike(const Component& like) {
    ComponentFactory::Make make = ComponentFactory::Find(TypeIdentity::Find(typeid(like)));
    return make != nullptr ? make() : nullptr;
}

void RegisteredMembers::CopyStoredFields(const Component& from, Component& to, const CloneMap& clones) {
    const Type* type = TypeOfObject(from);
    if (type == nullptr || TypeOfObject(to) != type) {
        return;
    }
    const Instance source(const_cast<void*>(dynamic_cast<const void*>(&from)), type, true);
    const Instance target(dynamic_cast<void*>(&to), type);
    // Every level's own fields: a base class's stored private fields are copied too.
    for (const Type* level = type; level != nullptr; level = level->BaseType()) {
        for (const FieldInfo* field : level->DeclaredFields()) {
            if (field->IsStatic() || !field->IsEngineSerialized()) {
                continue;
            }
            try {
                Any value = field->GetValue(source);
                Any remapped;
                field->SetValue(target, Remapped(value, clones, remapped) ? remapped : value);
                if (field->GetStorage() == FieldInfo::Storage::Value) {
                    RemapInPlace(field->ValueInstance(target), clones, 0);
                }
            } catch (const std::exception& error) {
                Log::Error(
                    "Can't copy field " + std::string(field->Name()) + " of " + from.ToString() + ": " + error.what(),
                    Ref<Object>(&to));
            }
        }
    }
}

std::optional<Routine> RegisteredMembers::CallRoutineMethod(Behaviour& behaviour, std::string_view name,
                                                            const Any* argument) {
    const Type* type = TypeOfObject(behaviour);
    if (type == nullptr) {
        return std::nullopt;
    }
    const Reflect::MethodInfo* method = FindMethod(type, name, argument);
    if (method == nullptr || method->ReturnIdentity() != TypeOf<Routine>()) {
        return std::nullopt;
    }
    const Instance target(dynamic_cast<void*>(&behaviour), type);
    std::array<Any, 1> arguments{argument != nullptr ? *argument : Any()};
    return method->InvokeAs<Routine>(target, std::span<Any>(arguments.data(), argument != nullptr ? 1 : 0));
}

bool RegisteredMembers::SendMessage(Component& component, std::string_view name, const Any* argument) {
    const Type* type = TypeOfObject(component);
    if (type == nullptr) {
        return false;
    }
    const Reflect::MethodInfo* method = argument != nullptr ? FindMethod(type, name, argument) : nullptr;
    const bool withArgument = method != nullptr;
    if (method == nullptr) {
        method = FindMethod(type, name, nullptr);
    }
    if (method == nullptr) {
        return false;
    }
    const Instance target(dynamic_cast<void*>(&component), type);
    std::array<Any, 1> arguments{withArgument ? *argument : Any()};
    (void)method->Invoke(target, std::span<Any>(arguments.data(), withArgument ? 1 : 0));
    return true;
}

}  // namespace Engine
