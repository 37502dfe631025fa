#pragma once

#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/lang/any.h"
#include "engine/lang/date_time.h"
#include "engine/lang/errors.h"
#include "engine/lang/guid.h"
#include "engine/lang/time_span.h"

namespace Corvel::Utils::Detail {

template <typename K>
concept HasCompareTo = requires(const K& a, const K& b) {
    { a.CompareTo(b) } -> std::convertible_to<int32_t>;
};

template <typename K>
struct IsSharedKey : std::false_type {};
template <typename K>
struct IsSharedKey<std::shared_ptr<K>> : std::true_type {};

// The three-way comparison of sort and extreme keys: negative, 0 or positive when `a`
// sorts before, with or after `b`.
// - floats: NaN equals NaN and lies below every number, so the order is total;
// - texts: ordinal, by code point (the invariant culture's linguistic order is not
//   reproduced; keys in this system are names and ids);
// - types with their own CompareTo, or with <=>, by that;
// - references (shared or raw pointers): by the objects they point at; a missing key is
//   the null-reference error.
template <typename K>
int32_t CompareKeys(const K& a, const K& b);

// Untyped keys compare as the first key's own order taken against the second key, which
// must be of the same type: numbers, bools, characters, texts, enums (by their values),
// date-times, time spans and GUIDs. A key of another type than the first one, or of a
// type without an order the system knows, is the argument error; a missing key the
// null-reference error.
int32_t CompareUntypedKeys(const Engine::Any& a, const Engine::Any& b);

template <typename K>
int32_t CompareKeys(const K& a, const K& b) {
    if constexpr (std::is_floating_point_v<K>) {
        if (a < b) return -1;
        if (a > b) return 1;
        if (a == b) return 0;
        const bool aNaN = std::isnan(a);
        const bool bNaN = std::isnan(b);
        return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
    } else if constexpr (std::is_arithmetic_v<K> || std::is_enum_v<K>) {
        return a < b ? -1 : (b < a ? 1 : 0);
    } else if constexpr (std::is_same_v<K, std::string> || std::is_same_v<K, std::string_view>) {
        const int c = std::string_view(a).compare(std::string_view(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else if constexpr (std::is_same_v<K, Engine::Any>) {
        return CompareUntypedKeys(a, b);
    } else if constexpr (std::is_pointer_v<K> || IsSharedKey<K>::value) {
        if (a == nullptr || b == nullptr) throw Engine::NullReferenceException();
        return CompareKeys(*a, *b);
    } else if constexpr (HasCompareTo<K>) {
        const int32_t c = a.CompareTo(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        static_assert(std::three_way_comparable<K>, "a sort key needs an order: CompareTo or <=>");
        const auto c = a <=> b;
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
}

// A key that must be present before it is compared: a missing reference key fails with the
// null-reference error.
template <typename K>
void RequireKey(const K& key) {
    if constexpr (std::is_pointer_v<K> || IsSharedKey<K>::value) {
        if (key == nullptr) throw Engine::NullReferenceException();
    } else if constexpr (std::is_same_v<K, Engine::Any>) {
        if (key.IsNull()) throw Engine::NullReferenceException();
    } else {
        (void)key;
    }
}

template <typename... N>
bool CompareUntypedAs(const Engine::Any& a, const Engine::Any& b, int32_t& result) {
    // The first of N that the key holds (for an enum: its underlying integer type).
    return ((a.Is<N>() && b.Is<N>() && (result = CompareKeys(a.As<N>(), b.As<N>()), true)) || ...);
}

inline int32_t CompareUntypedKeys(const Engine::Any& a, const Engine::Any& b) {
    if (a.IsNull() || b.IsNull()) throw Engine::NullReferenceException();
    if (a.Kind() != b.Kind() || a.Type() != b.Type()) {
        throw Engine::ArgumentException("Object must be of the same type as the key it is compared with.");
    }
    int32_t result = 0;
    switch (a.Kind()) {
        case Engine::AnyKind::String:
            return CompareKeys(*a.GetIf<std::string>(), *b.GetIf<std::string>());
        case Engine::AnyKind::Bool:
        case Engine::AnyKind::Char:
        case Engine::AnyKind::Int8:
        case Engine::AnyKind::UInt8:
        case Engine::AnyKind::Int16:
        case Engine::AnyKind::UInt16:
        case Engine::AnyKind::Int32:
        case Engine::AnyKind::UInt32:
        case Engine::AnyKind::Int64:
        case Engine::AnyKind::UInt64:
        case Engine::AnyKind::Float:
        case Engine::AnyKind::Double:
        case Engine::AnyKind::Enum:
            if (CompareUntypedAs<bool, char16_t, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                                 uint64_t, float, double>(a, b, result)) {
                return result;
            }
            break;
        case Engine::AnyKind::Value:
            if (CompareUntypedAs<Engine::DateTime, Engine::TimeSpan, Engine::Guid>(a, b, result)) return result;
            break;
        default:
            break;
    }
    throw Engine::ArgumentException("The key's type has no order to sort by.");
}

}  // namespace Corvel::Utils::Detail
