#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lang/enumerable.h"
#include "engine/lang/equality.h"
#include "engine/lang/errors.h"
#include "engine/lang/generator.h"
#include "utility/collections/item_cast.h"
#include "utility/collections/sequence.h"
#include "utility/collections/source_cursor.h"
#include "utility/scene/engine_object_utils.h"

namespace Corvel::Utils {

namespace Detail {

// Cursors of the typed chains below: MoveNext() and Current() as an enumerator has them,
// called directly (no virtual call, no Enumerator in between), opening their source at
// the first MoveNext and closing it when destroyed. Made in place by their makers, so they
// need not move.

// The cursor over a source of any kind: a SourceCursor, made at the first step.
template <typename T>
class OpeningCursor {
public:
    explicit OpeningCursor(const Engine::Enumerable<T>& source) : source_(source) {}
    bool MoveNext() {
        if (!cursor_) [[unlikely]]
            cursor_.emplace(source_);
        return cursor_->MoveNext();
    }
    const T& Current() const { return cursor_->Current(); }

private:
    Engine::Enumerable<T> source_;
    std::optional<SourceCursor<T>> cursor_;
};

template <typename T>
struct SourceMaker {
    using Cursor = OpeningCursor<T>;
    Engine::Enumerable<T> source;
    Cursor Make() const { return Cursor(source); }
};

template <typename T, typename Inner, typename F>
class WhereCursor {
public:
    template <typename InnerMaker>
    WhereCursor(const InnerMaker& inner, const F& selector) : inner_(inner.Make()), selector_(selector) {}
    bool MoveNext() {
        while (inner_.MoveNext()) {
            if (std::invoke(selector_, inner_.Current())) return true;
        }
        return false;
    }
    // The inner cursor's own current item: a copy it holds, never a list's slot.
    const T& Current() const { return inner_.Current(); }

private:
    Inner inner_;
    F selector_;
};

template <typename T, typename InnerMaker, typename F>
struct WhereMaker {
    using Cursor = WhereCursor<T, typename InnerMaker::Cursor, F>;
    InnerMaker inner;
    F selector;
    Cursor Make() const { return Cursor(inner, selector); }
};

template <typename R, typename Inner, typename F>
class SelectCursor {
public:
    template <typename InnerMaker>
    SelectCursor(const InnerMaker& inner, const F& selector) : inner_(inner.Make()), selector_(selector) {}
    bool MoveNext() {
        if (!inner_.MoveNext()) return false;
        current_.emplace(std::invoke(selector_, inner_.Current()));
        return true;
    }
    const R& Current() const { return *current_; }

private:
    Inner inner_;
    F selector_;
    std::optional<R> current_;
};

template <typename R, typename InnerMaker, typename F>
struct SelectMaker {
    using Cursor = SelectCursor<R, typename InnerMaker::Cursor, F>;
    InnerMaker inner;
    F selector;
    Cursor Make() const { return Cursor(inner, selector); }
};

}  // namespace Detail

// The result of Where and Select: an Engine::Enumerable like every lazy result (and used
// as one), which also keeps in its static type how its cursors are made. Where, Select and
// ToArray over one run that typed chain of cursors directly, so a chain of them costs no
// Enumerator, virtual call or type-erased step per operator and item; enumerated as an
// Enumerable, the same chain runs boxed in one enumerator.
template <typename T, typename Maker>
class LazySequence : public Engine::Enumerable<T> {
public:
    explicit LazySequence(Maker maker) : Engine::Enumerable<T>(Erase(maker)), maker_(std::move(maker)) {}

    const Maker& maker() const noexcept { return maker_; }

private:
    class Boxed final : public Engine::IEnumerator<T> {
    public:
        explicit Boxed(const Maker& maker) : cursor_(maker.Make()) {}
        bool MoveNext() override { return cursor_.MoveNext(); }
        const T& Current() const override { return cursor_.Current(); }

    private:
        typename Maker::Cursor cursor_;
    };

    static Engine::Enumerable<T> Erase(const Maker& maker) {
        return Engine::Enumerable<T>::FromFactory(
            [maker] { return Engine::Enumerator<T>(std::make_unique<Boxed>(maker)); });
    }

    Maker maker_;
};

namespace Detail {

template <typename S>
struct IsLazySequence : std::false_type {};
template <typename T, typename M>
struct IsLazySequence<LazySequence<T, M>> : std::true_type {};

// The maker of the cursors over `list`: a lazy sequence's own, or one over any other source.
template <Sequence S>
auto MakerOf(S&& list) {
    if constexpr (IsLazySequence<std::remove_cvref_t<S>>::value) {
        return list.maker();
    } else {
        return SourceMaker<SequenceElement<S>>{AsEnumerable(std::forward<S>(list))};
    }
}

}  // namespace Detail

// As a sequence, a lazy sequence is the Enumerable it is.
template <typename T, typename M>
struct SequenceTraits<LazySequence<T, M>> {
    using Element = T;
    static Engine::Enumerable<T> Borrow(const LazySequence<T, M>& sequence) { return sequence; }
    static Engine::Enumerable<T> Take(const LazySequence<T, M>& sequence) { return sequence; }
};

// The lazy operators of LinqReplacement (filter, projection, flattening, prefix, cast, distinct
// items, difference, concatenation); reach them through LinqReplacement.
//
// Each operator only captures its arguments. Every enumeration of the result runs one
// cursor that opens the source at its first step, reads only as far as the consumer asks,
// and owns its cursor over the source: ending, failing or abandoning the enumeration
// destroys it and so closes every source it had open (inner before outer). Most operators
// are generator frames; Where and Select, the ones most chains are made of, are typed
// chains of plain cursors (LazySequence above).
class LazySequenceOperators {
public:
    LazySequenceOperators() = delete;

    // The items for which `selector(item)` is true.
    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static auto Where(S&& list, F selector) {
        using T = SequenceElement<S>;
        using Inner = decltype(Detail::MakerOf(std::forward<S>(list)));
        using Maker = Detail::WhereMaker<T, Inner, F>;
        return LazySequence<T, Maker>(Maker{Detail::MakerOf(std::forward<S>(list)), std::move(selector)});
    }

    // The items for which `selector(item, position)` is true; the position counts every item
    // read from the source, kept or not.
    template <Sequence S, PositionPredicate<SequenceElement<S>> F>
    requires(!ItemPredicate<F, SequenceElement<S>>) static Engine::Enumerable<SequenceElement<S>> Where(S&& list,
                                                                                                        F selector) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<T>::FromGenerator(&WherePositionSteps<T, F>, AsEnumerable(std::forward<S>(list)),
                                                    std::move(selector));
    }

    template <Sequence S, ItemSelector<SequenceElement<S>> F>
    static auto Select(S&& list, F selector) {
        using T = SequenceElement<S>;
        using R = SelectedType<F, T>;
        using Inner = decltype(Detail::MakerOf(std::forward<S>(list)));
        using Maker = Detail::SelectMaker<R, Inner, F>;
        return LazySequence<R, Maker>(Maker{Detail::MakerOf(std::forward<S>(list)), std::move(selector)});
    }

    // For each item, all items of `selector(item)`, before the next item is read. The
    // selector may return any sequence; one returned by reference is borrowed.
    template <Sequence S, typename F>
    requires(std::invocable<F&, const SequenceElement<S>&>&&
                 Sequence<std::invoke_result_t<F&, const SequenceElement<S>&>>) static auto SelectMany(S&& list,
                                                                                                       F selector) {
        using T = SequenceElement<S>;
        using R = SequenceElement<std::invoke_result_t<F&, const T&>>;
        return Engine::Enumerable<R>::FromGenerator(&SelectManySteps<T, R, F>, AsEnumerable(std::forward<S>(list)),
                                                    std::move(selector));
    }

    // The items before the first one that fails `predicate`; the source is closed at that
    // item and nothing after it is read.
    template <Sequence S, ItemPredicate<SequenceElement<S>> F>
    static Engine::Enumerable<SequenceElement<S>> TakeWhile(S&& enumerable, F predicate) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<T>::FromGenerator(&TakeWhileSteps<T, F>, AsEnumerable(std::forward<S>(enumerable)),
                                                    std::move(predicate));
    }

    // Each untyped item converted to TResult at its step. A missing item passes as missing
    // to a nullable TResult (references, handles, optionals) and is the null-reference
    // error for a value type; an item of another type is the invalid-cast error. Boxed
    // values convert as Engine::Any::As says (an enum over int passes from an int); other
    // items by their run-time type.
    template <typename TResult, Sequence S>
    static Engine::Enumerable<TResult> Cast(S&& list) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<TResult>::FromGenerator(&CastSteps<T, TResult>, AsEnumerable(std::forward<S>(list)));
    }

    // The first of every run of equal items (default equality), in its own position. The
    // items seen are kept per enumeration and searched in order.
    template <Sequence S>
    static Engine::Enumerable<SequenceElement<S>> Distinct(S&& enumerable) {
        using T = SequenceElement<S>;
        return Engine::Enumerable<T>::FromGenerator(&DistinctSteps<T>, AsEnumerable(std::forward<S>(enumerable)));
    }

    // Every item of `first` equal to no item of `second`, repeats included. `second` is
    // copied at the first step of each enumeration, so later changes to it reach only
    // enumerations started afterwards.
    template <Sequence S1, Sequence S2>
    requires std::same_as<SequenceElement<S1>, SequenceElement<S2>>
    static Engine::Enumerable<SequenceElement<S1>> Except(S1&& first, S2&& second) {
        using T = SequenceElement<S1>;
        return Engine::Enumerable<T>::FromGenerator(&ExceptSteps<T>, AsEnumerable(std::forward<S1>(first)),
                                                    AsEnumerable(std::forward<S2>(second)));
    }

    // Every item of `list`, then every item of `second`: a plain concatenation. `second` is
    // opened only after `list` has ended and been closed.
    template <Sequence S1, Sequence S2>
    requires std::same_as<SequenceElement<S1>, SequenceElement<S2>>
    static Engine::Enumerable<SequenceElement<S1>> Union(S1&& list, S2&& second) {
        using T = SequenceElement<S1>;
        return Engine::Enumerable<T>::FromGenerator(&UnionSteps<T>, AsEnumerable(std::forward<S1>(list)),
                                                    AsEnumerable(std::forward<S2>(second)));
    }

private:
    template <typename T, typename F>
    static Engine::Generator<T> WherePositionSteps(Engine::Enumerable<T> source, F selector) {
        Detail::SourceCursor<T> e(source);
        // Counted unsigned: past 2^31 items the position wraps as a 32-bit int would.
        uint32_t position = 0;
        while (e.MoveNext()) {
            const bool keep = std::invoke(selector, e.Current(), static_cast<int32_t>(position));
            ++position;
            if (keep) co_yield e.Current();
        }
    }

    template <typename T, typename R, typename F>
    static Engine::Generator<R> SelectManySteps(Engine::Enumerable<T> source, F selector) {
        Detail::SourceCursor<T> outer(source);
        while (outer.MoveNext()) {
            const Engine::Enumerable<R> items = AsEnumerable(std::invoke(selector, outer.Current()));
            Detail::SourceCursor<R> inner(items);
            while (inner.MoveNext()) co_yield inner.Current();
        }
    }

    template <typename T, typename F>
    static Engine::Generator<T> TakeWhileSteps(Engine::Enumerable<T> source, F predicate) {
        Detail::SourceCursor<T> e(source);
        while (e.MoveNext()) {
            if (!std::invoke(predicate, e.Current())) co_return;
            co_yield e.Current();
        }
    }

    template <typename T, typename R>
    static Engine::Generator<R> CastSteps(Engine::Enumerable<T> source) {
        Detail::SourceCursor<T> e(source);
        while (e.MoveNext()) {
            if constexpr (Detail::BoxedValue<T, R>) {
                co_yield e.Current().template As<R>();
            } else {
                R cast{};
                switch (Detail::TryCastItem(e.Current(), cast)) {
                    case Detail::CastOutcome::Converted:
                        break;
                    case Detail::CastOutcome::Missing:
                        if constexpr (!Detail::kNullable<R>) throw Engine::NullReferenceException();
                        break;
                    case Detail::CastOutcome::Mismatch:
                        throw Engine::InvalidCastException();
                }
                co_yield std::move(cast);
            }
        }
    }

    template <typename T>
    static Engine::Generator<T> DistinctSteps(Engine::Enumerable<T> source) {
        std::vector<T> seen;
        Detail::SourceCursor<T> e(source);
        while (e.MoveNext()) {
            const T& item = e.Current();
            bool repeat = false;
            for (const T& earlier : seen) {
                if (Engine::Equals(earlier, item)) {
                    repeat = true;
                    break;
                }
            }
            if (repeat) continue;
            seen.push_back(item);
            co_yield item;
        }
    }

    template <typename T>
    static Engine::Generator<T> ExceptSteps(Engine::Enumerable<T> first, Engine::Enumerable<T> second) {
        if (second.IsNull()) throw Engine::ArgumentNullException();
        const std::vector<T> snapshot = second.ToVector();
        Detail::SourceCursor<T> e(first);
        while (e.MoveNext()) {
            const T& item = e.Current();
            bool excluded = false;
            for (const T& other : snapshot) {
                if (Engine::Equals(item, other)) {
                    excluded = true;
                    break;
                }
            }
            if (!excluded) co_yield item;
        }
    }

    template <typename T>
    static Engine::Generator<T> UnionSteps(Engine::Enumerable<T> list, Engine::Enumerable<T> second) {
        {
            Detail::SourceCursor<T> e(list);
            while (e.MoveNext()) co_yield e.Current();
        }
        Detail::SourceCursor<T> e(second);
        while (e.MoveNext()) co_yield e.Current();
    }
};

}  // namespace Corvel::Utils
