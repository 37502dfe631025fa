/*
 * Checks the reading of numbers from text, with tables of accepted and refused spellings and with
 * round trips through ToString. TryParse reports failure by returning false and setting the result
 * to zero, while Parse raises a FormatException for bad text and an OverflowException for a value
 * out of range. Random values and random text from fixed seeds widen the cover, and the same
 * inputs come back on every run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/lang/number_text.h"

namespace NumberParseTests {

using Engine::FormatException;
using Engine::OverflowException;
using Engine::Number::Parse;
using Engine::Number::ToString;
using Engine::Number::TryParse;

TEST(NumberParse, Integers) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Integers take surrounding space, one sign directly before the digits, and any number of
    // leading zeros. Group separators, a decimal point and an exponent are refused, even in 1.0
    // and 1e3, whose values are whole.
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-42", true, -42},
        {"+42", true, 42},
        {"  \t42\r\n ", true, 42},
        {"0000000000000000000123", true, 123},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999999", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {"- 1", false, 0},
        {"1 2", false, 0},
        {"1.0", false, 0},
        {"1,000", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"12abc", false, 0},
        {"\xD9\xA1", false, 0},  // digits of other scripts are not digits here
    };
    for (const auto& c : cases) {
        // Starts at -1, a value not expected in any row, so the second check proves that a failed
        // call writes zero too.
        int32_t value = -1;
        EXPECT_EQ(TryParse(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    int32_t value = -1;
    // The explicit length keeps the two NULs in the view; a plain literal would stop before them.
    EXPECT_TRUE(TryParse(std::string_view("7\0\0", 3), value));  // trailing NULs of a fixed buffer
    EXPECT_EQ(value, 7);
}

TEST(NumberParse, IntegerWidths) {
    // These are left unset because each one that is read has been written by TryParse first.
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    uint32_t u32;
    int64_t i64;
    uint64_t u64;
    EXPECT_TRUE(TryParse("-128", i8));
    EXPECT_EQ(i8, -128);
    // Each type is tried at its limit and one past it. For int8_t that is -128, which fits, and
    // 128, which does not.
    EXPECT_FALSE(TryParse("128", i8));
    EXPECT_TRUE(TryParse("255", u8));
    EXPECT_EQ(u8, 255);
    EXPECT_FALSE(TryParse("256", u8));
    EXPECT_FALSE(TryParse("-1", u8));
    EXPECT_TRUE(TryParse("-0", u8));  // negative zero is zero, even unsigned
    EXPECT_TRUE(TryParse("-32768", i16));
    EXPECT_FALSE(TryParse("32768", i16));
    EXPECT_TRUE(TryParse("65535", u16));
    EXPECT_FALSE(TryParse("65536", u16));
    EXPECT_TRUE(TryParse("4294967295", u32));
    EXPECT_EQ(u32, 4294967295u);
    EXPECT_FALSE(TryParse("4294967296", u32));
    EXPECT_TRUE(TryParse("-9223372036854775808", i64));
    EXPECT_EQ(i64, std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(TryParse("9223372036854775808", i64));
    EXPECT_TRUE(TryParse("18446744073709551615", u64));
    EXPECT_EQ(u64, std::numeric_limits<uint64_t>::max());
    EXPECT_FALSE(TryParse("18446744073709551616", u64));
}

TEST(NumberParse, ParseRaisesFormatOrOverflow) {
    EXPECT_EQ(Parse<int32_t>(" -17 "), -17);
    EXPECT_EQ(Parse<uint64_t>("12"), 12u);
    EXPECT_DOUBLE_EQ(Parse<double>("1.25"), 1.25);
    EXPECT_THROW(Parse<int32_t>("abc"), FormatException);
    EXPECT_THROW(Parse<int32_t>(""), FormatException);
    EXPECT_THROW(Parse<int32_t>("99999999999x"), FormatException);  // bad text wins over range
    EXPECT_THROW(Parse<double>("1..2"), FormatException);
    try {
        // The value is beyond 2147483647, and the message names the target type, here Int32.
        Parse<int32_t>("3000000000");
        FAIL() << "no overflow";
    } catch (const OverflowException& e) {
        EXPECT_STREQ(e.what(), "Value was either too large or too small for an Int32.");
    }
    // A minus sign is valid text, so a negative number for an unsigned type counts as out of range
    // and not as badly formed.
    EXPECT_THROW(Parse<uint32_t>("-1"), OverflowException);
    EXPECT_THROW(Parse<uint8_t>("300"), OverflowException);
    EXPECT_THROW(Parse<double>("1e400"), OverflowException);
    // This value would fit a double, but the largest float is about 3.4e38.
    EXPECT_THROW(Parse<float>("1e39"), OverflowException);
}

TEST(NumberParse, Floats) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Commas are skipped once a digit has been read and before the decimal point, so "1,,2" is 12
    // while ",5" and "1.5,0" fail. A value too large for a double fails, but one too small
    // succeeds as zero. Infinity is accepted only in this exact spelling.
    const Case cases[] = {
        {"1.5", true, 1.5},
        {"-1.5", true, -1.5},
        {"+1.5", true, 1.5},
        {" 1.5 ", true, 1.5},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"-.5", true, -0.5},
        {"1e3", true, 1000},
        {"1E+3", true, 1000},
        {"2.5e-3", true, 0.0025},
        {"1,234.5", true, 1234.5},  // group separators in the integral digits
        {"1,,2", true, 12},
        {"0.1", true, 0.1},
        {"123456789012345678901234567890", true, 1.2345678901234568e29},
        {"1e-400", true, 0},  // underflow is zero
        {"4.9e-324", true, 4.9e-324},
        {"0e999999999999", true, 0},
        {"Infinity", true, inf},
        {"-Infinity", true, -inf},
        {"+Infinity", true, inf},
        {"  Infinity ", true, inf},
        {"1e400", false, 0},
        {"1e999999999999999999999", false, 0},
        {"", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {",5", false, 0},
        {"1.2.3", false, 0},
        {"1.5,0", false, 0},
        {"0x1p3", false, 0},
        {"inf", false, 0},
        {"infinity", false, 0},
        {"nan", false, 0},
        {"1.5f", false, 0},
        {"- 1", false, 0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(TryParse(c.text, value), c.ok) << '"' << c.text << '"';
        // The comparison is exact, so the parser has to return the nearest double and not just a
        // close one.
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    // NaN is unequal even to itself, so it cannot go through the table's comparison.
    double nan = 0;
    EXPECT_TRUE(TryParse("NaN", nan));
    EXPECT_TRUE(std::isnan(nan));
    float f = 0;
    EXPECT_TRUE(TryParse("3.4028235e38", f));
    EXPECT_EQ(f, std::numeric_limits<float>::max());
    // Still within a double's range, so the limit applied must be that of the float. The next case
    // is too small for a float and becomes zero without failing.
    EXPECT_FALSE(TryParse("3.5e38", f));
    EXPECT_TRUE(TryParse("1e-50", f));
    EXPECT_EQ(f, 0.0f);
}

TEST(NumberParse, LongTextsAreReadWhole) {
    // The digits 15 come after 2000 zeros, which makes 0.15e-2000, and the exponent brings it back
    // to 1.5. A reader that stopped early or judged the exponent alone would return zero or an
    // overflow.
    std::string text = "0." + std::string(2000, '0') + "15e2001";
    double value = 0;
    ASSERT_TRUE(TryParse(text, value));
    EXPECT_DOUBLE_EQ(value, 1.5);
    std::string digits(5000, '9');
    EXPECT_FALSE(TryParse(digits, value));  // 1e5000 overflows
    int64_t big = 0;
    EXPECT_FALSE(TryParse(digits, big));
}

TEST(NumberParse, RoundTripsOfRandomDoubles) {
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        // Random bits reach every size of double, the very small ones included, where a random
        // number from a range would hardly ever land.
        uint64_t bits = random();
        double value;
        // Copying the bytes reinterprets the bits without breaking the aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        // Seventeen significant digits are enough to identify any double. G17 asks for them
        // directly, and E16 gives one before the point and sixteen after it.
        for (const char* format : {"R", "G17", "E16"}) {
            const std::string text = ToString(value, format);
            double back = 0;
            // A failed assertion ends the test here, so one fault does not print thousands of
            // messages.
            ASSERT_TRUE(TryParse(text, back)) << text;
            ASSERT_EQ(back, value) << format << " " << text;
        }
    }
    // Ordinary magnitudes too, where plain (non-exponent) text is used.
    std::uniform_real_distribution<double> ordinary(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
        const double value = ordinary(random);
        for (const char* format : {"R", "G17"}) {
            const std::string text = ToString(value, format);
            ASSERT_EQ(Parse<double>(text), value) << format << " " << text;
        }
    }
}

TEST(NumberParse, RoundTripsOfRandomFloats) {
    std::mt19937 random(777);
    for (int i = 0; i < 20000; ++i) {
        // One draw fills all 32 bits of a float, and nine significant digits are enough to
        // identify it.
        uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        for (const char* format : {"R", "G9"}) {
            const std::string text = ToString(value, format);
            float back = 0;
            ASSERT_TRUE(TryParse(text, back)) << text;
            ASSERT_EQ(back, value) << format << " " << text;
        }
    }
}

TEST(NumberParse, IntegerTextRoundTrips) {
    // The smallest value has no positive counterpart in 64 bits, so its digits cannot be read as a
    // positive int64_t and then negated.
    const int64_t values[] = {0, 1, -1, 42, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
    for (const int64_t v : values) {
        EXPECT_EQ(Parse<int64_t>(ToString(v)), v);
        // Pads to 25 digits, more than the 19 an int64_t can need, so leading zeros must not count
        // towards overflow.
        EXPECT_EQ(Parse<int64_t>(ToString(v, "D25")), v);
    }
}

}  // namespace NumberParseTests

namespace NumberParseTests {

TEST(NumberParse, ArbitraryTextIsSafe) {
    // Holds the letters of NaN and Infinity besides digits, signs and separators, so that random
    // text can come close to valid input, and one control character that belongs to no number.
    const char alphabet[] = "0123456789+-.,eE \tNaInfity\x01";
    std::mt19937 random(3);
    for (int i = 0; i < 50000; ++i) {
        std::string text;
        // Gives lengths from 0 to 13, so empty text is tried as well.
        const int length = static_cast<int>(random() % 14);
        for (int k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
        double d;
        float f;
        int32_t n;
        uint64_t u;
        // NaN has to be left out, as it would fail the equality check below.
        if (TryParse(text, d) && std::isfinite(d)) {
            // Whatever reads as a number reads the same after a round trip.
            EXPECT_EQ(Parse<double>(ToString(d, "R")), d) << text;
        }
        // The results do not matter here; the calls only have to return without raising, whatever
        // the text.
        TryParse(text, f);
        TryParse(text, n);
        TryParse(text, u);
    }
}

}  // namespace NumberParseTests
