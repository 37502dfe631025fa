#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <numeric>
#include <optional>
#include <queue>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "utility/collections/empty_list_exception.h"
#include "utility/collections/indexed_list.h"
#include "utility/collections/introspective_sort.h"
#include "utility/collections/key_comparison.h"
#include "utility/collections/sequence.h"
#include "utility/collections/sequence_queries.h"
#include "utility/collections/source_cursor.h"

namespace Corvel::Utils {

// A function of two items giving a negative number, 0 or a positive number when the first
// sorts before, with or after the second.
template <typename F, typename T>
concept Comparison = std::invocable<F&, const T&, const T&> &&
    std::convertible_to<std::invoke_result_t<F&, const T&, const T&>, int32_t>;

// A function from an item to its sort key (one argument; told apart from a comparison).
template <typename F, typename T>
concept KeySelector = ItemSelector<F, T> && !std::invocable<F&, const T&, const T&>;

// ArrayUtils' ordering: sorts in place, sorted copies, the items with the smallest and
// largest keys, shuffles; reach them through ArrayUtils. All sorts are ascending and
// unstable.
// Keys compare as Detail::CompareKeys says (NaN below every number).
class Ordering {
public:
    Ordering() = delete;

    // By the natural order of T.
    template <typename T>
    static void Sort(std::vector<T>& array) {
        auto less = [](const T& a, const T& b) { return Detail::CompareKeys(a, b) < 0; };
        Detail::IntrospectiveSort::Sort(array.begin(), array.end(), less);
    }

    // By `comparison`. An error it raises ends the sort with the items partly sorted.
    template <typename T, Comparison<T> F>
    static void Sort(std::vector<T>& array, F comparison) {
        auto less = [&comparison](const T& a, const T& b) {
            return static_cast<int32_t>(std::invoke(comparison, a, b)) < 0;
        };
        Detail::IntrospectiveSort::Sort(array.begin(), array.end(), less);
    }

    // By the key `compairSelector` gives each item. Each item's key is taken once, in item
    // order, before anything moves, so the items are sorted by one consistent set of keys
    // however the selector behaves; a selector error or a missing key leaves the list as
    // it was.
    template <typename T, KeySelector<T> F>
    static void Sort(std::vector<T>& list, F compairSelector) {
        using K = SelectedType<F, T>;
        std::vector<K> keys;
        keys.reserve(list.size());
        for (const T& item : list) {
            keys.push_back(std::invoke(compairSelector, item));
            Detail::RequireKey(keys.back());
        }
        std::vector<std::size_t> order(list.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        auto less = [&keys](std::size_t a, std::size_t b) { return Detail::CompareKeys(keys[a], keys[b]) < 0; };
        Detail::IntrospectiveSort::Sort(order.begin(), order.end(), less);
        std::vector<T> sorted;
        sorted.reserve(list.size());
        for (std::size_t index : order) sorted.push_back(std::move(list[index]));
        std::move(sorted.begin(), sorted.end(), list.begin());
    }

    template <Sequence S>
    static std::vector<SequenceElement<S>> ToArraySorted(const S& enumerable) {
        auto array = SequenceQueries::ToArray(enumerable);
        Sort(array);
        return array;
    }
    template <Sequence S, KeySelector<SequenceElement<S>> F>
    static std::vector<SequenceElement<S>> ToArraySorted(const S& enumerable, F compairSelector) {
        auto array = SequenceQueries::ToArray(enumerable);
        Sort(array, std::move(compairSelector));
        return array;
    }
    template <Sequence S, KeySelector<SequenceElement<S>> F>
    static std::vector<SequenceElement<S>> ToListSorted(const S& enumerable, F compairSelector) {
        auto list = SequenceQueries::ToList(enumerable);
        Sort(list, std::move(compairSelector));
        return list;
    }

    // The item with the smallest (largest) key, each key taken once; ties keep the earliest
    // item. With float keys NaN is smallest: MinElement picks the first NaN-keyed item and
    // MaxElement one only when every key is NaN. Empty: the empty-sequence error.
    template <Sequence S, KeySelector<SequenceElement<S>> F>
    static SequenceElement<S> MinElement(const S& enumerable, F func) {
        auto best = Best<false>(enumerable, func);
        if (!best) throw EmptyListException();
        return std::move(*best);
    }
    template <Sequence S, KeySelector<SequenceElement<S>> F>
    static SequenceElement<S> MaxElement(const S& enumerable, F func) {
        auto best = Best<true>(enumerable, func);
        if (!best) throw EmptyListException();
        return std::move(*best);
    }
    // As above, the default of T when there is no item.
    template <Sequence S, KeySelector<SequenceElement<S>> F>
    requires(!IndexedList<S>) static SequenceElement<S> MinElementOrDefault(const S& enumerable, F func) {
        return Best<false>(enumerable, func).value_or(SequenceElement<S>{});
    }
    template <Sequence S, KeySelector<SequenceElement<S>> F>
    requires(!IndexedList<S>) static SequenceElement<S> MaxElementOrDefault(const S& enumerable, F func) {
        return Best<true>(enumerable, func).value_or(SequenceElement<S>{});
    }
    // The indexed-list forms walk positions from 0 up, reading the count before every
    // step; `predicate` is the key selector.
    template <IndexedList L, KeySelector<ListElement<L>> F>
    static ListElement<L> MinElementOrDefault(const L& list, F predicate) {
        return BestOfList<false>(list, predicate).value_or(ListElement<L>{});
    }
    template <IndexedList L, KeySelector<ListElement<L>> F>
    static ListElement<L> MaxElementOrDefault(const L& list, F predicate) {
        return BestOfList<true>(list, predicate).value_or(ListElement<L>{});
    }

    // Puts the `count` items from `startIndex` into random order in place (Fisher-Yates
    // from the back, one draw from the engine's shared random source per position but the
    // first, so n items take n - 1 draws and 0 or 1 items none). A range reaching outside
    // the list is the out-of-range error at the first swap that touches it; earlier swaps
    // stay.
    template <typename T>
    static void Shuffle(std::vector<T>& list, int32_t startIndex, int32_t count) {
        int64_t end = static_cast<int64_t>(startIndex) + count;
        while (end > static_cast<int64_t>(startIndex) + 1) {
            const int32_t j = Engine::Random::Range(startIndex, static_cast<int32_t>(end));
            --end;
            if (j == end) continue;
            const int32_t last = static_cast<int32_t>(end);
            const int32_t size = Detail::ClampCount(list.size());
            if (j < 0 || j >= size || last < 0 || last >= size) Detail::RaiseIndexOutOfRange();
            std::swap(list[static_cast<std::size_t>(j)], list[static_cast<std::size_t>(last)]);
        }
    }
    template <typename T>
    static void Shuffle(std::vector<T>& list, int32_t startIndex) {
        // count - startIndex in wrapping 32-bit arithmetic, as every count here is.
        const uint32_t rest =
            static_cast<uint32_t>(Detail::ClampCount(list.size())) - static_cast<uint32_t>(startIndex);
        Shuffle(list, startIndex, static_cast<int32_t>(rest));
    }
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(list, 0, Detail::ClampCount(list.size()));
    }

    // A new queue of the items in random order; the source is not changed.
    template <Sequence S>
    static std::queue<SequenceElement<S>> ToRandomQueue(const S& list) {
        auto copy = SequenceQueries::ToList(list);
        Shuffle(copy);
        return std::queue<SequenceElement<S>>(
            std::deque<SequenceElement<S>>(std::make_move_iterator(copy.begin()), std::make_move_iterator(copy.end())));
    }

private:
    // Whether `key` replaces `best`: strictly larger (largest) or strictly smaller.
    template <bool Largest, typename K>
    static bool Beats(const K& key, const K& best) {
        const int32_t c = Detail::CompareKeys(key, best);
        return Largest ? c > 0 : c < 0;
    }

    template <bool Largest, Sequence S, typename F>
    static std::optional<SequenceElement<S>> Best(const S& enumerable, F& func) {
        using T = SequenceElement<S>;
        using K = SelectedType<F, T>;
        std::optional<T> best;
        std::optional<K> bestKey;
        Detail::SourceCursor<T> e(AsEnumerable(enumerable));  // hands `func` a copy of each item
        while (e.MoveNext()) {
            K key = std::invoke(func, e.Current());
            if (!bestKey || Beats<Largest>(key, *bestKey)) {
                best = e.Current();
                bestKey = std::move(key);
            }
        }
        return best;
    }

    template <bool Largest, IndexedList L, typename F>
    static std::optional<ListElement<L>> BestOfList(const L& list, F& func) {
        using T = ListElement<L>;
        using K = SelectedType<F, T>;
        std::optional<T> best;
        std::optional<K> bestKey;
        for (int32_t i = 0; i < Detail::ListCount(list); ++i) {
            T item = Detail::ListAt(list, i);
            K key = std::invoke(func, item);
            if (!bestKey || Beats<Largest>(key, *bestKey)) {
                best = std::move(item);
                bestKey = std::move(key);
            }
        }
        return best;
    }
};

}  // namespace Corvel::Utils
