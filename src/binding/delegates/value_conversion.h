#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/lang/any.h"
#include "engine/lang/errors.h"
#include "engine/lang/type_id.h"

namespace Engine::Reflect {
class Type;
}

namespace Corvel::Delegates {

// The standard conversion behind every member delegate's values, for a value that is set
// and not already of the wanted type. Bool, the integer and floating-point numbers,
// enumerations and text convert into each other; everything else raises
// InvalidCastException. Text is read and written in the thread's current culture.
// Format and overflow errors reach the caller untouched.
class ValueConversion {
public:
    ValueConversion() = delete;

    static bool ToBool(const Engine::Any& value);
    static float ToFloat(const Engine::Any& value);
    static double ToDouble(const Engine::Any& value);
    static std::string ToText(const Engine::Any& value);
    // Any integer type but bool and char16_t; floating-point values round half to even.
    template <typename I>
    static I ToInteger(const Engine::Any& value);

    // The conversion for a type known only at run time (a property's or parameter's type):
    // null stays null (the member's default), a value of exactly that type passes, the
    // convertible kinds convert, and a class object passes for the registry's checked cast
    // into a class or interface type. Anything else is InvalidCastException.
    static Engine::Any ConvertTo(const Engine::Any& value, const Engine::TypeIdentity* to,
                                 const Engine::Reflect::Type* toType);

private:
    // A number read out of a convertible value: which field holds it.
    enum class NumberKind : uint8_t { Signed, Unsigned, Floating };
    struct Number {
        NumberKind kind;
        int64_t s;
        uint64_t u;
        double d;
    };
    // Bool, integers, enumerations and floating-point values; false for anything else.
    static bool TryReadNumber(const Engine::Any& value, Number& number);
    // Parses text as an integer of the given kind; FormatException or OverflowException.
    static int64_t ParseSigned(const std::string& text, int64_t min, int64_t max);
    static uint64_t ParseUnsigned(const std::string& text, uint64_t max);
    // Rounds half to even; OverflowException for NaN or a result outside [min, max].
    static double RoundChecked(double value, double min, double max);
};

template <typename I>
I ValueConversion::ToInteger(const Engine::Any& value) {
    static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char16_t>);
    using Limits = std::numeric_limits<I>;
    if (const std::string* text = value.GetIf<std::string>()) {
        if constexpr (std::is_signed_v<I>) {
            return static_cast<I>(ParseSigned(*text, Limits::min(), Limits::max()));
        } else {
            return static_cast<I>(ParseUnsigned(*text, Limits::max()));
        }
    }
    Number number{};
    if (!TryReadNumber(value, number)) throw Engine::InvalidCastException();
    switch (number.kind) {
        case NumberKind::Signed:
            if constexpr (std::is_signed_v<I>) {
                if (number.s >= static_cast<int64_t>(Limits::min()) && number.s <= static_cast<int64_t>(Limits::max()))
                    return static_cast<I>(number.s);
            } else {
                if (number.s >= 0 && static_cast<uint64_t>(number.s) <= static_cast<uint64_t>(Limits::max()))
                    return static_cast<I>(number.s);
            }
            break;
        case NumberKind::Unsigned:
            if (number.u <= static_cast<uint64_t>(Limits::max())) return static_cast<I>(number.u);
            break;
        case NumberKind::Floating: {
            // The bounds as doubles: 2^63 and 2^64 are exact, so the checks below are too.
            const double min = static_cast<double>(Limits::min());
            const double max = static_cast<double>(Limits::max());
            const double rounded = RoundChecked(number.d, min, max);
            if constexpr (sizeof(I) == 8) {
                // max rounds up to 2^63 (2^64): a rounded value equal to it is out of range.
                if (rounded >= max) break;
            }
            return static_cast<I>(rounded);
        }
    }
    throw Engine::OverflowException("Value was either too large or too small for the target integer type.");
}

}  // namespace Corvel::Delegates
