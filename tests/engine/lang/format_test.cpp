/*
 * Checks the pattern formatter by comparing whole output strings, both through Format with its
 * loose arguments and through FormatList with a ready list of FormatArg. The cases cover number
 * formats, other kinds of argument, brace escapes, alignment and malformed patterns, which must
 * all end in a FormatException. A last test feeds random patterns and accepts either a result or
 * that exception.
 */
#include "engine/lang/format.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/lang/errors.h"

namespace FormatTests {

using Engine::Format;
using Engine::FormatArg;
using Engine::FormatException;
using Engine::FormatList;

// Stands in for the value types (dates, vectors, ...) that format themselves.
struct Stamp {
    int seconds;
    // Echoes the format it was given, so a test can see exactly which part of the placeholder
    // reached it.
    std::string ToString(std::string_view format) const { return "stamp(" + std::string(format) + ")"; }
};

// Its ToString takes no format, so a format in the placeholder is dropped instead of being an
// error.
struct Named {
    std::string ToString() const { return "named"; }
};

TEST(Format, NumbersWithFormats) {
    struct Case {
        const char* pattern;
        FormatArg arg;
        const char* expected;
    };
    // Halves round away from zero, as 2.25 with one decimal gives 2.3. Hex digits follow the width
    // of the argument's type: -2 as an int gives fffffffe, while an int16_t of -1 gives just FFFF.
    // Without a format a double shows up to 15 significant digits and a float up to 7.
    const Case cases[] = {
        {"{0:0.000}", 1.5, "1.500"},
        {"{0:0.000}", 1.0005, "1.001"},
        {"{0:N0}", 1234567, "1,234,567"},
        {"{0:X8}", 161, "000000A1"},
        {"{0:x8}", 161, "000000a1"},
        {"{0:00}", 5, "05"},
        {"{0:D2}", 7, "07"},
        {"{0:F1}", 2.25f, "2.3"},
        {"{0:0.00}", 12.345, "12.35"},
        {"{0}", 1.0 / 3, "0.333333333333333"},
        {"{0}", 1.0f / 3, "0.3333333"},
        {"{0}", 1e7f, "1E+07"},
        {"{0:P1}", 0.125, "12.5 %"},
        {"0x{0:x8}", -2, "0xfffffffe"},
        {"{0:X}", int16_t{-1}, "FFFF"},
        {"{0:X}", uint8_t{171}, "AB"},
        {"{0}", 18446744073709551615ull, "18446744073709551615"},
        {"{0}", -9223372036854775807ll - 1, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatList(c.pattern, std::span<const FormatArg>(&c.arg, 1)), c.expected) << c.pattern;
    }
}

TEST(Format, TimingLogLine) {
    EXPECT_EQ(Format("{0} on: {1:0.000} s ({2:0.000} s)", "Load", 1.23456, 0.0005), "Load on: 1.235 s (0.001 s)");
    EXPECT_EQ(Format("{0} init time: {1:0.00} ms", std::string("Shop"), 12.0), "Shop init time: 12.00 ms");
}

TEST(Format, OtherKindsOfArguments) {
    const std::string text = "abc";
    const Stamp stamp{5};
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    // A char16_t is taken as a UTF-16 unit and written out as UTF-8, so this one unit becomes two
    // bytes.
    EXPECT_EQ(Format("{0}{1}", u'\u00E9', 'x'), "\xC3\xA9x");
    EXPECT_EQ(Format("[{0}]", nullptr), "[]");
    // The cast picks the C string overload, where a null pointer prints as nothing, like nullptr
    // itself.
    EXPECT_EQ(Format("[{0}]", static_cast<const char*>(nullptr)), "[]");
    EXPECT_EQ(Format("{0:X8}", text), "abc");  // text ignores the format
    EXPECT_EQ(Format("{0}|{0:u}", std::string_view(text)), "abc|abc");
    // Only the first colon separates the index from the format; the later one belongs to the
    // format.
    EXPECT_EQ(Format("{0:hh:mm}", stamp), "stamp(hh:mm)");
    EXPECT_EQ(Format("{0}", stamp), "stamp()");
    EXPECT_EQ(Format("{0:ignored}", Named{}), "named");
    EXPECT_EQ(FormatArg(42).ToString("D4"), "0042");
    EXPECT_EQ(FormatArg().ToString(""), "");
}

TEST(Format, PlainTextEscapesAndOrder) {
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
    EXPECT_EQ(Format(""), "");
    // Doubled braces become single ones and the 0 between them stays plain text, so only the last
    // placeholder is filled.
    EXPECT_EQ(Format("{{0}} is {0}", 1), "{0} is 1");
    EXPECT_EQ(Format("}}{{", 1), "}{");
    EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
    // Of the three closing braces the first two make one literal brace and the third ends the
    // placeholder, so the format is "0}".
    EXPECT_EQ(Format("{0:0}}}", 5), "5}");  // "}}" inside a format is a literal brace
    // Spaces may follow the index and surround the width. A space before the index is an error, as
    // "{ 0}" shows among the malformed patterns.
    EXPECT_EQ(Format("{0 }|{0 ,3}|{0, 3 :0}", 7), "7|  7|  7");
    EXPECT_EQ(Format("{0:}", 7), "7");
    EXPECT_EQ(Format("{10}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), "10");
}

TEST(Format, Alignment) {
    // A positive width pads on the left and a negative one on the right: 42 in a width of 5 gets
    // three spaces. Longer text is never cut, so 12345 in a width of 2 stays whole.
    EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(Format("[{0,-5}]", 42), "[42   ]");
    EXPECT_EQ(Format("[{0,2}]", 12345), "[12345]");
    EXPECT_EQ(Format("[{0,8:0.00}]", 3.14159), "[    3.14]");
    EXPECT_EQ(Format("[{0,-6:X}]", 255), "[FF    ]");
    EXPECT_EQ(Format("[{0,0}]", "a"), "[a]");
    // Width counts UTF-16 code units: é is one, an emoji two.
    EXPECT_EQ(Format("[{0,4}]", "h\xC3\xA9"), "[  h\xC3\xA9]");
    // The emoji takes four bytes but counts as two units, so a width of 3 adds one space.
    EXPECT_EQ(Format("[{0,-3}]", "\xF0\x9F\x98\x80"), "[\xF0\x9F\x98\x80 ]");
}

TEST(Format, MalformedPatternsRaise) {
    // Each pattern is tried with a single argument, so "{1}" and "{0}{1}" are well formed but ask
    // for an argument that is not there. That raises the same error as broken syntax.
    const char* patterns[] = {
        "{",     "}",     "a}b",     "{0",      "{0:",  "{0:0",    "{a}",    "{ 0}",
        "{-1}",  "{0,}",  "{0,-}",   "{0,x}",   "{0,5", "{0:{0}}", "{0}}",   "{0}{",
        "{0,5:", "{0 x}", "{0,5 x}", "{0:0}{1", "{1}",  "{99999}", "{0}{1}", "{1234567}",
    };
    for (const char* pattern : patterns) {
        try {
            Format(pattern, 1);
            ADD_FAILURE() << "no error for " << pattern;
        } catch (const FormatException& e) {
            EXPECT_STREQ(e.what(), "Input string was not in a correct format.") << pattern;
        }
    }
    EXPECT_THROW(Format("{0}"), FormatException);
    // The pattern itself is fine here; the error comes from formatting the number and has the same
    // type.
    EXPECT_THROW(Format("{0:Q}", 1), FormatException);  // bad number format
}

TEST(Format, ListOfArguments) {
    std::vector<FormatArg> args = {1, "two", 3.5};
    EXPECT_EQ(FormatList("{0}-{1}-{2}", args), "1-two-3.5");
    EXPECT_THROW(FormatList("{3}", args), FormatException);
}

}  // namespace FormatTests

namespace FormatTests {

TEST(Format, ArbitraryPatternsAreSafe) {
    const char alphabet[] = "{}0123,:- xN.#";
    // The fixed seed produces the same patterns on every run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int i = 0; i < 50000; ++i) {
        std::string pattern;
        const int length = static_cast<int>(random() % 16);
        // The subtraction leaves out the array's closing NUL, which is not part of the alphabet.
        for (int k = 0; k < length; ++k) pattern += alphabet[random() % (sizeof alphabet - 1)];
        try {
            // Only FormatException is caught, so any other exception type fails the test.
            Format(pattern, 1.5, "text", -7);
        } catch (const FormatException&) {
        }
    }
}

}  // namespace FormatTests
