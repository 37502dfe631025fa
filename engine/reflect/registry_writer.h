#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/shared_object.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/detail/type_ops.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/member_info.h"
#include "engine/reflect/type.h"

namespace Engine::Reflect {

class Module;
struct RegistryState;

// The name a registration block gives a type: its full name, or for a constructed
// generic type the full name of its definition with the type arguments
// (`Reflect::Generic<Bar>("Corvel.Pooling.Pool`1")`).
struct TypeName {
    TypeName(const char* fullName) : fullName(fullName) {}       // NOLINT: names are written as literals
    TypeName(std::string_view fullName) : fullName(fullName) {}  // NOLINT
    TypeName(std::string_view definition, std::vector<const Type*> arguments)
        : fullName(definition), arguments(std::move(arguments)) {}

    std::string fullName;
    std::vector<const Type*> arguments;
};

// The only code that changes descriptors: the builders of registration blocks call it
// while a library registers (Registry::RegisterLibrary); everywhere else the registry
// is read-only. Calls outside a registration raise InvalidOperationException.
class RegistryWriter {
public:
    enum class Collection { List, Array, Nullable, Dictionary };

    // The descriptor of T, made unregistered (or, for lists, arrays, optionals and
    // dictionaries, described from the element type and key type) when T has none yet.
    template <typename T>
    static Type* Describe();

    static Type& Register(Module& module, const TypeName& name, Type* type, TypeKind kind);
    static Type& RegisterGenericDefinition(Module& module, std::string_view fullName, TypeKind kind);
    static void SetBase(Type& type, Type* base, void* (*cast)(void*));
    static void AddInterface(Type& type, Type* interface, void* (*cast)(void*));
    static void AddAttribute(AttributeTarget& target, std::shared_ptr<const Attribute> attribute);
    static void SetFactory(Type& type, std::function<Any()> factory);
    static void DisableFactory(Type& type);
    static MemberInfo& AddMember(Type& type, std::unique_ptr<MemberInfo> member);
    static void SetAfterSet(MemberInfo& member, std::function<void(void*)> hook);
    static EnumInfo& MakeEnum(Type& type, Type* underlying, uint32_t size, bool isSigned, Any (*box)(int64_t),
                              bool (*unbox)(const Any&, int64_t&));
    static void AddEnumValue(Type& type, std::string name, int64_t value);
    static void SetFlagsEnum(Type& type);
    static void SetDefinedValuesOnly(Type& type);
    // Remembers which member a member pointer (its C++ type and bytes) was registered as.
    static void IndexPointer(const std::type_info& pointerType, const void* bytes, size_t size,
                             const MemberInfo* member);
    static void RequireOpen();

    template <typename P>
    static void IndexPointer(const P& pointer, const MemberInfo* member) {
        static_assert(std::is_trivially_copyable_v<P>);
        IndexPointer(typeid(P), &pointer, sizeof(P), member);
    }

private:
    friend struct RegistryState;
    friend class Registry;

    static void Initialize(RegistryState& state);
    static Module& NewModule(RegistryState& state, std::string_view name);
    static Type* NewTypeUnlocked(RegistryState& state, const TypeIdentity* identity, const TypeOps* ops, TypeKind kind);
    static void Name(Type& type, const Module& module, std::string_view fullName);
    static void Index(RegistryState& state, Type& type, Module& module);
    static void NameCollection(RegistryState& state, Type& type);
    // Ends a library's registration: names collections, checks every base and interface
    // is registered, and works out each type's full interface list.
    static void Seal();
    static Type* NewType(const TypeIdentity* identity, const TypeOps* ops, TypeKind kind);
    static Type* NewCollection(const TypeIdentity* identity, const TypeOps* ops, const ListOps* list, Type* element,
                               Collection collection);
    static Type* NewDictionary(const TypeIdentity* identity, const TypeOps* ops, const DictionaryOps* entries,
                               Type* key, Type* value);

    template <typename T>
    struct CollectionOf {
        static constexpr bool kIs = false;
    };
    template <typename E, typename Allocator>
    struct CollectionOf<std::vector<E, Allocator>> {
        static constexpr bool kIs = true;
        static constexpr Collection kKind = Collection::List;
        using Element = E;
    };
    template <typename E, size_t N>
    struct CollectionOf<std::array<E, N>> {
        static constexpr bool kIs = true;
        static constexpr Collection kKind = Collection::Array;
        using Element = E;
    };
    template <typename E>
    struct CollectionOf<std::optional<E>> {
        static constexpr bool kIs = true;
        static constexpr Collection kKind = Collection::Nullable;
        using Element = E;
    };

    template <typename T>
    struct DictionaryOf {
        static constexpr bool kIs = false;
    };
    template <typename K, typename V, typename H, typename E>
    struct DictionaryOf<Dictionary<K, V, H, E>> {
        static constexpr bool kIs = true;
    };

    template <typename T>
    static constexpr TypeKind KindOf() {
        if constexpr (std::is_enum_v<T>) {
            return TypeKind::Enum | TypeKind::ValueType | TypeKind::Sealed;
        } else if constexpr (Detail::kIsObjectType<T>) {
            TypeKind kind = TypeKind::Class;
            if constexpr (std::is_abstract_v<T>) kind = kind | TypeKind::Abstract;
            if constexpr (std::is_final_v<T>) kind = kind | TypeKind::Sealed;
            return kind;
        } else if constexpr (std::is_arithmetic_v<T>) {
            return TypeKind::ValueType | TypeKind::Sealed | TypeKind::Primitive;
        } else {
            return TypeKind::ValueType | TypeKind::Sealed;
        }
    }
};

template <typename T>
Type* RegistryWriter::Describe() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_void_v<U>) {
        return const_cast<Type*>(Type::Void());
    } else if constexpr (ReferenceTraits<U>::kEnabled) {
        return Describe<typename ReferenceTraits<U>::Target>();
    } else {
        const TypeIdentity* identity = TypeOf<U>();
        (void)Type::Object();  // the built-in descriptors exist before anything is mentioned
        if (identity->descriptor != nullptr) return const_cast<Type*>(static_cast<const Type*>(identity->descriptor));
        if constexpr (CollectionOf<U>::kIs) {
            Type* element = Describe<typename CollectionOf<U>::Element>();
            const ListOps* list = nullptr;
            if constexpr (CollectionOf<U>::kKind != Collection::Nullable) list = &Detail::kListOps<U>;
            return NewCollection(identity, &Detail::kTypeOps<U>, list, element, CollectionOf<U>::kKind);
        } else if constexpr (DictionaryOf<U>::kIs) {
            Type* key = Describe<typename U::key_type>();
            Type* value = Describe<typename U::mapped_type>();
            return NewDictionary(identity, &Detail::kTypeOps<U>, &Detail::kDictionaryOps<U>, key, value);
        } else {
            return NewType(identity, &Detail::kTypeOps<U>, KindOf<U>());
        }
    }
}

template <typename... A>
TypeName Generic(std::string_view definition) {
    return TypeName(definition, {RegistryWriter::Describe<A>()...});
}

}  // namespace Engine::Reflect
