#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/lang/errors.h"
#include "utility/collections/sequence.h"

namespace Corvel::Utils {

// Lists read by position: a count and an item per position 0 to count - 1. Vectors (the
// system's lists and arrays) and std::array are such lists; read-only views opt in by
// specialising IndexedListTraits with Element, Count(list) and Get(list, index), where
// Get may assume 0 <= index < Count(list).
template <typename L>
struct IndexedListTraits {};

template <typename T, typename A>
struct IndexedListTraits<std::vector<T, A>> {
    using Element = T;
    static int32_t Count(const std::vector<T, A>& list) { return Detail::ClampCount(list.size()); }
    static decltype(auto) Get(const std::vector<T, A>& list, int32_t index) {
        return list[static_cast<std::size_t>(index)];
    }
};

template <typename T, std::size_t N>
struct IndexedListTraits<std::array<T, N>> {
    using Element = T;
    static int32_t Count(const std::array<T, N>&) { return Detail::ClampCount(N); }
    static const T& Get(const std::array<T, N>& list, int32_t index) { return list[static_cast<std::size_t>(index)]; }
};

template <typename L>
concept IndexedList = requires {
    typename IndexedListTraits<std::remove_cvref_t<L>>::Element;
};

template <IndexedList L>
using ListElement = typename IndexedListTraits<std::remove_cvref_t<L>>::Element;

namespace Detail {

// The error of reading or writing a list outside its positions.
[[noreturn]] inline void RaiseIndexOutOfRange() {
    throw Engine::ArgumentOutOfRangeException(
        "Index was out of range. Must be non-negative and less than the size of the collection.");
}

template <IndexedList L>
int32_t ListCount(const L& list) {
    return IndexedListTraits<std::remove_cvref_t<L>>::Count(list);
}

// The item at `index`, copied out so that a callback may change the list while it holds
// the item; outside the positions the list's out-of-range error.
template <IndexedList L>
ListElement<L> ListAt(const L& list, int32_t index) {
    if (index < 0 || index >= ListCount(list)) RaiseIndexOutOfRange();
    return IndexedListTraits<std::remove_cvref_t<L>>::Get(list, index);
}

// Anything with a count: a member Count() (the engine's collections, views) or size().
template <typename C>
concept Countable = requires(const C& c) {
    c.Count();
}
|| requires(const C& c) { c.size(); };

template <Countable C>
int32_t CountOf(const C& collection) {
    if constexpr (requires { collection.Count(); }) {
        return static_cast<int32_t>(collection.Count());
    } else {
        return ClampCount(collection.size());
    }
}

}  // namespace Detail

}  // namespace Corvel::Utils
