#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/lang/time_span.h"

namespace Engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// How text without a zone is read and how a zone in the text is applied. Flags; the
// values are the managed runtime's.
enum class DateTimeStyles : int32_t {
    None = 0,
    // Leave the result in UTC (kind Utc) instead of converting it to local time.
    AdjustToUniversal = 16,
    // Text without a zone is local time / UTC.
    AssumeLocal = 32,
    AssumeUniversal = 64,
    // "Z" gives a Utc value, an offset a Local one, no zone an Unspecified one.
    RoundtripKind = 128,
};
constexpr DateTimeStyles operator|(DateTimeStyles a, DateTimeStyles b) {
    return static_cast<DateTimeStyles>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasStyle(DateTimeStyles styles, DateTimeStyles flag) {
    return (static_cast<int32_t>(styles) & static_cast<int32_t>(flag)) != 0;
}

// A date and time of the proleptic Gregorian calendar, years 1 to 9999, as 100-ns ticks
// since 0001-01-01 00:00:00 with a kind. Equality, ordering and hashing look at the
// ticks only, whatever the kinds (as the managed runtime does): compare instants only
// after converting both to one kind. A Local value made from a UTC instant remembers
// whether it is the first of a repeated local hour, so converting it back gives the
// same instant.
class DateTime {
public:
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3652059LL * TimeSpan::TicksPerDay - 1;

    static const DateTime MinValue;
    static const DateTime MaxValue;

    constexpr DateTime() = default;
    // ArgumentOutOfRangeException outside MinTicks..MaxTicks; ArgumentException for a
    // kind that is none of the three.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // ArgumentOutOfRangeException for a part out of its range (a day past the month's end included).
    DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
             int32_t millisecond, DateTimeKind kind = DateTimeKind::Unspecified);

    // The wall clock through Engine::Clock; Now and Today are in local time.
    static DateTime UtcNow();
    static DateTime Now();
    static DateTime Today();

    static int32_t DaysInMonth(int32_t year, int32_t month);
    static bool IsLeapYear(int32_t year);
    static DateTime SpecifyKind(const DateTime& value, DateTimeKind kind);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int32_t Year() const;
    int32_t Month() const;
    int32_t Day() const;
    int32_t Hour() const { return static_cast<int32_t>((ticks_ / TimeSpan::TicksPerHour) % 24); }
    int32_t Minute() const { return static_cast<int32_t>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
    int32_t Second() const { return static_cast<int32_t>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
    int32_t Millisecond() const { return static_cast<int32_t>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }
    Engine::DayOfWeek DayOfWeek() const;
    int32_t DayOfYear() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    // Each keeps the kind. ArgumentOutOfRangeException when the result leaves the range;
    // the double forms round to the whole millisecond, half away from zero.
    DateTime Add(const TimeSpan& value) const { return AddTicks(value.Ticks()); }
    DateTime AddTicks(int64_t value) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    // The day is cut to the end of a shorter month (Jan 31 + 1 month = Feb 28 or 29).
    DateTime AddMonths(int32_t months) const;
    DateTime AddYears(int32_t years) const;
    DateTime Subtract(const TimeSpan& value) const;
    // The difference of the tick counts, whatever the kinds.
    TimeSpan Subtract(const DateTime& other) const { return TimeSpan(ticks_ - other.ticks_); }

    DateTime operator+(const TimeSpan& value) const { return Add(value); }
    DateTime operator-(const TimeSpan& value) const { return Subtract(value); }
    TimeSpan operator-(const DateTime& other) const { return Subtract(other); }
    DateTime& operator+=(const TimeSpan& value) { return *this = Add(value); }
    DateTime& operator-=(const TimeSpan& value) { return *this = Subtract(value); }

    // Local stays as it is; Utc and Unspecified are taken as UTC. Clamped to the range.
    DateTime ToLocalTime() const;
    // Utc stays as it is; Local and Unspecified are taken as local. Clamped to the range.
    DateTime ToUniversalTime() const;

    constexpr bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    constexpr std::strong_ordering operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }
    bool Equals(const DateTime& other) const { return ticks_ == other.ticks_; }
    int32_t CompareTo(const DateTime& other) const {
        return ticks_ < other.ticks_ ? -1 : ticks_ > other.ticks_ ? 1 : 0;
    }
    static int32_t Compare(const DateTime& a, const DateTime& b) { return a.CompareTo(b); }
    // Low XOR high 32 bits of the ticks.
    int32_t GetHashCode() const;

    // Invariant-culture text. Standard forms (one letter): "d" MM/dd/yyyy, "D" dddd, dd
    // MMMM yyyy, "f" D + HH:mm, "F" D + HH:mm:ss, "g" d + HH:mm, "G" (the default) d +
    // HH:mm:ss, "M"/"m" MMMM dd, "O"/"o" yyyy-MM-ddTHH:mm:ss.fffffffK, "R"/"r" RFC 1123
    // in UTC, "s" sortable, "t" HH:mm, "T" HH:mm:ss, "u" universal sortable (no
    // conversion), "U" F in UTC, "Y"/"y" yyyy MMMM. Longer formats are custom patterns:
    // y.., M.., d.., h, hh, H, HH, m, mm, s, ss, f.., F.., t, tt, K, z, zz, zzz, g, ':',
    // '/', quoted literals, '\' escapes and '%'; other characters are copied.
    // FormatException for an unknown standard letter or a malformed pattern.
    std::string ToString(std::string_view format = {}) const;

    // The invariant culture's general reading: ISO 8601 dates and date-times (date alone,
    // time after "T" or a space, optional fraction, optional "Z" or offset), the "G"/"d"
    // forms ToString prints and RFC 1123. A zone in the text makes a Local value of the
    // same instant unless the styles say otherwise; no zone gives Unspecified.
    // FormatException on other text.
    static DateTime Parse(std::string_view text, DateTimeStyles styles = DateTimeStyles::None);
    static bool TryParse(std::string_view text, DateTime& result, DateTimeStyles styles = DateTimeStyles::None);
    // Text that matches the format exactly (a standard letter or a custom pattern, as
    // ToString takes them). A time without a date is on today's local date.
    static DateTime ParseExact(std::string_view text, std::string_view format,
                               DateTimeStyles styles = DateTimeStyles::None);
    static bool TryParseExact(std::string_view text, std::string_view format, DateTime& result,
                              DateTimeStyles styles = DateTimeStyles::None);

private:
    constexpr DateTime(int64_t ticks, DateTimeKind kind, bool firstOfRepeated)
        : ticks_(ticks), kind_(kind), firstOfRepeated_(firstOfRepeated) {}
    // The offset from UTC the value has when read as local time.
    int64_t LocalOffsetTicks() const;

    friend class DateTimeText;

    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
    // Local values only: the first of a repeated local hour.
    bool firstOfRepeated_ = false;
};

inline constexpr DateTime DateTime::MinValue{0, DateTimeKind::Unspecified, false};
inline constexpr DateTime DateTime::MaxValue{DateTime::MaxTicks, DateTimeKind::Unspecified, false};

}  // namespace Engine
