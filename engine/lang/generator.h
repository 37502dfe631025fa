#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/lang/errors.h"

namespace Engine {

// A coroutine that produces values with `co_yield`, one per MoveNext.
//
// The body starts suspended and runs up to its next `co_yield` on each MoveNext. The
// yielded value is copied or moved into the generator, so operands may be temporaries.
// An exception thrown by the body comes out of the MoveNext that met it. Once the body has
// ended (normally or by an exception) the frame is destroyed at once, so objects it holds
// (parameters, locals such as a source's enumerator) are closed then; destroying the
// generator earlier destroys the suspended frame and closes them on abandon.
//
// Write coroutines as free or member functions taking their parameters by value: a
// capturing lambda coroutine, or a reference parameter, dangles once the caller returns.
template <typename T>
class Generator {
    static_assert(!std::is_reference_v<T>, "a generator yields values");

public:
    struct promise_type {
        std::optional<T> value;
        std::exception_ptr error;

        // Declared so the promise is no aggregate: for a lambda coroutine the compiler first
        // tries to build the promise from (closure, arguments...), and aggregate
        // initialisation would then test conversions from the still-incomplete closure type.
        promise_type() noexcept {}

        Generator get_return_object() noexcept {
            return Generator(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }

        template <std::convertible_to<T> U = T>
        std::suspend_always yield_value(U&& v) noexcept(std::is_nothrow_constructible_v<T, U&&>) {
            value.emplace(std::forward<U>(v));
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // Awaiting inside a generator has no meaning; refuse it at compile time.
        template <typename U>
        std::suspend_never await_transform(U&&) = delete;
    };

    Generator() noexcept = default;
    Generator(Generator&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Generator& operator=(Generator&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    ~Generator() { Close(); }

    // Runs the body to its next value: true with Current() set, false once it has ended.
    bool MoveNext() {
        if (!handle_) return false;
        handle_.resume();
        if (!handle_.done()) return true;
        std::exception_ptr error = std::move(handle_.promise().error);
        Close();
        if (error) std::rethrow_exception(error);
        return false;
    }

    // The value of the last successful MoveNext; valid until the next MoveNext.
    const T& Current() const {
        if (!handle_ || !handle_.promise().value) {
            throw InvalidOperationException(handle_ ? "Enumeration has not started. Call MoveNext."
                                                    : "Enumeration already finished.");
        }
        return *handle_.promise().value;
    }
    // Moves the current value out (for consumers that keep it); Current() is then moved-from.
    T TakeCurrent() {
        (void)Current();
        return std::move(*handle_.promise().value);
    }

    // True while the body can still be resumed (not ended, not closed).
    bool IsOpen() const noexcept { return static_cast<bool>(handle_); }

    // Destroys the frame now, closing what the body holds.
    void Close() noexcept {
        if (handle_) std::exchange(handle_, {}).destroy();
    }

    // One pass over the remaining values, for range-for.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(Generator* owner) : owner_(owner) {}
        const T& operator*() const { return owner_->Current(); }
        const T* operator->() const { return &owner_->Current(); }
        Iterator& operator++() {
            if (!owner_->MoveNext()) owner_ = nullptr;
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& it, std::default_sentinel_t) noexcept { return it.owner_ == nullptr; }

    private:
        Generator* owner_ = nullptr;
    };

    Iterator begin() {
        Iterator it(this);
        ++it;
        return it;
    }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    explicit Generator(std::coroutine_handle<promise_type> handle) noexcept : handle_(handle) {}

    std::coroutine_handle<promise_type> handle_;
};

}  // namespace Engine
