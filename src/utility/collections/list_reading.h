#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "engine/core/random.h"
#include "engine/lang/equality.h"
#include "utility/collections/indexed_list.h"
#include "utility/collections/sequence.h"
#include "utility/collections/sequence_queries.h"

namespace Corvel::Utils {

// ArrayUtils' read-only questions to indexed lists, collections and arrays; reach them
// through ArrayUtils. None changes its list. Forward walks read the count again before
// every step and copy each item out before a callback sees it, so a callback that changes
// the list meets no dangling item.
class ListReading {
public:
    ListReading() = delete;

    // True when the count is above 0 (any list or collection with a count).
    template <Detail::Countable C>
    static bool Any(const C& list) {
        return Detail::CountOf(list) > 0;
    }

    template <IndexedList L, ItemPredicate<ListElement<L>> F>
    static bool Any(const L& list, F predicate) {
        for (int32_t i = 0; i < Detail::ListCount(list); ++i) {
            if (std::invoke(predicate, Detail::ListAt(list, i))) return true;
        }
        return false;
    }

    // True when no item fails `predicate`, also for an empty list.
    template <IndexedList L, ItemPredicate<ListElement<L>> F>
    static bool All(const L& list, F predicate) {
        for (int32_t i = 0; i < Detail::ListCount(list); ++i) {
            if (!std::invoke(predicate, Detail::ListAt(list, i))) return false;
        }
        return true;
    }

    template <IndexedList L>
    static ListElement<L> FirstOrDefault(const L& list) {
        return Detail::ListCount(list) > 0 ? Detail::ListAt(list, 0) : ListElement<L>{};
    }

    template <IndexedList L, ItemPredicate<ListElement<L>> F>
    static ListElement<L> FirstOrDefault(const L& list, F predicate) {
        for (int32_t i = 0; i < Detail::ListCount(list); ++i) {
            ListElement<L> item = Detail::ListAt(list, i);
            if (std::invoke(predicate, item)) return item;
        }
        return ListElement<L>{};
    }

    template <IndexedList L>
    static ListElement<L> LastOrDefault(const L& list) {
        const int32_t count = Detail::ListCount(list);
        return count > 0 ? Detail::ListAt(list, count - 1) : ListElement<L>{};
    }

    // The highest-positioned item that satisfies `predicate`, walking down from the count
    // read once at the start.
    template <IndexedList L, ItemPredicate<ListElement<L>> F>
    static ListElement<L> LastOrDefault(const L& list, F predicate) {
        for (int32_t i = Detail::ListCount(list) - 1; i >= 0; --i) {
            ListElement<L> item = Detail::ListAt(list, i);
            if (std::invoke(predicate, item)) return item;
        }
        return ListElement<L>{};
    }

    template <IndexedList L>
    static ListElement<L> ElementAtOrDefault(const L& list, int32_t index) {
        if (index < 0 || index >= Detail::ListCount(list)) return ListElement<L>{};
        return Detail::ListAt(list, index);
    }

    template <Detail::Countable C>
    static bool HasIndex(const C& list, int32_t index) {
        return index >= 0 && index < Detail::CountOf(list);
    }

    // One step around the ends, no modulo: every negative index is the last position and
    // every index at or past the end is position 0 (so an empty list gives -1 and 0).
    template <Detail::Countable C>
    static int32_t NormalizeIndex(const C& list, int32_t index) {
        const int32_t count = Detail::CountOf(list);
        if (index < 0) return count - 1;
        if (index >= count) return 0;
        return index;
    }

    // The item at `percent` of the way along: percent clamped to [0, 1], times count - 1 in
    // single precision, rounded half to even. An empty list selects a position outside it
    // (the list's out-of-range error), and so does a NaN percent.
    template <IndexedList L>
    static ListElement<L> GetElement(const L& list, float percent) {
        return Detail::ListAt(list, ElementPosition(Detail::ListCount(list), percent));
    }

    // The position GetElement reads for a list of `count` items.
    static int32_t ElementPosition(int32_t count, float percent) {
        if (percent < 0) percent = 0;
        if (percent > 1) percent = 1;
        const float product = percent * static_cast<float>(count - 1);
        // nearbyint rounds half to even in the default rounding mode; NaN has no position.
        const float rounded = std::nearbyint(product);
        if (std::isnan(rounded)) return std::numeric_limits<int32_t>::min();
        if (rounded >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(rounded);
    }

    // An item at a position drawn uniformly from [0, count) with the engine's shared random
    // source; the default of T, with nothing drawn, when there is no item. A collection
    // without positions is stepped through that many items.
    template <IndexedList L>
    static ListElement<L> RandomItem(const L& items) {
        const int32_t count = Detail::ListCount(items);
        if (count <= 0) return ListElement<L>{};
        return Detail::ListAt(items, Engine::Random::Range(0, count));
    }
    template <Sequence C>
    requires(Detail::Countable<C> && !IndexedList<C>) static SequenceElement<C> RandomItem(const C& items) {
        const int32_t count = Detail::CountOf(items);
        if (count <= 0) return SequenceElement<C>{};
        return SequenceQueries::ElementAt(items, Engine::Random::Range(0, count));
    }

    // Same count and equal items position by position (default equality, `first`'s item
    // asked); different counts answer false without comparing anything.
    template <IndexedList L1, IndexedList L2>
    requires std::same_as<ListElement<L1>, ListElement<L2>>
    static bool SequenceEqual(const L1& first, const L2& second) {
        if (Detail::ListCount(first) != Detail::ListCount(second)) return false;
        for (int32_t i = 0; i < Detail::ListCount(first); ++i) {
            if (!Engine::Equals(Detail::ListAt(first, i), Detail::ListAt(second, i))) return false;
        }
        return true;
    }
};

}  // namespace Corvel::Utils
