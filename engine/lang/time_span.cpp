/*
 * Implements a signed count of ticks: building it from components or doubles, checked arithmetic,
 * printing and parsing. Every result that could leave the 64-bit range is tested before or during
 * the calculation, so a span is built only from a tick count that fits. Printing first splits the
 * ticks into unsigned parts, then hands them to either the standard or the custom formatter.
 * Parsing runs the other way through one routine that reports a status; the throwing and the
 * non-throwing entry points differ only in what they do with that status.
 */
#include "engine/lang/time_span.h"

#include <cmath>
#include <limits>

#include "engine/lang/errors.h"
#include "engine/lang/hash.h"

namespace Engine {
namespace {

constexpr const char* kOverflowMessage = "TimeSpan overflowed because the duration is too long.";
constexpr const char* kParseRangeMessage =
    "The TimeSpan could not be parsed because at least one of the numeric components is out of range or contains too "
    "many digits.";
// Integer division truncates toward zero, so each of these limits multiplied back by its unit
// still fits in an int64_t. Comparing against them before multiplying is what keeps the
// multiplication from overflowing.
constexpr int64_t kMaxSeconds = INT64_MAX / TimeSpan::TicksPerSecond;
constexpr int64_t kMinSeconds = INT64_MIN / TimeSpan::TicksPerSecond;
constexpr int64_t kMaxMilliseconds = INT64_MAX / TimeSpan::TicksPerMillisecond;
constexpr int64_t kMinMilliseconds = INT64_MIN / TimeSpan::TicksPerMillisecond;
// A second holds 10^7 ticks, so seven digits express a tick exactly.
constexpr int32_t kMaxFractionDigits = 7;
constexpr int32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The rounding the double factories share: to whole milliseconds, half away from zero.
// The range test runs on the double so that no out-of-range value is ever converted.
TimeSpan Interval(double value, double millisecondsPerUnit) {
    if (std::isnan(value)) throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
    // The half is added with the sign of the value and the later cast truncates toward zero: 1.5
    // ms becomes 2.0 and gives 2, -1.5 ms becomes -2.0 and gives -2, and 0.4 ms becomes 0.9 and
    // gives 0.
    const double milliseconds = value * millisecondsPerUnit + (value >= 0 ? 0.5 : -0.5);
    // Both limits are below 2^53 in magnitude, so they convert to double exactly. Infinities fail
    // this test and end in the overflow exception.
    if (!(milliseconds <= static_cast<double>(kMaxMilliseconds) &&
          milliseconds >= static_cast<double>(kMinMilliseconds))) {
        throw OverflowException(kOverflowMessage);
    }
    return TimeSpan(static_cast<int64_t>(milliseconds) * TimeSpan::TicksPerMillisecond);
}

// Appends a value in decimal, padded with zeros on the left to minDigits. The width is a minimum
// and never cuts digits off: 7 with width 2 gives "07", 123 with width 2 gives "123". The value
// must not be negative, because the cast to unsigned would turn it into a huge number; callers
// pass magnitudes from Split.
void AppendDigits(std::string& out, int64_t value, int32_t minDigits) {
    // An unsigned 64-bit number has at most 20 decimal digits. They are produced lowest first, so
    // the buffer is read backwards at the end.
    char buffer[24];
    int32_t length = 0;
    auto magnitude = static_cast<uint64_t>(value);
    // The body runs once even for zero, which yields the single digit "0".
    do {
        buffer[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (int32_t i = length; i < minDigits; ++i) out.push_back('0');
    while (length > 0) out.push_back(buffer[--length]);
}

// The parts every printed form is made of: the magnitude split into whole days and the
// rest of the day, so MinValue prints without overflowing a negation.
struct Parts {
    bool negative;
    // Never negative; the sign lives only in `negative`.
    int64_t days;
    int32_t hours;
    int32_t minutes;
    int32_t seconds;
    int32_t fraction;  // ticks within the second
};

// Divides before negating. For -900000000000 ticks (minus 25 hours) the quotient is -1 and the
// remainder -36000000000, which become 1 day and 1 hour with `negative` set.
Parts Split(int64_t ticks) {
    int64_t days = ticks / TimeSpan::TicksPerDay;
    int64_t time = ticks % TimeSpan::TicksPerDay;
    if (ticks < 0) {
        // The quotient is at most 10675199 in magnitude and the remainder is under one day, so
        // neither negation can overflow, even for INT64_MIN.
        days = -days;
        time = -time;
    }
    return Parts{ticks < 0,
                 days,
                 static_cast<int32_t>(time / TimeSpan::TicksPerHour % 24),
                 static_cast<int32_t>(time / TimeSpan::TicksPerMinute % 60),
                 static_cast<int32_t>(time / TimeSpan::TicksPerSecond % 60),
                 static_cast<int32_t>(time % TimeSpan::TicksPerSecond)};
}

// Builds the standard forms 'c', 'g' and 'G'; the caller maps aliases to one of these first. 'G'
// prints days and fraction even when they are zero, while the other two leave them out.
std::string FormatStandard(const Parts& p, char form) {
    std::string out;
    if (p.negative) out.push_back('-');
    if (p.days != 0 || form == 'G') {
        AppendDigits(out, p.days, 1);
        out.push_back(form == 'c' ? '.' : ':');
    }
    AppendDigits(out, p.hours, form == 'g' ? 1 : 2);
    out.push_back(':');
    AppendDigits(out, p.minutes, 2);
    out.push_back(':');
    AppendDigits(out, p.seconds, 2);
    if (form == 'G' || (form == 'c' && p.fraction != 0)) {
        out.push_back('.');
        AppendDigits(out, p.fraction, kMaxFractionDigits);
    } else if (form == 'g' && p.fraction != 0) {
        // Trailing zeros are dropped while the width shrinks with them, so leading zeros survive:
        // 500000 ticks becomes 5 with width 2 and prints ".05", not ".5". The loop ends because
        // the fraction is known to be nonzero.
        int32_t fraction = p.fraction;
        int32_t digits = kMaxFractionDigits;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        out.push_back('.');
        AppendDigits(out, fraction, digits);
    }
    return out;
}

// Length of the run of equal characters starting at `pos`. It is at least 1 when `pos` is inside
// the format, which keeps the caller's loop moving forward.
size_t RepeatCount(std::string_view format, size_t pos) {
    size_t end = pos;
    while (end < format.size() && format[end] == format[pos]) ++end;
    return end - pos;
}

// Appends the quoted literal that starts at `pos` (the quote) and returns its length,
// quotes included. Inside, '\' takes the next character as it is.
size_t AppendQuoted(std::string& out, std::string_view format, size_t pos) {
    const char quote = format[pos];
    size_t i = pos + 1;
    while (i < format.size() && format[i] != quote) {
        if (format[i] == '\\') {
            // Steps over the backslash, so an escaped quote does not close the literal. A
            // backslash as the last character has nothing to escape and is an error.
            if (++i == format.size()) throw FormatException();
        }
        out.push_back(format[i++]);
    }
    if (i == format.size()) throw FormatException();
    return i - pos + 1;
}

// Walks the pattern one token at a time. Each case sets `length` to the number of pattern
// characters it used, and the loop skips that many.
std::string FormatCustom(const Parts& p, std::string_view format) {
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const char ch = format[i];
        size_t length = 1;
        switch (ch) {
            case 'h':
            case 'm':
            case 's': {
                length = RepeatCount(format, i);
                // The run length doubles as the minimum width, so "h" prints 5 as "5" and "hh" as
                // "05".
                if (length > 2) throw FormatException();
                AppendDigits(out,
                             ch == 'h'   ? p.hours
                             : ch == 'm' ? p.minutes
                                         : p.seconds,
                             static_cast<int32_t>(length));
                break;
            }
            case 'd':
                length = RepeatCount(format, i);
                if (length > 8) throw FormatException();
                AppendDigits(out, p.days, static_cast<int32_t>(length));
                break;
            case 'f':
            case 'F': {
                length = RepeatCount(format, i);
                if (length > kMaxFractionDigits) throw FormatException();
                int32_t digits = static_cast<int32_t>(length);
                // Keeps the leading digits by truncation, without rounding: for "fff" a fraction
                // of 1234567 is divided by 10^4 and prints "123". The length check above keeps the
                // table index in range.
                int32_t fraction = p.fraction / kPowersOfTen[kMaxFractionDigits - digits];
                if (ch == 'F') {
                    // The test on `digits` stops the loop for a zero fraction, which would
                    // otherwise divide evenly forever.
                    while (digits > 0 && fraction % 10 == 0) {
                        fraction /= 10;
                        --digits;
                    }
                    // Leaves the switch with nothing appended, yet the run of F is still skipped.
                    // A literal point written before it in the pattern stays in the output.
                    if (digits == 0) break;
                }
                AppendDigits(out, fraction, digits);
                break;
            }
            case '\'':
            case '"':
                length = AppendQuoted(out, format, i);
                break;
            case '%':
                // "%h" is the single custom specifier h, a pattern of one letter otherwise
                // being a standard form.
                if (i + 1 >= format.size() || format[i + 1] == '%') throw FormatException();
                // Only one character is passed on, so a quote or backslash after '%' is incomplete
                // and throws. As "%%" is refused above, the recursion goes one level deep.
                out += FormatCustom(p, format.substr(i + 1, 1));
                length = 2;
                break;
            case '\\':
                if (i + 1 >= format.size()) throw FormatException();
                out.push_back(format[i + 1]);
                length = 2;
                break;
            default:
                // Separators such as ':' , '.' and spaces land here too; a pattern must quote or
                // escape them, as in "hh\:mm".
                throw FormatException();
        }
        i += length;
    }
    return out;
}

// A cursor over the text for Parse.
struct Reader {
    std::string_view text;
    size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    // Returns '\0' at the end of the text, so callers that must tell the end from a real character
    // use AtEnd.
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Match(char c) {
        if (AtEnd() || text[pos] != c) return false;
        ++pos;
        return true;
    }
    // Reads a run of decimal digits; false when there is none. `digits` counts them,
    // leading zeros included; a run too long for the value saturates so the range
    // checks fail.
    bool Number(uint64_t& value, int32_t& digits) {
        value = 0;
        digits = 0;
        while (!AtEnd() && text[pos] >= '0' && text[pos] <= '9') {
            // Below 10^17 another digit cannot overflow. Once saturated, the value stays at
            // UINT64_MAX for the rest of the run, while the digits are still consumed and counted.
            if (value < 100000000000000000ULL)
                value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
            else
                value = UINT64_MAX;
            ++digits;
            ++pos;
        }
        return digits > 0;
    }
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Format covers text of the wrong shape, Overflow a well-shaped text whose numbers do not fit.
// Ranges are checked last, so malformed text reports Format even if a number in it is also too
// large.
enum class ParseError { None, Format, Overflow };

// Writes `result` only on success. Collects numbers and separators first, then picks the meaning
// from their count and pattern.
ParseError ParseText(std::string_view text, TimeSpan& result) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    Reader r{text.substr(begin, end - begin)};

    // The sign must touch the first digit: after it a space is not a number and gives Format.
    const bool negative = r.Match('-');
    // Up to five numbers, with the separator that follows each one.
    uint64_t numbers[5] = {};
    int32_t digits[5] = {};
    char separators[5] = {};
    int32_t count = 0;
    while (true) {
        // Runs again after each separator, so a trailing one, as in "1:", fails for lack of a
        // number, and a sixth number is refused before it could be written past the arrays.
        if (count == 5 || !r.Number(numbers[count], digits[count])) return ParseError::Format;
        ++count;
        if (r.AtEnd()) break;
        const char sep = r.Peek();
        if (sep != ':' && sep != '.') return ParseError::Format;
        separators[count - 1] = sep;
        ++r.pos;
    }

    uint64_t days = 0;
    uint64_t hours = 0;
    uint64_t minutes = 0;
    uint64_t seconds = 0;
    uint64_t fraction = 0;
    int32_t fractionDigits = 0;
    // Compares the count - 1 separators seen with an expected pattern. The count must be tested
    // first, since the pattern has to be at least that long.
    auto seps = [&](const char* expected) {
        for (int32_t i = 0; i + 1 < count; ++i) {
            if (separators[i] != expected[i]) return false;
        }
        return true;
    };
    // The shapes in the order of the number count; a '.' picks days before the time or
    // a fraction after the seconds.
    if (count == 1) {
        // A lone number means days, so "24" is valid here while "24:00" has its hour out of range.
        days = numbers[0];
    } else if (count == 2 && seps(":")) {
        hours = numbers[0];
        minutes = numbers[1];
    } else if (count == 3 && seps("::")) {
        // Three numbers joined by colons are hours, minutes and seconds; days in a three-number
        // text need the dot, as in "1.2:03".
        hours = numbers[0];
        minutes = numbers[1];
        seconds = numbers[2];
    } else if (count == 3 && seps(".:")) {
        days = numbers[0];
        hours = numbers[1];
        minutes = numbers[2];
    } else if (count == 4 && seps("::.")) {
        hours = numbers[0];
        minutes = numbers[1];
        seconds = numbers[2];
        fraction = numbers[3];
        fractionDigits = digits[3];
    } else if (count == 4 && (seps(".::") || seps(":::"))) {
        days = numbers[0];
        hours = numbers[1];
        minutes = numbers[2];
        seconds = numbers[3];
    } else if (count == 5 && (seps(".::.") || seps(":::."))) {
        days = numbers[0];
        hours = numbers[1];
        minutes = numbers[2];
        seconds = numbers[3];
        fraction = numbers[4];
        fractionDigits = digits[4];
    } else {
        return ParseError::Format;
    }
    const uint64_t maxDays = static_cast<uint64_t>(INT64_MAX / TimeSpan::TicksPerDay);
    // Must come before the scaling below: it keeps the table index within 0..7 and the products
    // within 64 bits, and it catches saturated numbers.
    if (days > maxDays || hours > 23 || minutes > 59 || seconds > 59 || fractionDigits > kMaxFractionDigits) {
        return ParseError::Overflow;
    }
    // Scales the digits to ticks by their written length: "5" becomes 5 * 10^6, half a second, and
    // "05" becomes 5 * 10^5. With no fraction this is zero times 10^7.
    fraction *= static_cast<uint64_t>(kPowersOfTen[kMaxFractionDigits - fractionDigits]);
    // The magnitude fits in 64 unsigned bits; MinValue's magnitude is one past INT64_MAX.
    const uint64_t magnitude = days * static_cast<uint64_t>(TimeSpan::TicksPerDay) +
                               hours * static_cast<uint64_t>(TimeSpan::TicksPerHour) +
                               minutes * static_cast<uint64_t>(TimeSpan::TicksPerMinute) +
                               seconds * static_cast<uint64_t>(TimeSpan::TicksPerSecond) + fraction;
    const uint64_t limit = static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0);
    if (magnitude > limit) return ParseError::Overflow;
    // The negation is done in unsigned arithmetic, where a magnitude of 2^63 wraps to the bit
    // pattern of INT64_MIN without signed overflow.
    result = TimeSpan(negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude));
    return ParseError::None;
}

}  // namespace

TimeSpan::TimeSpan(int32_t hours, int32_t minutes, int32_t seconds) {
    // Widened before multiplying, as int32 products could overflow. Components may have mixed
    // signs and only the total counts: 1 hour and -30 minutes give 1800 seconds.
    const int64_t total = int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds;
    if (total > kMaxSeconds || total < kMinSeconds) throw ArgumentOutOfRangeException(kOverflowMessage);
    ticks_ = total * TicksPerSecond;
}

TimeSpan::TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds) {
    // Within 64 bits for every int32 input: |days| * 86400000 stays below 2^58.
    const int64_t total =
        (int64_t{days} * 86400 + int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds) * 1000 + milliseconds;
    if (total > kMaxMilliseconds || total < kMinMilliseconds) throw ArgumentOutOfRangeException(kOverflowMessage);
    ticks_ = total * TicksPerMillisecond;
}

TimeSpan TimeSpan::FromDays(double value) { return Interval(value, 86400000.0); }
TimeSpan TimeSpan::FromHours(double value) { return Interval(value, 3600000.0); }
TimeSpan TimeSpan::FromMinutes(double value) { return Interval(value, 60000.0); }
TimeSpan TimeSpan::FromSeconds(double value) { return Interval(value, 1000.0); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return Interval(value, 1.0); }

// Multiplying by the reciprocal, not dividing, gives the classic runtime's last bits.
double TimeSpan::TotalDays() const { return static_cast<double>(ticks_) * (1.0 / TicksPerDay); }
double TimeSpan::TotalHours() const { return static_cast<double>(ticks_) * (1.0 / TicksPerHour); }
double TimeSpan::TotalMinutes() const { return static_cast<double>(ticks_) * (1.0 / TicksPerMinute); }
double TimeSpan::TotalSeconds() const { return static_cast<double>(ticks_) * (1.0 / TicksPerSecond); }
double TimeSpan::TotalMilliseconds() const {
    const double value = static_cast<double>(ticks_) * (1.0 / TicksPerMillisecond);
    // The extreme tick counts hold a part of a millisecond beyond the whole-millisecond limit:
    // MaxValue would give about 922337203685477.58 and is cut to 922337203685477.
    if (value > static_cast<double>(kMaxMilliseconds)) return static_cast<double>(kMaxMilliseconds);
    if (value < static_cast<double>(kMinMilliseconds)) return static_cast<double>(kMinMilliseconds);
    return value;
}

TimeSpan TimeSpan::Add(const TimeSpan& other) const {
    int64_t sum = 0;
    // The builtin reports overflow instead of performing a signed addition with undefined
    // behaviour.
    if (__builtin_add_overflow(ticks_, other.ticks_, &sum)) throw OverflowException(kOverflowMessage);
    return TimeSpan(sum);
}

TimeSpan TimeSpan::Subtract(const TimeSpan& other) const {
    int64_t difference = 0;
    if (__builtin_sub_overflow(ticks_, other.ticks_, &difference)) throw OverflowException(kOverflowMessage);
    return TimeSpan(difference);
}

TimeSpan TimeSpan::Duration() const {
    // The magnitude of INT64_MIN is 2^63, one more than INT64_MAX, so negating it would overflow.
    if (ticks_ == INT64_MIN) {
        throw OverflowException(
            "The duration cannot be returned for TimeSpan.MinValue because the absolute value of TimeSpan.MinValue "
            "exceeds the value of TimeSpan.MaxValue.");
    }
    return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
}

TimeSpan TimeSpan::Negate() const {
    if (ticks_ == INT64_MIN)
        throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return TimeSpan(-ticks_);
}

int32_t TimeSpan::GetHashCode() const { return Hashing::Int64(ticks_); }

std::string TimeSpan::ToString(std::string_view format) const {
    const Parts parts = Split(ticks_);
    if (format.empty()) return FormatStandard(parts, 'c');
    // A single character is always looked up as a standard form, so "h" throws while "%h" and "hh"
    // reach the custom formatter.
    if (format.size() == 1) {
        switch (format[0]) {
            case 'c':
            case 't':
            case 'T':
                return FormatStandard(parts, 'c');
            case 'g':
                return FormatStandard(parts, 'g');
            case 'G':
                return FormatStandard(parts, 'G');
            default:
                throw FormatException();
        }
    }
    return FormatCustom(parts, format);
}

TimeSpan TimeSpan::Parse(std::string_view text) {
    TimeSpan result;
    switch (ParseText(text, result)) {
        case ParseError::None:
            return result;
        case ParseError::Overflow:
            throw OverflowException(kParseRangeMessage);
        case ParseError::Format:
            // Goes on to the throw after the switch, which ends every path that has not returned
            // or thrown already.
            break;
    }
    throw FormatException("String was not recognized as a valid TimeSpan.");
}

bool TimeSpan::TryParse(std::string_view text, TimeSpan& result) {
    // ParseText leaves `result` alone on failure, so this assignment is what makes a failed call
    // yield Zero instead of the caller's old value.
    result = Zero;
    return ParseText(text, result) == ParseError::None;
}

}  // namespace Engine
