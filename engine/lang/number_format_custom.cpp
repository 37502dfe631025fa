#include <algorithm>

#include "engine/lang/number_buffer.h"

// Custom numeric formats: "0" and "#" digit places, "." the decimal point, "," group
// separators (or, right before the point, scaling by 1000 each), "%" and "‰" scale and
// show their symbol, "E+0"-style exponents, "\" escapes, quoted literals, and up to
// three ";"-separated sections for positive, negative and zero values. The format is
// UTF-8: only ASCII bytes and the three bytes of "‰" are special, so any other
// character passes through whole.
namespace Engine::Number::Detail {

namespace {

constexpr std::string_view kPerMille = "\xE2\x80\xB0";

bool IsPerMille(std::string_view format, size_t at) { return format.substr(at, kPerMille.size()) == kPerMille; }

// The start of section `section` (0 positive, 1 negative, 2 zero); 0 when that section
// is missing or empty, so the first section serves.
size_t FindSection(std::string_view format, int section) {
    if (section == 0) return 0;
    size_t src = 0;
    while (src < format.size()) {
        const char ch = format[src++];
        switch (ch) {
            case '\'':
            case '"':
                while (src < format.size() && format[src] != 0 && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < format.size() && format[src] != 0) ++src;
                break;
            case ';':
                if (--section != 0) break;
                if (src < format.size() && format[src] != 0 && format[src] != ';') return src;
                return 0;
            case '\0':
                return 0;
            default:
                break;
        }
    }
    return 0;
}

// What one pass over a section learns about its digit places.
struct SectionShape {
    int digitCount = 0;
    int decimalPos = -1;
    int firstDigit = 0x7FFFFFFF;
    int lastDigit = 0;
    bool scientific = false;
    int thousandPos = -1;
    int thousandCount = 0;
    bool thousandSeps = false;
    int scaleAdjust = 0;
};

SectionShape ScanSection(std::string_view format, size_t src) {
    SectionShape s;
    while (src < format.size()) {
        const char ch = format[src++];
        if (ch == 0 || ch == ';') break;
        switch (ch) {
            case '#':
                ++s.digitCount;
                break;
            case '0':
                if (s.firstDigit == 0x7FFFFFFF) s.firstDigit = s.digitCount;
                ++s.digitCount;
                s.lastDigit = s.digitCount;
                break;
            case '.':
                if (s.decimalPos < 0) s.decimalPos = s.digitCount;
                break;
            case ',':
                if (s.digitCount > 0 && s.decimalPos < 0) {
                    if (s.thousandPos >= 0) {
                        if (s.thousandPos == s.digitCount) {
                            ++s.thousandCount;
                            break;
                        }
                        s.thousandSeps = true;
                    }
                    s.thousandPos = s.digitCount;
                    s.thousandCount = 1;
                }
                break;
            case '%':
                s.scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (src < format.size() && format[src] != 0 && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < format.size() && format[src] != 0) ++src;
                break;
            case 'E':
            case 'e':
                if ((src < format.size() && format[src] == '0') ||
                    (src + 1 < format.size() && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0')) {
                    while (++src < format.size() && format[src] == '0') {
                    }
                    s.scientific = true;
                }
                break;
            default:
                if (IsPerMille(format, src - 1)) {
                    s.scaleAdjust += 3;
                    src += kPerMille.size() - 1;
                }
                break;
        }
    }
    if (s.decimalPos < 0) s.decimalPos = s.digitCount;
    if (s.thousandPos >= 0) {
        if (s.thousandPos == s.decimalPos) {
            s.scaleAdjust -= s.thousandCount * 3;
        } else {
            s.thousandSeps = true;
        }
    }
    return s;
}

}  // namespace

void FormatCustom(std::string& out, NumberBuffer& number, std::string_view format, const NumberFormatInfo& info) {
    const char* dig = number.digits;
    size_t section = FindSection(format, dig[0] == 0 ? 2 : number.negative ? 1 : 0);
    SectionShape shape;
    while (true) {
        shape = ScanSection(format, section);
        if (dig[0] != 0) {
            number.scale += shape.scaleAdjust;
            const int pos = shape.scientific ? shape.digitCount : number.scale + shape.digitCount - shape.decimalPos;
            RoundNumber(number, pos);
            if (dig[0] == 0) {
                // Rounded away to zero: the zero section takes over when there is one.
                const size_t zeroSection = FindSection(format, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            number.scale = 0;
            number.negative = false;
        }
        break;
    }

    const int decimalPos = shape.decimalPos;
    const int firstDigit = shape.firstDigit < decimalPos ? decimalPos - shape.firstDigit : 0;
    const int lastDigit = shape.lastDigit > decimalPos ? decimalPos - shape.lastDigit : 0;
    bool scientific = shape.scientific;
    int digPos;
    int adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        digPos = std::max(number.scale, decimalPos);
        adjust = number.scale - decimalPos;
    }
    // Group separators go after the integral digit places 3, 6, 9, ... below the
    // highest place written.
    const bool thousandSeps = shape.thousandSeps && !info.groupSeparator.empty();
    const int totalDigits = digPos + std::min(adjust, 0);
    const int groupedDigits = std::max(firstDigit, totalDigits);
    auto appendDigit = [&](char ch) {
        out += ch;
        const int below = digPos - 1;
        if (thousandSeps && below >= 3 && below % 3 == 0 && below < groupedDigits) out += info.groupSeparator;
    };

    if (number.negative && section == 0) out += info.negativeSign;

    bool decimalWritten = false;
    const char* cur = dig;
    size_t src = section;
    while (src < format.size()) {
        char ch = format[src++];
        if (ch == 0 || ch == ';') break;
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // More integral digits than places: all of them go before the first place.
            while (adjust > 0) {
                appendDigit(*cur != 0 ? *cur++ : '0');
                --digPos;
                --adjust;
            }
        }
        switch (ch) {
            case '#':
            case '0': {
                char digit;
                if (adjust < 0) {
                    ++adjust;
                    digit = digPos <= firstDigit ? '0' : '\0';
                } else {
                    digit = *cur != 0 ? *cur++ : digPos > lastDigit ? '0' : '\0';
                }
                if (digit != 0) appendDigit(digit);
                --digPos;
                break;
            }
            case '.':
                // Repeated points are not echoed; the point shows when the format has
                // places that must show or digits remain for optional places.
                if (digPos != 0 || decimalWritten) break;
                if (lastDigit < 0 || (decimalPos < shape.digitCount && *cur != 0)) {
                    out += info.decimalSeparator;
                    decimalWritten = true;
                }
                break;
            case '%':
                out += info.percentSymbol;
                break;
            case ',':
                break;
            case '\'':
            case '"':
                while (src < format.size() && format[src] != 0 && format[src] != ch) out += format[src++];
                if (src < format.size() && format[src] != 0) ++src;
                break;
            case '\\':
                if (src < format.size() && format[src] != 0) out += format[src++];
                break;
            case 'E':
            case 'e': {
                bool positiveSign = false;
                int minDigits = 0;
                if (scientific) {
                    if (src < format.size() && format[src] == '0') {
                        ++minDigits;  // "E0" reads as "E-0"
                    } else if (src + 1 < format.size() && format[src] == '+' && format[src + 1] == '0') {
                        positiveSign = true;
                    } else if (src + 1 < format.size() && format[src] == '-' && format[src + 1] == '0') {
                    } else {
                        out += ch;
                        break;
                    }
                    while (++src < format.size() && format[src] == '0') ++minDigits;
                    minDigits = std::min(minDigits, 10);
                    const int exponent = dig[0] == 0 ? 0 : number.scale - decimalPos;
                    AppendExponent(out, exponent, ch, minDigits, positiveSign, info);
                    scientific = false;
                } else {
                    out += ch;
                    if (src < format.size()) {
                        if (format[src] == '+' || format[src] == '-') out += format[src++];
                        while (src < format.size() && format[src] == '0') out += format[src++];
                    }
                }
                break;
            }
            default:
                if (IsPerMille(format, src - 1)) {
                    out += info.perMilleSymbol;
                    src += kPerMille.size() - 1;
                } else {
                    out += ch;
                }
                break;
        }
    }
}

}  // namespace Engine::Number::Detail
