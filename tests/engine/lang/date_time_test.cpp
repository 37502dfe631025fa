/*
 * Checks DateTime as a tick count with a kind attached: conversion to and from calendar parts,
 * arithmetic, comparison and the move between UTC and local time. Equality looks at ticks alone,
 * so expected values are often built without a kind, and the kind is asserted on its own line
 * where it matters. The conversion tests hold a ScopedTimeZone while they run, as a fixture member
 * or a local object, because their expected hours depend on that zone's rules.
 */
#include "engine/lang/date_time.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/lang/errors.h"
#include "scoped_time_zone.h"

namespace DateTimeTests {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::DayOfWeek;
using Engine::TimeSpan;

constexpr int64_t kHour = TimeSpan::TicksPerHour;

// Runs each row both ways, from parts to ticks and from ticks to parts. A day is 864,000,000,000
// ticks, so 1970-01-01, which is 719,162 days after 0001-01-01, comes to 621355968000000000. The
// two rows with day-of-year 60 differ in the leap rule: 1 March 1900 is 31 + 28 + 1, while 29
// February 2024 is 31 + 29.
TEST(DateTime, PartsFromTicksAndBack) {
    struct Case {
        int32_t year, month, day;
        int64_t ticks;
        DayOfWeek dayOfWeek;
        int32_t dayOfYear;
    };
    // Tick counts and weekdays from an independent calendar.
    const Case cases[] = {
        {1, 1, 1, 0, DayOfWeek::Monday, 1},
        {1900, 3, 1, 599317056000000000, DayOfWeek::Thursday, 60},
        {1970, 1, 1, 621355968000000000, DayOfWeek::Thursday, 1},
        {2000, 1, 1, 630822816000000000, DayOfWeek::Saturday, 1},
        {2024, 2, 29, 638447616000000000, DayOfWeek::Thursday, 60},
        {2026, 12, 26, 639338400000000000, DayOfWeek::Saturday, 360},
        {9999, 12, 31, 3155378112000000000, DayOfWeek::Friday, 365},
    };
    for (const auto& c : cases) {
        const DateTime date(c.year, c.month, c.day);
        EXPECT_EQ(date.Ticks(), c.ticks) << c.year;
        const DateTime back(c.ticks);
        EXPECT_EQ(back.Year(), c.year);
        EXPECT_EQ(back.Month(), c.month);
        EXPECT_EQ(back.Day(), c.day);
        EXPECT_EQ(back.DayOfWeek(), c.dayOfWeek) << c.year;
        EXPECT_EQ(back.DayOfYear(), c.dayOfYear) << c.year;
    }
}

TEST(DateTime, TimeOfDayParts) {
    const DateTime value(2026, 12, 26, 9, 35, 11, 123, DateTimeKind::Utc);
    EXPECT_EQ(value.Hour(), 9);
    EXPECT_EQ(value.Minute(), 35);
    EXPECT_EQ(value.Second(), 11);
    EXPECT_EQ(value.Millisecond(), 123);
    EXPECT_EQ(value.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(value.Date(), DateTime(2026, 12, 26));
    // Date() clears the time but keeps the kind; the comparison above would pass without it, as
    // equality ignores the kind.
    EXPECT_EQ(value.Date().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(value.TimeOfDay(), TimeSpan(0, 9, 35, 11, 123));
    // MaxTicks is the last tick of the last day: 3155378112000000000 for 9999-12-31 plus
    // 864,000,000,000 less 1.
    const DateTime last(DateTime::MaxTicks);
    EXPECT_EQ(last.Year(), 9999);
    EXPECT_EQ(last.Hour(), 23);
    EXPECT_EQ(last.Millisecond(), 999);
    EXPECT_EQ(DateTime::MaxValue.Ticks(), 3155378975999999999);
    EXPECT_EQ(DateTime().Ticks(), 0);
    EXPECT_EQ(DateTime().Kind(), DateTimeKind::Unspecified);
}

TEST(DateTime, InvalidPartsAreOutOfRange) {
    using Engine::ArgumentOutOfRangeException;
    EXPECT_THROW(DateTime(0, 1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(10000, 1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2026, 0, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2026, 13, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2026, 2, 29), ArgumentOutOfRangeException);
    // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000, accepted at the
    // end, is divisible by 400.
    EXPECT_THROW(DateTime(1900, 2, 29), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2026, 4, 31), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2026, 1, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2026, 1, 1, 24, 0, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2026, 1, 1, 0, 60, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2026, 1, 1, 0, 0, -1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2026, 1, 1, 0, 0, 0, 1000), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(int64_t{-1}), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(int64_t{0}, static_cast<DateTimeKind>(3)), Engine::ArgumentException);
    EXPECT_NO_THROW(DateTime(2000, 2, 29));
}

TEST(DateTime, CalendarHelpers) {
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_FALSE(DateTime::IsLeapYear(2026));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2026, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2026, 4), 30);
    EXPECT_EQ(DateTime::DaysInMonth(2026, 12), 31);
    EXPECT_THROW(DateTime::DaysInMonth(2026, 13), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::IsLeapYear(0), Engine::ArgumentOutOfRangeException);

    // SpecifyKind relabels the value without shifting the clock reading, so the ticks stay the
    // same.
    const DateTime utc = DateTime::SpecifyKind(DateTime(2026, 5, 1), DateTimeKind::Utc);
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.Ticks(), DateTime(2026, 5, 1).Ticks());
}

TEST(DateTime, AddKeepsKindAndRoundsDoublesToTheMillisecond) {
    const DateTime start(2026, 1, 31, 12, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(start.AddSeconds(1.5), DateTime(2026, 1, 31, 12, 0, 1, 500));
    EXPECT_EQ(start.AddSeconds(1.5).Kind(), DateTimeKind::Utc);
    // Fractions round to the nearest millisecond with halves going away from zero: 0.5 gives 1 ms,
    // -0.5 gives -1 ms and 0.4 gives nothing.
    EXPECT_EQ(start.AddMilliseconds(0.5), start.AddTicks(TimeSpan::TicksPerMillisecond));
    EXPECT_EQ(start.AddMilliseconds(-0.5), start.AddTicks(-TimeSpan::TicksPerMillisecond));
    EXPECT_EQ(start.AddMilliseconds(0.4), start);
    EXPECT_EQ(start.AddMinutes(-90), DateTime(2026, 1, 31, 10, 30, 0));
    EXPECT_EQ(start.AddHours(36), DateTime(2026, 2, 2, 0, 0, 0));
    EXPECT_EQ(start.AddDays(-31), DateTime(2025, 12, 31, 12, 0, 0));
    EXPECT_EQ(start + TimeSpan(kHour), DateTime(2026, 1, 31, 13, 0, 0));
    EXPECT_EQ(start - TimeSpan(kHour), DateTime(2026, 1, 31, 11, 0, 0));
    DateTime moving = start;
    moving += TimeSpan(kHour);
    moving -= TimeSpan(2 * kHour);
    EXPECT_EQ(moving, DateTime(2026, 1, 31, 11, 0, 0));
}

// The target month is found across year ends and the day is cut to what that month holds. So 31
// January plus 1 gives 28 February in 2026 but the 29th in 2024, and 15 January 2026 minus 13
// gives 15 December 2024. The time of day is kept.
TEST(DateTime, AddMonthsCutsTheDayToTheMonthsEnd) {
    struct Case {
        DateTime from;
        int32_t months;
        DateTime to;
    };
    const Case cases[] = {
        {DateTime(2026, 1, 31, 8, 0, 0), 1, DateTime(2026, 2, 28, 8, 0, 0)},
        {DateTime(2024, 1, 31), 1, DateTime(2024, 2, 29)},
        {DateTime(2026, 3, 31), -1, DateTime(2026, 2, 28)},
        {DateTime(2026, 1, 15), -1, DateTime(2025, 12, 15)},
        {DateTime(2026, 1, 15), -13, DateTime(2024, 12, 15)},
        {DateTime(2026, 1, 15), 24, DateTime(2028, 1, 15)},
        {DateTime(2026, 12, 15), 1, DateTime(2027, 1, 15)},
        {DateTime(2026, 5, 5), 0, DateTime(2026, 5, 5)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.from.AddMonths(c.months), c.to) << c.months;
    }
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(-4), DateTime(2020, 2, 29));
}

TEST(DateTime, ResultsOutsideTheCalendarAreOutOfRange) {
    using Engine::ArgumentOutOfRangeException;
    EXPECT_THROW(DateTime::MaxValue.AddTicks(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue.AddTicks(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue - TimeSpan(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MaxValue + TimeSpan(1), ArgumentOutOfRangeException);
    // Taking away a negative span moves forward, so this one leaves the calendar at its upper end
    // although it starts from MinValue.
    EXPECT_THROW(DateTime::MinValue - TimeSpan::MinValue, ArgumentOutOfRangeException);
    // NaN compares false with every bound, so a range check made only of less-than and
    // greater-than tests would let it through.
    EXPECT_THROW(DateTime::MinValue.AddSeconds(std::nan("")), ArgumentOutOfRangeException);
    // 1e300 does not fit in an int64_t, and C++ leaves that conversion undefined, so the range has
    // to be checked while the value is still a double.
    EXPECT_THROW(DateTime::MinValue.AddDays(1e300), ArgumentOutOfRangeException);
    // The calendar holds 3,652,059 days, numbered from 0, so 3,652,058 is the largest whole number
    // of days that can be added to MinValue.
    EXPECT_THROW(DateTime::MinValue.AddDays(3652059), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(1, 1, 1).AddMonths(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2026, 1, 1).AddMonths(120001), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2026, 1, 1).AddYears(-10001), ArgumentOutOfRangeException);
    // The missing 0.00001 day is 0.864 seconds, which puts the result at 23:59:59.136 on the last
    // day.
    EXPECT_EQ(DateTime::MinValue.AddDays(3652058.99999), DateTime(9999, 12, 31, 23, 59, 59, 136));
}

// Comparison works on the clock reading, not the instant: noon UTC and noon local are equal even
// where they lie hours apart. Hashes must then agree too, or equal values could land in different
// buckets.
TEST(DateTime, DifferenceComparisonAndHashIgnoreKind) {
    const DateTime utc(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc);
    const DateTime local(2026, 6, 1, 12, 0, 0, DateTimeKind::Local);
    const DateTime later(2026, 6, 1, 13, 30, 0);
    EXPECT_EQ(utc, local);
    EXPECT_TRUE(utc.Equals(local));
    EXPECT_EQ(utc.GetHashCode(), local.GetHashCode());
    EXPECT_EQ(later - utc, TimeSpan(kHour + 30 * TimeSpan::TicksPerMinute));
    EXPECT_EQ(utc - later, TimeSpan(-(kHour + 30 * TimeSpan::TicksPerMinute)));
    EXPECT_LT(local, later);
    EXPECT_EQ(later.CompareTo(utc), 1);
    EXPECT_EQ(DateTime::Compare(utc, local), 0);
    const int64_t ticks = DateTime(2026, 12, 26).Ticks();
    // The hash folds the upper 32 bits of the ticks into the lower 32 with XOR.
    EXPECT_EQ(DateTime(2026, 12, 26).GetHashCode(),
              static_cast<int32_t>(static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32)));
}

// Central European time: clocks go forward at 02:00 on 2026-03-29 (01:00 UTC) and back
// at 03:00 on 2026-10-25 (01:00 UTC).
class DateTimeLocal : public ::testing::Test {
protected:
    EngineTests::ScopedTimeZone zone_;
};

// Rows sit one second before and exactly at each change: 00:59:59 UTC in March reads 01:59:59, and
// a second later the clock shows 03:00:00. In October 01:00:00 UTC drops back to 02:00:00.
TEST_F(DateTimeLocal, OffsetFollowsDaylightSavingOfTheInstant) {
    struct Case {
        DateTime utc;
        DateTime local;
    };
    const Case cases[] = {
        {DateTime(2026, 1, 15, 12, 0, 0, DateTimeKind::Utc), DateTime(2026, 1, 15, 13, 0, 0)},
        {DateTime(2026, 7, 15, 12, 0, 0, DateTimeKind::Utc), DateTime(2026, 7, 15, 14, 0, 0)},
        {DateTime(2026, 3, 29, 0, 59, 59, DateTimeKind::Utc), DateTime(2026, 3, 29, 1, 59, 59)},
        {DateTime(2026, 3, 29, 1, 0, 0, DateTimeKind::Utc), DateTime(2026, 3, 29, 3, 0, 0)},
        {DateTime(2026, 10, 25, 0, 59, 59, DateTimeKind::Utc), DateTime(2026, 10, 25, 2, 59, 59)},
        {DateTime(2026, 10, 25, 1, 0, 0, DateTimeKind::Utc), DateTime(2026, 10, 25, 2, 0, 0)},
    };
    for (const auto& c : cases) {
        const DateTime local = c.utc.ToLocalTime();
        EXPECT_EQ(local, c.local) << c.utc.ToString("O");
        EXPECT_EQ(local.Kind(), DateTimeKind::Local);
        const DateTime back = local.ToUniversalTime();
        EXPECT_EQ(back, c.utc) << c.utc.ToString("O");
        EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
    }
}

TEST_F(DateTimeLocal, RepeatedHourKeepsItsInstantThroughARoundTrip) {
    // 02:30 local happens twice on 2026-10-25: at 00:30 UTC (+02:00) and 01:30 UTC (+01:00).
    const DateTime first = DateTime(2026, 10, 25, 0, 30, 0, DateTimeKind::Utc).ToLocalTime();
    const DateTime second = DateTime(2026, 10, 25, 1, 30, 0, DateTimeKind::Utc).ToLocalTime();
    EXPECT_EQ(first, DateTime(2026, 10, 25, 2, 30, 0));
    EXPECT_EQ(second, DateTime(2026, 10, 25, 2, 30, 0));
    // The two values are equal as ticks yet convert differently, so ToLocalTime must leave a mark
    // in its result that equality ignores.
    EXPECT_EQ(first.ToUniversalTime(), DateTime(2026, 10, 25, 0, 30, 0));
    EXPECT_EQ(second.ToUniversalTime(), DateTime(2026, 10, 25, 1, 30, 0));
    // A repeated time written by hand is taken as the later (standard time) one.
    EXPECT_EQ(DateTime(2026, 10, 25, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2026, 10, 25, 1, 30, 0));
}

// The result, 01:30 UTC, already lies after the change, so converting it back gives 03:30 and not
// the 02:30 that went in.
TEST_F(DateTimeLocal, SkippedHourUsesTheStandardOffset) {
    // 02:30 local does not exist on 2026-03-29; it converts with standard time's +01:00.
    EXPECT_EQ(DateTime(2026, 3, 29, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(), DateTime(2026, 3, 29, 1, 30, 0));
}

// An Unspecified value is read as the opposite of the target, so the same noon moves forward an
// hour in one call and back an hour in the other. A value already of the target kind is not
// shifted.
TEST_F(DateTimeLocal, KindsDecideWhatConverts) {
    const DateTime unspecified(2026, 1, 15, 12, 0, 0);
    EXPECT_EQ(unspecified.ToLocalTime(), DateTime(2026, 1, 15, 13, 0, 0));      // taken as UTC
    EXPECT_EQ(unspecified.ToUniversalTime(), DateTime(2026, 1, 15, 11, 0, 0));  // taken as local
    const DateTime local(2026, 1, 15, 12, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(local.ToLocalTime(), local);
    const DateTime utc(2026, 1, 15, 12, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(utc.ToUniversalTime(), utc);
    // Conversions that would leave the calendar stop at its ends.
    EXPECT_EQ(DateTime::MaxValue.ToLocalTime().Ticks(), DateTime::MaxTicks);
    // MinValue is Unspecified and so read as local; an hour ahead of UTC it would fall to a
    // negative tick count, and the conversion gives 0 where AddTicks would throw.
    EXPECT_EQ(DateTime::MinValue.ToUniversalTime().Ticks(), 0);
}

TEST(DateTimeZones, WestOfGreenwich) {
    // In this POSIX rule the 5 means five hours behind UTC, with daylight time from the second
    // Sunday in March to the first Sunday in November. The object must stay in scope for the
    // conversions below.
    EngineTests::ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(DateTime(2026, 1, 15, 12, 0, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2026, 1, 15, 7, 0, 0));
    EXPECT_EQ(DateTime(2026, 7, 15, 12, 0, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2026, 7, 15, 8, 0, 0));
    EXPECT_EQ(DateTime(2026, 1, 15, 2, 0, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2026, 1, 14, 21, 0, 0));
    // 02:30 on 2026-03-08 is skipped; standard time's -05:00 converts it.
    EXPECT_EQ(DateTime(2026, 3, 8, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(), DateTime(2026, 3, 8, 7, 30, 0));
}

}  // namespace DateTimeTests
