#pragma once

#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/lang/errors.h"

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
    } else {
        (void)key;
    }
}

}  // namespace Corvel::Utils::Detail
