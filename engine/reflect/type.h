#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/attribute.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/type_kind.h"

namespace Engine::Reflect {

class EnumInfo;
class EventInfo;
class FieldInfo;
class MemberInfo;
class MethodInfo;
class Module;
class PropertyInfo;
struct DictionaryOps;
struct ListOps;
struct TypeOps;

// Handle types that stand for a reference to an object of another type: a field of type
// std::shared_ptr<Foo> is a field of type Foo. The scene runtime adds its engine-object
// handle by specialising this with `kEnabled = true` and `using Target = T;`.
template <typename H>
struct ReferenceTraits {
    static constexpr bool kEnabled = false;
};
template <typename T>
struct ReferenceTraits<std::shared_ptr<T>> {
    static constexpr bool kEnabled = true;
    using Target = T;
};

// The registry's description of one type: its names, kind, base chain and interfaces,
// factory, enumeration values and members. Descriptors live for the whole run and are
// compared by address.
//
// A descriptor is made when a registration block registers the type, or earlier when a
// block mentions the type (as a base, a field's type, a parameter); a type that is only
// mentioned is not registered: it has its C++ name, no module and no members, and no
// look-up by name finds it. Lists (std::vector), arrays (std::array), optionals and
// dictionaries (Engine::Dictionary) are described from their element (and key) types
// without a block of their own.
class Type final : public AttributeTarget {
public:
    ~Type() override;

    // The descriptor of T, or null when T was never registered nor mentioned. Handles
    // (std::shared_ptr<T>, engine-object handles) give the descriptor of what they refer
    // to; Engine::Any and SharedObject give the root object type.
    template <typename T>
    static const Type* Of();
    // The root of every class: every type is assignable to it.
    static const Type* Object();
    static const Type* Void();

    // "DataReceiver"; a nested type's own name; "List`1" for generic types.
    std::string_view Name() const { return name_; }
    // "Corvel.Binding"; empty when the type has none (see HasNamespace).
    std::string_view Namespace() const { return namespace_; }
    bool HasNamespace() const { return !namespace_.empty(); }
    // The namespace, a point and the name; nested types join the enclosing type's full
    // name with "+"; constructed generic types append their arguments' stored names in
    // double brackets: "System.Collections.Generic.List`1[[System.Int32,Engine]]".
    std::string_view FullName() const { return fullName_; }
    // The stored type name, "{full name},{module}", as data keeps types.
    std::string_view StoredName() const { return storedName_; }
    const Module* GetModule() const { return module_; }
    std::string_view ModuleName() const;
    // The C++ type's identity; null for generic definitions, which have no C++ type.
    const TypeIdentity* Identity() const { return identity_; }
    bool IsRegistered() const { return registered_; }

    TypeKind Kind() const { return kind_; }
    bool Is(TypeKind kind) const { return (kind_ & kind) == kind && kind != TypeKind::None; }
    bool IsClass() const { return Is(TypeKind::Class); }
    bool IsInterface() const { return Is(TypeKind::Interface); }
    bool IsValueType() const { return Is(TypeKind::ValueType); }
    bool IsEnum() const { return Is(TypeKind::Enum); }
    bool IsAbstract() const { return Is(TypeKind::Abstract); }
    bool IsSealed() const { return Is(TypeKind::Sealed); }
    // A static helper class: abstract and sealed.
    bool IsStatic() const { return IsAbstract() && IsSealed(); }
    bool IsPrimitive() const { return Is(TypeKind::Primitive); }
    bool IsArray() const { return Is(TypeKind::Array); }
    bool IsGenericList() const { return Is(TypeKind::GenericList); }
    bool IsGenericType() const { return Is(TypeKind::GenericType); }
    bool IsGenericTypeDefinition() const { return Is(TypeKind::GenericDefinition); }
    bool IsNested() const { return Is(TypeKind::Nested); }

    // The base class; null for the root, for interfaces and for generic definitions.
    const Type* BaseType() const { return base_.type; }
    // The interfaces this level itself declares, in registration order.
    std::span<const Type* const> Interfaces() const { return interfaceTypes_; }
    // Every interface of this type: those of this level (each followed by the interfaces
    // it extends), then those of the base class's levels, each only at its first appearance.
    std::span<const Type* const> AllInterfaces() const { return allInterfaces_; }
    // The enclosing type of a nested type.
    const Type* DeclaringType() const { return declaring_; }
    // The item type of an array or list; the value type of a dictionary.
    const Type* ElementType() const { return element_; }
    // The key type of a dictionary; null for other types.
    const Type* KeyType() const { return key_; }
    const Type* GenericTypeDefinition() const { return genericDefinition_; }
    std::span<const Type* const> GenericArguments() const { return genericArguments_; }
    // The registered types made from this generic definition, in registration order.
    std::span<const Type* const> ConstructedTypes() const { return constructed_; }

    // A value of `other` can be stored in a variable of this type: the same type, a class
    // derived from it, an interface it implements (or extends); everything is assignable
    // to the root object type.
    bool IsAssignableFrom(const Type* other) const;
    // `other` is a proper base class of this type.
    bool IsSubclassOf(const Type* other) const;

    // Whether CreateInstance can make one: value types always, classes that derive from
    // SharedObject and have a public parameterless constructor, and types given a factory.
    bool HasFactory() const;
    // A new instance: a new shared object for a class, the default value for a value
    // type. NotSupportedException when the type has no factory.
    Any CreateInstance() const;
    // Null for a class or interface; the default value for a value type.
    Any DefaultValue() const;

    // The values of an enumeration; null for other types.
    const EnumInfo* Enumeration() const { return enum_.get(); }
    // Element access for arrays and lists (see ListView); null for other types.
    const ListOps* List() const { return list_; }
    // Entry access for dictionaries; null for other types.
    const DictionaryOps* DictionaryEntries() const { return dictionary_; }
    // Type-erased operations on values and objects of this type; null for generic definitions.
    const TypeOps* Ops() const { return ops_; }

    // Members this level declares, in declaration order.
    std::span<const FieldInfo* const> DeclaredFields() const { return fields_; }
    std::span<const PropertyInfo* const> DeclaredProperties() const { return properties_; }
    std::span<const MethodInfo* const> DeclaredMethods() const { return methods_; }
    std::span<const EventInfo* const> DeclaredEvents() const { return events_; }

    // Members along the base chain as MemberFilter describes. Methods hide inherited
    // ones of the same name and parameter types; properties and events hide inherited
    // ones of the same name; fields hide nothing.
    std::vector<const FieldInfo*> Fields(MemberFilter filter = MemberFilter::Default) const;
    std::vector<const PropertyInfo*> Properties(MemberFilter filter = MemberFilter::Default) const;
    std::vector<const MethodInfo*> Methods(MemberFilter filter = MemberFilter::Default) const;
    std::vector<const EventInfo*> Events(MemberFilter filter = MemberFilter::Default) const;
    std::vector<const MethodInfo*> Methods(std::string_view name, MemberFilter filter = MemberFilter::Default) const;

    // The first member of the name in the listing order above; null when none.
    const FieldInfo* GetField(std::string_view name, MemberFilter filter = MemberFilter::Default) const;
    const PropertyInfo* GetProperty(std::string_view name, MemberFilter filter = MemberFilter::Default) const;
    const EventInfo* GetEvent(std::string_view name, MemberFilter filter = MemberFilter::Default) const;
    // The one method of the name; AmbiguousMatchException when the listing holds several.
    const MethodInfo* GetMethod(std::string_view name, MemberFilter filter = MemberFilter::Default) const;
    // The first method of the name taking `parameterCount` parameters, in the listing
    // order above (this level's overloads in registration order, then the bases'); other
    // overloads with as many parameters are never chosen, whatever their parameter types,
    // and there is no ambiguity error. Message and event delegates bound by name and
    // parameter count rely on this: register the overload they must reach first.
    const MethodInfo* GetMethod(std::string_view name, int32_t parameterCount,
                                MemberFilter filter = MemberFilter::Default) const;
    // The method of the name taking exactly these parameter types.
    const MethodInfo* GetMethod(std::string_view name, std::span<const Type* const> parameterTypes,
                                MemberFilter filter = MemberFilter::Default) const;

    // The system's hash of the stored name: the same on every run.
    int32_t GetHashCode() const;
    std::string ToString() const { return fullName_; }

protected:
    const AttributeTarget* InheritsFrom() const override { return base_.type; }

private:
    friend class RegistryWriter;
    struct BaseLink {
        const Type* type = nullptr;
        // Converts a pointer to this type's object into a pointer to the base's subobject.
        void* (*cast)(void*) = nullptr;
    };
    friend class Instance;

    Type() = default;

    std::string name_;
    std::string namespace_;
    std::string fullName_;
    std::string storedName_;
    const Module* module_ = nullptr;
    const TypeIdentity* identity_ = nullptr;
    const TypeOps* ops_ = nullptr;
    TypeKind kind_ = TypeKind::None;
    bool registered_ = false;
    BaseLink base_;
    std::vector<BaseLink> interfaceLinks_;
    std::vector<const Type*> interfaceTypes_;
    std::vector<const Type*> allInterfaces_;
    const Type* declaring_ = nullptr;
    const Type* element_ = nullptr;
    const Type* genericDefinition_ = nullptr;
    std::vector<const Type*> genericArguments_;
    std::vector<const Type*> constructed_;
    std::function<Any()> factory_;
    bool noFactory_ = false;
    std::unique_ptr<EnumInfo> enum_;
    const ListOps* list_ = nullptr;
    const Type* key_ = nullptr;
    const DictionaryOps* dictionary_ = nullptr;
    std::vector<std::unique_ptr<MemberInfo>> members_;
    std::vector<const FieldInfo*> fields_;
    std::vector<const PropertyInfo*> properties_;
    std::vector<const MethodInfo*> methods_;
    std::vector<const EventInfo*> events_;
};

template <typename T>
const Type* Type::Of() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_void_v<U>) {
        return Void();
    } else if constexpr (ReferenceTraits<U>::kEnabled) {
        return Of<typename ReferenceTraits<U>::Target>();
    } else {
        return static_cast<const Type*>(TypeOf<U>()->descriptor);
    }
}

}  // namespace Engine::Reflect
