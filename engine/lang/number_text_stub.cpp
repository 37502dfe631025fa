// Plain round-trip text until the formatting library lands; formats are ignored.
#include <charconv>
#include <cmath>

#include "engine/lang/number_text.h"

namespace Engine::Number {

namespace {
template <typename T>
std::string IntegerText(T value) {
    // The longest results, such as -9223372036854775808, take 20 characters, so the conversion
    // fits and its error code needs no check.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end of the text is taken from result.ptr.
    return std::string(buffer, result.ptr);
}

template <typename T>
std::string FloatText(T value, int precision) {
    // to_chars would spell these values nan and inf, so they are answered before it runs.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // The precision counts significant digits and general form drops trailing zeros: with 15, 0.5
    // gives 0.5 and 1e20 gives 1e+20, which the next step turns into 1E+20.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    std::string text(buffer, result.ptr);
    if (auto e = text.find('e'); e != std::string::npos) text[e] = 'E';
    return text;
}
}  // namespace

std::string ToString(int8_t value, std::string_view) { return IntegerText(value); }
std::string ToString(uint8_t value, std::string_view) { return IntegerText(value); }
std::string ToString(int16_t value, std::string_view) { return IntegerText(value); }
std::string ToString(uint16_t value, std::string_view) { return IntegerText(value); }
std::string ToString(int32_t value, std::string_view) { return IntegerText(value); }
std::string ToString(uint32_t value, std::string_view) { return IntegerText(value); }
std::string ToString(int64_t value, std::string_view) { return IntegerText(value); }
std::string ToString(uint64_t value, std::string_view) { return IntegerText(value); }
std::string ToString(double value, std::string_view) { return FloatText(value, 15); }
std::string ToString(float value, std::string_view) { return FloatText(value, 7); }

}  // namespace Engine::Number
