#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace Engine {

class SharedObject;

enum class TypeFlags : uint32_t {
    None = 0,
    Bool = 1u << 0,
    Char = 1u << 1,      // char16_t, a UTF-16 code unit
    Integral = 1u << 2,  // integer types (not bool, not char16_t)
    FloatingPoint = 1u << 3,
    Signed = 1u << 4,
    Enum = 1u << 5,
    String = 1u << 6,
    Value = 1u << 7,         // copied by value when boxed (numbers, enums, structs, strings)
    SharedObject = 1u << 8,  // derives from Engine::SharedObject
    Polymorphic = 1u << 9,
    Abstract = 1u << 10,
    TriviallyCopyable = 1u << 11,
    SharedPointer = 1u << 12,  // std::shared_ptr<U>; `element` is U
    Optional = 1u << 13,       // std::optional<U>; `element` is U
};

constexpr TypeFlags operator|(TypeFlags a, TypeFlags b) {
    return static_cast<TypeFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr TypeFlags operator&(TypeFlags a, TypeFlags b) {
    return static_cast<TypeFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}

// One object per C++ type for the whole run, so identities compare by address. The
// reflection registry hangs its full descriptor on `descriptor` when it registers the
// type; everything else here is known at compile time.
struct TypeIdentity {
    std::string_view name;  // readable C++ name, for messages
    const std::type_info* info;
    uint32_t size;
    TypeFlags flags;
    const TypeIdentity* element;  // enum: underlying integer type; shared_ptr/optional: the held type
    mutable const void* descriptor = nullptr;

    bool Has(TypeFlags flag) const { return (flags & flag) == flag && flag != TypeFlags::None; }
    bool IsEnum() const { return Has(TypeFlags::Enum); }
    bool IsValue() const { return Has(TypeFlags::Value); }
    bool IsSharedObject() const { return Has(TypeFlags::SharedObject); }

    // The identity of a type whose TypeOf<T>() has run, found from its RTTI; null when
    // none has. Used to name the dynamic type of an object held through a base.
    static const TypeIdentity* Find(const std::type_info& info);
    static void Register(const TypeIdentity* identity);
};

namespace Detail {

template <typename T>
constexpr std::string_view RawTypeName() {
    constexpr std::string_view pretty = __PRETTY_FUNCTION__;
    constexpr std::string_view key = "T = ";
    constexpr size_t start = pretty.find(key) + key.size();
    constexpr size_t end = pretty.find_first_of(";]", start);
    return pretty.substr(start, end - start);
}

template <typename T>
constexpr std::string_view ReadableTypeName() {
    if constexpr (std::is_same_v<T, std::string>) {
        return "std::string";
    } else {
        return RawTypeName<T>();
    }
}

template <typename T>
struct ElementOf {
    using type = void;
    static constexpr bool kSharedPtr = false;
    static constexpr bool kOptional = false;
};
template <typename U>
struct ElementOf<std::shared_ptr<U>> {
    using type = U;
    static constexpr bool kSharedPtr = true;
    static constexpr bool kOptional = false;
};
template <typename U>
struct ElementOf<std::optional<U>> {
    using type = U;
    static constexpr bool kSharedPtr = false;
    static constexpr bool kOptional = true;
};

template <typename T>
inline constexpr bool kIsSharedPtr = ElementOf<T>::kSharedPtr;
template <typename T>
inline constexpr bool kIsOptional = ElementOf<T>::kOptional;

// Integer types of the same width and signedness are one kind of value (long and long
// long are both int64); bool and char16_t stay themselves.
template <typename T>
constexpr auto FixedWidth() {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t>) {
        if constexpr (std::is_signed_v<T>) {
            if constexpr (sizeof(T) == 1)
                return std::type_identity<int8_t>{};
            else if constexpr (sizeof(T) == 2)
                return std::type_identity<int16_t>{};
            else if constexpr (sizeof(T) == 4)
                return std::type_identity<int32_t>{};
            else
                return std::type_identity<int64_t>{};
        } else {
            if constexpr (sizeof(T) == 1)
                return std::type_identity<uint8_t>{};
            else if constexpr (sizeof(T) == 2)
                return std::type_identity<uint16_t>{};
            else if constexpr (sizeof(T) == 4)
                return std::type_identity<uint32_t>{};
            else
                return std::type_identity<uint64_t>{};
        }
    } else {
        return std::type_identity<T>{};
    }
}
template <typename T>
using FixedWidthT = typename decltype(FixedWidth<T>())::type;

template <typename T>
constexpr TypeFlags FlagsOf() {
    TypeFlags f = TypeFlags::None;
    if constexpr (std::is_same_v<T, bool>) {
        f = f | TypeFlags::Bool;
    } else if constexpr (std::is_same_v<T, char16_t>) {
        f = f | TypeFlags::Char;
    } else if constexpr (std::is_integral_v<T>) {
        f = f | TypeFlags::Integral;
    }
    if constexpr (std::is_floating_point_v<T>) f = f | TypeFlags::FloatingPoint;
    if constexpr (std::is_arithmetic_v<T> && std::is_signed_v<T>) f = f | TypeFlags::Signed;
    if constexpr (std::is_enum_v<T>) {
        f = f | TypeFlags::Enum;
        if constexpr (std::is_signed_v<std::underlying_type_t<T>>) f = f | TypeFlags::Signed;
    }
    if constexpr (std::is_same_v<T, std::string>) f = f | TypeFlags::String;
    if constexpr (std::is_base_of_v<SharedObject, T>) f = f | TypeFlags::SharedObject;
    if constexpr (std::is_polymorphic_v<T>) f = f | TypeFlags::Polymorphic;
    if constexpr (std::is_abstract_v<T>) f = f | TypeFlags::Abstract;
    if constexpr (std::is_trivially_copyable_v<T>) f = f | TypeFlags::TriviallyCopyable;
    if constexpr (kIsSharedPtr<T>) f = f | TypeFlags::SharedPointer;
    if constexpr (kIsOptional<T>) f = f | TypeFlags::Optional;
    // Class objects are shared by reference; everything else is copied when boxed.
    if constexpr (!std::is_polymorphic_v<T> && !kIsSharedPtr<T>) f = f | TypeFlags::Value;
    return f;
}

template <typename T>
const TypeIdentity* MakeTypeIdentity();

}  // namespace Detail

// The identity of T, ignoring const, volatile and references.
template <typename T>
const TypeIdentity* TypeOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (!std::is_same_v<U, T>) {
        return TypeOf<U>();
    } else {
        return Detail::MakeTypeIdentity<U>();
    }
}

namespace Detail {

template <typename T>
const TypeIdentity* ElementIdentity() {
    if constexpr (std::is_enum_v<T>) {
        return TypeOf<FixedWidthT<std::underlying_type_t<T>>>();
    } else if constexpr (kIsSharedPtr<T> || kIsOptional<T>) {
        return TypeOf<typename ElementOf<T>::type>();
    } else {
        return nullptr;
    }
}

template <typename T>
const TypeIdentity* MakeTypeIdentity() {
    struct Holder {
        TypeIdentity identity;
        Holder()
            : identity{ReadableTypeName<T>(), &typeid(T), static_cast<uint32_t>(sizeof(T)), FlagsOf<T>(),
                       ElementIdentity<T>()} {
            TypeIdentity::Register(&identity);
        }
    };
    static const Holder holder;
    return &holder.identity;
}

}  // namespace Detail

}  // namespace Engine
