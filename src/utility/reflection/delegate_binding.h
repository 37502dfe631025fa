#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/lang/any.h"
#include "engine/lang/delegate.h"
#include "engine/lang/errors.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/type.h"

namespace Corvel::Reflection::Detail {

inline constexpr const char* kBindFailure =
    "Cannot bind to the target method because its signature is not compatible with that of the delegate type.";

// Whether a registered method can stand behind a typed callable: the same number of
// parameters, each of exactly the callable's argument type (an out or ref parameter
// only behind a non-const reference argument), and a result of exactly the callable's
// result type. A callable returning Engine::Any also takes a method returning a class
// (its result boxed), as a callable returning an object takes any class result.
template <typename R, typename... A>
bool Fits(const Engine::Reflect::MethodInfo& method) {
    const auto parameters = method.Parameters();
    if (parameters.size() != sizeof...(A)) return false;
    const Engine::TypeIdentity* wanted[] = {Engine::TypeOf<std::decay_t<A>>()..., nullptr};
    const bool byReference[] = {(std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>)...,
                                false};
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].identity != wanted[i] || parameters[i].byReference != byReference[i]) return false;
    }
    if constexpr (std::is_void_v<R>) {
        return !method.HasReturnValue();
    } else if constexpr (std::is_same_v<R, Engine::Any>) {
        if (!method.HasReturnValue()) return false;
        if (method.ReturnIdentity() == Engine::TypeOf<Engine::Any>()) return true;
        const Engine::Reflect::Type* result = method.ReturnType();
        return result != nullptr && (result->IsClass() || result->IsInterface());
    } else {
        return method.ReturnIdentity() == Engine::TypeOf<R>();
    }
}

// Writes the value a by-reference parameter left in its slot back into the caller's argument.
template <typename A>
void WriteBack(A&& argument, const Engine::Any& slot) {
    using U = std::remove_reference_t<A>;
    if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<U>) {
        argument = slot.template As<std::decay_t<A>>();
    } else {
        (void)argument;
        (void)slot;
    }
}

template <typename T>
struct DelegateBinder {
    static_assert(sizeof(T) == 0, "CreateDelegate makes an Engine::Delegate (Action or Func)");
};

template <typename R, typename... A>
struct DelegateBinder<Engine::Delegate<R(A...)>> {
    using Result = Engine::Delegate<R(A...)>;

    // The callable keeps `target` (a shared object or an engine-object handle) and finds
    // the object again on every call, so a destroyed target raises the null-reference
    // error instead of touching freed memory.
    static Result Bind(const Engine::Reflect::MethodInfo* method, const Engine::Any& target, bool throwOnBindFailure) {
        if (method == nullptr) throw Engine::ArgumentNullException("method");
        if (!Fits<R, A...>(*method) || (!method->IsStatic() && !Reaches(*method, target))) {
            if (throwOnBindFailure) throw Engine::ArgumentException(kBindFailure);
            return Result();
        }
        const Engine::Any bound = method->IsStatic() ? Engine::Any() : target;
        return Result([method, bound](A... arguments) -> R {
            const Engine::Reflect::Instance instance =
                bound.IsNull() ? Engine::Reflect::Instance() : Engine::Reflect::Instance::Of(bound);
            return Call(*method, instance, std::forward<A>(arguments)...);
        });
    }

private:
    static bool Reaches(const Engine::Reflect::MethodInfo& method, const Engine::Any& target) {
        if (target.IsNull()) return false;
        const Engine::Reflect::Instance instance = Engine::Reflect::Instance::Of(target);
        return instance.PointerAs(method.DeclaringType()) != nullptr;
    }

    template <typename... V>
    static R Call(const Engine::Reflect::MethodInfo& method, const Engine::Reflect::Instance& instance,
                  V&&... arguments) {
        std::array<Engine::Any, sizeof...(A)> slots{Engine::Any(arguments)...};
        if constexpr (std::is_void_v<R>) {
            method.Invoke(instance, slots);
            Back(std::index_sequence_for<A...>{}, slots, std::forward<V>(arguments)...);
        } else if constexpr (std::is_same_v<R, Engine::Any>) {
            Engine::Any result = method.Invoke(instance, slots);
            Back(std::index_sequence_for<A...>{}, slots, std::forward<V>(arguments)...);
            return result;
        } else {
            R result = method.template InvokeAs<R>(instance, slots);
            Back(std::index_sequence_for<A...>{}, slots, std::forward<V>(arguments)...);
            return result;
        }
    }

    template <size_t... I, typename... V>
    static void Back(std::index_sequence<I...>, const std::array<Engine::Any, sizeof...(A)>& slots, V&&... arguments) {
        (WriteBack<V>(std::forward<V>(arguments), slots[I]), ...);
        (void)slots;
    }
};

}  // namespace Corvel::Reflection::Detail
