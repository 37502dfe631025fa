/*
 * Checks the text that Engine::Number::ToString writes for doubles, floats and integers under
 * standard format letters, custom patterns and cultures. Tables of value, format and expected text
 * pass through a loop that calls ToString per row and puts value and format in the failure
 * message; single cases call it directly. The C++ type of the value matters, since default
 * precision, permitted letters and hex width depend on it. One test reuses the same patterns
 * across cultures and sections on purpose, and the last one feeds random patterns and checks just
 * the kind of failure.
 */
#include "engine/lang/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>

namespace NumberTextTests {

using Engine::FormatException;
using Engine::Number::ToString;

// The double member fixes the overload under test: whole numbers in the tables, such as 100 or 5,
// are converted here and formatted as doubles, not as ints.
struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

// Kept apart from DoubleCase so that the value stays a float. Widened to double, 0.1f would carry
// its binary error into the 15 digits of the default format and no longer print as 0.1.
struct FloatCase {
    float value;
    const char* format;
    const char* expected;
};

// Rows reach ToString as 64-bit values, which is why -1 under X is expected as sixteen F digits.
// Narrower types have a width of their own and are tested with direct calls.
struct IntCase {
    int64_t value;
    const char* format;
    const char* expected;
};

// EXPECT_EQ lets the loop go on after a failing row. Since the rows share one source line, the
// streamed value and format are what tells them apart in the output.
void ExpectDoubles(std::initializer_list<DoubleCase> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(ToString(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
    }
}

void ExpectInts(std::initializer_list<IntCase> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(ToString(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// An empty format and G mean 15 significant digits with trailing zeros dropped. The exponent form
// starts when the decimal exponent is below -4 or reaches the precision: 0.0001 and 1e14 are
// written out, 1e-5 and 1e15 are not. The same rule explains 1234.5, whose exponent is 3: G3 gives
// 1.23E+03 but G4 gives 1235. G0 behaves like the default, and zero never shows a sign.
TEST(NumberText, GeneralFormatOfDoubles) {
    ExpectDoubles({
        {1.0 / 3, "", "0.333333333333333"},
        {1.0 / 3, "G", "0.333333333333333"},
        {2.0 / 3, "", "0.666666666666667"},
        // Its shortest text 0.1000000000000075 ends on the midpoint; the binary value lies below it.
        {0.1000000000000075, "", "0.100000000000007"},
        {999999999999999.9, "", "1E+15"},  // rounds up into the next power of ten
        {0.99999999999999989, "", "1"},
        {0.1, "", "0.1"},
        {1e-5, "", "1E-05"},
        {0.0001, "", "0.0001"},
        {0.00012345, "", "0.00012345"},
        {1e14, "", "100000000000000"},
        {1e15, "", "1E+15"},
        {123456789012345678.0, "", "1.23456789012346E+17"},
        {-1.5, "", "-1.5"},
        {1.5e300, "", "1.5E+300"},
        {5e-324, "", "4.94065645841247E-324"},
        {0.0, "", "0"},
        {-0.0, "", "0"},
        {-0.0, "F2", "0.00"},
        {-0.0, "0.0", "0.0"},
        {1234.5, "G3", "1.23E+03"},
        {1234.5, "g3", "1.23e+03"},
        {1234.5, "G4", "1235"},
        {0.125, "G2", "0.13"},  // half away from zero on the decimal digits
        {0.1, "G17", "0.10000000000000001"},
        {1.0 / 3, "G16", "0.3333333333333333"},
        {100, "G0", "100"},
    });
}

// Floats default to 7 significant digits, so the exponent form begins at 1e7 while 1234567 is
// still written out. 16777216 has eight digits and is rounded to 1.677722E+07. Asking for nine
// digits with G9 shows the binary error of 0.1f.
TEST(NumberText, GeneralFormatOfFloats) {
    const FloatCase cases[] = {
        {1.0f / 3, "", "0.3333333"},          {1e7f, "", "1E+07"},
        {1234567.0f, "", "1234567"},          {0.1f, "", "0.1"},
        {16777216.0f, "", "1.677722E+07"},    {3.4028235e38f, "", "3.402823E+38"},
        {0.1f, "G9", "0.100000001"},          {-2.5f, "F0", "-3"},
        {0.1f, "0.000000000", "0.100000000"},  // custom formats use the float's 7 digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToString(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
    }
}

TEST(NumberText, NotANumberAndInfinities) {
    ExpectDoubles({
        {std::nan(""), "", "NaN"},
        {kInf, "", "Infinity"},
        {-kInf, "", "-Infinity"},
        {kInf, "F2", "Infinity"},
        {-kInf, "0.00", "-Infinity"},
        {std::nan(""), "R", "NaN"},
    });
    EXPECT_EQ(ToString(std::numeric_limits<float>::infinity()), "Infinity");
}

// R writes the fewest digits that read back to the same value, which can be more than the default
// 15: 1.0 / 3 takes 16 and 123456789012345678 takes 17. Magnitude alone does not pick the
// notation. 1e16 becomes 1E+16, while 12345678901234567, with the same decimal exponent but 17
// needed digits, is written out in full.
TEST(NumberText, RoundTripFormat) {
    ExpectDoubles({
        {0.1, "R", "0.1"},
        {1.0 / 3, "R", "0.3333333333333333"},
        {1e16, "R", "1E+16"},
        {1e15, "r", "1E+15"},
        {123456789012345678.0, "R", "1.2345678901234568E+17"},
        {12345678901234567.0, "R", "12345678901234568"},
        {-0.0, "R", "0"},
        {1e-5, "R", "1E-05"},
    });
    // A float is measured against float precision: eight digits are enough for 1.0f / 3, one more
    // than the default format shows, and 0.1f needs a single one.
    EXPECT_EQ(ToString(1.0f / 3, "R"), "0.33333334");
    EXPECT_EQ(ToString(0.1f, "R"), "0.1");
    EXPECT_EQ(ToString(1e7f, "R"), "1E+07");
}

// Without a precision these letters write two decimals. Rounding works on the decimal digits, half
// away from zero, and comes before grouping and the sign: 999.999 under N2 becomes 1000.00 and
// then gains its comma. P scales by 100 first, so 12.345 under P0 is 1234.5 and then 1,235 %. F20
// on 1.0 / 3 shows that digits past the fifteenth are filled with zeros.
TEST(NumberText, FixedNumberAndPercent) {
    // The currency literals are split in two because a hex escape takes in every hex digit that
    // follows it: \xA4 directly before 1 or 5 would be read as one longer escape.
    ExpectDoubles({
        {123.456, "F2", "123.46"},
        {123.456, "f", "123.46"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {0.05, "F1", "0.1"},
        {0.05, "F0", "0"},
        {-0.001, "F2", "0.00"},  // a value that rounds to zero loses its sign
        {1.0 / 3, "F20", "0.33333333333333300000"},
        {1e20, "F0", "100000000000000000000"},
        {1234567.891, "N", "1,234,567.89"},
        {1234.5, "N0", "1,235"},
        {-1234.5, "N1", "-1,234.5"},
        {999.999, "N2", "1,000.00"},
        {0.5, "N0", "1"},
        {0.125, "P", "12.50 %"},
        {0.5, "P0", "50 %"},
        {-0.1234, "p1", "-12.3 %"},
        {12.345, "P0", "1,235 %"},
        {0, "P", "0.00 %"},
        {1234.5, "C",
         "\xC2\xA4"
         "1,234.50"},
        {-5, "C0",
         "(\xC2\xA4"
         "5)"},
    });
}

// E writes six decimals by default and at least three exponent digits, and the case of the letter
// carries over to the output. Rounding can move the exponent: 9.99 under E1 rounds to 10.0 and is
// written 1.0E+001. E16 asks for 17 significant digits, so here the digits go beyond the usual 15.
TEST(NumberText, ScientificFormat) {
    ExpectDoubles({
        {1234.56, "E", "1.234560E+003"},
        {1234.56, "e2", "1.23e+003"},
        {12345, "E0", "1E+004"},
        {0.000123, "E1", "1.2E-004"},
        {0, "E2", "0.00E+000"},
        {-1.0 / 3, "E16", "-3.3333333333333331E-001"},
        {9.99, "E1", "1.0E+001"},
    });
}

// The value is first reduced to 15 digits, then rounded to the places of the pattern. That is why
// 2.005, stored slightly below its decimal text, still gives 2.01. A comma between digit places
// turns grouping on, while each comma after the last one divides by 1000: 1234567890 under "0,,"
// is 1234.56789, written 1235. A percent sign multiplies by 100 and a per mille sign by 1000, so
// 0.0256 becomes 25.6 and then 26.
TEST(NumberText, CustomFormatsOfDoubles) {
    // In the exponent rows, the places before the point decide how many digits stand there: 1234
    // is 12.34E+02 under 00.00E+00 but 1.23e3 under 0.00e0. The plus after E asks for a sign on a
    // positive exponent, and the zeros after it set its smallest width.
    ExpectDoubles({
        {1.5, "0.000", "1.500"},
        {1.0005, "0.000", "1.001"},  // rounds from 15 digits, half away from zero
        {1.0004999, "0.000", "1.000"},
        {2.005, "0.##", "2.01"},
        {2, "0.##", "2"},
        {0.5, "#", "1"},
        {0.4, "#", ""},
        {0, "#", ""},
        {0, "#.##", ""},
        {0.5, "##0.0#", "0.5"},
        {-1.5, "00.00", "-01.50"},
        {1234.5, "#,##0.##", "1,234.5"},
        {1234567.125, "#,#", "1,234,567"},
        {1234.5, "0,0.00", "1,234.50"},
        {12.5, "#,##0", "13"},
        {1234567890, "0,,", "1235"},
        {1234567890, "#,##0,", "1,234,568"},
        {0.256, "0%", "26%"},
        {0.0256, "0\xE2\x80\xB0", "26\xE2\x80\xB0"},
        {12345, "0.0E+0", "1.2E+4"},
        {0.00012, "0E-00", "1E-04"},
        {1234, "0.00e0", "1.23e3"},
        {1234, "00.00E+00", "12.34E+02"},
        {0, "0.0E+0", "0.0E+0"},
        {-12345, "0.0E+0", "-1.2E+4"},
        {5, "0E", "5E"},  // no digit after E: plain text
        {5, "\\#0", "#5"},
        {5, "'abc'0", "abc5"},
        {5, "\"x;y\"0", "x;y5"},
        {5, "0 \xE2\x82\xAC", "5 \xE2\x82\xAC"},  // other characters pass through whole
        {5, "abc", "abc"},
        {-5, "abc", "-abc"},
        {1.5, "0.0.0", "1.50"},  // a second point is a digit place, not echoed
    });
}

// Patterns of digit places around one point take a shorter way than the other custom
// patterns; both must write the same text.
TEST(NumberText, DigitPlacePatterns) {
    // The rows put a few telling values through each shape of pattern. -99.9996 carries into a new
    // integer digit. -0.0004 loses its sign where it rounds to zero, but keeps it when ten places
    // leave a digit standing. 0.05 and -0.5 show whether a zero is written before the point: 0
    // asks for one, # does not.
    ExpectDoubles({
        {0, "0.000", "0.000"},
        {-0.0, "0.000", "0.000"},
        {0.05, "0.000", "0.050"},
        {-0.0004, "0.000", "0.000"},  // rounds to zero: no sign
        {0.0005, "0.000", "0.001"},
        {-99.9996, "0.000", "-100.000"},
        {1234567890123.456, "0.000", "1234567890123.460"},  // zeros past the 15 digits
        {0, "#.##", ""},
        {0.05, "#.##", ".05"},
        {-0.5, "#.##", "-.5"},
        {9.9995, "#.##", "10"},
        {0, ".00", ".00"},
        {-0.5, ".00", "-.50"},
        {-99.9996, ".00", "-100.00"},
        {0.05, "0.", "0"},
        {-0.5, "0.", "-1"},
        {1234567890123.456, "0.", "1234567890123"},
        {-0.0004, "#", ""},
        {-99.9996, "#", "-100"},
        {0, "00.0#", "00.0"},
        {0.05, "00.0#", "00.05"},
        {-0.5, "00.0#", "-00.5"},
        {9.9995, "000", "010"},
        {-0.5, "000", "-001"},
        {-0.5, ",0.00", "-0.50"},  // a comma before every digit place groups nothing
        {-0.0004, "0.0000000000", "-0.0004000000"},
        {1e-7, "0.0000000000", "0.0000001000"},
        {1234567890123.456, "0.0000000000", "1234567890123.4600000000"},
    });
    // Long texts, on both sides of the short way's bounds.
    for (int zeros = 30; zeros <= 34; ++zeros) {
        // The double nearest to such a power is not exact for these exponents, but its first 15
        // digits are a 1 and zeros, and the rest is filled with zeros. The expected text can
        // therefore be built by repetition.
        const double value = std::pow(10.0, zeros);
        EXPECT_EQ(ToString(value, "0.00"), "1" + std::string(static_cast<size_t>(zeros), '0') + ".00") << zeros;
        // The digit 5 uses up the first decimal place, so one zero fewer than the pattern has
        // places follows it.
        EXPECT_EQ(ToString(1.5, "0." + std::string(static_cast<size_t>(zeros), '0')),
                  "1.5" + std::string(static_cast<size_t>(zeros - 1), '0'))
            << zeros;
        // With no digit to show, each 0 in the pattern must still write a zero, so the output
        // equals the pattern.
        EXPECT_EQ(ToString(0.0, std::string(static_cast<size_t>(zeros), '0')),
                  std::string(static_cast<size_t>(zeros), '0'));
    }
    EXPECT_EQ(ToString(1e300, "0.0"), "1" + std::string(300, '0') + ".0");
    // The magnitude of this value does not fit in int64_t, so it cannot be had by negating. The 19
    // digits also show that integers are not cut to 15 under a custom pattern.
    EXPECT_EQ(ToString(std::numeric_limits<int64_t>::min(), "0.0"), "-9223372036854775808.0");
    EXPECT_EQ(ToString(0.1f, "0.000000000"), "0.100000000");
    Engine::NumberFormatInfo symbols;
    // A separator of two bytes catches code that reserves or writes a single character for the
    // point.
    symbols.decimalSeparator = "\xD9\xAB";
    symbols.negativeSign = "~";
    // The expected text is split after \xAB because the digits 50 would otherwise be read as part
    // of the hex escape.
    EXPECT_EQ(ToString(-0.5, "0.00", Engine::CultureInfo("xx-XX", symbols)),
              "~0\xD9\xAB"
              "50");
}

// The section is chosen after rounding: -0.01 under 0.0 counts as zero. With two sections zero
// uses the first. A section meant for negatives receives the magnitude without a sign, so (0)
// turns -5 into (5), and a pattern that wants a minus there must write it itself.
TEST(NumberText, CustomFormatSections) {
    ExpectDoubles({
        {5, "0;(0);zero", "5"},
        {-5, "0;(0);zero", "(5)"},
        {0, "0;(0);zero", "zero"},
        {0, "0;(0)", "0"},
        {-0.01, "0.0;(0.0);z", "z"},  // rounds to zero, so the zero section
        {-0.01, "0.0;(0.0)", "0.0"},
        {-5, "0;", "-5"},  // an empty negative section falls back to the first, signed
        {-5, "0;;z", "-5"},
        {0, "0;-0;", "0"},
        {-5, "0';'0;neg", "neg"},  // quoted semicolons do not split sections
    });
}

// A pattern is read once and kept: the kept form must not carry one culture's symbols,
// one section's steps or an evicted pattern's steps into another use.
TEST(NumberText, CustomFormatsAreKeptApart) {
    // The second culture differs from the invariant one in each symbol these patterns use, so a
    // symbol remembered from the wrong culture shows up in the text.
    Engine::NumberFormatInfo symbols;
    symbols.decimalSeparator = ",";
    symbols.groupSeparator = " ";
    symbols.negativeSign = "~";
    symbols.percentSymbol = "pc";
    const Engine::CultureInfo other("xx-XX", symbols);
    const Engine::CultureInfo& invariant = Engine::CultureInfo::InvariantCulture();
    // The second round meets patterns that the first has already used under both cultures, so it
    // runs on whatever was kept from them.
    for (int round = 0; round < 2; ++round) {
        // The two sections differ in decimals and literals, and the next line sends a positive
        // number through the same pattern. Steps mixed up between sections would show as a wrong
        // suffix or a missing decimal.
        EXPECT_EQ(ToString(-1234.5, "#,##0.00' pos';'neg' #,##0.0", invariant), "neg 1,234.5");
        EXPECT_EQ(ToString(1234.5, "#,##0.00' pos';'neg' #,##0.0", other), "1 234,50 pos");
        EXPECT_EQ(ToString(-1234.5, "#,##0.00", other), "~1 234,50");
        EXPECT_EQ(ToString(1234.5, "#,##0.00", invariant), "1,234.50");
        EXPECT_EQ(ToString(0.25, "0%", other), "25pc");
        EXPECT_EQ(ToString(0.25, "0%", invariant), "25%");
    }
    // More patterns than are kept, each used twice, then the first again.
    for (int places = 1; places <= 20; ++places) {
        // The quoted x gives each pattern a literal, so it is not just digit places around a
        // point.
        const std::string format = "0." + std::string(static_cast<size_t>(places), '0') + "'x'";
        // With one place, 2.05 rounds half away from zero to 2.1. From two places on its digits
        // stay whole and places - 2 zeros follow: for five places the text is 2.05000x.
        const std::string expected =
            places == 1 ? "2.1x" : "2.05" + std::string(static_cast<size_t>(places - 2), '0') + "x";
        EXPECT_EQ(ToString(2.05, format), expected) << format;
        // Dropping the first two characters removes "2.", so the same expected digits serve behind
        // the other culture's comma.
        EXPECT_EQ(ToString(2.05, format, other), "2," + expected.substr(2)) << format;
    }
    EXPECT_EQ(ToString(-1234.5, "#,##0.00", other), "~1 234,50");
    // A pattern too long to keep works the same way, in either culture.
    const std::string longFormat = "'" + std::string(80, 'a') + "' #,##0.0";
    EXPECT_EQ(ToString(1234.5, longFormat, invariant), std::string(80, 'a') + " 1,234.5");
    EXPECT_EQ(ToString(1234.5, longFormat, other), std::string(80, 'a') + " 1 234,5");
}

// For integers the precision of D and X is a smallest digit count: D2 leaves 12345 whole, and D3
// pads -5 to -005 without counting the sign. G with a precision still rounds, so 12345 under G3
// becomes 1.23E+04. The smallest int64_t is included because its magnitude has no positive
// counterpart in the type.
TEST(NumberText, Integers) {
    ExpectInts({
        {0, "", "0"},
        {-42, "", "-42"},
        {161, "X8", "000000A1"},
        {161, "x8", "000000a1"},
        {255, "x", "ff"},
        {0, "X", "0"},
        {5, "D3", "005"},
        {-5, "D3", "-005"},
        {12345, "D2", "12345"},
        {12345, "G3", "1.23E+04"},
        {12345, "G", "12345"},
        {1234567, "N0", "1,234,567"},
        {-1234567, "N", "-1,234,567.00"},
        {42, "F2", "42.00"},
        {42, "E2", "4.20E+001"},
        {5, "00", "05"},
        {5, "0.00", "5.00"},
        {1234, "#,##0", "1,234"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);-", "-"},
        {50, "0%", "5000%"},
        {std::numeric_limits<int64_t>::min(), "", "-9223372036854775808"},
        {std::numeric_limits<int64_t>::min(), "N0", "-9,223,372,036,854,775,808"},
        {-1, "X", "FFFFFFFFFFFFFFFF"},
    });
    EXPECT_EQ(ToString(std::numeric_limits<int32_t>::min()), "-2147483648");
    EXPECT_EQ(ToString(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    // The top bit of an unsigned value is an ordinary digit bit: the decimal text above has no
    // minus, and the hex text is the plain 64-bit pattern.
    EXPECT_EQ(ToString(std::numeric_limits<uint64_t>::max(), "X"), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(ToString(uint32_t{4000000000u}, "N0"), "4,000,000,000");
    // Where int64_t is long, as on 64-bit Linux, long long is a distinct type with the same width.
    // These two calls make sure that it is accepted as well.
    EXPECT_EQ(ToString(-5LL, "D3"), "-005");
    EXPECT_EQ(ToString(255ULL, "x"), "ff");
}

// A negative number is written in hex as the two's complement of its own type, and the padding
// after that is zeros. int8_t -128 is 80, so X4 gives 0080 and not FF80. Widening the value before
// formatting would break these rows.
TEST(NumberText, NegativeHexUsesTheTypesWidth) {
    EXPECT_EQ(ToString(int32_t{-1}, "X"), "FFFFFFFF");
    EXPECT_EQ(ToString(int32_t{-161}, "x8"), "ffffff5f");
    EXPECT_EQ(ToString(int16_t{-2}, "x"), "fffe");
    EXPECT_EQ(ToString(int8_t{-1}, "X"), "FF");
    EXPECT_EQ(ToString(int8_t{-128}, "X4"), "0080");
    EXPECT_EQ(ToString(uint8_t{200}, "X"), "C8");
    EXPECT_EQ(ToString(uint16_t{65535}, ""), "65535");
    // int8_t is a character type in C++; the result must be the number and not a character.
    EXPECT_EQ(ToString(int8_t{-7}, "D2"), "-07");
}

// One letter with at most two digits is read as a standard specifier, and it throws if the letter
// is unknown or does not fit the type: D and X need an integer, R a floating-point value. Longer
// text is a custom pattern. In Z100 the Z and the 1 are literals and the two zeros are digit
// places, so 5 gives Z105.
TEST(NumberText, BadFormatSpecifiers) {
    EXPECT_THROW(ToString(1.5, "D"), FormatException);
    EXPECT_THROW(ToString(1.5, "X2"), FormatException);
    EXPECT_THROW(ToString(1.5f, "D"), FormatException);
    EXPECT_THROW(ToString(42, "R"), FormatException);
    EXPECT_THROW(ToString(42, "Z"), FormatException);
    EXPECT_THROW(ToString(1.5, "k2"), FormatException);
    // A letter with more than two digits, or followed by other text, is a custom format.
    EXPECT_EQ(ToString(5, "Z100"), "Z105");
    // This pattern has no digit place, so the number itself does not appear.
    EXPECT_EQ(ToString(5, "Zz"), "Zz");
}

TEST(NumberText, LongPrecisionsStayBounded) {
    // One integer digit, the point and 99 decimals make 101 characters.
    EXPECT_EQ(ToString(1.5, "F99").size(), 101u);
    // 1e308 has 309 integer digits. The first digit of the number gets no comma before it, which
    // leaves 308 / 3, rounded down, or 102 commas.
    EXPECT_EQ(ToString(1e308, "N0").size(), 309u + 102u);
    EXPECT_EQ(ToString(std::numeric_limits<double>::max(), "R"), "1.7976931348623157E+308");
    // The parts are the leading digit, the point, 99 decimals and the five characters of E+000.
    EXPECT_EQ(ToString(5, "E99").size(), 1u + 1u + 99u + 5u);
    EXPECT_EQ(ToString(5, "D99").size(), 99u);
}

}  // namespace NumberTextTests

namespace NumberTextTests {

// Formats and texts can come from data files: whatever they hold, the result is text
// or a FormatException, never a crash (the sanitizers watch this test).
TEST(NumberText, ArbitraryFormatsAreSafe) {
    // The pieces are the characters that mean something in a pattern, plus awkward bytes: a lead
    // byte with nothing after it and a NUL. The NUL needs an explicit length, because a
    // string_view made from the bare literal would end before it.
    const std::string_view alphabet[] = {"0",
                                         "#",
                                         ".",
                                         ",",
                                         ";",
                                         "%",
                                         "\xE2\x80\xB0",
                                         "E",
                                         "e",
                                         "+",
                                         "-",
                                         "\\",
                                         "'",
                                         "\"",
                                         "X",
                                         "G",
                                         "F",
                                         "N",
                                         "D",
                                         "R",
                                         "9",
                                         "1",
                                         " ",
                                         "\xC3",
                                         std::string_view("\0", 1)};
    // The fixed seed makes each run produce the same patterns, so a failure can be repeated.
    std::mt19937 random(99);
    const double doubles[] = {0, -0.0, 1.5, -1234567.891, 1e-300, 1e300, 0.0005, -0.4};
    for (int i = 0; i < 20000; ++i) {
        std::string format;
        // Between 0 and 11 pieces are joined, so the empty format comes up too. Repeats and
        // unclosed quotes arise by chance.
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) format += alphabet[random() % std::size(alphabet)];
        for (const double value : doubles) {
            // The results are dropped, since just the way a call ends matters here. An exception
            // of another type is not caught by this handler and fails the test.
            try {
                ToString(value, format);
                ToString(static_cast<float>(value), format);
                ToString(static_cast<int64_t>(value), format);
                ToString(static_cast<int8_t>(value), format);
            } catch (const FormatException&) {
            }
        }
    }
}

}  // namespace NumberTextTests
