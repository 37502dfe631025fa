#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/lang/number_text.h"

namespace Engine::Number {

namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Match(std::string_view text, size_t& pos, const std::string& symbol) {
    if (symbol.empty() || text.compare(pos, symbol.size(), symbol) != 0) return false;
    pos += symbol.size();
    return true;
}

// Trailing white space, then trailing NULs (left over from fixed-size buffers), then the end.
bool AtEnd(std::string_view text, size_t pos) {
    while (pos < text.size() && IsWhite(text[pos])) ++pos;
    while (pos < text.size() && text[pos] == '\0') ++pos;
    return pos == text.size();
}

size_t SkipWhite(std::string_view text, size_t pos) {
    while (pos < text.size() && IsWhite(text[pos])) ++pos;
    return pos;
}

// [white][sign]digits[white]: the sign and the magnitude, or BadFormat; `overflow` when
// the magnitude does not fit 64 bits.
ParseStatus ScanInteger(std::string_view text, const NumberFormatInfo& info, bool& negative, uint64_t& magnitude) {
    size_t pos = SkipWhite(text, 0);
    negative = false;
    if (Match(text, pos, info.negativeSign)) {
        negative = true;
    } else {
        Match(text, pos, info.positiveSign);
    }
    const size_t first = pos;
    magnitude = 0;
    bool overflow = false;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        const auto digit = static_cast<uint64_t>(text[pos] - '0');
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) overflow = true;
        magnitude = magnitude * 10 + digit;
    }
    if (pos == first || !AtEnd(text, pos)) return ParseStatus::BadFormat;
    return overflow ? ParseStatus::Overflow : ParseStatus::Ok;
}

template <typename T>
ParseStatus ParseSigned(std::string_view text, T& value, const NumberFormatInfo& info) {
    value = 0;
    bool negative;
    uint64_t magnitude;
    const ParseStatus status = ScanInteger(text, info, negative, magnitude);
    if (status != ParseStatus::Ok) return status;
    const auto limit = static_cast<uint64_t>(std::numeric_limits<T>::max());
    if (negative) {
        if (magnitude > limit + 1) return ParseStatus::Overflow;
        value = static_cast<T>(0 - static_cast<int64_t>(magnitude - 1) - 1);
    } else {
        if (magnitude > limit) return ParseStatus::Overflow;
        value = static_cast<T>(magnitude);
    }
    return ParseStatus::Ok;
}

template <typename T>
ParseStatus ParseUnsigned(std::string_view text, T& value, const NumberFormatInfo& info) {
    value = 0;
    bool negative;
    uint64_t magnitude;
    const ParseStatus status = ScanInteger(text, info, negative, magnitude);
    if (status != ParseStatus::Ok) return status;
    // "-0" is zero; any other negative number is out of range.
    if (magnitude > std::numeric_limits<T>::max() || (negative && magnitude != 0)) return ParseStatus::Overflow;
    value = static_cast<T>(magnitude);
    return ParseStatus::Ok;
}

// The named values, accepted with white space around them and an optional positive sign.
template <typename F>
bool ParseSymbol(std::string_view text, F& value, const NumberFormatInfo& info) {
    size_t first = SkipWhite(text, 0);
    size_t last = text.size();
    while (last > first && (IsWhite(text[last - 1]) || text[last - 1] == '\0')) --last;
    std::string_view word = text.substr(first, last - first);
    if (word == info.positiveInfinitySymbol) {
        value = std::numeric_limits<F>::infinity();
        return true;
    }
    if (word == info.negativeInfinitySymbol) {
        value = -std::numeric_limits<F>::infinity();
        return true;
    }
    if (word == info.nanSymbol) {
        value = std::numeric_limits<F>::quiet_NaN();
        return true;
    }
    for (const std::string* sign : {&info.positiveSign, &info.negativeSign}) {
        if (!sign->empty() && word.substr(0, sign->size()) == *sign) {
            const std::string_view rest = word.substr(sign->size());
            if (rest == info.nanSymbol) {
                value = std::numeric_limits<F>::quiet_NaN();
                return true;
            }
            if (sign == &info.positiveSign && rest == info.positiveInfinitySymbol) {
                value = std::numeric_limits<F>::infinity();
                return true;
            }
        }
    }
    return false;
}

// [white][sign]digits[group digits...][.digits][(e|E)[sign]digits][white], with at
// least one digit before or after the point. The number is copied into the plain form
// from_chars reads ("123.45e-6", the sign applied afterwards) as it is checked.
template <typename F>
ParseStatus ParseFloating(std::string_view text, F& value, const NumberFormatInfo& info) {
    value = 0;
    std::string heap;
    char stack[128];
    char* clean = stack;
    if (text.size() > sizeof stack) {
        heap.resize(text.size());
        clean = heap.data();
    }
    size_t length = 0;  // never more than the text's own length

    size_t pos = SkipWhite(text, 0);
    bool negative = false;
    if (Match(text, pos, info.negativeSign)) {
        negative = true;
    } else {
        Match(text, pos, info.positiveSign);
    }
    int64_t integralDigits = 0;  // counted from the first non-zero digit
    int64_t leadingFractionZeros = 0;
    bool anyDigit = false;
    bool nonZero = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsDigit(c)) {
            anyDigit = true;
            nonZero = nonZero || c != '0';
            if (nonZero) ++integralDigits;
            clean[length++] = c;
            ++pos;
        } else if (anyDigit && Match(text, pos, info.groupSeparator)) {
        } else {
            break;
        }
    }
    if (Match(text, pos, info.decimalSeparator)) {
        clean[length++] = '.';
        for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
            anyDigit = true;
            nonZero = nonZero || text[pos] != '0';
            if (!nonZero) ++leadingFractionZeros;
            clean[length++] = text[pos];
        }
    }
    int64_t exponent = 0;
    if (anyDigit && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t p = pos + 1;
        bool negativeExponent = false;
        if (Match(text, p, info.negativeSign)) {
            negativeExponent = true;
        } else {
            Match(text, p, info.positiveSign);
        }
        // An "e" without digits is not part of the number (and so fails below).
        if (p < text.size() && IsDigit(text[p])) {
            clean[length++] = 'e';
            if (negativeExponent) clean[length++] = '-';
            for (; p < text.size() && IsDigit(text[p]); ++p) {
                // Far past any float's range; the cap only keeps the count from wrapping.
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[p] - '0');
                clean[length++] = text[p];
            }
            if (negativeExponent) exponent = -exponent;
            pos = p;
        }
    }
    if (!anyDigit || !AtEnd(text, pos)) {
        return ParseSymbol(text, value, info) ? ParseStatus::Ok : ParseStatus::BadFormat;
    }
    F result{};
    if (nonZero) {
        const auto read = std::from_chars(clean, clean + length, result, std::chars_format::general);
        if (read.ec == std::errc::result_out_of_range) {
            // A huge number overflows; a tiny one is zero.
            const int64_t magnitude = (integralDigits > 0 ? integralDigits : -leadingFractionZeros) + exponent;
            if (magnitude > 0) return ParseStatus::Overflow;
            result = 0;
        } else if (read.ec != std::errc{} || read.ptr != clean + length) {
            return ParseStatus::BadFormat;
        }
    }
    value = negative ? -result : result;
    return ParseStatus::Ok;
}

}  // namespace

ParseStatus ParseInto(std::string_view text, int8_t& value, const CultureInfo& culture) {
    return ParseSigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, uint8_t& value, const CultureInfo& culture) {
    return ParseUnsigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, int16_t& value, const CultureInfo& culture) {
    return ParseSigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, uint16_t& value, const CultureInfo& culture) {
    return ParseUnsigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, int32_t& value, const CultureInfo& culture) {
    return ParseSigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, uint32_t& value, const CultureInfo& culture) {
    return ParseUnsigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, int64_t& value, const CultureInfo& culture) {
    return ParseSigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, uint64_t& value, const CultureInfo& culture) {
    return ParseUnsigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, float& value, const CultureInfo& culture) {
    return ParseFloating(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, double& value, const CultureInfo& culture) {
    return ParseFloating(text, value, culture.NumberFormat());
}

namespace {
template <typename T>
bool TryParseInvariant(std::string_view text, T& value) {
    if (ParseInto(text, value, CultureInfo::InvariantCulture()) == ParseStatus::Ok) return true;
    value = 0;
    return false;
}
}  // namespace

bool TryParse(std::string_view text, int8_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, uint8_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, int16_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, uint16_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, int32_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, uint32_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, int64_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, uint64_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, float& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, double& value) { return TryParseInvariant(text, value); }

}  // namespace Engine::Number
