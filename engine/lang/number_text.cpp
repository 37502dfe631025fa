#include "engine/lang/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/lang/number_buffer.h"

namespace Engine::Number {

namespace Detail {

FormatSpecifier ParseFormatSpecifier(std::string_view format) {
    if (format.empty() || format[0] == '\0') return {};
    const char letter = format[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return {0, -1};
    size_t pos = 1;
    int digits = -1;
    if (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
        digits = format[pos++] - '0';
        if (pos < format.size() && format[pos] >= '0' && format[pos] <= '9')
            digits = digits * 10 + (format[pos++] - '0');
    }
    // A terminating NUL ends the format, as it would a C string.
    if (pos == format.size() || format[pos] == '\0') return {letter, digits};
    return {0, -1};
}

void RoundNumber(NumberBuffer& number, int pos) {
    const int i = pos > 0 ? static_cast<int>(strnlen(number.digits, static_cast<size_t>(pos))) : 0;
    RoundDigits(number, i, pos);
}

void RoundDigits(NumberBuffer& number, int i, int pos) {
    char* dig = number.digits;
    if (i == pos && dig[i] >= '5') {
        while (i > 0 && dig[i - 1] == '9') --i;
        if (i > 0) {
            ++dig[i - 1];
        } else {
            ++number.scale;
            dig[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && dig[i - 1] == '0') --i;
    }
    if (i == 0) {
        number.scale = 0;
        number.negative = false;
    }
    dig[i] = 0;
}

void AppendExponent(std::string& out, int value, char letter, int minDigits, bool positiveSign,
                    const NumberFormatInfo& info) {
    out += letter;
    if (value < 0) {
        out += info.negativeSign;
    } else if (positiveSign) {
        out += info.positiveSign;
    }
    const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    const int length = static_cast<int>(end - buffer);
    if (length < minDigits) out.append(static_cast<size_t>(minDigits - length), '0');
    out.append(buffer, end);
}

namespace {

char NextDigit(const char*& dig) { return *dig != 0 ? *dig++ : '0'; }

// `count` digits from `dig`, zeros once the significant digits run out.
void AppendDigits(std::string& out, const char*& dig, int count) {
    int available = 0;
    while (available < count && dig[available] != 0) ++available;
    out.append(dig, static_cast<size_t>(available));
    dig += available;
    if (count > available) out.append(static_cast<size_t>(count - available), '0');
}

// Integral digits (zeros past the significant ones), then `decimals` fraction digits.
void FormatFixed(std::string& out, const NumberBuffer& number, int decimals, const std::string* group,
                 const std::string& decimalSeparator) {
    const char* dig = number.digits;
    int digPos = number.scale;
    if (digPos > 0) {
        if (group == nullptr || group->empty()) {
            AppendDigits(out, dig, digPos);
        } else {
            // The first group takes the odd digits, every later one three.
            int chunk = (digPos - 1) % 3 + 1;
            for (int left = digPos; left > 0; left -= chunk, chunk = 3) {
                if (left != digPos) out += *group;
                AppendDigits(out, dig, chunk);
            }
        }
        digPos = 0;
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += decimalSeparator;
        if (digPos < 0) {
            const int zeros = std::min(-digPos, decimals);
            out.append(static_cast<size_t>(zeros), '0');
            decimals -= zeros;
        }
        AppendDigits(out, dig, decimals);
    }
}

void FormatScientific(std::string& out, const NumberBuffer& number, int digits, const NumberFormatInfo& info,
                      char expLetter) {
    const char* dig = number.digits;
    out += NextDigit(dig);
    if (digits != 1) out += info.decimalSeparator;  // "E0" has no decimal point
    while (--digits > 0) out += NextDigit(dig);
    const int exponent = number.digits[0] == 0 ? 0 : number.scale - 1;
    AppendExponent(out, exponent, expLetter, 3, true, info);
}

void FormatGeneral(std::string& out, const NumberBuffer& number, int digits, const NumberFormatInfo& info,
                   char expLetter) {
    int digPos = number.scale;
    bool scientific = false;
    if (digPos > digits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    const char* dig = number.digits;
    if (digPos > 0) {
        AppendDigits(out, dig, digPos);
    } else {
        out += '0';
    }
    if (*dig != 0 || digPos < 0) {
        out += info.decimalSeparator;
        if (digPos < 0) out.append(static_cast<size_t>(-digPos), '0');
        out.append(dig);
    }
    if (scientific) AppendExponent(out, number.scale - 1, expLetter, 2, true, info);
}

}  // namespace

void FormatStandard(std::string& out, NumberBuffer& number, char letter, int digits, const NumberFormatInfo& info) {
    switch (letter) {
        case 'C':
        case 'c':
            if (digits < 0) digits = info.currencyDecimalDigits;
            RoundNumber(number, number.scale + digits);
            if (number.negative) out += '(';
            out += info.currencySymbol;
            FormatFixed(out, number, digits, &info.groupSeparator, info.decimalSeparator);
            if (number.negative) out += ')';
            return;
        case 'F':
        case 'f':
            if (digits < 0) digits = info.numberDecimalDigits;
            RoundNumber(number, number.scale + digits);
            if (number.negative) out += info.negativeSign;
            FormatFixed(out, number, digits, nullptr, info.decimalSeparator);
            return;
        case 'N':
        case 'n':
            if (digits < 0) digits = info.numberDecimalDigits;
            RoundNumber(number, number.scale + digits);
            if (number.negative) out += info.negativeSign;
            FormatFixed(out, number, digits, &info.groupSeparator, info.decimalSeparator);
            return;
        case 'E':
        case 'e':
            if (digits < 0) digits = 6;
            ++digits;
            RoundNumber(number, digits);
            if (number.negative) out += info.negativeSign;
            FormatScientific(out, number, digits, info, letter);
            return;
        case 'G':
        case 'g':
            if (digits < 1) digits = number.precision;
            RoundNumber(number, digits);
            if (number.negative) out += info.negativeSign;
            FormatGeneral(out, number, digits, info, letter == 'G' ? 'E' : 'e');
            return;
        case 'P':
        case 'p':
            if (digits < 0) digits = info.percentDecimalDigits;
            if (number.digits[0] != 0) number.scale += 2;
            RoundNumber(number, number.scale + digits);
            if (number.negative) out += info.negativeSign;
            FormatFixed(out, number, digits, &info.groupSeparator, info.decimalSeparator);
            out += ' ';
            out += info.percentSymbol;
            return;
        default:
            throw FormatException("Format specifier was invalid.");
    }
}

}  // namespace Detail

namespace {

using Detail::FormatSpecifier;
using Detail::NumberBuffer;

// Copies significant digits into the buffer, dropping trailing zeros.
void SetDigits(NumberBuffer& number, const char* first, const char* last) {
    while (last > first && last[-1] == '0') --last;
    const auto count = std::min<ptrdiff_t>(last - first, NumberBuffer::kCapacity);
    std::memcpy(number.digits, first, static_cast<size_t>(count));
    number.digits[count] = 0;
}

// Reads the "d.ddde+XX" text of to_chars' scientific form (a nonzero value); returns the
// number of digits kept.
int SetFromScientific(NumberBuffer& number, const char* text, const char* end) {
    // The exponent is the last few characters, so look for its letter from the end.
    const char* mantissaEnd = end;
    for (const char* p = end; p > text;) {
        if (*--p == 'e') {
            mantissaEnd = p;
            break;
        }
    }
    char* digits = number.digits;
    digits[0] = text[0];
    ptrdiff_t count = 1;
    if (mantissaEnd - text > 2) {
        const ptrdiff_t more = std::min<ptrdiff_t>(mantissaEnd - text - 2, NumberBuffer::kCapacity - 1);
        std::memcpy(digits + 1, text + 2, static_cast<size_t>(more));
        count += more;
    }
    while (count > 0 && digits[count - 1] == '0') --count;
    digits[count] = 0;
    int exponent = 0;
    bool negative = false;
    const char* p = mantissaEnd;
    if (p < end) ++p;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    for (; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    number.scale = (negative ? -exponent : exponent) + 1;
    return static_cast<int>(count);
}

__extension__ typedef unsigned __int128 UInt128;

// The eight decimal digits of `value` (below 10^8) as ASCII bytes, in memory order on a
// little-endian machine: halves of four digits, then pairs, then single digits, each
// step dividing every lane at once by a multiply and a shift that are exact in range.
uint64_t EightDigits(uint32_t value) {
    const uint64_t halves = value / 10000 | (uint64_t{value % 10000} << 32);
    const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
    const uint64_t pairs = ((halves - hundreds * 100) << 16) | hundreds;
    const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
    const uint64_t digits = ((pairs - tens * 10) << 8) | tens;
    return digits + 0x3030303030303030ull;
}

// `precision` (at most 15) significant digits of a positive normal double below 10^15,
// correctly rounded, in exact integer arithmetic: the value is m 2^e, and times 10^q
// (q = precision - its decimal exponent, 0 to 27) it is m 5^q 2^(e+q), whose integer
// part and remainder a 128-bit product and a shift give exactly. False for values out of
// that range and for an exact tie (rare): the caller then takes a slower exact path.
bool ExactDigits(double magnitude, int precision, NumberBuffer& number) {
    static constexpr uint64_t kPowersOf5[28] = {1ull,
                                                5ull,
                                                25ull,
                                                125ull,
                                                625ull,
                                                3125ull,
                                                15625ull,
                                                78125ull,
                                                390625ull,
                                                1953125ull,
                                                9765625ull,
                                                48828125ull,
                                                244140625ull,
                                                1220703125ull,
                                                6103515625ull,
                                                30517578125ull,
                                                152587890625ull,
                                                762939453125ull,
                                                3814697265625ull,
                                                19073486328125ull,
                                                95367431640625ull,
                                                476837158203125ull,
                                                2384185791015625ull,
                                                11920928955078125ull,
                                                59604644775390625ull,
                                                298023223876953125ull,
                                                1490116119384765625ull,
                                                7450580596923828125ull};
    const auto bits = std::bit_cast<uint64_t>(magnitude);
    const int binaryExponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    // The decimal exponent is floor(e log10 2) + 1 (by the usual fixed-point factor) or
    // one more; a product of 10^precision or more tells the second case.
    int scale = ((binaryExponent * 78913) >> 18) + 1;
    static constexpr uint64_t kPowersOf10[16] = {1ull,
                                                 10ull,
                                                 100ull,
                                                 1000ull,
                                                 10000ull,
                                                 100000ull,
                                                 1000000ull,
                                                 10000000ull,
                                                 100000000ull,
                                                 1000000000ull,
                                                 10000000000ull,
                                                 100000000000ull,
                                                 1000000000000ull,
                                                 10000000000000ull,
                                                 100000000000000ull,
                                                 1000000000000000ull};
    const uint64_t top = kPowersOf10[precision];
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int q = precision - scale;
        if (q < 0 || q > 27) return false;
        const UInt128 product = UInt128{mantissa} * kPowersOf5[q];  // below 2^116
        const int shift = binaryExponent - 52 + q;
        uint64_t n;
        if (shift >= 0) {
            if (shift > 12) return false;
            n = static_cast<uint64_t>(product << shift);  // an integer below 10^16
        } else {
            if (-shift >= 116) return false;
            const int right = -shift;
            n = static_cast<uint64_t>(product >> right);
            const UInt128 remainder = product & ((UInt128{1} << right) - 1);
            const UInt128 half = UInt128{1} << (right - 1);
            if (remainder == half) return false;
            if (remainder > half) ++n;
        }
        if (n == top) {
            // The next power of ten, reached or rounded up to.
            number.digits[0] = '1';
            number.digits[1] = 0;
            number.scale = scale + 1;
            return true;
        }
        if (n > top) {
            ++scale;
            continue;
        }
        if (n < top / 10) return false;
        // Exactly `precision` digits, the last of sixteen zero-padded ones.
        char text[32] = {};
        if constexpr (std::endian::native == std::endian::little) {
            const uint64_t high = EightDigits(static_cast<uint32_t>(n / 100000000));
            const uint64_t low = EightDigits(static_cast<uint32_t>(n % 100000000));
            std::memcpy(text, &high, 8);
            std::memcpy(text + 8, &low, 8);
        } else {
            for (int i = 16; i > 0; --i, n /= 10) text[i - 1] = static_cast<char>('0' + n % 10);
        }
        const char* first = text + 16 - precision;
        int count = precision;
        while (count > 0 && first[count - 1] == '0') --count;
        std::memcpy(number.digits, first, 16);
        number.digits[count] = 0;
        number.scale = scale;
        return true;
    }
    return false;
}

// `precision` significant digits, correctly rounded from the binary value; 0 asks for
// the shortest digits that read back as the same value.
template <typename F>
void FloatToNumber(F value, int precision, NumberBuffer& number) {
    number.precision = precision;
    number.negative = false;
    number.scale = 0;
    number.digits[0] = 0;
    if (value == 0) return;
    number.negative = std::signbit(value);
    char text[48];
    const F magnitude = std::fabs(value);
    if constexpr (std::is_same_v<F, double>) {
        // Up to 15 digits (all a normal double keeps for certain) come from the shortest text,
        // which is several times cheaper than to_chars with a precision. A shortest text
        // of at most 15 digits is already the correctly rounded value: a decimal of 15
        // digits or fewer survives the trip through a double. A longer one rounds to the
        // same digits as the binary value does, because no midpoint between two p-digit
        // decimals can lie between the value and its shortest text (it would be a
        // shorter or closer text that reads back as the same double), unless the
        // shortest text is that midpoint itself: then the binary value decides.
        if (precision > 0 && precision <= 15 && magnitude >= std::numeric_limits<double>::min()) {
            if (ExactDigits(magnitude, precision, number)) return;
            const auto shortest = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
            const int count = SetFromScientific(number, text, shortest.ptr);
            if (count <= precision) return;
            if (!(count == precision + 1 && number.digits[precision] == '5')) {
                RoundDigits(number, precision, precision);
                return;
            }
        }
    }
    const auto result =
        precision > 0 ? std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, precision - 1)
                      : std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    SetFromScientific(number, text, result.ptr);
}

void IntegerToNumber(bool negative, uint64_t magnitude, NumberBuffer& number) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, magnitude).ptr;
    number.negative = negative && magnitude != 0;
    number.precision = 20;
    number.scale = magnitude == 0 ? 0 : static_cast<int>(end - text);
    if (magnitude == 0) {
        number.digits[0] = 0;
    } else {
        SetDigits(number, text, end);
    }
}

void AppendDecimal(std::string& out, bool negative, uint64_t magnitude, int minDigits, const NumberFormatInfo& info) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, magnitude).ptr;
    if (negative) out += info.negativeSign;
    const int length = static_cast<int>(end - text);
    if (length < minDigits) out.append(static_cast<size_t>(minDigits - length), '0');
    out.append(text, end);
}

void AppendHex(std::string& out, uint64_t bits, int minDigits, bool upper) {
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[16];
    int length = 0;
    do {
        text[15 - length++] = alphabet[bits & 0xF];
        bits >>= 4;
    } while (bits != 0);
    if (length < minDigits) out.append(static_cast<size_t>(minDigits - length), '0');
    out.append(text + 16 - length, text + 16);
}

void AppendIntegral(std::string& out, bool negative, uint64_t magnitude, uint64_t bits, std::string_view format,
                    const NumberFormatInfo& info) {
    if (format.empty()) {
        AppendDecimal(out, negative, magnitude, 1, info);
        return;
    }
    const FormatSpecifier specifier = Detail::ParseFormatSpecifier(format);
    switch (specifier.letter) {
        case 'G':
        case 'g':
            if (specifier.digits > 0) break;
            [[fallthrough]];
        case 'D':
        case 'd':
            AppendDecimal(out, negative, magnitude, specifier.digits, info);
            return;
        case 'X':
        case 'x':
            AppendHex(out, bits, specifier.digits, specifier.letter == 'X');
            return;
        default:
            break;
    }
    NumberBuffer number;
    IntegerToNumber(negative, magnitude, number);
    if (specifier.letter != 0) {
        Detail::FormatStandard(out, number, specifier.letter, specifier.digits, info);
    } else {
        Detail::FormatCustom(out, number, format, info);
    }
}

// Digits a float type carries, and the longer form its high-precision formats use.
template <typename F>
constexpr int kShortDigits = std::is_same_v<F, float> ? 7 : 15;
template <typename F>
constexpr int kLongDigits = std::is_same_v<F, float> ? 9 : 17;

template <typename F>
void AppendFloating(std::string& out, F value, std::string_view format, const NumberFormatInfo& info) {
    const FormatSpecifier specifier = Detail::ParseFormatSpecifier(format);
    if (std::isnan(value)) {
        out += info.nanSymbol;
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? info.negativeInfinitySymbol : info.positiveInfinitySymbol;
        return;
    }
    NumberBuffer number;
    switch (specifier.letter) {
        case 'R':
        case 'r': {
            FloatToNumber(value, 0, number);
            // Round-trip text keeps the look of "G": plain up to the usual digits, and up to
            // the long form's digits when the shortest text needs more.
            int count = static_cast<int>(std::strlen(number.digits));
            number.precision = count <= kShortDigits<F> ? kShortDigits<F> : kLongDigits<F>;
            Detail::FormatStandard(out, number, 'G', number.precision, info);
            return;
        }
        case 'E':
        case 'e':
            FloatToNumber(value, specifier.digits >= kShortDigits<F> ? kLongDigits<F> : kShortDigits<F>, number);
            break;
        case 'G':
        case 'g':
            FloatToNumber(value, specifier.digits > kShortDigits<F> ? kLongDigits<F> : kShortDigits<F>, number);
            break;
        default:
            FloatToNumber(value, kShortDigits<F>, number);
            break;
    }
    number.precision = kShortDigits<F>;
    if (specifier.letter != 0) {
        Detail::FormatStandard(out, number, specifier.letter, specifier.digits, info);
    } else {
        Detail::FormatCustom(out, number, format, info);
    }
}

uint64_t Magnitude(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

uint64_t WidthMask(int bits) { return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1; }

// Texts are built in a reused per-thread buffer and copied out once at their final
// size, instead of growing a fresh string character by character. Formatting calls no
// outside code, so the buffer is never in use twice.
std::string& Scratch() {
    thread_local std::string scratch;
    scratch.clear();
    return scratch;
}

template <typename T>
std::string SignedText(T value, std::string_view format, const CultureInfo& culture) {
    std::string& out = Scratch();
    AppendTo(out, static_cast<int64_t>(value), static_cast<int>(sizeof(T) * 8), format, culture);
    return out;
}

template <typename T>
std::string UnsignedText(T value, std::string_view format, const CultureInfo& culture) {
    std::string& out = Scratch();
    AppendTo(out, static_cast<uint64_t>(value), format, culture);
    return out;
}

template <typename F>
std::string FloatingText(F value, std::string_view format, const CultureInfo& culture) {
    std::string& out = Scratch();
    AppendTo(out, value, format, culture);
    return out;
}

const CultureInfo& Invariant() { return CultureInfo::InvariantCulture(); }

}  // namespace

void AppendTo(std::string& out, int64_t value, int bits, std::string_view format, const CultureInfo& culture) {
    AppendIntegral(out, value < 0, Magnitude(value), static_cast<uint64_t>(value) & WidthMask(bits), format,
                   culture.NumberFormat());
}

void AppendTo(std::string& out, uint64_t value, std::string_view format, const CultureInfo& culture) {
    AppendIntegral(out, false, value, value, format, culture.NumberFormat());
}

void AppendTo(std::string& out, double value, std::string_view format, const CultureInfo& culture) {
    AppendFloating(out, value, format, culture.NumberFormat());
}

void AppendTo(std::string& out, float value, std::string_view format, const CultureInfo& culture) {
    AppendFloating(out, value, format, culture.NumberFormat());
}

std::string ToString(int8_t value, std::string_view format, const CultureInfo& culture) {
    return SignedText(value, format, culture);
}
std::string ToString(uint8_t value, std::string_view format, const CultureInfo& culture) {
    return UnsignedText(value, format, culture);
}
std::string ToString(int16_t value, std::string_view format, const CultureInfo& culture) {
    return SignedText(value, format, culture);
}
std::string ToString(uint16_t value, std::string_view format, const CultureInfo& culture) {
    return UnsignedText(value, format, culture);
}
std::string ToString(int32_t value, std::string_view format, const CultureInfo& culture) {
    return SignedText(value, format, culture);
}
std::string ToString(uint32_t value, std::string_view format, const CultureInfo& culture) {
    return UnsignedText(value, format, culture);
}
std::string ToString(int64_t value, std::string_view format, const CultureInfo& culture) {
    return SignedText(value, format, culture);
}
std::string ToString(uint64_t value, std::string_view format, const CultureInfo& culture) {
    return UnsignedText(value, format, culture);
}
std::string ToString(double value, std::string_view format, const CultureInfo& culture) {
    return FloatingText(value, format, culture);
}
std::string ToString(float value, std::string_view format, const CultureInfo& culture) {
    return FloatingText(value, format, culture);
}

std::string ToString(int8_t value, std::string_view format) { return ToString(value, format, Invariant()); }
std::string ToString(uint8_t value, std::string_view format) { return ToString(value, format, Invariant()); }
std::string ToString(int16_t value, std::string_view format) { return ToString(value, format, Invariant()); }
std::string ToString(uint16_t value, std::string_view format) { return ToString(value, format, Invariant()); }
std::string ToString(int32_t value, std::string_view format) {
    if (format.empty()) {
        // The common case: no culture symbols involved.
        char text[16];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    }
    return ToString(value, format, Invariant());
}
std::string ToString(uint32_t value, std::string_view format) { return ToString(value, format, Invariant()); }
std::string ToString(int64_t value, std::string_view format) {
    if (format.empty()) {
        char text[24];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    }
    return ToString(value, format, Invariant());
}
std::string ToString(uint64_t value, std::string_view format) { return ToString(value, format, Invariant()); }
std::string ToString(double value, std::string_view format) { return ToString(value, format, Invariant()); }
std::string ToString(float value, std::string_view format) { return ToString(value, format, Invariant()); }

}  // namespace Engine::Number
