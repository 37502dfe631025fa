#pragma once

#include <cstdint>

namespace Engine::Reflect {

// What kind of type a descriptor describes. Classes, interfaces and value types exclude
// each other; the rest combine with them.
enum class TypeKind : uint32_t {
    None = 0,
    Class = 1u << 0,
    Interface = 1u << 1,
    ValueType = 1u << 2,
    Enum = 1u << 3,
    Abstract = 1u << 4,
    Sealed = 1u << 5,
    // bool, char, the integer and floating-point numbers.
    Primitive = 1u << 6,
    // A fixed-length array (std::array).
    Array = 1u << 7,
    // A growable list (std::vector), constructed from the list definition.
    GenericList = 1u << 8,
    // Made from a generic definition with type arguments.
    GenericType = 1u << 9,
    GenericDefinition = 1u << 10,
    Nested = 1u << 11,
    // An enumeration whose values combine as bit flags.
    Flags = 1u << 12,
};

constexpr TypeKind operator|(TypeKind a, TypeKind b) {
    return static_cast<TypeKind>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr TypeKind operator&(TypeKind a, TypeKind b) {
    return static_cast<TypeKind>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr TypeKind operator~(TypeKind a) { return static_cast<TypeKind>(~static_cast<uint32_t>(a)); }

}  // namespace Engine::Reflect
