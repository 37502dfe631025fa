#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/lang/errors.h"

namespace Engine {

namespace DelegateDetail {

// What a member function pointer belongs to, so a delegate can normalise its object to
// the declaring class: (derived object, &Base::M) and (base view of it, &Base::M) are
// then one identity.
template <typename M>
struct MemberTraits;
template <typename R, typename C, typename... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    static constexpr bool isConst = false;
};
template <typename R, typename C, typename... A>
struct MemberTraits<R (C::*)(A...) const> {
    using Class = C;
    static constexpr bool isConst = true;
};
template <typename R, typename C, typename... A>
struct MemberTraits<R (C::*)(A...) noexcept> {
    using Class = C;
    static constexpr bool isConst = false;
};
template <typename R, typename C, typename... A>
struct MemberTraits<R (C::*)(A...) const noexcept> {
    using Class = C;
    static constexpr bool isConst = true;
};

template <typename F, typename R, typename... A>
concept InvocableAs = std::is_invocable_v<F, A...> &&
    (std::is_void_v<R> || std::is_convertible_v<std::invoke_result_t<F, A...>, R>);

// A member function of T's class (or of a base) callable as R(A...); const objects take const members only.
template <typename M, typename T, typename R, typename... A>
concept MemberFor = std::is_member_function_pointer_v<M> &&
    std::is_base_of_v<typename MemberTraits<M>::Class, std::remove_const_t<T>> &&
    (MemberTraits<M>::isConst || !std::is_const_v<T>)&&InvocableAs<M, R, T*, A...>;

// Any callable as R(A...) but the delegate itself (copied, not wrapped) and null (the empty delegate).
template <typename F, typename Self, typename R, typename... A>
concept WrappableAs = !std::is_same_v<std::remove_cvref_t<F>, Self> &&
                      !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> && InvocableAs<std::decay_t<F>&, R, A...>;

struct Probe {};
// Member pointers of every class have this size under the platform's ABI; checked where stored.
inline constexpr std::size_t kMemberPointerSize = sizeof(void(Probe::*)());
inline constexpr std::size_t kBufferSize = sizeof(void*) + kMemberPointerSize;

template <typename F>
inline constexpr bool kIsFunctionPointer =
    std::conjunction_v<std::is_pointer<F>, std::is_function<std::remove_pointer_t<F>>>;

// Tokens start at 1 so that 0 never names a wrapped callable.
inline uint64_t NextToken() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

template <typename R, typename F, typename... A>
R InvokeAs(F&& f, A&&... args) {
    if constexpr (std::is_void_v<R>) {
        std::invoke(std::forward<F>(f), std::forward<A>(args)...);
    } else {
        return std::invoke(std::forward<F>(f), std::forward<A>(args)...);
    }
}

}  // namespace DelegateDetail

template <typename Sig>
class Delegate;

// A nullable callable that compares by identity, as event handler lists need: a free
// function is itself; an (object, member function) pair is that object and member; any
// other callable gets a fresh token when it is wrapped, so copies of one Delegate are
// equal while two wraps of the same lambda are not.
//
// Function pointers, member pointers and small trivially copyable callables whose call
// operator is const live in the inline buffer. Anything else (captures that own memory,
// mutable lambdas) lives once on the heap and is shared by the copies, which are the same
// delegate: state a mutable lambda keeps is seen by every copy.
template <typename R, typename... Args>
class Delegate<R(Args...)> {
public:
    using ResultType = R;

    Delegate() noexcept = default;
    Delegate(std::nullptr_t) noexcept {}

    // Free functions, and any other callable. A null function pointer gives an empty delegate.
    template <DelegateDetail::WrappableAs<Delegate, R, Args...> F>
    Delegate(F&& f) {  // NOLINT(google-explicit-constructor): callables convert like std::function
        using D = std::decay_t<F>;
        if constexpr (DelegateDetail::kIsFunctionPointer<D>) {
            // A function reference decays to a pointer that is never null; a pointer may be.
            const D pointer = f;
            if (pointer == nullptr) return;
            kind_ = Kind::Function;
            StoreInline<D>(pointer);
            invoke_ = &CallInline<D>;
            direct_ = std::is_same_v<D, R (*)(Args...)>;
        } else if constexpr (kFitsInline<D>) {
            kind_ = Kind::Callable;
            token_ = DelegateDetail::NextToken();
            StoreInline<D>(std::forward<F>(f));
            invoke_ = &CallInline<D>;
        } else {
            kind_ = Kind::Callable;
            token_ = DelegateDetail::NextToken();
            heap_ = std::make_shared<D>(std::forward<F>(f));
            invoke_ = &CallHeap<D>;
        }
    }

    // An object and one of its member functions (const or not, possibly declared in a base).
    template <typename T, DelegateDetail::MemberFor<T, R, Args...> M>
    Delegate(T* object, M method) {
        using C = typename DelegateDetail::MemberTraits<M>::Class;
        if (object == nullptr) throw ArgumentNullException("Delegate to an instance method cannot have null 'this'.");
        if (method == nullptr) throw ArgumentNullException("Value cannot be null. (Parameter 'method')");
        static_assert(sizeof(M) <= DelegateDetail::kMemberPointerSize);
        const C* base = static_cast<const C*>(object);
        kind_ = Kind::Member;
        void* target = const_cast<C*>(base);
        std::memcpy(buffer_, &target, sizeof(void*));
        std::memcpy(buffer_ + sizeof(void*), &method, sizeof(M));
        invoke_ = &CallMember<C, M>;
    }

    explicit operator bool() const noexcept { return kind_ != Kind::Empty; }
    bool IsEmpty() const noexcept { return kind_ == Kind::Empty; }

    // Calling an empty delegate is the null-reference error, as calling a missing one is.
    R Invoke(Args... args) const {
        if (direct_) {
            // A free function of exactly this signature is called without the thunk: one
            // indirect call instead of two, which is most of a raise of such handlers.
            R (*function)(Args...);
            std::memcpy(&function, buffer_, sizeof function);
            return function(std::forward<Args>(args)...);
        }
        if (invoke_ == nullptr) throw NullReferenceException();
        return invoke_(*this, std::forward<Args>(args)...);
    }
    R operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }

    // The object of an (object, member) delegate; null for the other kinds.
    void* Target() const noexcept { return kind_ == Kind::Member ? StoredObject() : nullptr; }

    bool Equals(const Delegate& other) const noexcept {
        if (kind_ != other.kind_) return false;
        switch (kind_) {
            case Kind::Empty:
                return true;
            case Kind::Function:
            case Kind::Member:
                return invoke_ == other.invoke_ && std::memcmp(buffer_, other.buffer_, sizeof(buffer_)) == 0;
            case Kind::Callable:
                return token_ == other.token_;
        }
        return false;
    }
    friend bool operator==(const Delegate& a, const Delegate& b) noexcept { return a.Equals(b); }
    friend bool operator==(const Delegate& a, std::nullptr_t) noexcept { return a.IsEmpty(); }

    // Identity hash for this run only (addresses take part): fine for lookups, never stored.
    int32_t GetHashCode() const noexcept {
        uint64_t h = static_cast<uint64_t>(kind_) * 0x9E3779B97F4A7C15ull;
        if (kind_ == Kind::Callable) {
            h ^= token_ * 0xBF58476D1CE4E5B9ull;
        } else if (kind_ != Kind::Empty) {
            static_assert(sizeof(buffer_) % sizeof(uint64_t) == 0);
            for (std::size_t i = 0; i < sizeof(buffer_); i += sizeof(uint64_t)) {
                uint64_t word = 0;
                std::memcpy(&word, buffer_ + i, sizeof(uint64_t));
                h = (h ^ word) * 0x100000001B3ull;
            }
        }
        return static_cast<int32_t>(static_cast<uint32_t>(h) ^ static_cast<uint32_t>(h >> 32));
    }

private:
    enum class Kind : uint8_t { Empty, Function, Member, Callable };
    using Thunk = R (*)(const Delegate&, Args&&...);

    template <typename D>
    static constexpr bool kFitsInline =
        sizeof(D) <= DelegateDetail::kBufferSize && alignof(D) <= alignof(void*) &&
        std::conjunction_v<std::is_trivially_copyable<D>, std::is_trivially_destructible<D>,
                           std::is_invocable<const D&, Args...>>;

    template <typename D, typename F>
    void StoreInline(F&& f) {
        ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
    }

    template <typename D>
    static R CallInline(const Delegate& self, Args&&... args) {
        const D& f = *std::launder(reinterpret_cast<const D*>(self.buffer_));
        return DelegateDetail::InvokeAs<R>(f, std::forward<Args>(args)...);
    }

    template <typename D>
    static R CallHeap(const Delegate& self, Args&&... args) {
        D& f = *static_cast<D*>(self.heap_.get());
        return DelegateDetail::InvokeAs<R>(f, std::forward<Args>(args)...);
    }

    void* StoredObject() const noexcept {
        void* object = nullptr;
        std::memcpy(&object, buffer_, sizeof(void*));
        return object;
    }

    template <typename C, typename M>
    static R CallMember(const Delegate& self, Args&&... args) {
        M method;
        std::memcpy(&method, self.buffer_ + sizeof(void*), sizeof(M));
        C* object = static_cast<C*>(self.StoredObject());
        return DelegateDetail::InvokeAs<R>(method, object, std::forward<Args>(args)...);
    }

    // The member kind keeps the object pointer in the first word of the buffer and the
    // member pointer after it, so the whole buffer (zero-filled beyond what is stored) is
    // its identity.
    alignas(void*) unsigned char buffer_[DelegateDetail::kBufferSize] = {};
    Thunk invoke_ = nullptr;
    uint64_t token_ = 0;
    std::shared_ptr<void> heap_;
    Kind kind_ = Kind::Empty;
    bool direct_ = false;  // a function pointer of exactly R(Args...), called without invoke_
};

template <typename... Args>
using Action = Delegate<void(Args...)>;

template <typename R, typename... Args>
using Func = Delegate<R(Args...)>;

}  // namespace Engine

template <typename R, typename... Args>
struct std::hash<Engine::Delegate<R(Args...)>> {
    std::size_t operator()(const Engine::Delegate<R(Args...)>& d) const noexcept {
        return static_cast<std::size_t>(static_cast<uint32_t>(d.GetHashCode()));
    }
};
