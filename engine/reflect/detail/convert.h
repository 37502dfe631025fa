#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/lang/any.h"
#include "engine/lang/errors.h"

namespace Engine::Reflect::Detail {

template <typename T>
inline constexpr bool kBoxable = std::is_constructible_v<Any, const T&>;

template <typename T>
[[gnu::noinline]] T FromAnyGeneral(const Any& value) {
    if constexpr (std::is_default_constructible_v<T>) {
        if (value.IsNull()) return T{};
    }
    return value.template As<T>();
}

// A value taken out of an Any for a field, parameter or item of type T: the Any itself
// for T = Any; the default of T for a null Any, as reflective writes of a missing value
// into a value-typed slot give; otherwise exactly what Any::As allows, so a value of
// another type raises InvalidCastException. Converting between kinds is the caller's
// business, never the registry's. A text parameter taken as std::string_view views the
// string boxed in the argument, which outlives the call it is passed to.
template <typename T>
T FromAny(const Any& value) {
    if constexpr (std::is_same_v<T, Any>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::string_view>) {
        if (value.IsNull()) return {};
        if (const auto text = value.TextView()) return *text;
        throw InvalidCastException();
    } else {
        // A value held as exactly T is read in place, inline; the rest (null, an enum read
        // as its integer, objects, failures) goes the general way, out of line.
        constexpr Engine::Detail::AnyCategory category = Engine::Detail::CategoryOf<T>();
        if constexpr ((category == Engine::Detail::AnyCategory::Scalar &&
                       std::is_same_v<T, Engine::Detail::FixedWidthT<T>>) ||
                      category == Engine::Detail::AnyCategory::Enum || category == Engine::Detail::AnyCategory::Value) {
            if (const T* held = value.template GetIf<T>()) return *held;
        }
        return FromAnyGeneral<T>(value);
    }
}

// Boxes a result, copying it.
template <typename T>
Any ToAny(const T& value) {
    if constexpr (std::is_same_v<T, Any>) {
        return value;
    } else {
        return Any(value);
    }
}

}  // namespace Engine::Reflect::Detail
