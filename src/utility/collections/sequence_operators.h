#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lang/dictionary.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/equality.h"
#include "engine/lang/errors.h"
#include "engine/lang/generator.h"
#include "utility/collections/indexed_list.h"
#include "utility/collections/item_cast.h"
#include "utility/collections/sequence.h"
#include "utility/collections/source_cursor.h"
#include "utility/scene/engine_object_utils.h"

namespace Corvel::Utils {

// ArrayUtils' searches over any sequence and its lazy operators (ranges, pass-through,
// type filters, removal of missing items or of one value, positions, insertion, division
// into chunks and groups); reach them through ArrayUtils.
//
// The lazy operators capture their arguments only. Each enumeration runs a generator
// frame that opens the source at its first step (InsertToStart at its second), holds its
// cursor over it as a local and so closes it on end, error and abandon; argument and cast
// errors come at the step that meets them.
class SequenceOperators {
public:
    SequenceOperators() = delete;

    // --- searches ---

    // The position of the first item equal to `obj` (the item asked); -1 when none.
    template <Sequence S>
    static int32_t FirstIndexOf(const S& list, const SequenceElement<S>& obj) {
        return FirstIndex(list, [&obj](const SequenceElement<S>& item) { return Engine::Equals(item, obj); });
    }
    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static int32_t FirstIndexOf(const S& list, F func) {
        return FirstIndex(list, func);
    }

    // The position of the last item equal to `obj`, always walking the whole sequence.
    template <Sequence S>
    static int32_t LastIndexOf(const S& list, const SequenceElement<S>& obj) {
        return LastIndex(list, [&obj](const SequenceElement<S>& item) { return Engine::Equals(item, obj); });
    }
    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static int32_t LastIndexOf(const S& list, F func) {
        return LastIndex(list, func);
    }

    // Same length and `compare` true for every pair; both sequences are advanced at every
    // step, and both are closed however it ends.
    template <Sequence S1, Sequence S2, typename F>
    requires std::predicate < F&, const SequenceElement<S1>
    &, const SequenceElement<S2>& > static bool IsSameSequence(const S1& list, const S2& other, F compare) {
        Detail::SourceCursor<SequenceElement<S1>> a(AsEnumerable(list));
        Detail::SourceCursor<SequenceElement<S2>> b(AsEnumerable(other));
        while (true) {
            const bool moreA = a.MoveNext();
            const bool moreB = b.MoveNext();
            if (!moreA || !moreB) return moreA == moreB;
            if (!std::invoke(compare, a.Current(), b.Current())) return false;
        }
    }
    template <Sequence S1, Sequence S2>
    requires std::same_as<SequenceElement<S1>, SequenceElement<S2>>
    static bool IsSameSequence(const S1& list, const S2& other) {
        using T = SequenceElement<S1>;
        return IsSameSequence(list, other, [](const T& a, const T& b) { return Engine::Equals(a, b); });
    }

    // --- lazy operators ---

    // min, min + step, ... while below max. A negative step wraps past the 32-bit limit as
    // 32-bit arithmetic does (and so ends); a positive step ends where the next value would
    // pass the limit, since its wrapped values could climb below max forever. A step of 0
    // over a non-empty range would never end and is the argument error at the first step.
    static Engine::Enumerable<int32_t> Range(int32_t min, int32_t max, int32_t step) {
        return Engine::Enumerable<int32_t>::FromGenerator(&RangeSteps, min, max, step);
    }
    static Engine::Enumerable<int32_t> Range(int32_t min, int32_t max) { return Range(min, max, 1); }
    static Engine::Enumerable<int32_t> Range(int32_t max) { return Range(0, max, 1); }

    // Every item, without a way back to the source. (An indexed list gets the read-only
    // list view instead, from ListEditing.)
    template <Sequence S>
    requires(!IndexedList<S> && !Detail::IsSharedPtr<std::remove_cvref_t<S>>::value) static Engine::Enumerable<
        SequenceElement<S>> AsReadOnly(S&& list) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<T>::FromGenerator(&PassSteps<T>, AsEnumerable(std::forward<S>(list)));
    }
    // The same; nothing at all for a missing sequence.
    template <typename T>
    static Engine::Enumerable<T> AsReadOnlyOrEmpty(const Engine::Enumerable<T>& list) {
        if (list.IsNull()) return Engine::Enumerable<T>::Empty();
        return Engine::Enumerable<T>::FromGenerator(&PassSteps<T>, list);
    }

    // Every item converted to TResult, a type derived from the item type; missing items
    // pass as missing, any other item is the invalid-cast error at its step.
    template <typename TResult, Sequence S>
    static Engine::Enumerable<TResult> Cast(S&& enumerable) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<TResult>::FromGenerator(&CastSteps<T, TResult>,
                                                          AsEnumerable(std::forward<S>(enumerable)));
    }

    // The items whose run-time type is TResult or derived from it, as TResult; missing
    // items are skipped.
    template <typename TResult, Sequence S>
    static Engine::Enumerable<TResult> SelectOfType(S&& enumerable) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<TResult>::FromGenerator(&OfTypeSteps<T, TResult>,
                                                          AsEnumerable(std::forward<S>(enumerable)));
    }

    // The items that are neither missing nor destroyed engine objects.
    template <Sequence S>
    static Engine::Enumerable<SequenceElement<S>> SelectNotNull(S&& enumerable) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<T>::FromGenerator(&NotNullSteps<T>, AsEnumerable(std::forward<S>(enumerable)));
    }
    // `selector(item)` for every item whose result is set: a plain reference test, so a
    // destroyed engine object the selector returns is kept.
    template <Sequence S, ItemSelector<SequenceElement<S>> F>
    static Engine::Enumerable<SelectedType<F, SequenceElement<S>>> SelectNotNull(S&& enumerable, F selector) {
        using T = SequenceElement<S>;
        using R = SelectedType<F, T>;
        return Engine::Enumerable<R>::FromGenerator(&SelectAssignedSteps<T, R, F>,
                                                    AsEnumerable(std::forward<S>(enumerable)), std::move(selector));
    }

    // Every item not equal to `execpt` (the item asked); all occurrences are dropped.
    template <Sequence S>
    static Engine::Enumerable<SequenceElement<S>> Except(S&& enumerable, SequenceElement<S> execpt) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<T>::FromGenerator(&ExceptSteps<T>, AsEnumerable(std::forward<S>(enumerable)),
                                                    std::move(execpt));
    }

    // The positions, ascending, of the items equal to `obj` / satisfying `func`.
    template <Sequence S>
    static Engine::Enumerable<int32_t> IndexesOf(S&& list, SequenceElement<S> obj) {
        using T = SequenceElement<S>;
        auto equal = [obj = std::move(obj)](const T& item) { return Engine::Equals(item, obj); };
        return Engine::Enumerable<int32_t>::FromGenerator(&IndexesSteps<T, decltype(equal)>,
                                                          AsEnumerable(std::forward<S>(list)), std::move(equal));
    }
    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static Engine::Enumerable<int32_t> IndexesOf(S&& list, F func) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<int32_t>::FromGenerator(&IndexesSteps<T, F>, AsEnumerable(std::forward<S>(list)),
                                                          std::move(func));
    }

    // Every item, then `element`.
    template <Sequence S>
    static Engine::Enumerable<SequenceElement<S>> InsertToEnd(S&& enumerable, SequenceElement<S> element) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<T>::FromGenerator(&InsertToEndSteps<T>, AsEnumerable(std::forward<S>(enumerable)),
                                                    std::move(element));
    }
    // `element`, then every item; the source is opened at the second step.
    template <Sequence S>
    static Engine::Enumerable<SequenceElement<S>> InsertToStart(S&& enumerable, SequenceElement<S> element) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<T>::FromGenerator(&InsertToStartSteps<T>, AsEnumerable(std::forward<S>(enumerable)),
                                                    std::move(element));
    }
    // The items with `element` before position `index`, or after the last item when
    // `index` is the number of items. A larger index is the argument error "index <index>
    // more than enumerable" once every item has been given; a negative one never matches.
    template <Sequence S>
    static Engine::Enumerable<SequenceElement<S>> InsertAt(S&& enumerable, SequenceElement<S> element, int32_t index) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<T>::FromGenerator(&InsertAtSteps<T>, AsEnumerable(std::forward<S>(enumerable)),
                                                    std::move(element), index);
    }

    // Arrays of `count` consecutive items; the last holds the rest (1 to count items), and
    // an empty source gives none. A count below 1 is the argument error at the first step.
    template <Sequence S>
    static Engine::Enumerable<std::vector<SequenceElement<S>>> DivideByCount(S&& source, int32_t count) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<std::vector<T>>::FromGenerator(&DivideByCountSteps<T>,
                                                                 AsEnumerable(std::forward<S>(source)), count);
    }

    // One pair (key, array of its items in source order) per distinct key, in the order the
    // keys first appear; the whole source is read at the first step. A missing key is the
    // argument error there.
    template <Sequence S, ItemSelector<SequenceElement<S>> F>
    static auto DivideByFunc(S&& source, F func) {
        using T = SequenceElement<S>;
        using K = SelectedType<F, T>;
        return Engine::Enumerable<std::pair<K, std::vector<T>>>::FromGenerator(
            &DivideByFuncSteps<T, K, F>, AsEnumerable(std::forward<S>(source)), std::move(func));
    }

private:
    template <Sequence S, typename F>
    static int32_t FirstIndex(const S& list, F func) {
        Detail::SourceCursor<SequenceElement<S>> e(AsEnumerable(list));
        uint32_t position = 0;
        while (e.MoveNext()) {
            if (std::invoke(func, e.Current())) return static_cast<int32_t>(position);
            ++position;
        }
        return -1;
    }
    template <Sequence S, typename F>
    static int32_t LastIndex(const S& list, F func) {
        Detail::SourceCursor<SequenceElement<S>> e(AsEnumerable(list));
        uint32_t position = 0;
        int32_t last = -1;
        while (e.MoveNext()) {
            if (std::invoke(func, e.Current())) last = static_cast<int32_t>(position);
            ++position;
        }
        return last;
    }

    static Engine::Generator<int32_t> RangeSteps(int32_t min, int32_t max, int32_t step) {
        if (step == 0 && min < max) throw Engine::ArgumentException("step can't be 0");
        for (int32_t value = min; value < max;
             value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(step))) {
            co_yield value;
            if (step > 0 && value > std::numeric_limits<int32_t>::max() - step) co_return;
        }
    }

    template <typename T>
    static Engine::Generator<T> PassSteps(Engine::Enumerable<T> source) {
        Detail::SourceCursor<T> e(source);
        while (e.MoveNext()) co_yield e.Current();
    }

    template <typename T, typename R>
    static Engine::Generator<R> CastSteps(Engine::Enumerable<T> source) {
        Detail::SourceCursor<T> e(source);
        while (e.MoveNext()) {
            R cast{};
            if (Detail::TryCastItem(e.Current(), cast) == Detail::CastOutcome::Mismatch) {
                throw Engine::InvalidCastException();
            }
            co_yield std::move(cast);
        }
    }

    template <typename T, typename R>
    static Engine::Generator<R> OfTypeSteps(Engine::Enumerable<T> source) {
        Detail::SourceCursor<T> e(source);
        while (e.MoveNext()) {
            R cast{};
            if (Detail::TryCastItem(e.Current(), cast) == Detail::CastOutcome::Converted) co_yield std::move(cast);
        }
    }

    template <typename T>
    static Engine::Generator<T> NotNullSteps(Engine::Enumerable<T> source) {
        Detail::SourceCursor<T> e(source);
        while (e.MoveNext()) {
            if (!EngineObjectUtils::IsNull(e.Current())) co_yield e.Current();
        }
    }

    template <typename T, typename R, typename F>
    static Engine::Generator<R> SelectAssignedSteps(Engine::Enumerable<T> source, F selector) {
        Detail::SourceCursor<T> e(source);
        while (e.MoveNext()) {
            R result = std::invoke(selector, e.Current());
            if (EngineObjectUtils::IsAssigned(result)) co_yield std::move(result);
        }
    }

    template <typename T>
    static Engine::Generator<T> ExceptSteps(Engine::Enumerable<T> source, T execpt) {
        Detail::SourceCursor<T> e(source);
        while (e.MoveNext()) {
            if (!Engine::Equals(e.Current(), execpt)) co_yield e.Current();
        }
    }

    template <typename T, typename F>
    static Engine::Generator<int32_t> IndexesSteps(Engine::Enumerable<T> source, F func) {
        Detail::SourceCursor<T> e(source);
        uint32_t position = 0;
        while (e.MoveNext()) {
            if (std::invoke(func, e.Current())) co_yield static_cast<int32_t>(position);
            ++position;
        }
    }

    template <typename T>
    static Engine::Generator<T> InsertToEndSteps(Engine::Enumerable<T> source, T element) {
        {
            Detail::SourceCursor<T> e(source);
            while (e.MoveNext()) co_yield e.Current();
        }
        co_yield element;
    }

    template <typename T>
    static Engine::Generator<T> InsertToStartSteps(Engine::Enumerable<T> source, T element) {
        co_yield element;
        Detail::SourceCursor<T> e(source);
        while (e.MoveNext()) co_yield e.Current();
    }

    template <typename T>
    static Engine::Generator<T> InsertAtSteps(Engine::Enumerable<T> source, T element, int32_t index) {
        int64_t count = 0;
        {
            Detail::SourceCursor<T> e(source);
            while (e.MoveNext()) {
                if (count == index) co_yield element;
                co_yield e.Current();
                ++count;
            }
        }
        if (count == index) {
            co_yield element;
        } else if (count < index) {
            throw Engine::ArgumentException("index " + std::to_string(index) + " more than enumerable");
        }
    }

    template <typename T>
    static Engine::Generator<std::vector<T>> DivideByCountSteps(Engine::Enumerable<T> source, int32_t count) {
        if (count < 1) throw Engine::ArgumentException("count can't be less then 1");
        std::vector<T> buffer;
        // Reserved up front, but never more than a modest block for a huge count.
        buffer.reserve(static_cast<std::size_t>(std::min(count, 1024)));
        Detail::SourceCursor<T> e(source);
        while (e.MoveNext()) {
            if (static_cast<int32_t>(buffer.size()) == count) {
                co_yield std::vector<T>(buffer);
                buffer.clear();
            }
            buffer.push_back(e.Current());
        }
        if (!buffer.empty()) co_yield std::vector<T>(buffer);
    }

    template <typename T, typename K, typename F>
    static Engine::Generator<std::pair<K, std::vector<T>>> DivideByFuncSteps(Engine::Enumerable<T> source, F func) {
        std::vector<std::pair<K, std::vector<T>>> groups;
        {
            Engine::Dictionary<K, int32_t> groupOfKey;
            Detail::SourceCursor<T> e(source);
            while (e.MoveNext()) {
                K key = std::invoke(func, e.Current());
                if (!EngineObjectUtils::IsAssigned(key)) throw Engine::ArgumentNullException();
                if (const int32_t* group = groupOfKey.Find(key)) {
                    groups[static_cast<std::size_t>(*group)].second.push_back(e.Current());
                    continue;
                }
                groupOfKey.Add(key, static_cast<int32_t>(groups.size()));
                groups.emplace_back(std::move(key), std::vector<T>{e.Current()});
            }
        }
        for (auto& group : groups) co_yield std::move(group);
    }
};

}  // namespace Corvel::Utils
