#pragma once

#include <string>
#include <string_view>

#include "engine/lang/culture.h"

// Internal to the number text: the decimal digit form every format works from.
namespace Engine::Number::Detail {

// value = 0.d1 d2 d3 ... x 10^scale, digits without leading or trailing zeros. Zero has
// no digits, scale 0 and is never negative (so -0.0 prints as 0).
struct NumberBuffer {
    static constexpr int kCapacity = 24;  // 20 digits of a uint64, 17 of a double
    char digits[kCapacity + 1] = {};
    int scale = 0;
    int precision = 0;  // the digits "G" without a precision shows
    bool negative = false;
};

// A format is standard when it is one ASCII letter with at most two precision digits;
// `letter` 0 means a custom format. An empty format is "G" with no precision (-1).
struct FormatSpecifier {
    char letter = 'G';
    int digits = -1;
};
FormatSpecifier ParseFormatSpecifier(std::string_view format);

// Rounds half away from zero to `pos` significant digits (pos may be <= 0).
void RoundNumber(NumberBuffer& number, int pos);
// The same, for a caller that knows `i`, the smaller of `pos` and the number of digits.
void RoundDigits(NumberBuffer& number, int i, int pos);

// The standard formats (everything but D, X and R, which never need a NumberBuffer).
void FormatStandard(std::string& out, NumberBuffer& number, char letter, int digits, const NumberFormatInfo& info);
// The custom formats.
void FormatCustom(std::string& out, NumberBuffer& number, std::string_view format, const NumberFormatInfo& info);

// "E+007"-style exponent: the letter, a sign (the positive one only when asked) and at
// least `minDigits` digits.
void AppendExponent(std::string& out, int value, char letter, int minDigits, bool positiveSign,
                    const NumberFormatInfo& info);

}  // namespace Engine::Number::Detail
