#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/lang/errors.h"
#include "engine/lang/generator.h"

namespace Engine {

// A cursor over a source written by hand, for sources that are neither a vector nor a
// generator. Its destructor is where it closes what it opened.
template <typename T>
class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    virtual bool MoveNext() = 0;
    // Valid after a MoveNext that answered true, until the next MoveNext.
    virtual const T& Current() const = 0;
};

// One enumeration of a sequence, owning its cursor. The cursor is closed (its frame or
// object destroyed) as soon as the enumeration ends, when a step throws, and when the
// Enumerator is destroyed or closed early; every MoveNext after that answers false.
template <typename T>
class Enumerator {
public:
    // An enumeration that has already ended.
    Enumerator() noexcept = default;
    explicit Enumerator(Generator<T> generator) : state_(std::move(generator)) {}
    explicit Enumerator(std::unique_ptr<IEnumerator<T>> cursor) {
        if (cursor) state_ = std::move(cursor);
    }
    // Reads `items` by position; a vector that changes meanwhile is read as it is at each step.
    explicit Enumerator(std::shared_ptr<const std::vector<T>> items) {
        if (items) state_ = VectorCursor{std::move(items)};
    }

    Enumerator(Enumerator&&) noexcept = default;
    Enumerator& operator=(Enumerator&&) noexcept = default;
    Enumerator(const Enumerator&) = delete;
    Enumerator& operator=(const Enumerator&) = delete;
    ~Enumerator() = default;

    bool MoveNext() {
        bool more = false;
        try {
            more = std::visit([](auto& cursor) { return Step(cursor); }, state_);
        } catch (...) {
            Close();
            throw;
        }
        if (!more) Close();
        return more;
    }

    const T& Current() const {
        return std::visit([](const auto& cursor) -> const T& { return Read(cursor); }, state_);
    }

    // An enumeration cannot be rewound in place; enumerate the sequence again instead.
    [[noreturn]] void Reset() { throw NotSupportedException(); }

    bool IsOpen() const noexcept { return !std::holds_alternative<std::monostate>(state_); }

    // Ends the enumeration now, closing the source.
    void Close() noexcept { state_.template emplace<std::monostate>(); }

private:
    struct VectorCursor {
        std::shared_ptr<const std::vector<T>> items;
        std::size_t next = 0;
    };
    using State = std::variant<std::monostate, Generator<T>, VectorCursor, std::unique_ptr<IEnumerator<T>>>;

    static bool Step(std::monostate) { return false; }
    static bool Step(Generator<T>& generator) { return generator.MoveNext(); }
    static bool Step(VectorCursor& cursor) {
        if (cursor.next >= cursor.items->size()) return false;
        ++cursor.next;
        return true;
    }
    static bool Step(std::unique_ptr<IEnumerator<T>>& cursor) { return cursor->MoveNext(); }

    static const T& Read(std::monostate) { throw InvalidOperationException("Enumeration already finished."); }
    static const T& Read(const Generator<T>& generator) { return generator.Current(); }
    static const T& Read(const VectorCursor& cursor) {
        if (cursor.next == 0) throw InvalidOperationException("Enumeration has not started. Call MoveNext.");
        if (cursor.next > cursor.items->size()) {
            throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
        }
        if constexpr (std::is_same_v<T, bool>) {
            // vector<bool> hands out proxies; point at one of two fixed flags instead.
            static const bool kFlags[2] = {false, true};
            return kFlags[(*cursor.items)[cursor.next - 1] ? 1 : 0];
        } else {
            return (*cursor.items)[cursor.next - 1];
        }
    }
    static const T& Read(const std::unique_ptr<IEnumerator<T>>& cursor) { return cursor->Current(); }

    State state_;
};

// The shared, immutable maker of enumerations behind an Enumerable, for sources that need
// their own kind (say, one that knows its count without being a vector).
template <typename T>
class EnumerableSource {
public:
    virtual ~EnumerableSource() = default;
    virtual Enumerator<T> GetEnumerator() const = 0;
    virtual bool TryGetCount(int32_t& count) const {
        (void)count;
        return false;
    }
};

// A lazy, re-enumerable sequence. Making one reads nothing; every GetEnumerator (or
// range-for) starts a fresh enumeration from the captured arguments. Copies share the
// source, so passing one around is cheap.
//
// A default-made Enumerable is a missing sequence, not an empty one: enumerating it is the
// null-reference error, which lazy operators raise at the step that first opens it.
template <typename T>
class Enumerable {
public:
    using value_type = T;

    Enumerable() noexcept = default;
    Enumerable(std::nullptr_t) noexcept {}
    // Shares the vector; nothing is copied. A null pointer is a missing sequence.
    Enumerable(std::shared_ptr<const std::vector<T>> items) noexcept : items_(std::move(items)) {}
    Enumerable(std::shared_ptr<std::vector<T>> items) noexcept : items_(std::move(items)) {}
    // Copies (or takes) the items into shared storage; explicit so that a list is never copied by accident.
    explicit Enumerable(std::vector<T> items) : items_(std::make_shared<const std::vector<T>>(std::move(items))) {}
    Enumerable(std::initializer_list<T> items) : items_(std::make_shared<const std::vector<T>>(items)) {}
    explicit Enumerable(std::shared_ptr<const EnumerableSource<T>> source) noexcept : source_(std::move(source)) {}

    static Enumerable Empty() {
        static const std::shared_ptr<const std::vector<T>> none = std::make_shared<const std::vector<T>>();
        return Enumerable(none);
    }

    // `factory()` makes a fresh Enumerator<T> (or Generator<T>) for each enumeration.
    template <typename F>
    static Enumerable FromFactory(F&& factory) {
        using Made = std::invoke_result_t<const std::decay_t<F>&>;
        static_assert(std::is_same_v<Made, Enumerator<T>> || std::is_same_v<Made, Generator<T>>,
                      "the factory makes an Enumerator<T> or a Generator<T>");
        using Source = FactorySource<std::decay_t<F>>;
        return Enumerable(
            std::shared_ptr<const EnumerableSource<T>>(std::make_shared<Source>(std::forward<F>(factory))));
    }

    // `fn(args...)` returns a Generator<T>; the arguments are kept by value and each
    // enumeration calls `fn` again with copies of them. `fn` may be a member function
    // pointer with the object as the first argument.
    template <typename F, typename... A>
    static Enumerable FromGenerator(F&& fn, A&&... args) {
        static_assert(
            std::is_same_v<std::invoke_result_t<const std::decay_t<F>&, const std::decay_t<A>&...>, Generator<T>>,
            "fn(args...) returns a Generator<T>");
        using Source = GeneratorSource<std::decay_t<F>, std::decay_t<A>...>;
        return Enumerable(std::shared_ptr<const EnumerableSource<T>>(
            std::make_shared<Source>(std::forward<F>(fn), std::forward<A>(args)...)));
    }

    bool IsNull() const noexcept { return items_ == nullptr && source_ == nullptr; }
    explicit operator bool() const noexcept { return !IsNull(); }

    Enumerator<T> GetEnumerator() const {
        if (items_) return Enumerator<T>(items_);
        if (source_) return source_->GetEnumerator();
        throw NullReferenceException();
    }

    // The count without enumerating, for sources that know it (vector-backed ones).
    bool TryGetCount(int32_t& count) const {
        if (items_) {
            count = static_cast<int32_t>(std::min<std::size_t>(items_->size(), std::numeric_limits<int32_t>::max()));
            return true;
        }
        return source_ != nullptr && source_->TryGetCount(count);
    }

    // The backing vector of a vector-backed sequence, for positional fast paths; null otherwise.
    const std::vector<T>* TryGetVector() const noexcept { return items_.get(); }

    std::vector<T> ToVector() const {
        if (items_) return *items_;
        std::vector<T> result;
        int32_t count = 0;
        if (TryGetCount(count)) result.reserve(static_cast<std::size_t>(count));
        auto e = GetEnumerator();
        while (e.MoveNext()) result.push_back(e.Current());
        return result;
    }

    // Range-for over one fresh enumeration.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        explicit Iterator(Enumerator<T> e) : enumerator_(std::move(e)) { ++*this; }
        Iterator(Iterator&&) noexcept = default;
        Iterator& operator=(Iterator&&) noexcept = default;

        const T& operator*() const { return enumerator_.Current(); }
        const T* operator->() const { return &enumerator_.Current(); }
        Iterator& operator++() {
            enumerator_.MoveNext();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& it, std::default_sentinel_t) noexcept {
            return !it.enumerator_.IsOpen();
        }

    private:
        Enumerator<T> enumerator_;
    };

    Iterator begin() const { return Iterator(GetEnumerator()); }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    template <typename F>
    class FactorySource final : public EnumerableSource<T> {
    public:
        template <typename G>
        explicit FactorySource(G&& factory) : factory_(std::forward<G>(factory)) {}
        Enumerator<T> GetEnumerator() const override {
            using Made = std::invoke_result_t<const F&>;
            if constexpr (std::is_same_v<Made, Enumerator<T>>) {
                return std::invoke(factory_);
            } else {
                return Enumerator<T>(std::invoke(factory_));
            }
        }

    private:
        F factory_;
    };

    template <typename F, typename... A>
    class GeneratorSource final : public EnumerableSource<T> {
    public:
        template <typename G, typename... B>
        explicit GeneratorSource(G&& fn, B&&... args) : fn_(std::forward<G>(fn)), args_(std::forward<B>(args)...) {}
        Enumerator<T> GetEnumerator() const override {
            return Enumerator<T>(std::apply([this](const A&... a) { return std::invoke(fn_, a...); }, args_));
        }

    private:
        F fn_;
        std::tuple<A...> args_;
    };

    std::shared_ptr<const std::vector<T>> items_;
    std::shared_ptr<const EnumerableSource<T>> source_;
};

}  // namespace Engine
