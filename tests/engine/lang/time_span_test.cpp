/*
 * Pins down a signed 64-bit tick count that is built from components, computed with, printed and
 * parsed. The factories that take doubles round to whole milliseconds, while the tick constructor
 * and the parser keep single ticks. The exception type tells bad arguments, overflow and malformed
 * text apart. Text cases sit in tables of input and exact output, and the parser is also fed what
 * the formatter printed, so a change to one side can break the other's tests.
 */
#include "engine/lang/time_span.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/lang/errors.h"

namespace TimeSpanTests {

using Engine::TimeSpan;

// Expected values are spelled out in these units; a tick is 100 nanoseconds, so kMs is 10000 and
// kSecond is 10000000.
constexpr int64_t kDay = TimeSpan::TicksPerDay;
constexpr int64_t kHour = TimeSpan::TicksPerHour;
constexpr int64_t kMinute = TimeSpan::TicksPerMinute;
constexpr int64_t kSecond = TimeSpan::TicksPerSecond;
constexpr int64_t kMs = TimeSpan::TicksPerMillisecond;

TEST(TimeSpan, ComponentsAndTotals) {
    const TimeSpan span(1, 2, 3, 4, 900);
    EXPECT_EQ(span.Ticks(), kDay + 2 * kHour + 3 * kMinute + 4 * kSecond + 900 * kMs);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 900);
    // Totals express the whole span in one unit: 24 + 2 = 26 hours and 26 * 60 + 3 = 1563 minutes,
    // with the rest cut off by the cast.
    EXPECT_EQ(static_cast<int32_t>(span.TotalHours()), 26);
    EXPECT_EQ(static_cast<int32_t>(span.TotalMinutes()), 1563);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 93784.9);
    EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 93784900.0);
    EXPECT_DOUBLE_EQ(span.TotalDays(), 93784.9 / 86400);

    // A negative span has negative components; the totals truncate toward zero.
    const TimeSpan negative = -span;
    EXPECT_EQ(negative.Days(), -1);
    EXPECT_EQ(negative.Hours(), -2);
    EXPECT_EQ(negative.Minutes(), -3);
    EXPECT_EQ(negative.Seconds(), -4);
    EXPECT_EQ(negative.Milliseconds(), -900);
    EXPECT_EQ(static_cast<int32_t>(negative.TotalSeconds()), -93784);

    EXPECT_EQ(TimeSpan(15000000).TotalSeconds(), 1.5);
    // Three arguments are hours, minutes and seconds, and they may exceed their usual ranges or
    // differ in sign: 25 hours carry into a day, and -1 minute plus 30 seconds is -30 seconds.
    EXPECT_EQ(TimeSpan(25, 0, 0), TimeSpan(kDay + kHour));
    EXPECT_EQ(TimeSpan(0, -1, 30), TimeSpan(-30 * kSecond));
}

TEST(TimeSpan, TotalMillisecondsIsClampedToTheWholeMillisecondRange) {
    // INT64_MAX ticks are 922337203685477.5807 milliseconds; the limit comes back without that
    // fraction.
    EXPECT_EQ(TimeSpan::MaxValue.TotalMilliseconds(), 922337203685477.0);
    EXPECT_EQ(TimeSpan::MinValue.TotalMilliseconds(), -922337203685477.0);
}

TEST(TimeSpan, ConstructorsRejectTotalsOutOfRange) {
    EXPECT_THROW(TimeSpan(INT32_MAX, INT32_MAX, INT32_MAX), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(TimeSpan(10675200, 0, 0, 0), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(TimeSpan(-10675200, 0, 0, 0), Engine::ArgumentOutOfRangeException);
    // The largest total that whole milliseconds can reach: the 5807 ticks left up to INT64_MAX are
    // less than one millisecond.
    EXPECT_EQ(TimeSpan(10675199, 2, 48, 5, 477).Ticks(), 9223372036854770000LL);
}

TEST(TimeSpan, DoubleFactoriesRoundToTheMillisecondHalfAwayFromZero) {
    struct Case {
        TimeSpan (*factory)(double);
        double value;
        int64_t ticks;
    };
    // Rounding happens on the millisecond value: 1.0625 s is 1062.5 ms and becomes 1063, while
    // 0.00001 s is 0.01 ms and becomes 0. 1.0625 has an exact binary form, so the half is a true
    // half.
    const Case cases[] = {
        {&TimeSpan::FromMilliseconds, 0.4, 0},
        {&TimeSpan::FromMilliseconds, 0.5, kMs},
        {&TimeSpan::FromMilliseconds, -0.5, -kMs},
        {&TimeSpan::FromMilliseconds, 1.7, 2 * kMs},
        {&TimeSpan::FromMilliseconds, 922337203685476.0, 922337203685476 * kMs},
        {&TimeSpan::FromSeconds, 1.0625, 1063 * kMs},
        {&TimeSpan::FromSeconds, -1.0625, -1063 * kMs},
        {&TimeSpan::FromSeconds, 0.00001, 0},
        {&TimeSpan::FromMinutes, 0.5, 30 * kSecond},
        {&TimeSpan::FromHours, -2.25, -(2 * kHour + 15 * kMinute)},
        {&TimeSpan::FromDays, 1.5, kDay + 12 * kHour},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.factory(c.value).Ticks(), c.ticks) << c.value;
    }
    // Ticks skip the millisecond rounding, which would turn 7 into 0.
    EXPECT_EQ(TimeSpan::FromTicks(7).Ticks(), 7);
}

TEST(TimeSpan, DoubleFactoriesRejectNaNAndHugeValues) {
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), Engine::ArgumentException);
    EXPECT_THROW(TimeSpan::FromHours(1e300), Engine::OverflowException);
    EXPECT_THROW(TimeSpan::FromDays(-std::numeric_limits<double>::infinity()), Engine::OverflowException);
    // The upper bound is exclusive: 922337203685476.0 is accepted in the rounding table, and one
    // more is refused.
    EXPECT_THROW(TimeSpan::FromMilliseconds(922337203685477.0), Engine::OverflowException);
    EXPECT_THROW(TimeSpan::FromDays(10675200), Engine::OverflowException);
}

TEST(TimeSpan, ArithmeticAndItsOverflow) {
    EXPECT_EQ(TimeSpan(5) + TimeSpan(7), TimeSpan(12));
    EXPECT_EQ(TimeSpan(5) - TimeSpan(7), TimeSpan(-2));
    TimeSpan sum(1);
    sum += TimeSpan(2);
    sum -= TimeSpan(10);
    EXPECT_EQ(sum, TimeSpan(-7));
    EXPECT_EQ(TimeSpan(-5).Duration(), TimeSpan(5));
    EXPECT_EQ(TimeSpan(5).Negate(), TimeSpan(-5));
    // Two's complement has one more negative value than positive ones, so MaxValue can be negated,
    // while MinValue has no positive counterpart and overflows below.
    EXPECT_EQ(-TimeSpan::MaxValue, TimeSpan(INT64_MIN + 1));

    EXPECT_THROW(TimeSpan::MaxValue + TimeSpan(1), Engine::OverflowException);
    EXPECT_THROW(TimeSpan::MinValue - TimeSpan(1), Engine::OverflowException);
    EXPECT_THROW(TimeSpan::MinValue.Duration(), Engine::OverflowException);
    EXPECT_THROW(-TimeSpan::MinValue, Engine::OverflowException);
}

TEST(TimeSpan, ComparisonEqualityAndHash) {
    EXPECT_LT(TimeSpan(-1), TimeSpan::Zero);
    EXPECT_GT(TimeSpan::MaxValue, TimeSpan(0));
    EXPECT_EQ(TimeSpan(3).CompareTo(TimeSpan(4)), -1);
    EXPECT_EQ(TimeSpan::Compare(TimeSpan(4), TimeSpan(4)), 0);
    EXPECT_EQ(TimeSpan(5).CompareTo(TimeSpan(4)), 1);
    EXPECT_TRUE(TimeSpan(9).Equals(TimeSpan(9)));
    EXPECT_FALSE(TimeSpan(9).Equals(TimeSpan(8)));
    // Fits an exclusive or of the high and low 32 bits: 1 ^ 2 = 3, and the equal halves of -1
    // cancel to 0.
    EXPECT_EQ(TimeSpan(0x0000000100000002LL).GetHashCode(), 3);
    EXPECT_EQ(TimeSpan(-1).GetHashCode(), 0);
    EXPECT_EQ(TimeSpan(kSecond).GetHashCode(), 10000000);
}

const TimeSpan kSampleSpan(1, 2, 3, 4, 567);  // 1.02:03:04.5670000

TEST(TimeSpan, StandardText) {
    struct Case {
        TimeSpan span;
        const char* format;
        const char* text;
    };
    // The empty format, "t" and "T" print like "c": days and the seven-digit fraction appear when
    // they are not zero. "g" also leaves out zero days, but does not pad the leading hours and
    // trims trailing zeros from the fraction. "G" prints days and seven digits even when they are
    // zero.
    const Case cases[] = {
        {TimeSpan::Zero, "", "00:00:00"},
        {TimeSpan::Zero, "c", "00:00:00"},
        {TimeSpan::Zero, "g", "0:00:00"},
        {TimeSpan::Zero, "G", "0:00:00:00.0000000"},
        {kSampleSpan, "", "1.02:03:04.5670000"},
        {kSampleSpan, "t", "1.02:03:04.5670000"},
        {kSampleSpan, "T", "1.02:03:04.5670000"},
        {kSampleSpan, "g", "1:2:03:04.567"},
        {kSampleSpan, "G", "1:02:03:04.5670000"},
        {TimeSpan(1, 2, 3), "c", "01:02:03"},
        {TimeSpan(1, 2, 3), "g", "1:02:03"},
        {-TimeSpan(1, 2, 3), "c", "-01:02:03"},
        {-TimeSpan(1, 2, 3), "g", "-1:02:03"},
        {-TimeSpan(1, 2, 3), "G", "-0:01:02:03.0000000"},
        {TimeSpan(1), "c", "00:00:00.0000001"},
        {TimeSpan(1), "g", "0:00:00.0000001"},
        {TimeSpan(0, 0, 0, 0, 500), "g", "0:00:00.5"},
        {TimeSpan(-kDay), "c", "-1.00:00:00"},
        {TimeSpan::MaxValue, "c", "10675199.02:48:05.4775807"},
        {TimeSpan::MinValue, "c", "-10675199.02:48:05.4775808"},
        {TimeSpan::MinValue, "G", "-10675199:02:48:05.4775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.span.ToString(c.format), c.text) << c.format << " " << c.span.Ticks();
    }
    EXPECT_EQ(kSampleSpan.ToString(), "1.02:03:04.5670000");
}

TEST(TimeSpan, CustomText) {
    struct Case {
        TimeSpan span;
        const char* format;
        const char* text;
    };
    // Fraction letters cut off instead of rounding: "ff" of .567 is 56. "F" drops trailing zeros,
    // but a literal dot before it stays, hence "04.". A percent sign lets a single letter stand as
    // a custom pattern, where a bare one would be looked up as a standard format.
    const Case cases[] = {
        {kSampleSpan, "hh\\:mm\\:ss", "02:03:04"},
        {kSampleSpan, "h\\:m\\:s", "2:3:4"},
        {kSampleSpan, "d\\.hh", "1.02"},
        {kSampleSpan, "dddddddd", "00000001"},
        {kSampleSpan, "%d", "1"},
        {kSampleSpan, "%h", "2"},
        {kSampleSpan, "%s%s", "44"},
        {kSampleSpan, "ff", "56"},
        {kSampleSpan, "fffffff", "5670000"},
        {kSampleSpan, "FFFFFFF", "567"},
        {kSampleSpan, "%F", "5"},
        {kSampleSpan, "ss\\.FFF", "04.567"},
        {kSampleSpan, "'Day 'd", "Day 1"},
        {kSampleSpan, "\"h\"h", "h2"},
        {kSampleSpan, "mm':'ss", "03:04"},
        {kSampleSpan, "'it''s'", "its"},
        {kSampleSpan, "'a\\'b'", "a'b"},
        {TimeSpan(4 * kSecond), "ss\\.FF", "04."},
        {TimeSpan(4 * kSecond), "ss\\.ff", "04.00"},
        // Custom patterns print magnitudes; a sign is the pattern's business.
        {-TimeSpan(1, 2, 0), "hh\\:mm", "01:02"},
        {-TimeSpan(1, 2, 0), "\\-hh\\:mm", "-01:02"},
        {TimeSpan::MinValue, "%d", "10675199"},
        {TimeSpan(100, 0, 0, 0), "%d", "100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.span.ToString(c.format), c.text) << c.format;
    }
}

TEST(TimeSpan, MalformedFormatsAreFormatErrors) {
    // Runs are limited to two letters for hours, minutes and seconds, eight for days and seven for
    // the fraction. Separators must be quoted or escaped, so a bare colon or space is refused, as
    // are an open quote and a trailing backslash or percent sign.
    const char* formats[] = {"x",     "y",     "hhh",  "mmm",  "sss", "ddddddddd", "ffffffff", "FFFFFFFF",
                             "hh:mm", "hh mm", "'abc", "hh\\", "%",   "%%",        "h%"};
    for (const char* format : formats) {
        EXPECT_THROW(kSampleSpan.ToString(format), Engine::FormatException) << format;
    }
}

TEST(TimeSpan, ParseReadsTheConstantAndGeneralForms) {
    struct Case {
        const char* text;
        int64_t ticks;
    };
    // The number of fields decides their meaning: "1" is a day, "1:2" is hours and minutes, and a
    // fourth colon field puts days in front. Fraction digits count from the left, so ".05" is
    // 500000 ticks, not 5.
    const Case cases[] = {
        {"00:00:00", 0},
        {"1", kDay},
        {"1:2", kHour + 2 * kMinute},
        {"01:02:03", kHour + 2 * kMinute + 3 * kSecond},
        {" -1.02:03:04.5 ", -(kDay + 2 * kHour + 3 * kMinute + 4 * kSecond + 5000000)},
        {"1.02:03", kDay + 2 * kHour + 3 * kMinute},
        {"1:2:3:4", kDay + 2 * kHour + 3 * kMinute + 4 * kSecond},
        {"1:2:3:4.0000001", kDay + 2 * kHour + 3 * kMinute + 4 * kSecond + 1},
        {"0:0:0.1234567", 1234567},
        {"0:0:0.05", 500000},
        {"1.02:03:04.5670000", kSampleSpan.Ticks()},
        {"10675199.02:48:05.4775807", INT64_MAX},
        {"-10675199.02:48:05.4775808", INT64_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeSpan::Parse(c.text).Ticks(), c.ticks) << c.text;
        TimeSpan parsed;
        EXPECT_TRUE(TimeSpan::TryParse(c.text, parsed)) << c.text;
        EXPECT_EQ(parsed.Ticks(), c.ticks) << c.text;
    }
    // Trimmed zeros lose nothing, so the "g" text reads back to the same ticks as the longer
    // forms.
    for (const TimeSpan& span : {kSampleSpan, -kSampleSpan, TimeSpan(1), TimeSpan::MaxValue, TimeSpan::MinValue}) {
        EXPECT_EQ(TimeSpan::Parse(span.ToString()), span);
        EXPECT_EQ(TimeSpan::Parse(span.ToString("g")), span);
        EXPECT_EQ(TimeSpan::Parse(span.ToString("G")), span);
    }
}

TEST(TimeSpan, ParseErrors) {
    const char* malformed[] = {"",      " ",         "-",     "abc",   "1:",     ":1",      "1::2", "1.2",
                               "1.2.3", "1:2:3:4:5", "1:2 3", "+1:00", "1:2:3.", "1:2:3.a", "--1",  "1:2:3:4.5.6"};
    for (const char* text : malformed) {
        EXPECT_THROW(TimeSpan::Parse(text), Engine::FormatException) << text;
        // Starts at a nonzero value to show that a failed TryParse overwrites its output with
        // zero.
        TimeSpan parsed(5);
        EXPECT_FALSE(TimeSpan::TryParse(text, parsed)) << text;
        EXPECT_EQ(parsed, TimeSpan::Zero);
    }
    // Well-formed text with a value too large is an overflow, not a format error. Unlike the
    // constructors, the parser does not carry: "24:00" is refused instead of becoming a day. An
    // eighth fraction digit also lands here.
    const char* outOfRange[] = {
        "24:00", "0:60", "0:0:60", "1:2:3.12345678", "10675200", "10675199.02:48:05.4775808", "99999999999999999999"};
    for (const char* text : outOfRange) {
        EXPECT_THROW(TimeSpan::Parse(text), Engine::OverflowException) << text;
        TimeSpan parsed;
        EXPECT_FALSE(TimeSpan::TryParse(text, parsed)) << text;
    }
}

}  // namespace TimeSpanTests
