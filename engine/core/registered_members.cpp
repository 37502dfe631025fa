#include "engine/core/registered_members.h"

#include <cxxabi.h>

#include <array>
#include <cstddef>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/clone_map.h"
#include "engine/core/component.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/yield.h"
#include "engine/lang/shared_object.h"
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

const Type* Registered(const TypeIdentity* identity) {
    const Type* type = identity != nullptr ? static_cast<const Type*>(identity->descriptor) : nullptr;
    return type != nullptr && type->IsRegistered() ? type : nullptr;
}

// The nearest class of a polymorphic object that the registry describes, and the
// subobject of that class: the object's own class when it is registered, else its C++
// bases, nearest first (breadth-first, each level in declaration order). A class the
// game leaves unregistered thus still copies, receives messages and starts routines as
// its registered base. The bases are read from the C++ runtime's description of the
// class (the Itanium C++ ABI's type_info records, which g++ and clang emit): a single
// base sits at the start of the object; other bases carry their offset, a virtual base's
// read from the object's virtual table.
Instance NearestRegistered(void* mostDerived, const std::type_info& info, bool readOnly) {
    if (const Type* own = Registered(TypeIdentity::Find(info))) {
        return Instance(mostDerived, own, readOnly);
    }
    struct Level {
        const std::type_info* info;
        char* at;
    };
    std::vector<Level> levels{{&info, static_cast<char*>(mostDerived)}};
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level level = levels[i];
        if (i > 0) {
            if (const Type* type = Registered(TypeIdentity::Find(*level.info))) {
                return Instance(level.at, type, readOnly);
            }
        }
        if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(level.info)) {
            levels.push_back({single->__base_type, level.at});
        } else if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(level.info)) {
            for (unsigned int b = 0; b < multiple->__base_count; ++b) {
                const abi::__base_class_type_info& base = multiple->__base_info[b];
                std::ptrdiff_t offset = base.__offset_flags >> abi::__base_class_type_info::__offset_shift;
                if ((base.__offset_flags & abi::__base_class_type_info::__virtual_mask) != 0) {
                    const char* table = *reinterpret_cast<const char* const*>(level.at);
                    offset = *reinterpret_cast<const std::ptrdiff_t*>(table + offset);
                }
                levels.push_back({base.__base_type, level.at + offset});
            }
        }
    }
    return Instance();
}

Instance InstanceOfObject(const Object& object) {
    return NearestRegistered(const_cast<void*>(dynamic_cast<const void*>(&object)), typeid(object), false);
}

// The registered class an argument is matched by: for an engine object or a shared
// object the nearest registered class of the object itself; else its own type.
const Type* ArgumentType(const Any& argument) {
    if (argument.Kind() == AnyKind::Handle) {
        if (const Object* object = argument.As<Ref<Object>>().get()) {
            return InstanceOfObject(*object).GetType();
        }
    } else if (argument.Kind() == AnyKind::Object) {
        const auto object = argument.As<std::shared_ptr<SharedObject>>();
        if (object != nullptr) {
            return NearestRegistered(dynamic_cast<void*>(object.get()), typeid(*object), false).GetType();
        }
    }
    return Registered(argument.Type());
}

// Whether the method's parameter takes the argument as the registry passes it on: the
// same type; a text for a text view (the registry views the boxed string); an object or
// handle whose class is the parameter's class or derives from it; anything for an Any
// parameter; a null argument fits every parameter. Values of other types do not fit:
// the registry converts no values.
bool Fits(const Reflect::ParameterInfo& parameter, const Any& argument) {
    if (argument.IsNull() || parameter.identity == argument.Type() || parameter.identity == TypeOf<Any>()) {
        return true;
    }
    if (parameter.identity == TypeOf<std::string_view>()) {
        return argument.Is<std::string>();
    }
    if (argument.Kind() != AnyKind::Handle && argument.Kind() != AnyKind::Object) {
        return false;
    }
    const Type* type = ArgumentType(argument);
    return parameter.type != nullptr && type != nullptr && parameter.type->IsAssignableFrom(type);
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

// The method `name` taking no parameter, or with an argument the first one taking one
// parameter that fits it, in the order of Type::Methods(name). Messages go out every frame,
// so the levels are read in place instead of collected into a list: the methods that list
// leaves out are inherited statics and privates, and those hidden by an earlier one of the
// same parameters, which fits whenever they would.
const Reflect::MethodInfo* FindMethod(const Type* type, std::string_view name, const Any* argument) {
    for (const Type* level = type; level != nullptr; level = level->BaseType()) {
        for (const Reflect::MethodInfo* method : level->DeclaredMethods()) {
            if (method->Name() != name || (level != type && (method->IsStatic() || method->IsPrivate()))) {
                continue;
            }
            if (argument == nullptr) {
                if (method->ParameterCount() == 0) {
                    return method;
                }
            } else if (method->ParameterCount() == 1 && Fits(method->Parameters()[0], *argument)) {
                return method;
            }
        }
    }
    return nullptr;
}

}  // namespace

Reflect::Instance RegisteredMembers::InstanceOf(const Object& object) { return InstanceOfObject(object); }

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
    const StoredFields fields(from);
    if (typeid(to) == fields.Class()) {
        fields.Copy(from, to, clones);
    }
}

namespace {

// Whether a value held in place of this type may carry handles (see StoredFields).
bool MayHoldHandles(const Type* type, int depth) {
    if (type == nullptr || depth > kMaxRecordDepth) {
        return true;
    }
    if (type->IsPrimitive() || type->IsEnum()) {
        return false;
    }
    if (type->IsGenericList() || type->IsArray()) {
        // A list of a class may hold handles to it (a list of handles names the class as its
        // element type), whatever that class's own fields are; only a list of records held
        // by value depends on the record's fields.
        const Type* element = type->ElementType();
        return element == nullptr || !element->IsValueType() || MayHoldHandles(element, depth + 1);
    }
    if (type->IsClass() && !type->IsSealed()) {
        return true;  // a derived class held through it may add handles
    }
    for (const Type* level = type; level != nullptr; level = level->BaseType()) {
        for (const FieldInfo* field : level->DeclaredFields()) {
            if (field->IsStatic() || !field->IsEngineSerialized()) {
                continue;
            }
            if (field->GetStorage() != FieldInfo::Storage::Value || MayHoldHandles(field->FieldType(), depth + 1)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

StoredFields::StoredFields(const Component& like) : class_(&typeid(like)) {
    const Instance found = InstanceOfObject(like);
    type_ = found.GetType();
    if (type_ == nullptr) {
        return;
    }
    offset_ = static_cast<const char*>(found.Pointer()) - static_cast<const char*>(dynamic_cast<const void*>(&like));
    // Every level's own fields: a base class's stored private fields are copied too.
    for (const Type* level = type_; level != nullptr; level = level->BaseType()) {
        for (const FieldInfo* field : level->DeclaredFields()) {
            if (field->IsStatic() || !field->IsEngineSerialized()) {
                continue;
            }
            const bool inPlace =
                field->GetStorage() == FieldInfo::Storage::Value && MayHoldHandles(field->FieldType(), 0);
            fields_.push_back({field, inPlace});
        }
    }
}

void StoredFields::Copy(const Component& from, Component& to, const CloneMap& clones) const {
    if (type_ == nullptr) {
        return;
    }
    char* const fromObject = static_cast<char*>(const_cast<void*>(dynamic_cast<const void*>(&from)));
    const Instance source(fromObject + offset_, type_, true);
    const Instance target(static_cast<char*>(dynamic_cast<void*>(&to)) + offset_, type_);
    for (const Field& entry : fields_) {
        const FieldInfo* field = entry.field;
        try {
            Any value = field->GetValue(source);
            Any remapped;
            field->SetValue(target, Remapped(value, clones, remapped) ? remapped : value);
            if (entry.remapInPlace) {
                RemapInPlace(field->ValueInstance(target), clones, 0);
            }
        } catch (const std::exception& error) {
            Log::Error(
                "Can't copy field " + std::string(field->Name()) + " of " + from.ToString() + ": " + error.what(),
                Ref<Object>(&to));
        }
    }
}

std::optional<Routine> RegisteredMembers::CallRoutineMethod(Behaviour& behaviour, std::string_view name,
                                                            const Any* argument) {
    const Instance target = InstanceOfObject(behaviour);
    const Type* type = target.GetType();
    if (type == nullptr) {
        return std::nullopt;
    }
    const Reflect::MethodInfo* method = FindMethod(type, name, argument);
    if (method == nullptr || method->ReturnIdentity() != TypeOf<Routine>()) {
        return std::nullopt;
    }
    std::array<Any, 1> arguments{argument != nullptr ? *argument : Any()};
    return method->InvokeAs<Routine>(target, std::span<Any>(arguments.data(), argument != nullptr ? 1 : 0));
}

bool RegisteredMembers::SendMessage(Component& component, std::string_view name, const Any* argument) {
    const Instance target = InstanceOfObject(component);
    const Type* type = target.GetType();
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
    std::array<Any, 1> arguments{withArgument ? *argument : Any()};
    (void)method->Invoke(target, std::span<Any>(arguments.data(), withArgument ? 1 : 0));
    return true;
}

bool RegisteredMembers::HasMessage(const Component& component, std::string_view name) {
    const Type* type = InstanceOfObject(component).GetType();
    return type != nullptr && FindMethod(type, name, nullptr) != nullptr;
}

}  // namespace Engine
