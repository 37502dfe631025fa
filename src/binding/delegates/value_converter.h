#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "binding/delegates/value_conversion.h"
#include "engine/lang/any.h"
#include "engine/lang/errors.h"
#include "engine/lang/type_id.h"

namespace Corvel::Delegates {

// From any value to a T, as every typed accessor of the member delegates passes values
// (reached as MemberDelegateBase::ValueConverter<T>):
//   1. none gives the default of T (T{}: false, 0, the zero vector, the colour (0, 0, 0, 0),
//      the zero time span, an empty handle, the empty text);
//   2. a value already of T passes unchanged: for a value type only T itself, so an
//      enumeration is not taken as its integer; a class object also when it derives
//      from T; everything is an Any;
//   3. otherwise the standard conversion (ValueConversion), which raises
//      InvalidCastException, FormatException or OverflowException to the caller.
template <typename T>
class ValueConverter {
public:
    ValueConverter() = delete;

    static T Convert(const Engine::Any& value) {
        if constexpr (std::is_same_v<T, Engine::Any>) {
            return value;
        } else {
            if (value.IsNull()) return T{};
            if constexpr (std::is_same_v<T, bool>) {
                if (const bool* exact = value.GetIf<bool>()) return *exact;
                return ValueConversion::ToBool(value);
            } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, char16_t>) {
                using Exact = Engine::Detail::FixedWidthT<T>;
                if (const Exact* exact = value.GetIf<Exact>()) return static_cast<T>(*exact);
                return static_cast<T>(ValueConversion::ToInteger<Exact>(value));
            } else if constexpr (std::is_same_v<T, float>) {
                if (const float* exact = value.GetIf<float>()) return *exact;
                return ValueConversion::ToFloat(value);
            } else if constexpr (std::is_same_v<T, double>) {
                if (const double* exact = value.GetIf<double>()) return *exact;
                return ValueConversion::ToDouble(value);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return ValueConversion::ToText(value);
            } else if constexpr (Engine::Detail::kIsSharedPtr<T> || Engine::AnyHandleTraits<T>::kEnabled) {
                // Class objects: a checked cast to T, which takes derived classes too.
                if (value.Is<T>()) return value.As<T>();
                throw Engine::InvalidCastException();
            } else {
                // Enumerations, time spans, colours, vectors and other values: only T itself.
                if (value.Type() == Engine::TypeOf<T>()) return value.As<T>();
                throw Engine::InvalidCastException();
            }
        }
    }
};

}  // namespace Corvel::Delegates
