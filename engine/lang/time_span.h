#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// A signed duration in 100-nanosecond ticks, with the managed runtime's rules: the
// double factories round to the whole millisecond, components truncate toward zero
// (a negative span has negative components), arithmetic that leaves the 64-bit
// range raises OverflowException.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    static const TimeSpan Zero;
    static const TimeSpan MaxValue;
    static const TimeSpan MinValue;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    // ArgumentOutOfRangeException when the total leaves the representable range.
    TimeSpan(int32_t hours, int32_t minutes, int32_t seconds);
    TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds = 0);

    // Rounded to the nearest millisecond, half away from zero. ArgumentException for
    // NaN, OverflowException beyond the range.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);
    static constexpr TimeSpan FromTicks(int64_t value) { return TimeSpan(value); }

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr int32_t Days() const { return static_cast<int32_t>(ticks_ / TicksPerDay); }
    constexpr int32_t Hours() const { return static_cast<int32_t>((ticks_ / TicksPerHour) % 24); }
    constexpr int32_t Minutes() const { return static_cast<int32_t>((ticks_ / TicksPerMinute) % 60); }
    constexpr int32_t Seconds() const { return static_cast<int32_t>((ticks_ / TicksPerSecond) % 60); }
    constexpr int32_t Milliseconds() const { return static_cast<int32_t>((ticks_ / TicksPerMillisecond) % 1000); }

    double TotalDays() const;
    double TotalHours() const;
    double TotalMinutes() const;
    double TotalSeconds() const;
    // Clamped to the whole-millisecond range of the type.
    double TotalMilliseconds() const;

    // OverflowException on leaving the range.
    TimeSpan Add(const TimeSpan& other) const;
    TimeSpan Subtract(const TimeSpan& other) const;
    // OverflowException for MinValue, whose magnitude has no positive twin.
    TimeSpan Duration() const;
    TimeSpan Negate() const;

    TimeSpan operator+(const TimeSpan& other) const { return Add(other); }
    TimeSpan operator-(const TimeSpan& other) const { return Subtract(other); }
    TimeSpan operator-() const { return Negate(); }
    TimeSpan operator+() const { return *this; }
    TimeSpan& operator+=(const TimeSpan& other) { return *this = Add(other); }
    TimeSpan& operator-=(const TimeSpan& other) { return *this = Subtract(other); }

    constexpr bool operator==(const TimeSpan&) const = default;
    constexpr std::strong_ordering operator<=>(const TimeSpan&) const = default;
    bool Equals(const TimeSpan& other) const { return ticks_ == other.ticks_; }
    int32_t CompareTo(const TimeSpan& other) const {
        return ticks_ < other.ticks_ ? -1 : ticks_ > other.ticks_ ? 1 : 0;
    }
    static int32_t Compare(const TimeSpan& a, const TimeSpan& b) { return a.CompareTo(b); }
    // Low XOR high 32 bits of the ticks.
    int32_t GetHashCode() const;

    // Empty, "c", "t", "T": [-][d.]hh:mm:ss[.fffffff]; "g": [-][d:]h:mm:ss[.FFFFFFF];
    // "G": [-]d:hh:mm:ss.fffffff; otherwise a custom pattern of d..dddddddd, h, hh, m,
    // mm, s, ss, f..fffffff, F..FFFFFFF, quoted or '\'-escaped literals and '%'.
    // Custom patterns print magnitudes: a sign must be a literal of the pattern.
    // FormatException for anything else.
    std::string ToString(std::string_view format = {}) const;

    // Reads [ws][-]{d | [d.]h:m[:s[.f]] | d:h:m:s[.f]}[ws], the forms ToString prints
    // with "c", "g" and "G". FormatException on malformed text, OverflowException on a
    // component out of its range (hours 0-23, minutes and seconds 0-59, 7 fraction digits).
    static TimeSpan Parse(std::string_view text);
    static bool TryParse(std::string_view text, TimeSpan& result);

private:
    int64_t ticks_ = 0;
};

inline constexpr TimeSpan TimeSpan::Zero{0};
inline constexpr TimeSpan TimeSpan::MaxValue{INT64_MAX};
inline constexpr TimeSpan TimeSpan::MinValue{INT64_MIN};

}  // namespace Engine
