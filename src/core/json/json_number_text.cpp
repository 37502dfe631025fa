#include "core/json/json_number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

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

// The G15 text of a normal double from its shortest round-trip digits, which is the same
// text whenever those are 15 digits or fewer: a normal double's spacing is below half a
// unit of its 15th digit, so the exact value rounds to them at 15 digits (subnormals are
// spaced wider and take the rounding path). The shortest form is much cheaper to find
// than a rounding to a fixed precision.
bool TryWriteShortDouble(char*& out, double value) {
    char digits[JsonNumberText::kMaxLength];
    char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific).ptr;
    // "-d.ddde+XX": the sign, the digits around the point, the exponent.
    const char* p = digits;
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* e = static_cast<const char*>(std::memchr(p, 'e', static_cast<size_t>(end - p)));
    if (e == nullptr) return false;
    char mantissa[24];
    int count = 0;
    for (const char* q = p; q != e; ++q) {
        if (*q != '.') mantissa[count++] = *q;
    }
    if (count > 15) return false;
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    char* o = out;
    if (exponent < -4 || exponent >= 15) {
        // The scientific text is the shortest one with an upper-case E.
        const size_t length = static_cast<size_t>(end - digits);
        std::memcpy(o, digits, length);
        o[e - digits] = 'E';
        out = o + length;
        return true;
    }
    if (negative) *o++ = '-';
    if (exponent < 0) {
        *o++ = '0';
        *o++ = '.';
        for (int i = -1; i > exponent; --i) *o++ = '0';
        std::memcpy(o, mantissa, static_cast<size_t>(count));
        o += count;
    } else {
        const int whole = exponent + 1;
        if (count <= whole) {
            std::memcpy(o, mantissa, static_cast<size_t>(count));
            o += count;
            for (int i = count; i < whole; ++i) *o++ = '0';
        } else {
            std::memcpy(o, mantissa, static_cast<size_t>(whole));
            o += whole;
            *o++ = '.';
            std::memcpy(o, mantissa + whole, static_cast<size_t>(count - whole));
            o += count - whole;
        }
    }
    out = o;
    return true;
}

}  // namespace

char* JsonNumberText::WriteDouble(char* out, double value) {
    if (!std::isfinite(value)) return WriteNull(out);
    if (value == 0) {
        *out = '0';
        return out + 1;
    }
    if (std::fabs(value) >= std::numeric_limits<double>::min() && TryWriteShortDouble(out, value)) return out;
    return WriteGeneral(out, value, 15);
}

char* JsonNumberText::WriteFloat(char* out, float value) { return WriteGeneral(out, value, 7); }

}  // namespace Corvel::Json
