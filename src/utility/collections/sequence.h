#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lang/enumerable.h"

namespace Corvel::Utils {

// What the collection and query helpers accept as a sequence, and how they read it.
//
// Every operator works on Engine::Enumerable<T> underneath; anything below is turned into
// one by AsEnumerable:
// - Engine::Enumerable<T>: shared as it is (a default-made one is a missing sequence);
// - std::shared_ptr<std::vector<T>>: shared, read by position at each step (null: missing);
// - std::vector<T>: an lvalue is borrowed and read by position at each step, so it sees
//   changes made meanwhile; an rvalue is taken over;
// - any other forward range (std::list, std::deque, hash sets, dictionaries, views): an
//   lvalue is borrowed and walked with its iterators, an rvalue is taken over.
// A borrowed source must outlive every enumeration of a lazy sequence made over it, as a
// view must outlive nothing it looks at; eager operators finish inside the call.
template <typename S>
struct SequenceTraits {};

namespace Detail {

template <typename S>
struct IsEnumerable : std::false_type {};
template <typename T>
struct IsEnumerable<Engine::Enumerable<T>> : std::true_type {};

template <typename S>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename S>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Walks a range other than a vector with its own iterators. The range is held by a
// shared pointer that owns it (taken over) or not (borrowed).
template <typename R, typename T>
class RangeCursor final : public Engine::IEnumerator<T> {
    using Iterator = std::ranges::iterator_t<const R>;
    // Ranges whose iterators hand out stored items are read in place; others (projections)
    // keep a copy of the current item.
    static constexpr bool kInPlace = std::is_same_v<std::ranges::range_reference_t<const R>, const T&>;

public:
    explicit RangeCursor(std::shared_ptr<const R> range) : range_(std::move(range)) {}

    bool MoveNext() override {
        if (!it_) {
            it_.emplace(std::ranges::begin(*range_));
        } else if (*it_ != std::ranges::end(*range_)) {
            ++*it_;
        }
        if (*it_ == std::ranges::end(*range_)) return false;
        if constexpr (!kInPlace) current_.emplace(**it_);
        return true;
    }

    const T& Current() const override {
        if constexpr (kInPlace) {
            return **it_;
        } else {
            return *current_;
        }
    }

private:
    std::shared_ptr<const R> range_;
    std::optional<Iterator> it_;
    std::optional<T> current_;
};

template <typename R>
std::shared_ptr<const R> Unowned(const R& range) {
    return std::shared_ptr<const R>(std::shared_ptr<const void>(), &range);
}

}  // namespace Detail

template <typename T>
struct SequenceTraits<Engine::Enumerable<T>> {
    using Element = T;
    static Engine::Enumerable<T> Borrow(const Engine::Enumerable<T>& source) { return source; }
    static Engine::Enumerable<T> Take(Engine::Enumerable<T> source) { return source; }
};

template <typename T>
struct SequenceTraits<std::shared_ptr<std::vector<T>>> {
    using Element = T;
    static Engine::Enumerable<T> Borrow(const std::shared_ptr<std::vector<T>>& source) {
        return Engine::Enumerable<T>(source);
    }
    static Engine::Enumerable<T> Take(std::shared_ptr<std::vector<T>> source) {
        return Engine::Enumerable<T>(std::move(source));
    }
};

template <typename T>
struct SequenceTraits<std::shared_ptr<const std::vector<T>>> {
    using Element = T;
    static Engine::Enumerable<T> Borrow(const std::shared_ptr<const std::vector<T>>& source) {
        return Engine::Enumerable<T>(source);
    }
    static Engine::Enumerable<T> Take(std::shared_ptr<const std::vector<T>> source) {
        return Engine::Enumerable<T>(std::move(source));
    }
};

template <typename T>
struct SequenceTraits<std::vector<T>> {
    using Element = T;
    static Engine::Enumerable<T> Borrow(const std::vector<T>& source) {
        return Engine::Enumerable<T>(Detail::Unowned(source));
    }
    static Engine::Enumerable<T> Take(std::vector<T> source) { return Engine::Enumerable<T>(std::move(source)); }
};

template <typename R>
requires(std::ranges::forward_range<const R> && !Detail::IsEnumerable<R>::value && !Detail::IsVector<R>::value &&
         !Detail::IsSharedPtr<R>::value) struct SequenceTraits<R> {
    using Element = std::remove_cv_t<std::ranges::range_value_t<const R>>;
    static Engine::Enumerable<Element> Borrow(const R& source) { return Make(Detail::Unowned(source)); }
    static Engine::Enumerable<Element> Take(R source) { return Make(std::make_shared<const R>(std::move(source))); }

private:
    static Engine::Enumerable<Element> Make(std::shared_ptr<const R> range) {
        return Engine::Enumerable<Element>::FromFactory([range = std::move(range)] {
            return Engine::Enumerator<Element>(std::make_unique<Detail::RangeCursor<R, Element>>(range));
        });
    }
};

template <typename S>
concept Sequence = requires {
    typename SequenceTraits<std::remove_cvref_t<S>>::Element;
};

template <Sequence S>
using SequenceElement = typename SequenceTraits<std::remove_cvref_t<S>>::Element;

// The sequence as an Enumerable: lvalues are borrowed, rvalues taken over (see above).
template <Sequence S>
Engine::Enumerable<SequenceElement<S>> AsEnumerable(S&& source) {
    using Traits = SequenceTraits<std::remove_cvref_t<S>>;
    if constexpr (std::is_lvalue_reference_v<S>) {
        return Traits::Borrow(source);
    } else {
        return Traits::Take(std::forward<S>(source));
    }
}

// A function from an item to a flag, and from an item and its position to a flag.
template <typename F, typename T>
concept ItemPredicate = std::predicate<F&, const T&>;
template <typename F, typename T>
concept PositionPredicate = std::predicate<F&, const T&, int32_t>;
// A function from an item to a value.
template <typename F, typename T>
concept ItemSelector = std::invocable<F&, const T&> && !std::is_void_v<std::invoke_result_t<F&, const T&>>;
template <typename F, typename T>
using SelectedType = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;

namespace Detail {

// Counts and positions are 32-bit; a container past that size reads as the largest count.
template <typename C>
int32_t ClampCount(C size) {
    using U = std::make_unsigned_t<C>;
    return static_cast<U>(size) > static_cast<U>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(size);
}

}  // namespace Detail

}  // namespace Corvel::Utils
