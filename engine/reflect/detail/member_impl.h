/*
 * Turns C++ pointers to fields, accessors, methods and events into objects that work on an untyped
 * target. The typed calls (GetDirect, SetDirect, CallTyped, EventAt) do the work for properties,
 * methods and events, and the Any versions box and unbox around them; a field goes through its
 * address instead. What a type cannot support is settled by if constexpr, so such a member still
 * compiles and throws when that operation is used. No target's type is checked here: the
 * static_casts rely on the caller.
 */
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/delegate.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"
#include "engine/reflect/detail/convert.h"
#include "engine/reflect/detail/function_traits.h"
#include "engine/reflect/event_info.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/property_info.h"

// The members' implementations, one class template per kind of C++ member. T is the
// registered (declaring) type; every `target` arriving here already points at a T, or is
// null for static members.
namespace Engine::Reflect::Detail {

// Being [[noreturn]], these can end a branch of a function that returns a value without a return
// statement.
[[noreturn]] void ThrowNotBoxable(std::string_view member);
[[noreturn]] void ThrowReadOnlyField(std::string_view member);

// False for const fields and for types without assignment, such as C arrays; Write then throws
// instead of failing to compile.
template <typename M>
inline constexpr bool kWritable = !std::is_const_v<M> && std::is_assignable_v<M&, M>;

// `Pointer` is `M C::*` (instance field, C = T or a base of T) or `M*` (static field).
template <typename T, typename M, typename Pointer>
class FieldImpl final : public FieldOf<M> {
public:
    FieldImpl(std::string name, MemberFlags flags, const Type* fieldType, FieldInfo::Storage storage, Pointer pointer)
        : FieldOf<M>(std::move(name), flags, fieldType, TypeOf<M>(), storage), pointer_(pointer) {}

protected:
    // Casts to T before applying the pointer, so a field declared in a base of T is found at the
    // right offset. Constness is cast away only to fit the void* result; Write refuses const
    // fields through kWritable.
    void* Address(void* target) const override {
        if constexpr (std::is_member_object_pointer_v<Pointer>) {
            return const_cast<std::remove_const_t<M>*>(&(static_cast<T*>(target)->*pointer_));
        } else {
            (void)target;
            return const_cast<std::remove_const_t<M>*>(pointer_);
        }
    }
    Any Read(void* target) const override {
        if constexpr (kBoxable<std::remove_const_t<M>>) {
            return ToAny<std::remove_const_t<M>>(*static_cast<const M*>(Address(target)));
        } else {
            ThrowNotBoxable(this->Name());
        }
    }
    void Write(void* target, const Any& value) const override {
        // A null Any stores the default of M when M has one, as FromAny defines.
        if constexpr (kWritable<M>) {
            *static_cast<M*>(Address(target)) = FromAny<M>(value);
        } else {
            (void)target;
            (void)value;
            ThrowReadOnlyField(this->Name());
        }
    }

private:
    Pointer pointer_;
};

// G is a getter (member function of T's class or a base, or a free function for a static
// property) or std::nullptr_t; S likewise a setter.
template <typename T, typename P, typename G, typename S>
class PropertyImpl final : public PropertyOf<P> {
public:
    PropertyImpl(std::string name, MemberFlags flags, const Type* propertyType, G getter, S setter)
        : PropertyOf<P>(std::move(name), flags, propertyType, TypeOf<P>(), !std::is_null_pointer_v<G>,
                        !std::is_null_pointer_v<S>),
          getter_(getter),
          setter_(setter) {
        // A plain function pointer, which spares callers the virtual call to GetDirect.
        this->getFast_ = &CallGetter;
        // Gives setFast_ its first value here because a base constructor could not reach this
        // override.
        PropertyImpl::AfterSetChanged();
    }

    P GetDirect(void* target) const override {
        if constexpr (std::is_null_pointer_v<G>) {
            (void)target;
            this->ThrowNotReadable();
        } else if constexpr (std::is_member_function_pointer_v<G>) {
            return std::invoke(getter_, static_cast<T*>(target));
        } else {
            (void)target;
            return getter_();
        }
    }
    // Lends the address of the property's value when a member getter returns a reference to
    // exactly P, and null otherwise, since a value returned by copy has no lasting address. A
    // getter like `const WheelFrictionCurve& forwardFriction() const` can be borrowed from; `float
    // radius() const` cannot. The pointer is good only as long as what the getter refers to.
    const P* BorrowDirect(void* target) const override {
        if constexpr (std::is_member_function_pointer_v<G>) {
            using Result = std::invoke_result_t<G, T*>;
            if constexpr (std::is_lvalue_reference_v<Result> && std::is_same_v<std::remove_cvref_t<Result>, P>) {
                return &std::invoke(getter_, static_cast<T*>(target));
            }
        }
        (void)target;
        return nullptr;
    }
    void SetDirect(void* target, P value) const override {
        if constexpr (std::is_null_pointer_v<S>) {
            (void)target;
            (void)value;
            this->ThrowNotWritable();
        } else {
            // The hook runs after the setter, so it sees the new value; if the setter throws, it
            // does not run.
            CallPlainSetter(*this, target, std::move(value));
            this->AfterSet(target);
        }
    }

protected:
    Any Read(void* target) const override {
        if constexpr (kBoxable<P>) {
            return ToAny<P>(GetDirect(target));
        } else {
            ThrowNotBoxable(this->Name());
        }
    }
    void Write(void* target, const Any& value) const override { SetDirect(target, FromAny<P>(value)); }
    void AfterSetChanged() override {
        // Without a setter, SetDirect throws.
        if constexpr (std::is_null_pointer_v<S>) {
            this->setFast_ = &CallSetter;
        } else {
            // With no hook the fast path goes straight to the setter. This must run again whenever
            // a hook is added or removed, or setFast_ would skip a new hook.
            this->setFast_ = this->HasAfterSet() ? &CallSetter : &CallPlainSetter;
        }
    }

private:
    // The class is final, so these call GetDirect and SetDirect without a virtual call.
    static P CallGetter(const PropertyOf<P>& property, void* target) {
        // The downcast holds because this function is stored only in the getFast_ of a
        // PropertyImpl of the same instantiation.
        return static_cast<const PropertyImpl&>(property).GetDirect(target);
    }
    static void CallSetter(const PropertyOf<P>& property, void* target, P value) {
        static_cast<const PropertyImpl&>(property).SetDirect(target, std::move(value));
    }
    // SetDirect without the after-set hook.
    static void CallPlainSetter(const PropertyOf<P>& property, void* target, P value) {
        const S& setter = static_cast<const PropertyImpl&>(property).setter_;
        if constexpr (std::is_member_function_pointer_v<S>) {
            std::invoke(setter, static_cast<T*>(target), std::move(value));
        } else {
            setter(std::move(value));
        }
    }

    G getter_;
    S setter_;
};

// True for `int32_t&`; false for `int32_t`, `const int32_t&` and `int32_t&&`, whose changes the
// caller does not get back.
template <typename A>
inline constexpr bool kWrittenBack = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

// F is a member function of T's class (or of a base) or a free function for a static method.
template <typename T, typename F, typename R, typename... A>
class MethodImpl final : public MethodReturning<std::decay_t<R>> {
    using Result = std::decay_t<R>;

public:
    MethodImpl(std::string name, MemberFlags flags, const Type* returnType, std::vector<ParameterInfo> parameters,
               F method)
        : MethodReturning<Result>(std::move(name), flags, returnType, std::is_void_v<R> ? nullptr : ResultIdentity(),
                                  std::move(parameters), FunctionTraits<F>::kConst),
          method_(method) {}

    // `arguments` must hold at least one Any per parameter: they are indexed by position with no
    // check of the count here.
    Result CallTyped(void* target, std::span<Any> arguments) const override {
        return Unpack(target, arguments, std::index_sequence_for<A...>{});
    }

protected:
    Any DoInvoke(void* target, std::span<Any> arguments) const override {
        if constexpr (std::is_void_v<R>) {
            CallTyped(target, arguments);
            // A void method answers with an empty Any.
            return Any();
        } else if constexpr (kBoxable<Result>) {
            return ToAny<Result>(CallTyped(target, arguments));
        } else {
            (void)target;
            (void)arguments;
            ThrowNotBoxable(this->Name());
        }
    }

private:
    static const TypeIdentity* ResultIdentity() {
        if constexpr (std::is_void_v<R>) {
            return nullptr;
        } else {
            return TypeOf<Result>();
        }
    }

    // Converts every argument into a local tuple before the call, so one that fails to convert
    // throws with the method not yet run. Reference parameters bind to the tuple's elements, not
    // to the caller's Anys, which is why changes have to be copied back. `static_cast<A&&>`
    // restores each declared kind: for `int32_t&` it collapses to an lvalue reference, for a
    // by-value string it gives an rvalue to move from.
    template <size_t... I>
    Result Unpack(void* target, std::span<Any> arguments, std::index_sequence<I...>) const {
        // Braced initialisation converts the arguments left to right.
        std::tuple<std::decay_t<A>...> values{FromAny<std::decay_t<A>>(arguments[I])...};
        (void)values;
        if constexpr (std::is_void_v<R>) {
            Invoke(target, static_cast<A&&>(std::get<I>(values))...);
            (WriteBack<A>(arguments[I], std::get<I>(values)), ...);
        } else {
            // Result is decayed, so a method returning a reference, perhaps to one of its own
            // arguments, is copied while the tuple is still alive.
            Result result = Invoke(target, static_cast<A&&>(std::get<I>(values))...);
            (WriteBack<A>(arguments[I], std::get<I>(values)), ...);
            return result;
        }
    }

    // decltype(auto) keeps a returned reference as it is; Unpack makes the copy.
    template <typename... V>
    decltype(auto) Invoke(void* target, V&&... values) const {
        if constexpr (std::is_member_function_pointer_v<F>) {
            return std::invoke(method_, static_cast<T*>(target), std::forward<V>(values)...);
        } else {
            (void)target;
            return std::invoke(method_, std::forward<V>(values)...);
        }
    }

    // Boxes a changed argument back into its slot: if a method taking `int32_t& n` gets 3 and adds
    // 1, the slot holds 4 afterwards. Other parameters leave their slot alone, and nothing is
    // written back when the method throws.
    template <typename Parameter, typename V>
    static void WriteBack(Any& slot, const V& value) {
        if constexpr (kWrittenBack<Parameter> && kBoxable<V>) {
            slot = ToAny<V>(value);
        } else {
            (void)slot;
            (void)value;
        }
    }

    F method_;
};

// Access is `Event<A...> C::*` (instance event), `Event<A...>*` (static event) or an
// accessor `Event<A...>& (C::*)()` (an event declared by an interface).
template <typename T, typename Access, typename... A>
class EventImpl final : public EventOf<A...> {
public:
    EventImpl(std::string name, MemberFlags flags, std::vector<const Type*> parameterTypes, Access access)
        : EventOf<A...>(std::move(name), flags, std::move(parameterTypes), TypeOf<Action<A...>>()), access_(access) {}

    // Returns the event itself, so adding, removing and counting act on the target's own handlers.
    Engine::Event<A...>& EventAt(void* target) const override {
        if constexpr (std::is_member_object_pointer_v<Access>) {
            return static_cast<T*>(target)->*access_;
        } else if constexpr (std::is_member_function_pointer_v<Access>) {
            return std::invoke(access_, static_cast<T*>(target));
        } else {
            (void)target;
            return *access_;
        }
    }

protected:
    void DoAdd(void* target, const Any& handler) const override {
        // A null handler is ignored, as it is in DoRemove.
        if (handler.IsNull()) return;
        EventAt(target).Add(HandlerOf(handler));
    }
    void DoRemove(void* target, const Any& handler) const override {
        if (handler.IsNull()) return;
        EventAt(target).Remove(HandlerOf(handler));
    }
    int32_t DoCount(void* target) const override { return EventAt(target).Count(); }
    // Builds a typed handler that boxes its arguments and passes them to `receiver`. The boxes
    // live only for that call, so the receiver must not keep the span, and changing them does not
    // reach the event's arguments. An event without parameters passes the check, as a fold over
    // nothing is true, and hands over an empty span.
    Any DoMake(std::function<void(std::span<const Any>)> receiver) const override {
        if constexpr ((kBoxable<std::decay_t<A>> && ...)) {
            return Any(Action<A...>([receiver = std::move(receiver)](A... values) {
                std::array<Any, sizeof...(A)> boxed{ToAny<std::decay_t<A>>(values)...};
                receiver(std::span<const Any>(boxed.data(), boxed.size()));
            }));
        } else {
            (void)receiver;
            ThrowNotBoxable(this->Name());
        }
    }

private:
    // Accepts only an Action with exactly the event's parameter types. The reference points into
    // the Any, so it must not outlive `handler`.
    static const Action<A...>& HandlerOf(const Any& handler) {
        const Action<A...>* typed = handler.GetIf<Action<A...>>();
        if (typed == nullptr) throw InvalidCastException();
        return *typed;
    }

    Access access_;
};

}  // namespace Engine::Reflect::Detail
