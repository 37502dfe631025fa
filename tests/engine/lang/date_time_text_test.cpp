/*
 * Checks how DateTime turns into text and back: standard one-letter forms, custom patterns, the
 * general Parse and the pattern-driven ParseExact. The DateTimeText fixture fixes both the time
 * zone and the clock, since local offsets depend on the first and dates left out of a text are
 * filled from the second. Tables of rows, run through a loop, hold the larger sets of cases. In
 * the reading tables the throwing call and its Try form run on the same row, and ticks and kind
 * are asserted apart because equality ignores the kind.
 */
#include <gtest/gtest.h>

#include "engine/lang/clock.h"
#include "engine/lang/date_time.h"
#include "engine/lang/errors.h"
#include "scoped_time_zone.h"

namespace DateTimeTextTests {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::DateTimeStyles;
using Engine::TimeSpan;

// Every case runs in Central European time (+01:00 in winter, +02:00 in summer) with the
// wall clock at 2026-06-15 10:00 UTC, so texts without a date fall on 2026-06-15.
class DateTimeText : public ::testing::Test {
protected:
    // The clock source is replaced with a fixed one that returns UTC ticks. Without it, rows such
    // as "12:00 PM" would get a different date on each day the tests run.
    void SetUp() override {
        Engine::Clock::SetUtcNowSource([] { return DateTime(2026, 6, 15, 10, 0, 0).Ticks(); });
    }
    // The source is not tied to the fixture object's lifetime, so it is put back here. GoogleTest
    // runs TearDown after a failed assertion too, so the fixed clock does not reach later tests.
    void TearDown() override { Engine::Clock::ResetUtcNowSource(); }

    // Built before SetUp and destroyed after TearDown, so the zone covers the whole test.
    EngineTests::ScopedTimeZone zone_;
};

// The shared value, 09:35:11.1234567. Its fraction is added as ticks because the constructor
// called here takes whole seconds, and its seven digits all differ, so a dropped or shifted digit
// shows in the text.
DateTime Sample(DateTimeKind kind = DateTimeKind::Unspecified) {
    return DateTime(2026, 12, 26, 9, 35, 11, kind).AddTicks(1234567);
}

// A format of one letter names a fixed pattern, and an empty format acts as "G". Case matters for
// d, f, g and t, but M, O and Y read the same either way. The value is Unspecified, so "O" adds no
// zone, while "u" writes its Z regardless.
TEST_F(DateTimeText, StandardForms) {
    struct Case {
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {"", "12/26/2026 09:35:11"},
        {"G", "12/26/2026 09:35:11"},
        {"d", "12/26/2026"},
        {"D", "Saturday, 26 December 2026"},
        {"f", "Saturday, 26 December 2026 09:35"},
        {"F", "Saturday, 26 December 2026 09:35:11"},
        {"g", "12/26/2026 09:35"},
        {"M", "December 26"},
        {"m", "December 26"},
        {"O", "2026-12-26T09:35:11.1234567"},
        {"o", "2026-12-26T09:35:11.1234567"},
        {"s", "2026-12-26T09:35:11"},
        {"t", "09:35"},
        {"T", "09:35:11"},
        {"u", "2026-12-26 09:35:11Z"},
        {"Y", "2026 December"},
        {"y", "2026 December"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sample().ToString(c.format), c.text) << c.format;
    }
    EXPECT_EQ(Sample().ToString(), "12/26/2026 09:35:11");
}

// The suffix comes from the kind: Z for Utc, the zone's offset for Local and nothing for
// Unspecified. The offset is that of the value's own date, so July gives +02:00 though December
// gives +01:00. All seven fraction digits are written even when they are zero.
TEST_F(DateTimeText, RoundTripFormShowsTheKind) {
    EXPECT_EQ(Sample(DateTimeKind::Utc).ToString("O"), "2026-12-26T09:35:11.1234567Z");
    EXPECT_EQ(Sample(DateTimeKind::Local).ToString("O"), "2026-12-26T09:35:11.1234567+01:00");
    EXPECT_EQ(DateTime(2026, 7, 1, 12, 0, 0, DateTimeKind::Local).ToString("O"), "2026-07-01T12:00:00.0000000+02:00");
    EXPECT_EQ(DateTime(2026, 12, 26, DateTimeKind::Utc).ToString("O"), "2026-12-26T00:00:00.0000000Z");
    EXPECT_EQ(DateTime::MinValue.ToString("O"), "0001-01-01T00:00:00.0000000");
    EXPECT_EQ(DateTime::MaxValue.ToString("O"), "9999-12-31T23:59:59.9999999");
}

// "R" and "U" turn a Local value into UTC before writing, so 09:35:11 at +01:00 becomes 08:35:11.
// Under "R", Utc and Unspecified values keep their clock reading, and the text says GMT for both.
TEST_F(DateTimeText, UniversalFormsConvertLocalValues) {
    const DateTime local = Sample(DateTimeKind::Local);  // 08:35:11 UTC
    EXPECT_EQ(local.ToString("R"), "Sat, 26 Dec 2026 08:35:11 GMT");
    EXPECT_EQ(local.ToString("r"), "Sat, 26 Dec 2026 08:35:11 GMT");
    EXPECT_EQ(local.ToString("U"), "Saturday, 26 December 2026 08:35:11");
    EXPECT_EQ(local.ToString("u"), "2026-12-26 09:35:11Z");  // "u" converts nothing
    EXPECT_EQ(Sample(DateTimeKind::Utc).ToString("R"), "Sat, 26 Dec 2026 09:35:11 GMT");
    EXPECT_EQ(Sample(DateTimeKind::Unspecified).ToString("R"), "Sat, 26 Dec 2026 09:35:11 GMT");
}

// A letter's repeat count sets the width or the form, so dd, ddd and dddd give 04, Fri and Friday.
// A leading percent sign makes a lone letter a custom field: "%d" gives 4, where "d" would pick
// the standard short date.
TEST_F(DateTimeText, CustomPatterns) {
    const DateTime afternoon = DateTime(2005, 3, 4, 15, 6, 7, 50);  // a Friday
    // Hour 0 reads as 12 on the 12-hour clock, and a zero fraction leaves the F fields with
    // nothing to write.
    const DateTime morning(2005, 3, 4, 0, 6, 7);
    struct Case {
        DateTime value;
        const char* format;
        const char* text;
    };
    // Lowercase f keeps trailing zeros and uppercase F drops them: 50 ms gives 050 for fff and 05
    // for FFF. Digits are cut, not rounded, so %f gives 0. When F has nothing to write, a dot
    // before it goes too but a comma stays, hence "07" against "07,".
    const Case cases[] = {
        {Sample(), "yyyy-MM-dd HH:mm:ss.fff", "2026-12-26 09:35:11.123"},
        {afternoon, "%y", "5"},
        {afternoon, "yy", "05"},
        {afternoon, "yyy", "2005"},
        {afternoon, "yyyyy", "02005"},
        {afternoon, "%M", "3"},
        {afternoon, "MM", "03"},
        {afternoon, "MMM", "Mar"},
        {afternoon, "MMMM", "March"},
        {afternoon, "%d", "4"},
        {afternoon, "dd", "04"},
        {afternoon, "ddd", "Fri"},
        {afternoon, "dddd", "Friday"},
        {afternoon, "%h", "3"},
        {afternoon, "hh", "03"},
        {afternoon, "%H", "15"},
        {afternoon, "HHH", "15"},
        {morning, "%H", "0"},
        {morning, "hh", "12"},
        {DateTime(2005, 3, 4, 12, 0, 0), "%h", "12"},
        {afternoon, "%m", "6"},
        {afternoon, "mm", "06"},
        {afternoon, "%s", "7"},
        {afternoon, "ss", "07"},
        {afternoon, "%f", "0"},
        {afternoon, "ff", "05"},
        {afternoon, "fff", "050"},
        {afternoon, "FFF", "05"},
        {afternoon, "%F", ""},
        {afternoon, "ss.FFF", "07.05"},
        {morning, "ss.FFF", "07"},
        {morning, "ss,FFF", "07,"},
        {afternoon, "tt", "PM"},
        {afternoon, "%t", "P"},
        {morning, "tt", "AM"},
        {afternoon, "hh:mm tt", "03:06 PM"},
        {afternoon, "'Year' yyyy", "Year 2005"},
        {afternoon, "\"d\" d", "d 4"},
        {afternoon, "\\d\\a\\y d", "day 4"},
        {afternoon, "MM/dd/yyyy", "03/04/2005"},
        {afternoon, "%g", "A.D."},
        {afternoon, "d MMM", "4 Mar"},
        {afternoon, "yyyy\xE5\xB9\xB4", "2005\xE5\xB9\xB4"},
        {afternoon, "%K", ""},
        {DateTime::SpecifyKind(afternoon, DateTimeKind::Utc), "%K", "Z"},
        {DateTime::SpecifyKind(afternoon, DateTimeKind::Local), "%K", "+01:00"},
        {DateTime::SpecifyKind(afternoon, DateTimeKind::Utc), "%z", "+0"},
        {DateTime::SpecifyKind(afternoon, DateTimeKind::Utc), "zzz", "+00:00"},
        {DateTime::SpecifyKind(afternoon, DateTimeKind::Local), "%z", "+1"},
        {DateTime::SpecifyKind(afternoon, DateTimeKind::Local), "zz", "+01"},
        {afternoon, "zzz", "+01:00"},
        {DateTime(2005, 7, 4), "zzz", "+02:00"},
    };
    // The z fields write a zero offset for a Utc value and the zone's offset for the other kinds,
    // taken at the value's date: +01:00 in March, +02:00 in July. K writes nothing for an
    // Unspecified value.
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToString(c.format), c.text) << c.format;
    }
}

TEST_F(DateTimeText, MalformedFormatsAreFormatErrors) {
    // A lone letter must name a standard form, which x and A do not. A fraction field has at most
    // seven digits, so eight f or F are refused. An open quote, a trailing backslash or a trailing
    // percent sign leaves the pattern incomplete.
    const char* formats[] = {"x", "%", "%%", "A", "ffffffff", "FFFFFFFF", "'abc", "yyyy\\", "yyyy%"};
    for (const char* format : formats) {
        EXPECT_THROW(Sample().ToString(format), Engine::FormatException) << format;
    }
}

TEST_F(DateTimeText, RoundTripTextReadsBackTheSameInstant) {
    const DateTime utc = Sample(DateTimeKind::Utc);
    const std::string text = utc.ToString("O");

    // RoundtripKind keeps the Z as kind Utc; ticks and kind are compared apart since equality
    // would not notice a lost kind.
    const DateTime roundTrip = DateTime::Parse(text, DateTimeStyles::RoundtripKind);
    EXPECT_EQ(roundTrip.Ticks(), utc.Ticks());
    EXPECT_EQ(roundTrip.Kind(), DateTimeKind::Utc);
    const DateTime exact = DateTime::ParseExact(text, "O", DateTimeStyles::RoundtripKind);
    EXPECT_EQ(exact.Ticks(), utc.Ticks());
    EXPECT_EQ(exact.Kind(), DateTimeKind::Utc);

    // The general reading gives local time of the same instant.
    const DateTime local = DateTime::Parse(text);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    // The Z marks 09:35:11 as UTC, and +01:00 in December makes it 10:35:11 local.
    EXPECT_EQ(local, DateTime(2026, 12, 26, 10, 35, 11).AddTicks(1234567));
    EXPECT_EQ(local.ToUniversalTime(), utc);

    // With an offset, the result is local time whatever the styles.
    const DateTime offsetLocal = Sample(DateTimeKind::Local);
    const std::string offsetText = offsetLocal.ToString("O");
    EXPECT_EQ(offsetText, "2026-12-26T09:35:11.1234567+01:00");
    for (const DateTimeStyles styles : {DateTimeStyles::None, DateTimeStyles::RoundtripKind}) {
        const DateTime back = DateTime::Parse(offsetText, styles);
        EXPECT_EQ(back, offsetLocal);
        EXPECT_EQ(back.Kind(), DateTimeKind::Local);
        EXPECT_EQ(back.ToUniversalTime(), offsetLocal.ToUniversalTime());
    }

    // Text with neither Z nor offset names no instant, so the value comes back Unspecified with
    // the same clock reading.
    const DateTime unspecified = DateTime::Parse(Sample().ToString("O"), DateTimeStyles::RoundtripKind);
    EXPECT_EQ(unspecified, Sample());
    EXPECT_EQ(unspecified.Kind(), DateTimeKind::Unspecified);
}

TEST_F(DateTimeText, RoundTripTextAcrossTheAutumnClockChange) {
    // Every quarter hour around 2026-10-25 01:00 UTC, when 02:00-03:00 local repeats.
    for (int32_t quarter = 0; quarter < 16; ++quarter) {
        // Sixteen steps run from 23:00 UTC to 02:45 UTC, which is 01:00 at +02:00 up to 03:45 at
        // +01:00, so the repeated hour is covered in both passes.
        const DateTime utc = DateTime(2026, 10, 24, 23, 0, 0, DateTimeKind::Utc).AddMinutes(15.0 * quarter);
        const DateTime local = utc.ToLocalTime();
        const std::string text = local.ToString("O");
        const DateTime back = DateTime::Parse(text);
        EXPECT_EQ(back.ToUniversalTime(), utc) << text;
        // Equal ticks would not tell the two passes of the hour apart; comparing the text again
        // also checks the offset.
        EXPECT_EQ(back.ToString("O"), text);
        EXPECT_EQ(DateTime::Parse(utc.ToString("O")).ToUniversalTime(), utc);
    }
    EXPECT_EQ(DateTime(2026, 10, 25, 0, 30, 0, DateTimeKind::Utc).ToLocalTime().ToString("O"),
              "2026-10-25T02:30:00.0000000+02:00");
    EXPECT_EQ(DateTime(2026, 10, 25, 1, 30, 0, DateTimeKind::Utc).ToLocalTime().ToString("O"),
              "2026-10-25T02:30:00.0000000+01:00");
}

TEST_F(DateTimeText, GeneralReading) {
    struct Case {
        const char* text;
        DateTimeStyles styles;
        DateTime expected;
        DateTimeKind kind;
    };
    const DateTimeStyles none = DateTimeStyles::None;
    const DateTimeStyles roundTrip = DateTimeStyles::RoundtripKind;
    const DateTime sampleLocal = DateTime(2026, 12, 26, 10, 35, 11).AddTicks(1234567);
    // Text with a zone becomes local time unless a style asks otherwise: 12:00 at -05:00 is 17:00
    // UTC, hence 19:00 at +02:00 in July. The Assume styles supply a zone for text that has none,
    // and AdjustToUniversal alone leaves such text Unspecified. An eighth fraction digit is
    // rounded, so .12345675 ends one tick above the sample.
    const Case cases[] = {
        {"2026-12-26T09:35:11.1234567Z", none, sampleLocal, DateTimeKind::Local},
        {"2026-12-26T09:35:11.1234567Z", DateTimeStyles::AdjustToUniversal, Sample(), DateTimeKind::Utc},
        {"2026-12-26T09:35:11.1234567", none, Sample(), DateTimeKind::Unspecified},
        {"2026-12-26", none, DateTime(2026, 12, 26), DateTimeKind::Unspecified},
        {"2026-12-26 09:35", none, DateTime(2026, 12, 26, 9, 35, 0), DateTimeKind::Unspecified},
        {"2026-7-1T12:00:00-05:00", none, DateTime(2026, 7, 1, 19, 0, 0), DateTimeKind::Local},
        {"2026-12-26T09:35:11,5Z", none, DateTime(2026, 12, 26, 10, 35, 11, 500), DateTimeKind::Local},
        {"2026-12-26T09:35:11.12345675Z", roundTrip, Sample().AddTicks(1), DateTimeKind::Utc},
        {"2026-12-26T09:35:11.1Z", roundTrip, DateTime(2026, 12, 26, 9, 35, 11, 100), DateTimeKind::Utc},
        {"2026-12-26T09:35:11+0100", none, DateTime(2026, 12, 26, 9, 35, 11), DateTimeKind::Local},
        {"2026-12-26T09:35:11+01", none, DateTime(2026, 12, 26, 9, 35, 11), DateTimeKind::Local},
        {"  2026-12-26T09:35:11Z \n", roundTrip, DateTime(2026, 12, 26, 9, 35, 11), DateTimeKind::Utc},
        {"12/26/2026 09:35:11", none, DateTime(2026, 12, 26, 9, 35, 11), DateTimeKind::Unspecified},
        {"12/26/2026", none, DateTime(2026, 12, 26), DateTimeKind::Unspecified},
        {"12/26/2026 9:35 PM", none, DateTime(2026, 12, 26, 21, 35, 0), DateTimeKind::Unspecified},
        {"Sat, 26 Dec 2026 09:35:11 GMT", none, DateTime(2026, 12, 26, 10, 35, 11), DateTimeKind::Local},
        {"Sat, 26 Dec 2026 09:35:11 GMT", roundTrip, DateTime(2026, 12, 26, 9, 35, 11), DateTimeKind::Utc},
        {"Saturday, 26 December 2026 09:35:11", none, DateTime(2026, 12, 26, 9, 35, 11), DateTimeKind::Unspecified},
        {"2026-12-26T09:35:11", DateTimeStyles::AssumeUniversal, DateTime(2026, 12, 26, 10, 35, 11),
         DateTimeKind::Local},
        {"2026-12-26T09:35:11", DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal,
         DateTime(2026, 12, 26, 9, 35, 11), DateTimeKind::Utc},
        {"2026-12-26T09:35:11", DateTimeStyles::AssumeLocal, DateTime(2026, 12, 26, 9, 35, 11), DateTimeKind::Local},
        {"2026-12-26T09:35:11", DateTimeStyles::AssumeLocal | DateTimeStyles::AdjustToUniversal,
         DateTime(2026, 12, 26, 8, 35, 11), DateTimeKind::Utc},
        {"2026-12-26T09:35:11", DateTimeStyles::AdjustToUniversal, DateTime(2026, 12, 26, 9, 35, 11),
         DateTimeKind::Unspecified},
    };
    for (const auto& c : cases) {
        DateTime parsed;
        // ASSERT leaves the test at the first failed parse, since the checks below would only
        // compare a value that was never read.
        ASSERT_TRUE(DateTime::TryParse(c.text, parsed, c.styles)) << c.text;
        EXPECT_EQ(parsed, c.expected) << c.text << " gave " << parsed.ToString("O");
        EXPECT_EQ(parsed.Kind(), c.kind) << c.text;
        EXPECT_EQ(DateTime::Parse(c.text, c.styles), c.expected) << c.text;
    }
}

TEST_F(DateTimeText, GeneralReadingRejects) {
    // Several rows are well formed but name no valid moment: 26 December 2026 is a Saturday and
    // not a Friday, 0001-01-01 at +01:00 falls an hour before the calendar begins, and eight nines
    // round up past the last tick of 9999.
    const char* texts[] = {
        "",
        "hello",
        "2026-13-01",
        "2026-02-30",
        "2026-12-26T24:00:00",
        "2026-12-26T09:60",
        "2026-12-26T09:35:11+15:00",
        "2026-12-26T",
        "2026-12-26T09",
        "2026-12-26X",
        "2026-12-26T09:35:11.Z",
        "26-12-2026",
        "0001-01-01T00:00:00+01:00",
        "9999-12-31T23:59:59.99999999",
        "Fri, 26 Dec 2026 09:35:11 GMT",
        "2026-12-26T09:35:11Z trailing",
    };
    for (const char* text : texts) {
        EXPECT_THROW(DateTime::Parse(text), Engine::FormatException) << text;
        // Starts at a date other than MinValue, so the last check shows that a failed TryParse
        // overwrites its output.
        DateTime parsed(2026, 1, 1);
        EXPECT_FALSE(DateTime::TryParse(text, parsed)) << text;
        EXPECT_EQ(parsed, DateTime::MinValue);
    }
}

TEST_F(DateTimeText, ExactReading) {
    struct Case {
        const char* text;
        const char* format;
        DateTimeStyles styles;
        DateTime expected;
        DateTimeKind kind;
    };
    const DateTimeStyles none = DateTimeStyles::None;
    const DateTimeKind unspecified = DateTimeKind::Unspecified;
    // Parts the pattern leaves out are filled in: with no date at all the clock's date is used, a
    // year alone gives 1 January, and a day alone gives January of the clock's year, so "5" is
    // 2026-01-05. Two-digit years split between centuries, 26 giving 2026 and 85 giving 1985.
    // Names and AM/PM match without regard to case, and a .FFF field may be missing together with
    // its dot.
    const Case cases[] = {
        {"2026-12-26 09:35:11.123", "yyyy-MM-dd HH:mm:ss.fff", none, DateTime(2026, 12, 26, 9, 35, 11, 123),
         unspecified},
        {"26.12.26", "dd.MM.yy", none, DateTime(2026, 12, 26), unspecified},
        {"26.12.85", "dd.MM.yy", none, DateTime(1985, 12, 26), unspecified},
        {"3/4/2005 3:06 PM", "M/d/yyyy h:mm tt", none, DateTime(2005, 3, 4, 15, 6, 0), unspecified},
        {"3/4/2005 12:06 am", "M/d/yyyy h:mm tt", none, DateTime(2005, 3, 4, 0, 6, 0), unspecified},
        {"12:00 PM", "hh:mm tt", none, DateTime(2026, 6, 15, 12, 0, 0), unspecified},
        {"friday, 04 MARCH 2005", "dddd, dd MMMM yyyy", none, DateTime(2005, 3, 4), unspecified},
        {"Fri 4 Mar 2005", "ddd d MMM yyyy", none, DateTime(2005, 3, 4), unspecified},
        {"2005", "yyyy", none, DateTime(2005, 1, 1), unspecified},
        {"5", "%d", none, DateTime(2026, 1, 5), unspecified},
        {"10:35:11", "T", none, DateTime(2026, 6, 15, 10, 35, 11), unspecified},
        {"09:35:11", "HH:mm:ss.FFF", none, DateTime(2026, 6, 15, 9, 35, 11), unspecified},
        {"09:35:11.5", "HH:mm:ss.FFF", none, DateTime(2026, 6, 15, 9, 35, 11, 500), unspecified},
        {"2026-12-26T09:35:11.1234567", "O", DateTimeStyles::RoundtripKind, Sample(), unspecified},
        {"Sat, 26 Dec 2026 09:35:11 GMT", "R", none, DateTime(2026, 12, 26, 10, 35, 11), DateTimeKind::Local},
        {"Sat, 26 Dec 2026 09:35:11 GMT", "r", DateTimeStyles::RoundtripKind, DateTime(2026, 12, 26, 9, 35, 11),
         DateTimeKind::Utc},
        {"2026-12-26 09:35:11Z", "u", DateTimeStyles::RoundtripKind, DateTime(2026, 12, 26, 9, 35, 11),
         DateTimeKind::Utc},
        {"2026-12-26T09:35:11", "s", none, DateTime(2026, 12, 26, 9, 35, 11), unspecified},
        {"12/26/2026 09:35:11", "G", none, DateTime(2026, 12, 26, 9, 35, 11), unspecified},
        {"2026-12-26 09:35:11 +01:00", "yyyy-MM-dd HH:mm:ss zzz", DateTimeStyles::AdjustToUniversal,
         DateTime(2026, 12, 26, 8, 35, 11), DateTimeKind::Utc},
        {"2026-12-26 09:35:11 -3", "yyyy-MM-dd HH:mm:ss z", DateTimeStyles::AdjustToUniversal,
         DateTime(2026, 12, 26, 12, 35, 11), DateTimeKind::Utc},
        {"2026-12-26", "yyyy-MM-ddK", none, DateTime(2026, 12, 26), unspecified},
        {"26/12/2026", "dd\\/MM\\/yyyy", none, DateTime(2026, 12, 26), unspecified},
        {"at 2026", "'at' yyyy", none, DateTime(2026, 1, 1), unspecified},
    };
    for (const auto& c : cases) {
        DateTime parsed;
        ASSERT_TRUE(DateTime::TryParseExact(c.text, c.format, parsed, c.styles)) << c.text << " / " << c.format;
        EXPECT_EQ(parsed, c.expected) << c.text << " gave " << parsed.ToString("O");
        EXPECT_EQ(parsed.Kind(), c.kind) << c.text;
        EXPECT_EQ(DateTime::ParseExact(c.text, c.format, c.styles), c.expected) << c.text;
    }
}

TEST_F(DateTimeText, ExactReadingRejects) {
    struct Case {
        const char* text;
        const char* format;
    };
    // Width and agreement are strict: dd refuses "2", zzz refuses an offset without minutes, 4
    // March 2005 is a Friday and not a Monday, and two %d fields may not read 5 and 6. Bad
    // patterns fail in the same way as bad text, so an empty pattern or an open quote also gives a
    // FormatException.
    const Case cases[] = {
        {"2026-12-26T09:35:11.123Z", "O"},  // the round-trip form has all seven digits
        {"Monday, 04 March 2005", "dddd, dd MMMM yyyy"},
        {"2026-12-26x", "yyyy-MM-dd"},
        {"2026-12-2", "yyyy-MM-dd"},
        {"26", "yyyy"},
        {"13:00 PM", "HH:mm tt"},
        {"09:35", "HH:mm:ss"},
        {"09:35:11", "HH:mm:ss.fff"},
        {"2026-12-26 09:35:11 +01", "yyyy-MM-dd HH:mm:ss zzz"},
        {"Sat, 26 Dec 2026 09:35:11 UTC", "R"},
        {"x", "x"},
        {"2026", ""},
        {"2026", "yyyy'"},
        {"5 6", "%d %d"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(DateTime::ParseExact(c.text, c.format), Engine::FormatException) << c.text << " / " << c.format;
        DateTime parsed;
        EXPECT_FALSE(DateTime::TryParseExact(c.text, c.format, parsed)) << c.text << " / " << c.format;
    }
    // A NUL in the pattern is a literal like any other; the text's end does not match it.
    DateTime parsed;
    // The length is given because a conversion from a plain char pointer would stop at the NUL,
    // leaving a lone "t", which names a standard form. With the NUL kept, t is a custom field that
    // can take the "A".
    EXPECT_FALSE(DateTime::TryParseExact("A", std::string_view("t\0", 2), parsed));
    // A part given twice must agree.
    EXPECT_EQ(DateTime::ParseExact("5 5", "%d %d").Day(), 5);
}

}  // namespace DateTimeTextTests
