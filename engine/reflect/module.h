#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/registry_writer.h"
#include "engine/reflect/type.h"
#include "engine/reflect/type_builder.h"

namespace Engine::Reflect {

// A module: the library a type is stored as belonging to ("Engine", "Corvel.Utils",
// "Corvel.DataBinding", "Corvel.Brolt"), the second half of a stored type name. Its
// types are listed in registration order. The registering calls are for registration
// blocks only (inside Registry::RegisterLibrary).
class Module {
public:
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    std::string_view Name() const { return name_; }
    std::span<const Type* const> Types() const { return types_; }
    // The registered type of this module with that full name; null when none.
    const Type* FindType(std::string_view fullName) const;

    // A class (polymorphic types, shared objects, and plain records kept by reference).
    template <typename T>
    TypeBuilder<T> Class(const TypeName& name) {
        Type& type = RegistryWriter::Register(*this, name, RegistryWriter::Describe<T>(), ClassKind<T>());
        if constexpr (!Detail::kIsObjectType<T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            // A plain record registered as a class is held by shared pointer, as class objects are.
            RegistryWriter::SetFactory(type, [] { return Any(std::make_shared<T>()); });
        }
        return TypeBuilder<T>(type);
    }
    // A static helper class: only static members, never instantiated.
    template <typename T>
    TypeBuilder<T> StaticClass(const TypeName& name) {
        return TypeBuilder<T>(RegistryWriter::Register(*this, name, RegistryWriter::Describe<T>(),
                                                       TypeKind::Class | TypeKind::Abstract | TypeKind::Sealed));
    }
    template <typename T>
    TypeBuilder<T> Interface(const TypeName& name) {
        return TypeBuilder<T>(RegistryWriter::Register(*this, name, RegistryWriter::Describe<T>(),
                                                       TypeKind::Interface | TypeKind::Abstract));
    }
    // A value type (math values, records copied by value).
    template <typename T>
    TypeBuilder<T> Struct(const TypeName& name) {
        static_assert(!std::is_polymorphic_v<T>, "a struct is copied by value; register classes with Class<T>()");
        return TypeBuilder<T>(RegistryWriter::Register(*this, name, RegistryWriter::Describe<T>(),
                                                       TypeKind::ValueType | TypeKind::Sealed));
    }
    template <typename E>
    EnumBuilder<E> Enum(const TypeName& name);
    // A generic definition ("Corvel.Pooling.Pool`1"), made on its own so that it takes
    // its place in the registration order before its constructed types; otherwise the
    // first constructed type registered makes it.
    const Type& GenericDefinition(std::string_view fullName, TypeKind kind = TypeKind::Class);

private:
    friend class RegistryWriter;
    explicit Module(std::string name) : name_(std::move(name)) {}

    template <typename T>
    static constexpr TypeKind ClassKind() {
        TypeKind kind = TypeKind::Class;
        if constexpr (std::is_abstract_v<T>) kind = kind | TypeKind::Abstract;
        if constexpr (std::is_final_v<T>) kind = kind | TypeKind::Sealed;
        return kind;
    }

    std::string name_;
    std::vector<const Type*> types_;
    std::map<std::string, const Type*, std::less<>> index_;
};

template <typename E>
EnumBuilder<E> Module::Enum(const TypeName& name) {
    static_assert(std::is_enum_v<E>);
    using Underlying = std::underlying_type_t<E>;
    Type& type = RegistryWriter::Register(*this, name, RegistryWriter::Describe<E>(),
                                          TypeKind::Enum | TypeKind::ValueType | TypeKind::Sealed);
    RegistryWriter::MakeEnum(
        type, RegistryWriter::Describe<Underlying>(), sizeof(Underlying), std::is_signed_v<Underlying>,
        [](int64_t value) { return Any(static_cast<E>(static_cast<Underlying>(value))); },
        [](const Any& value, int64_t& out) {
            E typed{};
            if (!value.TryGet(typed)) return false;
            out = static_cast<int64_t>(static_cast<Underlying>(typed));
            return true;
        });
    return EnumBuilder<E>(type);
}

}  // namespace Engine::Reflect
