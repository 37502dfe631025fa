#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/lang/dictionary.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/equality.h"
#include "engine/lang/errors.h"
#include "utility/collections/empty_list_exception.h"
#include "utility/collections/lazy_sequence_operators.h"
#include "utility/collections/sequence.h"
#include "utility/collections/source_cursor.h"
#include "utility/scene/engine_object_utils.h"

namespace Corvel::Utils {

// The eager operators of LinqReplacement: element queries, tests, aggregates and copies;
// reach them through LinqReplacement.
//
// Each opens one enumeration of its source (two for SequenceEqual), reads only as far as
// it needs and closes what it opened before it returns, also when a callback throws. None
// takes a shortcut through a known count or positions, apart from ToArray and ToList,
// which copy a source of known count in one step.
class SequenceQueries {
public:
    SequenceQueries() = delete;

    using EmptyListException = Corvel::Utils::EmptyListException;

    // --- element queries ---

    // The first item; a missing or empty source is the empty-sequence error.
    template <Sequence S>
    static SequenceElement<S> First(const S& enumerable) {
        auto source = AsEnumerable(enumerable);
        if (source.IsNull()) throw EmptyListException();
        Detail::SourceCursor<SequenceElement<S>> e(std::move(source));
        if (!e.MoveNext()) throw EmptyListException();
        return e.Current();
    }

    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static SequenceElement<S> First(const S& enumerable, F selector) {
        auto source = AsEnumerable(enumerable);
        if (source.IsNull()) throw EmptyListException();
        Detail::SourceCursor<SequenceElement<S>> e(std::move(source));
        while (e.MoveNext()) {
            if (std::invoke(selector, e.Current())) return e.Current();
        }
        throw EmptyListException();
    }

    template <Sequence S>
    static SequenceElement<S> FirstOrDefault(const S& list) {
        auto e = Open(list);
        if (e.MoveNext()) return e.Current();
        return SequenceElement<S>{};
    }

    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static SequenceElement<S> FirstOrDefault(const S& list, F selector) {
        auto e = Open(list);
        while (e.MoveNext()) {
            if (std::invoke(selector, e.Current())) return e.Current();
        }
        return SequenceElement<S>{};
    }

    // The last item, walking the whole sequence.
    template <Sequence S>
    static SequenceElement<S> Last(const S& list) {
        auto e = Open(list);
        if (!e.MoveNext()) throw EmptyListException();
        SequenceElement<S> last = e.Current();
        while (e.MoveNext()) last = e.Current();
        return last;
    }

    // The last item that satisfies `predicate`, calling it once for every item.
    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static SequenceElement<S> Last(const S& list, F predicate) {
        std::optional<SequenceElement<S>> last;
        auto e = Open(list);
        while (e.MoveNext()) {
            if (std::invoke(predicate, e.Current())) last = e.Current();
        }
        if (!last) throw EmptyListException();
        return std::move(*last);
    }

    template <Sequence S>
    static SequenceElement<S> LastOrDefault(const S& list) {
        SequenceElement<S> last{};
        auto e = Open(list);
        while (e.MoveNext()) last = e.Current();
        return last;
    }

    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static SequenceElement<S> LastOrDefault(const S& list, F selector) {
        SequenceElement<S> last{};
        auto e = Open(list);
        while (e.MoveNext()) {
            if (std::invoke(selector, e.Current())) last = e.Current();
        }
        return last;
    }

    // The item at position `index`, stepping there through the enumeration; when the
    // sequence ends first (always, for a negative index) the argument error
    // "no elemenet at <index>".
    template <Sequence S>
    static SequenceElement<S> ElementAt(const S& enumerable, int32_t index) {
        auto e = Open(enumerable);
        uint32_t position = 0;  // unsigned, so a sequence past 2^31 items cannot overflow it
        while (e.MoveNext()) {
            if (index >= 0 && position == static_cast<uint32_t>(index)) return e.Current();
            ++position;
        }
        throw Engine::ArgumentException("no elemenet at " + std::to_string(index));
    }

    template <Sequence S>
    static SequenceElement<S> ElementAtOrDefault(const S& enumerable, int32_t index) {
        auto e = Open(enumerable);
        uint32_t position = 0;
        while (e.MoveNext()) {
            if (index >= 0 && position == static_cast<uint32_t>(index)) return e.Current();
            ++position;
        }
        return SequenceElement<S>{};
    }

    // --- tests ---

    template <Sequence S>
    static bool Any(const S& list) {
        auto e = Open(list);
        return e.MoveNext();
    }

    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static bool Any(const S& list, F selector) {
        auto e = Open(list);
        while (e.MoveNext()) {
            if (std::invoke(selector, e.Current())) return true;
        }
        return false;
    }

    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static bool All(const S& list, F selector) {
        auto e = Open(list);
        while (e.MoveNext()) {
            if (!std::invoke(selector, e.Current())) return false;
        }
        return true;
    }

    // True at the first item equal to `source` (default equality, the item asked first).
    template <Sequence S>
    static bool Contains(const S& list, const SequenceElement<S>& source) {
        auto e = Open(list);
        while (e.MoveNext()) {
            if (Engine::Equals(e.Current(), source)) return true;
        }
        return false;
    }

    // Same length and equal items pair by pair; `second` is advanced only while `first`
    // still has items, and closed before `first`.
    template <Sequence S1, Sequence S2>
    requires std::same_as<SequenceElement<S1>, SequenceElement<S2>>
    static bool SequenceEqual(const S1& first, const S2& second) {
        auto a = Open(first);
        auto b = Open(second);
        while (true) {
            if (!a.MoveNext()) return !b.MoveNext();
            if (!b.MoveNext()) return false;
            if (!Engine::Equals(a.Current(), b.Current())) return false;
        }
    }

    // --- aggregates ---

    // The number of items, always by enumerating them all.
    template <Sequence S>
    static int32_t Count(const S& list) {
        auto e = Open(list);
        uint32_t count = 0;
        while (e.MoveNext()) ++count;
        return static_cast<int32_t>(count);
    }

    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static int32_t Count(const S& list, F selector) {
        auto e = Open(list);
        uint32_t count = 0;
        while (e.MoveNext()) {
            if (std::invoke(selector, e.Current())) ++count;
        }
        return static_cast<int32_t>(count);
    }

    template <Sequence S, typename R, typename F>
    requires std::invocable < F&, R, const SequenceElement<S>
    & > static R Aggregate(const S& list, R start, F func) {
        R accumulator = std::move(start);
        auto e = Open(list);
        while (e.MoveNext()) accumulator = std::invoke(func, std::move(accumulator), e.Current());
        return accumulator;
    }

    // 32-bit sums wrap on overflow (added unsigned, so the wrap is defined); float sums add
    // in enumeration order in single precision.
    template <Sequence S>
    requires std::same_as<SequenceElement<S>, int32_t>
    static int32_t Sum(const S& list) {
        return Total<int32_t>(list, [](int32_t v) { return v; });
    }
    template <Sequence S>
    requires std::same_as < SequenceElement<S>,
    float > static float Sum(const S& list) {
        return Total<float>(list, [](float v) { return v; });
    }
    template <Sequence S, ItemSelector<SequenceElement<S>> F>
    requires std::same_as<SelectedType<F, SequenceElement<S>>, int32_t>
    static int32_t Sum(const S& list, F selector) { return Total<int32_t>(list, selector); }
    template <Sequence S, ItemSelector<SequenceElement<S>> F>
    requires std::same_as < SelectedType<F, SequenceElement<S>>,
    float > static float Sum(const S& list, F selector) { return Total<float>(list, selector); }

    // The mean, totalled in double precision and returned in single precision.
    template <Sequence S>
    requires std::same_as < SequenceElement<S>,
    float > static float Average(const S& list) {
        double total = 0;
        uint32_t count = 0;
        auto e = Open(list);
        while (e.MoveNext()) {
            total += static_cast<double>(e.Current());
            ++count;
        }
        if (count == 0) throw EmptyListException();
        return static_cast<float>(total / static_cast<int32_t>(count));
    }
    template <Sequence S, ItemSelector<SequenceElement<S>> F>
    requires std::same_as < SelectedType<F, SequenceElement<S>>,
    float > static float Average(const S& list, F selector) {
        return Average(LazySequenceOperators::Select(AsEnumerable(list), std::move(selector)));
    }

    // Max and Min keep the first best value and replace it only by a strictly greater
    // (smaller) one. A comparison with NaN is false, so NaN wins only as the first value.
    template <Sequence S>
    requires(std::same_as<SequenceElement<S>, int32_t> ||
             std::same_as<SequenceElement<S>, float>) static SequenceElement<S> Max(const S& list) {
        using T = SequenceElement<S>;
        return Extreme<T, true>(list, [](T v) { return v; });
    }
    template <Sequence S, ItemSelector<SequenceElement<S>> F>
    requires(std::same_as<SelectedType<F, SequenceElement<S>>, int32_t> ||
             std::same_as<SelectedType<F, SequenceElement<S>>,
                          float>) static SelectedType<F, SequenceElement<S>> Max(const S& list, F selector) {
        return Extreme<SelectedType<F, SequenceElement<S>>, true>(list, selector);
    }
    template <Sequence S, ItemSelector<SequenceElement<S>> F>
    requires(std::same_as<SelectedType<F, SequenceElement<S>>, int32_t> ||
             std::same_as<SelectedType<F, SequenceElement<S>>,
                          float>) static SelectedType<F, SequenceElement<S>> Min(const S& list, F selector) {
        return Extreme<SelectedType<F, SequenceElement<S>>, false>(list, selector);
    }

    // --- conversions ---

    // A new array of exactly the items. A source of known count is copied in one step;
    // any other is read into a buffer that starts empty, becomes 4 long when first needed
    // and doubles whenever it is full, and is cut to the exact length at the end.
    template <Sequence S>
    static std::vector<SequenceElement<S>> ToArray(const S& source) {
        using T = SequenceElement<S>;
        if constexpr (Detail::IsLazySequence<S>::value) {
            // A typed chain runs its cursors directly.
            auto cursor = source.maker().Make();
            return Buffer<T>(cursor);
        } else {
            const auto items = AsEnumerable(source);
            if (const std::vector<T>* known = items.TryGetVector()) return std::vector<T>(*known);
            auto e = items.GetEnumerator();
            return Buffer<T>(e);
        }
    }

    // The growth step of ToArray's buffer.
    static constexpr std::size_t NextBufferLength(std::size_t length) { return length == 0 ? 4 : length * 2; }

    // A new growable list of the items; a missing source is the list's argument error.
    template <Sequence S>
    static std::vector<SequenceElement<S>> ToList(const S& list) {
        using T = SequenceElement<S>;
        const auto items = AsEnumerable(list);
        if (items.IsNull()) throw Engine::ArgumentNullException();
        if (const std::vector<T>* known = items.TryGetVector()) return std::vector<T>(*known);
        std::vector<T> result;
        auto e = items.GetEnumerator();
        while (e.MoveNext()) result.push_back(e.Current());
        return result;
    }

    // A new dictionary of every item under `keySelector(item)` (and, in the three-argument
    // form, of `valueSelector(item)`, taken after the key), added in order with plain
    // adding: a repeated key is the duplicate-key error, a missing key the argument error.
    template <Sequence S, ItemSelector<SequenceElement<S>> FK>
    static auto ToDictionary(const S& list, FK keySelector) {
        using T = SequenceElement<S>;
        return ToDictionary(list, std::move(keySelector), [](const T& item) { return item; });
    }
    template <Sequence S, ItemSelector<SequenceElement<S>> FK, ItemSelector<SequenceElement<S>> FV>
    static auto ToDictionary(const S& list, FK keySelector, FV valueSelector) {
        using T = SequenceElement<S>;
        Engine::Dictionary<SelectedType<FK, T>, SelectedType<FV, T>> result;
        auto e = Open(list);
        while (e.MoveNext()) {
            auto key = std::invoke(keySelector, e.Current());
            auto value = std::invoke(valueSelector, e.Current());
            if (!EngineObjectUtils::IsAssigned(key)) throw Engine::ArgumentNullException();
            result.Add(std::move(key), std::move(value));
        }
        return result;
    }

private:
    // ToArray's buffer, filled from `e` (an enumerator or a cursor).
    template <typename T, typename E>
    static std::vector<T> Buffer(E& e) {
        std::vector<T> buffer;
        while (e.MoveNext()) {
            if (buffer.size() == buffer.capacity()) [[unlikely]]
                buffer.reserve(NextBufferLength(buffer.capacity()));
            buffer.push_back(e.Current());
        }
        if (buffer.size() != buffer.capacity()) {
            return std::vector<T>(std::make_move_iterator(buffer.begin()), std::make_move_iterator(buffer.end()));
        }
        return buffer;
    }

    template <Sequence S>
    static Detail::SourceCursor<SequenceElement<S>> Open(const S& source) {
        return Detail::SourceCursor<SequenceElement<S>>(AsEnumerable(source));
    }

    template <typename V, Sequence S, typename F>
    static V Total(const S& list, F selector) {
        auto e = Open(list);
        if constexpr (std::is_same_v<V, int32_t>) {
            uint32_t total = 0;
            while (e.MoveNext()) total += static_cast<uint32_t>(std::invoke(selector, e.Current()));
            return static_cast<int32_t>(total);
        } else {
            V total = 0;
            while (e.MoveNext()) total += std::invoke(selector, e.Current());
            return total;
        }
    }

    template <typename V, bool Greatest, Sequence S, typename F>
    static V Extreme(const S& list, F selector) {
        auto e = Open(list);
        if (!e.MoveNext()) throw EmptyListException();
        V best = std::invoke(selector, e.Current());
        while (e.MoveNext()) {
            const V value = std::invoke(selector, e.Current());
            if (Greatest ? value > best : value < best) best = value;
        }
        return best;
    }
};

}  // namespace Corvel::Utils
