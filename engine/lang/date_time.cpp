/*
 * Does DateTime's calendar and clock arithmetic on one tick count. The part constructors go
 * through DateToTicks and TimeToTicks, and GetDateParts turns ticks back into year, month, day and
 * day of year. The double Add forms round to milliseconds and end in AddTicks, while AddMonths
 * works on the calendar parts. The private three-argument constructor checks nothing, so code that
 * uses it must first prove, test or clamp the range. Conversions between UTC and local time take
 * their offset from LocalTimeZone and carry the flag that tells a repeated local hour's two passes
 * apart.
 */
#include "engine/lang/date_time.h"

#include <cmath>

#include "engine/lang/clock.h"
#include "engine/lang/errors.h"
#include "engine/lang/hash.h"
#include "engine/lang/local_time_zone.h"

namespace Engine {
namespace {

constexpr int32_t kDaysPerYear = 365;
// One leap day per four years gives 1461 days. A century is 25 of those less one skipped leap day,
// 36524, and four centuries get one back, 146097.
constexpr int32_t kDaysPer4Years = kDaysPerYear * 4 + 1;
constexpr int32_t kDaysPer100Years = kDaysPer4Years * 25 - 1;
constexpr int32_t kDaysPer400Years = kDaysPer100Years * 4 + 1;
// Whole milliseconds from 0001-01-01 to 10000-01-01: the bound of the double Add forms.
constexpr int64_t kMaxMilliseconds = (DateTime::MaxTicks + 1) / TimeSpan::TicksPerMillisecond;

// Entry m - 1 holds the days before month m and entry m the days through its end, so a month's
// length is the difference: March is 90 - 59 = 31. The 13th entry lets December work the same way.
constexpr int32_t kDaysToMonth365[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int32_t kDaysToMonth366[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr const char* kUnrepresentableResult = "The added or subtracted value results in an un-representable DateTime.";

// Does no range check of its own. 1900 is not a leap year, 2000 is.
bool LeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int64_t DateToTicks(int32_t year, int32_t month, int32_t day) {
    // The month has to pass before it indexes the table below.
    if (year >= 1 && year <= 9999 && month >= 1 && month <= 12) {
        const int32_t* days = LeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
        if (day >= 1 && day <= days[month] - days[month - 1]) {
            const int64_t y = year - 1;
            // Leap days of the completed years, then the days before this month, then the day
            // counted from zero. For 2000-03-01: 1999 * 365 + 499 - 19 + 4 = 730119, plus 60 for
            // January and February, gives day 730179.
            const int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
            return n * TimeSpan::TicksPerDay;
        }
    }
    throw ArgumentOutOfRangeException("Year, Month, and Day parameters describe an un-representable DateTime.");
}

int64_t TimeToTicks(int32_t hour, int32_t minute, int32_t second) {
    // Hour 24 and a leap second's 60 are refused, so the result stays below one day.
    if (hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60) {
        return (int64_t{hour} * 3600 + int64_t{minute} * 60 + second) * TimeSpan::TicksPerSecond;
    }
    throw ArgumentOutOfRangeException("Hour, Minute, and Second parameters describe an un-representable DateTime.");
}

// A cast can put any integer in the enum, so the three named values are tested one by one.
void CheckKind(DateTimeKind kind) {
    if (kind != DateTimeKind::Unspecified && kind != DateTimeKind::Utc && kind != DateTimeKind::Local) {
        throw ArgumentException("Invalid DateTimeKind value.");
    }
}

// Saturates where a clock reading or a zone shift may pass the ends of the range; the Add forms
// throw instead.
int64_t Clamp(int64_t ticks) {
    return ticks < DateTime::MinTicks ? DateTime::MinTicks : ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks;
}

struct DateParts {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t dayOfYear;
};

// Splits a day count into the 400-, 100-, 4- and 1-year cycles of the calendar.
DateParts GetDateParts(int64_t ticks) {
    // At most 3652058, so the day number fits 32 bits.
    int32_t n = static_cast<int32_t>(ticks / TimeSpan::TicksPerDay);
    const int32_t y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    // On 0400-12-31 n is 146096, which divides to 4 whole centuries although the cycle has only
    // years 0 to 3 of them. Holding it at 3 leaves 36524 days, then y4 = 24 and y1 = 4, held at 3
    // as well, and the result is day 366 of year 400.
    int32_t y100 = n / kDaysPer100Years;
    if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
    n -= y100 * kDaysPer100Years;
    const int32_t y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int32_t y1 = n / kDaysPerYear;
    if (y1 == 4) y1 = 3;  // the last day of a leap year
    n -= y1 * kDaysPerYear;
    DateParts parts{};
    parts.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    parts.dayOfYear = n + 1;
    // The fourth year of a 4-year cycle is leap unless it closes a century (y4 == 24), and then
    // only the fourth century counts: 1900 has y100 = 2 and is common, 2000 has y100 = 3 and is
    // leap.
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int32_t* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    // For March 1 of a common year n is 59, the guess is 2, and since 59 >= days[2] the loop moves
    // on to 3. The last table entry is above any n, so the loop stops by 12.
    int32_t m = (n >> 5) + 1;  // every month is shorter than 32 days: a first guess never too high
    while (n >= days[m]) ++m;
    parts.month = m;
    parts.day = n - days[m - 1] + 1;
    return parts;
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    if (ticks < MinTicks || ticks > MaxTicks) {
        throw ArgumentOutOfRangeException("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    }
    CheckKind(kind);
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day)), kind_(kind) {
    CheckKind(kind);
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second)), kind_(kind) {
    CheckKind(kind);
}

// The millisecond is tested first, so its error is the one reported when the date is wrong too.
DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   int32_t millisecond, DateTimeKind kind)
    : kind_(kind) {
    if (millisecond < 0 || millisecond >= 1000) {
        throw ArgumentOutOfRangeException("Valid values are between 0 and 999, inclusive.");
    }
    ticks_ = DateToTicks(year, month, day) + TimeToTicks(hour, minute, second) +
             int64_t{millisecond} * TimeSpan::TicksPerMillisecond;
    CheckKind(kind);
}

// An installed source may return any number, hence the clamp before the unchecked constructor.
DateTime DateTime::UtcNow() { return DateTime(Clamp(Clock::UtcNowTicks()), DateTimeKind::Utc, false); }

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

// The time is cut off after the conversion, so this is the local day, not the UTC one.
DateTime DateTime::Today() { return Now().Date(); }

int32_t DateTime::DaysInMonth(int32_t year, int32_t month) {
    if (month < 1 || month > 12) throw ArgumentOutOfRangeException("Month must be between one and twelve.");
    if (year < 1 || year > 9999) throw ArgumentOutOfRangeException("Year must be between 1 and 9999.");
    const int32_t* days = LeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

bool DateTime::IsLeapYear(int32_t year) {
    if (year < 1 || year > 9999) throw ArgumentOutOfRangeException("Year must be between 1 and 9999.");
    return LeapYear(year);
}

// Relabels the same ticks without converting them, and drops the repeated-hour mark even when the
// kind stays Local.
DateTime DateTime::SpecifyKind(const DateTime& value, DateTimeKind kind) {
    CheckKind(kind);
    return DateTime(value.ticks_, kind, false);
}

int32_t DateTime::Year() const { return GetDateParts(ticks_).year; }
int32_t DateTime::Month() const { return GetDateParts(ticks_).month; }
int32_t DateTime::Day() const { return GetDateParts(ticks_).day; }
int32_t DateTime::DayOfYear() const { return GetDateParts(ticks_).dayOfYear; }

// Day 0 gives (0 + 1) % 7 = 1, Monday; 2000-01-01 is day 730119 and gives 6, Saturday.
Engine::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<Engine::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_, firstOfRepeated_); }

DateTime DateTime::AddTicks(int64_t value) const {
    // The limits are moved instead of the sum being tested, because ticks_ + value could overflow
    // 64 bits.
    if (value > MaxTicks - ticks_ || value < MinTicks - ticks_) {
        throw ArgumentOutOfRangeException(kUnrepresentableResult);
    }
    return DateTime(ticks_ + value, kind_, firstOfRepeated_);
}

namespace {

// The double Add forms: rounded to whole milliseconds, half away from zero, with the
// range tested on the double so NaN and huge values never reach a conversion.
int64_t RoundedMilliseconds(double value, double millisecondsPerUnit) {
    // The cast below truncates toward zero, so the half added here does the rounding: 2.5 becomes
    // 3.0 and then 3, -2.5 becomes -3.
    const double milliseconds = value * millisecondsPerUnit + (value >= 0 ? 0.5 : -0.5);
    // Comparisons with NaN are false, so the negated form throws for it where a plain out-of-range
    // test would let it through.
    if (!(milliseconds > -static_cast<double>(kMaxMilliseconds) &&
          milliseconds < static_cast<double>(kMaxMilliseconds))) {
        throw ArgumentOutOfRangeException("Value to add was out of range.");
    }
    return static_cast<int64_t>(milliseconds);
}

}  // namespace

DateTime DateTime::AddMilliseconds(double value) const {
    // The bound on the milliseconds keeps this product inside 64 bits; AddTicks then tests the
    // resulting date.
    return AddTicks(RoundedMilliseconds(value, 1.0) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddSeconds(double value) const {
    return AddTicks(RoundedMilliseconds(value, 1000.0) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddMinutes(double value) const {
    return AddTicks(RoundedMilliseconds(value, 60000.0) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddHours(double value) const {
    return AddTicks(RoundedMilliseconds(value, 3600000.0) * TimeSpan::TicksPerMillisecond);
}
// A day is a fixed 24 hours here, with no regard to daylight saving: 0.25 adds 21600000 ms, six
// hours.
DateTime DateTime::AddDays(double value) const {
    return AddTicks(RoundedMilliseconds(value, 86400000.0) * TimeSpan::TicksPerMillisecond);
}

DateTime DateTime::AddMonths(int32_t months) const {
    if (months < -120000 || months > 120000)
        throw ArgumentOutOfRangeException("Months value must be between +/-120000.");
    const DateParts parts = GetDateParts(ticks_);
    // Months counted from January of the current year. November plus 3 gives 13, so February of
    // the next year.
    const int32_t i = parts.month - 1 + months;
    int32_t year = 0;
    int32_t month = 0;
    if (i >= 0) {
        month = i % 12 + 1;
        year = parts.year + i / 12;
    } else {
        // Division truncates toward zero, so negative counts need shifting. January minus 1 gives
        // i = -1: month 12, year -12 / 12 = -1. January minus 13 gives month 12 and year -2.
        month = 12 + (i + 1) % 12;
        year = parts.year + (i - 11) / 12;
    }
    // Comes before DaysInMonth, which would throw with a different message.
    if (year < 1 || year > 9999) throw ArgumentOutOfRangeException(kUnrepresentableResult);
    const int32_t days = DaysInMonth(year, month);
    const int32_t day = parts.day > days ? days : parts.day;
    return DateTime(DateToTicks(year, month, day) + ticks_ % TimeSpan::TicksPerDay, kind_, firstOfRepeated_);
}

DateTime DateTime::AddYears(int32_t years) const {
    if (years < -10000 || years > 10000) throw ArgumentOutOfRangeException("Years value must be between +/-10000.");
    // The limit of 10000 years is exactly AddMonths' 120000 months. February 29 lands on February
    // 28 in a common year.
    return AddMonths(years * 12);
}

DateTime DateTime::Subtract(const TimeSpan& value) const {
    const int64_t ticks = value.Ticks();
    // Tests the count as it is: negating it for AddTicks would overflow for the lowest 64-bit
    // value.
    if (ticks < ticks_ - MaxTicks || ticks > ticks_ - MinTicks) {
        throw ArgumentOutOfRangeException(kUnrepresentableResult);
    }
    return DateTime(ticks_ - ticks, kind_, firstOfRepeated_);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    bool first = false;
    const int64_t offset = LocalTimeZone::OffsetFromUtc(ticks_, &first);
    // Both terms are within a few days of the range, far from 64-bit overflow.
    return DateTime(Clamp(ticks_ + offset), DateTimeKind::Local, first);
}

// When clocks go back from +2 to +1 hours, a local 02:30 can mean 00:30 or 01:30 UTC, and the
// stored flag selects which. A value clamped at the edge of the range may not convert back to
// where it began.
DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(Clamp(ticks_ - LocalOffsetTicks()), DateTimeKind::Utc, false);
}

// Reads the ticks as local time without looking at the kind, so callers handle Utc values before
// asking.
int64_t DateTime::LocalOffsetTicks() const { return LocalTimeZone::OffsetFromLocal(ticks_, firstOfRepeated_); }

// Kind is left out, as in operator==, so equal values hash alike.
int32_t DateTime::GetHashCode() const { return Hashing::Int64(ticks_); }

}  // namespace Engine
