/*
 * Reads text into a DateTime in three stages. A Cursor walks the text, led either by the fixed ISO
 * 8601 reader or by a format pattern taken token by token, and what it reads is gathered in a
 * Parsed record. Build then fills the missing parts, checks the ranges and makes wall-clock ticks,
 * and Finish turns those into a UTC, local or unspecified value as the zone and styles require.
 * Failures travel back as a Result, which the Parse methods turn into exceptions and the TryParse
 * methods into false. A reading that fails can leave its Cursor and Parsed half changed, so each
 * attempt starts with new ones.
 */
#include "engine/lang/date_time_text.h"

#include "engine/lang/date_time.h"
#include "engine/lang/errors.h"
#include "engine/lang/local_time_zone.h"

namespace Engine {
namespace {

using Result = DateTimeText::Result;

// The seventh decimal of a second is worth one tick, so seven digits read as an integer are
// already a tick count.
constexpr int32_t kMaxFractionDigits = 7;
// Indexed by the number of digits missing from a fraction, 0 to kMaxFractionDigits.
constexpr int64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
constexpr int64_t kMaxOffsetTicks = 14 * TimeSpan::TicksPerHour;

// Range comparison also works for negative char values, which UTF-8 bytes have where char is
// signed; std::isdigit would need a cast first.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Invariant: pos never passes text.size(), because it moves only over characters already seen to
// exist. MatchWord's unsigned subtraction depends on this.
struct Cursor {
    std::string_view text;
    size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    // The '\0' at the end is neither digit, sign nor letter, so loops such as `while
    // (IsDigit(Peek()))` stop there without a check of their own. A NUL inside the text looks the
    // same, which is why Match tests AtEnd itself.
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Match(char c) {
        if (AtEnd() || text[pos] != c) return false;
        ++pos;
        return true;
    }
    // Reads at least `min` and at most `max` digits (max at most 9).
    bool Digits(size_t min, size_t max, int32_t& value) {
        size_t count = 0;
        int32_t v = 0;
        // Greedy up to max. Nine digits give at most 999999999, which fits int32_t; a tenth could
        // overflow.
        while (count < max && IsDigit(Peek())) {
            v = v * 10 + (text[pos++] - '0');
            ++count;
        }
        // On too few digits the cursor goes back to where it was and value keeps its old content.
        if (count < min) {
            pos -= count;
            return false;
        }
        value = v;
        return true;
    }
    // A case-insensitive match of an ASCII word.
    bool MatchWord(std::string_view word) {
        if (text.size() - pos < word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            if (Lower(text[pos + i]) != Lower(word[i])) return false;
        }
        pos += word.size();
        return true;
    }
    // The longest of the names that the text starts with.
    bool MatchName(const char* const* names, int32_t count, int32_t& index) {
        size_t best = 0;
        for (int32_t i = 0; i < count; ++i) {
            const std::string_view name(names[i]);
            // A copy does the probing, so a shorter name that matches first doesn't move the real
            // cursor.
            Cursor probe{text, pos};
            if (name.size() > best && probe.MatchWord(name)) {
                best = name.size();
                index = i;
            }
        }
        // With no match best is 0: the cursor stays and index is left untouched.
        pos += best;
        return best > 0;
    }
};

// What a text gave; -1 for a part it did not give.
struct Parsed {
    int32_t year = -1;
    int32_t month = -1;
    int32_t day = -1;
    int32_t dayOfWeek = -1;
    int32_t hour = -1;
    int32_t minute = -1;
    int32_t second = -1;
    int64_t fraction = -1;  // ticks within the second
    int32_t timeMark = -1;  // 0 AM, 1 PM
    bool hasZone = false;
    bool zoneIsUtc = false;
    // Local time minus UTC in ticks, so positive east of Greenwich; it has meaning only when
    // hasZone is true.
    int64_t offset = 0;
};

// A part given twice must agree with itself.
template <typename T>
bool SetOnce(T& field, T value) {
    // -1 can mark an unset field because parsed values are never negative. A pattern naming the
    // month twice accepts 3 and 3 but refuses 3 and 4.
    if (field != -1 && field != value) return false;
    field = value;
    return true;
}

bool SetZone(Parsed& p, bool utc, int64_t offset) {
    // Zones are compared by offset alone, so "Z" and "+00:00" agree, and once one of them was
    // marked UTC the mark stays.
    if (p.hasZone && p.offset != offset) return false;
    p.hasZone = true;
    p.zoneIsUtc = p.zoneIsUtc || utc;
    p.offset = offset;
    return true;
}

// [+-]h (length 1), [+-]hh (2), [+-]h[h][:]mm (3 or more).
bool ParseOffset(Cursor& c, size_t length, int64_t& offset) {
    const char sign = c.Peek();
    if (sign != '+' && sign != '-') return false;
    ++c.pos;
    int32_t hours = 0;
    int32_t minutes = 0;
    // Only length 2 insists on two hour digits; the other lengths also take one.
    if (!c.Digits(length == 2 ? 2 : 1, 2, hours)) return false;
    if (length >= 3) {
        c.Match(':');
        if (!c.Digits(2, 2, minutes)) return false;
    }
    if (minutes >= 60) return false;
    offset = hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute;
    // Tested before the sign is applied, so the limit holds both ways: 14:00 passes and 14:01
    // fails, for plus and minus alike.
    if (offset > kMaxOffsetTicks) return false;
    if (sign == '-') offset = -offset;
    return true;
}

// Needs pos inside format; the result is then at least 1.
size_t RepeatCount(std::string_view format, size_t pos) {
    size_t end = pos;
    while (end < format.size() && format[end] == format[pos]) ++end;
    return end - pos;
}

int32_t FourDigitYear(int32_t twoDigits) {
    // Two-digit years name 1930 to 2029.
    return twoDigits <= 29 ? 2000 + twoDigits : 1900 + twoDigits;
}

bool ParsePattern(Cursor& c, std::string_view format, Parsed& p);

// Reads the text for one token of the pattern; returns the token's length or 0 on a mismatch.
size_t ParseToken(Cursor& c, std::string_view format, size_t pos, Parsed& p) {
    const char ch = format[pos];
    size_t length = 1;
    int32_t value = 0;
    switch (ch) {
        case 'y':
            length = RepeatCount(format, pos);
            // A single y takes one or two digits; longer runs take exactly as many digits as there
            // are letters. The limit of 9 is the most that Digits can hold.
            if (length > 9 || !c.Digits(length == 1 ? 1 : length, length == 1 ? 2 : length, value)) return 0;
            if (length <= 2) value = FourDigitYear(value);
            return SetOnce(p.year, value) ? length : 0;
        case 'M':
            length = RepeatCount(format, pos);
            if (length <= 2) {
                if (!c.Digits(length, 2, value)) return 0;
            } else {
                const bool full = length > 3;
                if (!c.MatchName(full ? DateTimeText::kMonthNames : DateTimeText::kAbbreviatedMonthNames, 12, value)) {
                    return 0;
                }
                // MatchName gives a zero-based index, while months count from 1.
                ++value;
            }
            return SetOnce(p.month, value) ? length : 0;
        case 'd':
            length = RepeatCount(format, pos);
            if (length <= 2) {
                if (!c.Digits(length, 2, value)) return 0;
                return SetOnce(p.day, value) ? length : 0;
            }
            if (!c.MatchName(length > 3 ? DateTimeText::kDayNames : DateTimeText::kAbbreviatedDayNames, 7, value)) {
                return 0;
            }
            return SetOnce(p.dayOfWeek, value) ? length : 0;
        case 'h':
        case 'H':
        case 'm':
        case 's': {
            length = RepeatCount(format, pos);
            if (!c.Digits(length < 2 ? 1 : 2, 2, value)) return 0;
            // h and H share one field and read alike; the 12-hour limit is applied in Build, and
            // only when an AM or PM mark was read.
            int32_t& field = ch == 'm' ? p.minute : ch == 's' ? p.second : p.hour;
            return SetOnce(field, value) ? length : 0;
        }
        case 'f':
        case 'F': {
            length = RepeatCount(format, pos);
            if (length > kMaxFractionDigits) return 0;
            // f needs every digit; F takes as many as there are, none included.
            size_t digits = 0;
            int64_t fraction = 0;
            while (digits < length && IsDigit(c.Peek())) {
                fraction = fraction * 10 + (c.text[c.pos++] - '0');
                ++digits;
            }
            if (ch == 'f' && digits < length) return 0;
            // Scales to ticks: "25" under FFF gives 25 * 10^5 = 2500000 ticks, a quarter of a
            // second. F with no digits stores 0.
            fraction *= kPowersOfTen[kMaxFractionDigits - digits];
            return SetOnce(p.fraction, fraction) ? length : 0;
        }
        case 't': {
            length = RepeatCount(format, pos);
            int32_t mark = -1;
            // One t reads just the letter A or P; two or more need the whole word, in either case.
            if (length == 1) {
                const char letter = Lower(c.Peek());
                if (letter == 'a' || letter == 'p') {
                    ++c.pos;
                    mark = letter == 'a' ? 0 : 1;
                }
            } else if (c.MatchWord("AM")) {
                mark = 0;
            } else if (c.MatchWord("PM")) {
                mark = 1;
            }
            return mark >= 0 && SetOnce(p.timeMark, mark) ? length : 0;
        }
        case 'z': {
            length = RepeatCount(format, pos);
            int64_t offset = 0;
            return ParseOffset(c, length, offset) && SetZone(p, false, offset) ? length : 0;
        }
        case 'K': {
            // Optional: "Z", an offset, or nothing.
            int64_t offset = 0;
            if (c.Match('Z')) return SetZone(p, true, 0) ? 1 : 0;
            // Length 3 makes the minutes compulsory, so "+05" alone is refused here although the
            // ISO reader takes it.
            if (c.Peek() == '+' || c.Peek() == '-')
                return ParseOffset(c, 3, offset) && SetZone(p, false, offset) ? 1 : 0;
            return 1;
        }
        case '\'':
        case '"': {
            std::string literal;
            size_t i = pos + 1;
            while (i < format.size() && format[i] != ch) {
                // A backslash makes the next character literal, even the closing quote. One at the
                // very end of the format leaves the quote unclosed, which the size check below
                // refuses.
                if (format[i] == '\\' && ++i == format.size()) break;
                literal.push_back(format[i++]);
            }
            if (i >= format.size()) return 0;
            for (const char l : literal) {
                if (!c.Match(l)) return 0;
            }
            // RFC 1123 text names its zone so.
            if (literal == "GMT" && !SetZone(p, true, 0)) return 0;
            // Counts both quotes: 'GMT' spans 5 pattern characters for 3 of text.
            return i - pos + 1;
        }
        case '%':
            if (pos + 1 >= format.size() || format[pos + 1] == '%') return 0;
            // Passing a single character makes "%dd" two separate d tokens. ParseExact takes a
            // one-letter format as a standard one, so "%d" is how to ask for the custom d by
            // itself. Refusing "%%" keeps the recursion one level deep.
            return ParsePattern(c, format.substr(pos + 1, 1), p) ? 2 : 0;
        case '\\':
            if (pos + 1 >= format.size()) return 0;
            return c.Match(format[pos + 1]) ? 2 : 0;
        case '.':
            if (c.Match('.')) return 1;
            // A fraction of F digits may be missing altogether, its point with it.
            if (pos + 1 < format.size() && format[pos + 1] == 'F') return 1 + RepeatCount(format, pos + 1);
            return 0;
        default:
            return c.Match(ch) ? 1 : 0;
    }
}

// Success says only that the pattern was used up. Text may remain, so callers must also check
// AtEnd.
bool ParsePattern(Cursor& c, std::string_view format, Parsed& p) {
    size_t pos = 0;
    while (pos < format.size()) {
        const size_t length = ParseToken(c, format, pos, p);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

// ISO 8601: yyyy-M-d, optionally followed by "T" or a space and H:mm[:ss[.f...]],
// optionally followed by "Z" or an offset [+-]hh[[:]mm].
bool ParseIso(Cursor& c, Parsed& p) {
    // Digits writes straight into the fields without SetOnce, so p must be newly made.
    if (!c.Digits(4, 4, p.year) || !c.Match('-') || !c.Digits(1, 2, p.month) || !c.Match('-') ||
        !c.Digits(1, 2, p.day)) {
        return false;
    }
    if (c.AtEnd()) return true;
    if (!c.Match('T') && !c.Match('t') && !c.Match(' ')) return false;
    // Once a separator follows the date, hours and minutes are both required.
    if (!c.Digits(1, 2, p.hour) || !c.Match(':') || !c.Digits(2, 2, p.minute)) return false;
    if (c.Match(':')) {
        if (!c.Digits(2, 2, p.second)) return false;
        if (c.Match('.') || c.Match(',')) {
            size_t digits = 0;
            int64_t fraction = 0;
            bool roundUp = false;
            while (IsDigit(c.Peek())) {
                const int32_t digit = c.text[c.pos++] - '0';
                // Seven digits are kept and the eighth only rounds; later ones are read and
                // ignored. ".12345678" gives 1234567, then 1234568 ticks.
                if (digits < kMaxFractionDigits)
                    fraction = fraction * 10 + digit;
                else if (digits == kMaxFractionDigits)
                    roundUp = digit >= 5;
                ++digits;
            }
            if (digits == 0) return false;
            // The guard matters because digits is unsigned and unbounded here: with more than
            // seven, the index would wrap far outside the table.
            if (digits < kMaxFractionDigits) fraction *= kPowersOfTen[kMaxFractionDigits - digits];
            // A carry into the next second is fine: the fraction is only ever added as ticks.
            p.fraction = fraction + (roundUp ? 1 : 0);
        }
    }
    if (c.Match('Z') || c.Match('z')) {
        SetZone(p, true, 0);
    } else if (c.Peek() == '+' || c.Peek() == '-') {
        const bool negative = c.Peek() == '-';
        ++c.pos;
        int32_t hours = 0;
        int32_t minutes = 0;
        if (!c.Digits(2, 2, hours)) return false;
        if (c.Match(':')) {
            if (!c.Digits(2, 2, minutes)) return false;
        } else if (IsDigit(c.Peek()) && !c.Digits(2, 2, minutes)) {
            return false;
        }
        const int64_t offset = hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute;
        if (minutes >= 60 || offset > kMaxOffsetTicks) return false;
        SetZone(p, false, negative ? -offset : offset);
    }
    return c.AtEnd();
}

// Fills the parts the text left out (today for a missing date, January 1 for a year
// alone, midnight), checks them and applies the zone.
Result Build(const Parsed& p, DateTimeStyles styles, DateTime& result) {
    int32_t year = p.year;
    int32_t month = p.month;
    int32_t day = p.day;
    if (year == -1 || month == -1 || day == -1) {
        const DateTime today = DateTime::Today();
        if (month == -1 && day == -1) {
            if (year == -1) {
                year = today.Year();
                month = today.Month();
                day = today.Day();
            } else {
                month = 1;
                day = 1;
            }
        } else {
            // A month without a day starts on the 1st, and "MMMM d" falls in the current year.
            if (year == -1) year = today.Year();
            if (month == -1) month = 1;
            if (day == -1) day = 1;
        }
    }
    int32_t hour = p.hour == -1 ? 0 : p.hour;
    const int32_t minute = p.minute == -1 ? 0 : p.minute;
    const int32_t second = p.second == -1 ? 0 : p.second;
    if (p.timeMark != -1) {
        if (hour > 12) return Result::Format;
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        if (p.timeMark == 0 && hour == 12) hour = 0;
        if (p.timeMark == 1 && hour < 12) hour += 12;
    }
    // The order counts: DaysInMonth is reached only with a valid year and month. Impossible parts
    // are a Format failure; Range is kept for instants beyond the tick limits.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59) {
        return Result::Format;
    }
    const DateTime parsed(year, month, day, hour, minute, second);
    // Relies on the day name tables having the same order as the DayOfWeek values.
    if (p.dayOfWeek != -1 && static_cast<int32_t>(parsed.DayOfWeek()) != p.dayOfWeek) return Result::Format;
    const int64_t ticks = parsed.Ticks() + (p.fraction == -1 ? 0 : p.fraction);
    // A fraction rounded up to a full second can carry the last second of 9999 past the maximum.
    if (ticks > DateTime::MaxTicks) return Result::Range;
    return DateTimeText::Finish(ticks, p.hasZone, p.zoneIsUtc, p.offset, styles, result);
}

// The other texts the general reading takes, after ISO 8601: the invariant "G", "g" and
// "d" forms (with 12-hour variants), the long forms and RFC 1123.
constexpr std::string_view kGeneralPatterns[] = {
    "M/d/yyyy",
    "M/d/yyyy H:mm",
    "M/d/yyyy H:mm:ss.FFFFFFF",
    "M/d/yyyy h:mm tt",
    "M/d/yyyy h:mm:ss tt",
    "dddd, d MMMM yyyy",
    "dddd, d MMMM yyyy H:mm",
    "dddd, d MMMM yyyy H:mm:ss.FFFFFFF",
    "ddd, d MMM yyyy H:mm:ss 'GMT'",
    "MMMM d",
    "yyyy MMMM",
};

}  // namespace

// Assigns result only when returning Ok, which the Try methods rely on.
Result DateTimeText::Finish(int64_t ticks, bool hasZone, bool zoneIsUtc, int64_t offsetTicks, DateTimeStyles styles,
                            DateTime& result) {
    // A zone in the text outranks this style, and this style outranks AssumeLocal when both are
    // set.
    if (!hasZone && HasStyle(styles, DateTimeStyles::AssumeUniversal)) {
        hasZone = true;
        zoneIsUtc = true;
        offsetTicks = 0;
    }
    if (hasZone) {
        // 12:00 at +02:00 is 10:00 UTC.
        const int64_t utc = ticks - offsetTicks;
        if (utc < DateTime::MinTicks || utc > DateTime::MaxTicks) return Result::Range;
        // RoundtripKind keeps UTC only for zones marked as UTC; a numeric "+00:00" is not, and
        // goes on to become local time.
        if (HasStyle(styles, DateTimeStyles::AdjustToUniversal) ||
            (zoneIsUtc && HasStyle(styles, DateTimeStyles::RoundtripKind))) {
            result = Make(utc, DateTimeKind::Utc, false);
            return Result::Ok;
        }
        bool first = false;
        const int64_t local = utc + LocalTimeZone::OffsetFromUtc(utc, &first);
        // The shift to local time can leave the range even though the UTC instant was inside it.
        if (local < DateTime::MinTicks || local > DateTime::MaxTicks) return Result::Range;
        result = Make(local, DateTimeKind::Local, first);
        return Result::Ok;
    }
    if (HasStyle(styles, DateTimeStyles::AssumeLocal)) {
        const DateTime local = Make(ticks, DateTimeKind::Local, false);
        if (!HasStyle(styles, DateTimeStyles::AdjustToUniversal)) {
            result = local;
            return Result::Ok;
        }
        // The offset is looked up from a DateTime, hence the local value built first.
        const int64_t utc = ticks - LocalOffsetTicks(local);
        if (utc < DateTime::MinTicks || utc > DateTime::MaxTicks) return Result::Range;
        result = Make(utc, DateTimeKind::Utc, false);
        return Result::Ok;
    }
    // With neither a zone nor an assuming style, AdjustToUniversal has nothing to convert from and
    // changes nothing.
    result = Make(ticks, DateTimeKind::Unspecified, false);
    return Result::Ok;
}

Result DateTimeText::ParseGeneral(std::string_view text, DateTimeStyles styles, DateTime& result) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    text = text.substr(begin, end - begin);

    Parsed iso;
    Cursor cursor{text};
    // Text shaped like ISO is settled here: "2024-13-01" fails in Build, and the patterns below
    // are not tried.
    if (ParseIso(cursor, iso)) return Build(iso, styles, result);
    for (const std::string_view pattern : kGeneralPatterns) {
        Parsed p;
        Cursor c{text};
        // AtEnd stops "M/d/yyyy" from claiming text that goes on with a time, leaving it to a
        // later pattern.
        if (ParsePattern(c, pattern, p) && c.AtEnd()) return Build(p, styles, result);
    }
    return Result::Format;
}

// Unlike ParseGeneral this doesn't trim, so surrounding spaces must be matched by the format.
Result DateTimeText::ParseExact(std::string_view text, std::string_view format, DateTimeStyles styles,
                                DateTime& result) {
    Parsed p;
    std::string_view pattern = format;
    if (format.size() == 1) {
        pattern = StandardPattern(format[0]);
        const char letter = format[0];
        // These forms are UTC by definition.
        if (letter == 'R' || letter == 'r' || letter == 'u' || letter == 'U') SetZone(p, true, 0);
    }
    // Covers an empty format and an unknown standard letter. An empty pattern would otherwise
    // match empty text and yield today's date.
    if (pattern.empty()) return Result::Format;
    Cursor c{text};
    if (!ParsePattern(c, pattern, p) || !c.AtEnd()) return Result::Format;
    return Build(p, styles, result);
}

namespace {

// Call it only with a failed Result; whatever isn't Range gets the general message.
[[noreturn]] void Throw(Result result) {
    if (result == Result::Range) throw FormatException("The DateTime represented by the string is out of range.");
    throw FormatException("String was not recognized as a valid DateTime.");
}

}  // namespace

DateTime DateTime::Parse(std::string_view text, DateTimeStyles styles) {
    DateTime result;
    const Result r = DateTimeText::ParseGeneral(text, styles, result);
    if (r != Result::Ok) Throw(r);
    return result;
}

bool DateTime::TryParse(std::string_view text, DateTime& result, DateTimeStyles styles) {
    // Set beforehand, so a failed parse leaves MinValue in result.
    result = MinValue;
    return DateTimeText::ParseGeneral(text, styles, result) == Result::Ok;
}

DateTime DateTime::ParseExact(std::string_view text, std::string_view format, DateTimeStyles styles) {
    DateTime result;
    const Result r = DateTimeText::ParseExact(text, format, styles, result);
    if (r != Result::Ok) Throw(r);
    return result;
}

bool DateTime::TryParseExact(std::string_view text, std::string_view format, DateTime& result, DateTimeStyles styles) {
    result = MinValue;
    return DateTimeText::ParseExact(text, format, styles, result) == Result::Ok;
}

}  // namespace Engine
