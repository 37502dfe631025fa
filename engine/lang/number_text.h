#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/lang/culture.h"
#include "engine/lang/errors.h"

namespace Engine::Number {

// Number text as the runtime the game was written for makes and reads it. Without a
// culture argument the invariant culture is used, whatever the thread's culture is.
//
// Formats: an empty format is "G" (G15 for double, G7 for float, plain digits for
// integers). Standard formats are one letter, either case, with an optional precision
// of up to two digits: G, R (floats only: shortest text that reads back), F, N, D and
// X (integers only), E, P and C. Anything else is a custom format ("#,##0.00",
// "0.###E+0", "0;(0);zero", ...). An unknown standard letter raises FormatException.
// Fixed and custom formats round from the 15 significant digits of a double (7 of a
// float) half away from zero, so 1.0005 with "0.000" gives "1.001".
std::string ToString(int8_t value, std::string_view format = {});
std::string ToString(uint8_t value, std::string_view format = {});
std::string ToString(int16_t value, std::string_view format = {});
std::string ToString(uint16_t value, std::string_view format = {});
std::string ToString(int32_t value, std::string_view format = {});
std::string ToString(uint32_t value, std::string_view format = {});
std::string ToString(int64_t value, std::string_view format = {});
std::string ToString(uint64_t value, std::string_view format = {});
std::string ToString(double value, std::string_view format = {});
std::string ToString(float value, std::string_view format = {});

std::string ToString(int8_t value, std::string_view format, const CultureInfo& culture);
std::string ToString(uint8_t value, std::string_view format, const CultureInfo& culture);
std::string ToString(int16_t value, std::string_view format, const CultureInfo& culture);
std::string ToString(uint16_t value, std::string_view format, const CultureInfo& culture);
std::string ToString(int32_t value, std::string_view format, const CultureInfo& culture);
std::string ToString(uint32_t value, std::string_view format, const CultureInfo& culture);
std::string ToString(int64_t value, std::string_view format, const CultureInfo& culture);
std::string ToString(uint64_t value, std::string_view format, const CultureInfo& culture);
std::string ToString(double value, std::string_view format, const CultureInfo& culture);
std::string ToString(float value, std::string_view format, const CultureInfo& culture);

// The other spelling of the 64-bit integers (long long where int64_t is long).
template <typename T>
requires(std::is_integral_v<T> && sizeof(T) == 8 && !std::is_same_v<T, int64_t> &&
         !std::is_same_v<T, uint64_t>) std::string ToString(T value, std::string_view format = {}) {
    if constexpr (std::is_signed_v<T>) {
        return ToString(static_cast<int64_t>(value), format);
    } else {
        return ToString(static_cast<uint64_t>(value), format);
    }
}

// Appending forms for builders that format many values into one text.
void AppendTo(std::string& out, int64_t value, int bits, std::string_view format, const CultureInfo& culture);
void AppendTo(std::string& out, uint64_t value, std::string_view format, const CultureInfo& culture);
void AppendTo(std::string& out, double value, std::string_view format, const CultureInfo& culture);
void AppendTo(std::string& out, float value, std::string_view format, const CultureInfo& culture);

// Reading: white space (space, tab to carriage return) around the number, a leading
// sign; for floats also group separators in the integral digits, a decimal point, an
// exponent, and the symbols "NaN", "Infinity", "-Infinity". On failure `value` is 0
// and the result false, both for bad text and for a number out of the type's range
// (a float too large for its type is out of range; one too small reads as zero).
bool TryParse(std::string_view text, int8_t& value);
bool TryParse(std::string_view text, uint8_t& value);
bool TryParse(std::string_view text, int16_t& value);
bool TryParse(std::string_view text, uint16_t& value);
bool TryParse(std::string_view text, int32_t& value);
bool TryParse(std::string_view text, uint32_t& value);
bool TryParse(std::string_view text, int64_t& value);
bool TryParse(std::string_view text, uint64_t& value);
bool TryParse(std::string_view text, float& value);
bool TryParse(std::string_view text, double& value);

enum class ParseStatus { Ok, BadFormat, Overflow };

// The culture-aware readers behind TryParse and Parse.
ParseStatus ParseInto(std::string_view text, int8_t& value, const CultureInfo& culture);
ParseStatus ParseInto(std::string_view text, uint8_t& value, const CultureInfo& culture);
ParseStatus ParseInto(std::string_view text, int16_t& value, const CultureInfo& culture);
ParseStatus ParseInto(std::string_view text, uint16_t& value, const CultureInfo& culture);
ParseStatus ParseInto(std::string_view text, int32_t& value, const CultureInfo& culture);
ParseStatus ParseInto(std::string_view text, uint32_t& value, const CultureInfo& culture);
ParseStatus ParseInto(std::string_view text, int64_t& value, const CultureInfo& culture);
ParseStatus ParseInto(std::string_view text, uint64_t& value, const CultureInfo& culture);
ParseStatus ParseInto(std::string_view text, float& value, const CultureInfo& culture);
ParseStatus ParseInto(std::string_view text, double& value, const CultureInfo& culture);

// The message of the overflow error for T.
template <typename T>
constexpr const char* OverflowMessage() {
    if constexpr (std::is_same_v<T, int8_t>) return "Value was either too large or too small for a signed byte.";
    if constexpr (std::is_same_v<T, uint8_t>) return "Value was either too large or too small for an unsigned byte.";
    if constexpr (std::is_same_v<T, int16_t>) return "Value was either too large or too small for an Int16.";
    if constexpr (std::is_same_v<T, uint16_t>) return "Value was either too large or too small for a UInt16.";
    if constexpr (std::is_same_v<T, int32_t>) return "Value was either too large or too small for an Int32.";
    if constexpr (std::is_same_v<T, uint32_t>) return "Value was either too large or too small for a UInt32.";
    if constexpr (std::is_same_v<T, int64_t>) return "Value was either too large or too small for an Int64.";
    if constexpr (std::is_same_v<T, uint64_t>) return "Value was either too large or too small for a UInt64.";
    if constexpr (std::is_same_v<T, float>) return "Value was either too large or too small for a Single.";
    if constexpr (std::is_same_v<T, double>) return "Value was either too large or too small for a Double.";
    return "Arithmetic operation resulted in an overflow.";
}

// FormatException on bad text, OverflowException on a number out of T's range.
template <typename T>
T Parse(std::string_view text, const CultureInfo& culture) {
    T value{};
    switch (ParseInto(text, value, culture)) {
        case ParseStatus::Ok:
            return value;
        case ParseStatus::Overflow:
            throw OverflowException(OverflowMessage<T>());
        case ParseStatus::BadFormat:
            break;
    }
    throw FormatException();
}

template <typename T>
T Parse(std::string_view text) {
    return Parse<T>(text, CultureInfo::InvariantCulture());
}

}  // namespace Engine::Number
