#include "core/json/json_number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace Corvel::Json {

namespace {

char* WriteNull(char* out) {
    std::memcpy(out, "null", 4);
    return out + 4;
}

template <typename F>
char* WriteGeneral(char* out, F value, int precision) {
    if (!std::isfinite(value)) return WriteNull(out);
    if (value == 0) {
        *out = '0';
        return out + 1;
    }
    char* end = std::to_chars(out, out + JsonNumberText::kMaxLength, value, std::chars_format::general, precision).ptr;
    for (char* p = out; p != end; ++p) {
        if (*p == 'e') {
            *p = 'E';
            break;
        }
    }
    return end;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// The G15 text of a double that is a decimal of few places (whole numbers, prices,
// scores, the decimals people type): when some integer m of at most 15 digits divided
// by 10^k gives the double back (the division is exactly rounded, so this is the test
// that the decimal m / 10^k reads as the double), the exact value lies within half a
// step of the double, which for a normal double is less than half a unit of its 15th
// digit, so G15 is the digits of m. Such decimals are most numbers the system writes,
// and writing m costs far less than rounding the binary value to 15 digits.
bool TryWriteShortDecimal(char*& out, double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e15)) return false;
    for (int places = 0; places < static_cast<int>(std::size(kPowersOfTen)); ++places) {
        const double scaled = value * kPowersOfTen[places];
        if (std::fabs(scaled) >= 1e15) return false;
        // The nearest integer (below 2^50, so adding the half is exact); any rounding
        // will do, since the division below decides.
        auto units = static_cast<int64_t>(scaled + (scaled >= 0 ? 0.5 : -0.5));
        if (static_cast<double>(units) / kPowersOfTen[places] != value) continue;
        int shown = places;
        while (shown > 0 && units % 10 == 0) {
            units /= 10;
            --shown;
        }
        char digits[24];
        const bool negative = units < 0;
        const uint64_t absolute = negative ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
        const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, absolute).ptr - digits);
        char* o = out;
        if (negative) *o++ = '-';
        if (count <= shown) {
            // 0.00ddd: the value is below 1 (and at least 1e-4, the plain form's lower end).
            *o++ = '0';
            *o++ = '.';
            for (int i = count; i < shown; ++i) *o++ = '0';
            std::memcpy(o, digits, static_cast<size_t>(count));
            o += count;
        } else {
            const int whole = count - shown;
            std::memcpy(o, digits, static_cast<size_t>(whole));
            o += whole;
            if (shown > 0) {
                *o++ = '.';
                std::memcpy(o, digits + whole, static_cast<size_t>(shown));
                o += shown;
            }
        }
        out = o;
        return true;
    }
    return false;
}

}  // namespace

char* JsonNumberText::WriteDouble(char* out, double value) {
    if (!std::isfinite(value)) return WriteNull(out);
    if (value == 0) {
        *out = '0';
        return out + 1;
    }
    if (TryWriteShortDecimal(out, value)) return out;
    return WriteGeneral(out, value, 15);
}

char* JsonNumberText::WriteFloat(char* out, float value) { return WriteGeneral(out, value, 7); }

}  // namespace Corvel::Json
