/*
 * Writes a DateTime as invariant-culture text by walking a pattern. Format turns an empty or
 * one-letter format into a full pattern, converts the value to UTC where the letter asks for it,
 * and splits it once into Fields. FormatCustom then loops over the pattern, and FormatToken
 * appends one token's text and returns how many pattern characters it used. A malformed pattern
 * throws FormatException, and the partly built text is dropped.
 */
#include "engine/lang/date_time_text.h"

#include "engine/lang/date_time.h"
#include "engine/lang/errors.h"

namespace Engine {

// Indexed by the DayOfWeek value, so Sunday must stay first.
const char* const DateTimeText::kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};
const char* const DateTimeText::kAbbreviatedDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indexed by month - 1, as is the abbreviated table.
const char* const DateTimeText::kMonthNames[12] = {"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};
const char* const DateTimeText::kAbbreviatedMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

// A tick is 100 ns, so a second has seven decimal digits and no more.
constexpr int32_t kMaxFractionDigits = 7;
constexpr int64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// Digits come out lowest first and are written back in reverse. The minimum only pads and never
// cuts: 7 with 2 gives "07", 2024 with 3 gives "2024". Values must not be negative, since the
// unsigned cast would turn them into huge numbers.
void AppendDigits(std::string& out, int64_t value, size_t minDigits) {
    char buffer[24];
    size_t length = 0;
    auto magnitude = static_cast<uint64_t>(value);
    // Runs at least once, so zero still gives "0".
    do {
        buffer[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // Padding goes straight to the output, so a long run of y cannot overrun the buffer.
    for (size_t i = length; i < minDigits; ++i) out.push_back('0');
    while (length > 0) out.push_back(buffer[--length]);
}

// Needs a valid position and then returns at least 1. The whole run is one token, so "HHmm" splits
// into HH and mm.
size_t RepeatCount(std::string_view format, size_t pos) {
    size_t end = pos;
    while (end < format.size() && format[end] == format[pos]) ++end;
    return end - pos;
}

// Appends the quoted literal that opens at `pos`, returning its length with the quotes;
// '\' inside takes the next character as it is.
size_t AppendQuoted(std::string& out, std::string_view format, size_t pos) {
    const char quote = format[pos];
    size_t i = pos + 1;
    while (i < format.size() && format[i] != quote) {
        // A backslash at the very end moves i to the size and leaves the loop, so the test below
        // throws.
        if (format[i] == '\\' && ++i == format.size()) break;
        out.push_back(format[i++]);
    }
    // Reaching the end means the closing quote never came.
    if (i >= format.size()) throw FormatException();
    return i - pos + 1;
}

// "+hh:mm" style offset text; `length` is the count of z letters (1: "+h", 2: "+hh").
void AppendOffset(std::string& out, int64_t offsetTicks, size_t length) {
    // A zero offset is written with a plus sign.
    out.push_back(offsetTicks >= 0 ? '+' : '-');
    // Hours and minutes are taken from the magnitude so neither carries a sign of its own: minus
    // five and a half hours gives "-", 5 and 30, that is "-05:30" for zzz.
    const int64_t magnitude = offsetTicks >= 0 ? offsetTicks : -offsetTicks;
    const int64_t hours = magnitude / TimeSpan::TicksPerHour;
    const int64_t minutes = magnitude / TimeSpan::TicksPerMinute % 60;
    AppendDigits(out, hours, length <= 1 ? 1 : 2);
    if (length >= 3) {
        out.push_back(':');
        AppendDigits(out, minutes, 2);
    }
}

// Taken once per Format call, after any conversion to UTC. The DateTime travels beside it because
// z and K still need its kind and local offset.
struct Fields {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
    int64_t fraction;  // ticks within the second
    int32_t dayOfWeek;
};

// Declared ahead because the two functions call each other: a '%' token formats its one specifier
// through FormatCustom.
void FormatCustom(std::string& out, const DateTime& value, const Fields& f, std::string_view format);

// Formats one token: `length` repeats of the specifier `ch` at format[pos].
size_t FormatToken(std::string& out, const DateTime& value, const Fields& f, std::string_view format, size_t pos) {
    const char ch = format[pos];
    // Stays 1 for K and for copied characters, so "KK" writes the zone twice.
    size_t length = 1;
    switch (ch) {
        case 'g':
            // A run of any length gives a single "A.D.".
            length = RepeatCount(format, pos);
            out += "A.D.";
            break;
        case 'h': {
            length = RepeatCount(format, pos);
            // Midnight and noon both show as 12, and 13 shows as 1.
            const int32_t hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
            AppendDigits(out, hour12, length < 2 ? 1 : 2);
            break;
        }
        case 'H':
        case 'm':
        case 's':
            length = RepeatCount(format, pos);
            AppendDigits(out, ch == 'H' ? f.hour : ch == 'm' ? f.minute : f.second, length < 2 ? 1 : 2);
            break;
        case 'f':
        case 'F': {
            length = RepeatCount(format, pos);
            // Must come before the table lookup, where 7 - 8 would wrap to a huge unsigned index.
            if (length > kMaxFractionDigits) throw FormatException();
            size_t digits = length;
            // Keeps the leading digits by truncating, not rounding: 1239999 ticks under "fff"
            // gives 123.
            int64_t fraction = f.fraction / kPowersOfTen[kMaxFractionDigits - length];
            if (ch == 'F') {
                // Drops trailing zeros but keeps leading ones through the digit count: 500000
                // ticks under "FFF" starts as 50 with 3 digits and ends as 5 with 2, written "05".
                while (digits > 0 && fraction % 10 == 0) {
                    fraction /= 10;
                    --digits;
                }
                if (digits == 0) {
                    // No fraction to show: its decimal point goes as well.
                    if (!out.empty() && out.back() == '.') out.pop_back();
                    break;
                }
            }
            AppendDigits(out, fraction, digits);
            break;
        }
        case 't':
            length = RepeatCount(format, pos);
            if (length == 1)
                out.push_back(f.hour < 12 ? 'A' : 'P');
            else
                out += f.hour < 12 ? "AM" : "PM";
            break;
        case 'd':
            length = RepeatCount(format, pos);
            // One or two letters print the day of the month; three print the short weekday name
            // and longer runs the full one.
            if (length <= 2)
                AppendDigits(out, f.day, length);
            else
                out += length == 3 ? DateTimeText::kAbbreviatedDayNames[f.dayOfWeek]
                                   : DateTimeText::kDayNames[f.dayOfWeek];
            break;
        case 'M':
            length = RepeatCount(format, pos);
            if (length <= 2)
                AppendDigits(out, f.month, length);
            else
                out += length == 3 ? DateTimeText::kAbbreviatedMonthNames[f.month - 1]
                                   : DateTimeText::kMonthNames[f.month - 1];
            break;
        case 'y':
            length = RepeatCount(format, pos);
            // For 2005, "y" gives 5, "yy" 05, "yyy" 2005 and "yyyyy" 02005.
            AppendDigits(out, length <= 2 ? f.year % 100 : f.year, length);
            break;
        case 'z': {
            length = RepeatCount(format, pos);
            // A UTC value is at offset zero; other kinds show the local offset of their own
            // date, daylight saving included.
            const int64_t offset = value.Kind() == DateTimeKind::Utc ? 0 : DateTimeText::LocalOffsetTicks(value);
            AppendOffset(out, offset, length);
            break;
        }
        case 'K':
            // An Unspecified value matches neither branch and writes nothing.
            if (value.Kind() == DateTimeKind::Utc) {
                out.push_back('Z');
            } else if (value.Kind() == DateTimeKind::Local) {
                AppendOffset(out, DateTimeText::LocalOffsetTicks(value), 3);
            }
            break;
        case '\'':
        case '"':
            length = AppendQuoted(out, format, pos);
            break;
        case '%':
            // "%d" is the custom specifier d alone, a one-letter format being a standard form.
            if (pos + 1 >= format.size() || format[pos + 1] == '%') throw FormatException();
            // Passes just one character, so "%dd" is a lone d followed by another lone d. A quote
            // or backslash after '%' finds no text behind it and throws, and the test above for a
            // second '%' keeps the nesting to one level.
            FormatCustom(out, value, f, format.substr(pos + 1, 1));
            length = 2;
            break;
        case '\\':
            if (pos + 1 >= format.size()) throw FormatException();
            out.push_back(format[pos + 1]);
            length = 2;
            break;
        default:
            // ':' and '/' are the invariant separators, themselves; anything else is copied.
            out.push_back(ch);
            break;
    }
    return length;
}

// Every token uses at least one character, so the walk ends.
void FormatCustom(std::string& out, const DateTime& value, const Fields& f, std::string_view format) {
    size_t pos = 0;
    while (pos < format.size()) pos += FormatToken(out, value, f, format, pos);
}

}  // namespace

// An empty result means the letter names no standard form; Format turns that into an exception.
// The patterns only describe layout, so U shares F's and its conversion to UTC is done in Format.
std::string_view DateTimeText::StandardPattern(char letter) {
    switch (letter) {
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
        case 'U':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 'm':
        case 'M':
            return "MMMM dd";
        case 'o':
        case 'O':
            // Seven f's keep every tick, and K records whether the value is UTC, local with its
            // offset, or unspecified.
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'r':
        case 'R':
            // GMT has to be quoted, as a bare M would print the month number.
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'u':
            // The Z is literal text, written whatever the kind.
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'y':
        case 'Y':
            return "yyyy MMMM";
        default:
            return {};
    }
}

std::string DateTimeText::Format(const DateTime& source, std::string_view format) {
    // Works on a copy, which may be replaced by its UTC equivalent below.
    DateTime value = source;
    std::string_view pattern = format;
    if (format.empty()) {
        pattern = StandardPattern('G');
    } else if (format.size() == 1) {
        // A single character is looked up as a standard form, so "d" is a whole date and "%d" just
        // the day.
        pattern = StandardPattern(format[0]);
        if (pattern.empty()) throw FormatException();
        // RFC 1123 and the universal full form are UTC by definition; "u" converts nothing.
        if ((format[0] == 'R' || format[0] == 'r') && value.Kind() == DateTimeKind::Local) {
            // Applies to Local values alone; an Unspecified one is printed with its own clock time
            // under the GMT label.
            value = value.ToUniversalTime();
        } else if (format[0] == 'U') {
            // Unlike R, this also shifts an Unspecified value, which ToUniversalTime takes as
            // local time.
            value = value.ToUniversalTime();
        }
    }
    const int64_t ticks = value.Ticks();
    const DateTime date = value.Date();
    // Read from the converted value, so date, time and weekday all belong to the same zone.
    Fields fields{date.Year(),
                  date.Month(),
                  date.Day(),
                  value.Hour(),
                  value.Minute(),
                  value.Second(),
                  ticks % TimeSpan::TicksPerSecond,
                  static_cast<int32_t>(value.DayOfWeek())};
    std::string out;
    // Just a size hint; month and weekday names may make the text longer, and the string then
    // grows.
    out.reserve(pattern.size() + 16);
    FormatCustom(out, value, fields, pattern);
    return out;
}

std::string DateTime::ToString(std::string_view format) const { return DateTimeText::Format(*this, format); }

}  // namespace Engine
