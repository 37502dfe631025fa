/*
 * Splits a function pointer type into its result, class, argument tuple and two flags at compile
 * time, by partial specialisation; a type that no specialisation matches has no definition and
 * fails to compile.
 */
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>

namespace Engine::Reflect::Detail {

// The shape of a member function or free function pointer.
template <typename F>
struct FunctionTraits;

template <typename R, typename... A>
struct FunctionTraits<R (*)(A...)> {
    using Result = R;
    using Arguments = std::tuple<A...>;
    static constexpr bool kMember = false;
    static constexpr bool kConst = true;  // nothing of an object is touched
};
// Since C++17 noexcept is part of a function's type, so each signature needs a second
// specialisation to match it.
template <typename R, typename... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};

template <typename R, typename C, typename... A>
struct FunctionTraits<R (C::*)(A...)> {
    using Result = R;
    using Class = C;
    using Arguments = std::tuple<A...>;
    static constexpr bool kMember = true;
    static constexpr bool kConst = false;
};
template <typename R, typename C, typename... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R (C::*)(A...)> {
    // Hides the false inherited from the non-const form, while the result, class and arguments
    // still come from the base.
    static constexpr bool kConst = true;
};
template <typename R, typename C, typename... A>
struct FunctionTraits<R (C::*)(A...) noexcept> : FunctionTraits<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct FunctionTraits<R (C::*)(A...) const noexcept> : FunctionTraits<R (C::*)(A...)> {
    static constexpr bool kConst = true;
};

template <typename F>
inline constexpr size_t kArity = std::tuple_size_v<typename FunctionTraits<F>::Arguments>;

template <typename F, size_t I>
using ArgumentOf = std::tuple_element_t<I, typename FunctionTraits<F>::Arguments>;

}  // namespace Engine::Reflect::Detail
