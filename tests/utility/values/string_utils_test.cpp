/*
 * Checks the string helpers: comparison, formatting, cleaning and mask search, Base64, escape
 * decoding, title splitting and Roman numerals. Texts are UTF-8 std::string values, and non-ASCII
 * input is spelled out as byte escapes to show that the helpers work on characters and not on
 * bytes. Most tests run a table of input and expected output, with SCOPED_TRACE naming the failing
 * row. The mask tests are the ones that chain helpers, feeding the parts from GetMaskParts to
 * ContainsMaskParts.
 */
#include "utility/values/string_utils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"

namespace StringUtilsTests {

using Corvel::Utils::StringUtils;
using Strings = std::vector<std::string>;
using Roman = StringUtils::Roman;

TEST(StringUtils, IsNullOrEmptyAndEqual) {
    EXPECT_TRUE(StringUtils::IsNullOrEmpty(std::nullopt));
    EXPECT_TRUE(StringUtils::IsNullOrEmpty(""));
    EXPECT_FALSE(StringUtils::IsNullOrEmpty(" "));

    // A missing string equals only another missing string. It differs from an empty one, although
    // IsNullOrEmpty treats both alike.
    EXPECT_TRUE(StringUtils::Equal(std::nullopt, std::nullopt, false));
    EXPECT_FALSE(StringUtils::Equal(std::nullopt, "", true));
    EXPECT_FALSE(StringUtils::Equal("", std::nullopt, true));
    EXPECT_TRUE(StringUtils::Equal("", "", false));
    EXPECT_TRUE(StringUtils::Equal("RaceBike", "racebike", true));
    EXPECT_FALSE(StringUtils::Equal("RaceBike", "racebike", false));
    EXPECT_TRUE(StringUtils::Equal("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", true));  // beyond ASCII too
    EXPECT_FALSE(StringUtils::Equal("bike", "bikes", true));
}

TEST(StringUtils, FmtFillsPlaceholders) {
    EXPECT_EQ(StringUtils::Fmt("Level {0}", 3), "Level 3");
    // The part after the colon is the number format, and the part after the comma is the field
    // width: 5 pads on the left and -4 pads on the right.
    EXPECT_EQ(StringUtils::Fmt("{0:0.000}|{1,5}|{2,-4}|", 1.0005, "ab", 7), "1.001|   ab|7   |");
    // Doubled braces stand for literal ones, so the outer pairs become { and } around the filled
    // placeholder.
    EXPECT_EQ(StringUtils::Fmt("{{{0}}}", "x"), "{x}");
    EXPECT_EQ(StringUtils::Fmt("{1}{0}", 'a', true), "Truea");
    EXPECT_EQ(StringUtils::Fmt("no placeholders"), "no placeholders");

    // An empty Any fills its placeholder with nothing, which leaves the two dashes side by side.
    const Engine::Any boxed[] = {Engine::Any(12), Engine::Any(), Engine::Any(std::string("end"))};
    // A span supplies the arguments themselves: its elements answer to {0}, {1} and {2}, and it
    // does not count as a single argument.
    EXPECT_EQ(StringUtils::Fmt("{0}-{1}-{2}", std::span<const Engine::Any>(boxed)), "12--end");
    const Engine::FormatArg args[] = {2.5f, "x"};
    EXPECT_EQ(StringUtils::Fmt("{0} {1}", std::span<const Engine::FormatArg>(args)), "2.5 x");

    // Four ways to fail: an index past the last argument, an unclosed placeholder, a lone closing
    // brace and an empty argument list.
    EXPECT_THROW(StringUtils::Fmt("{1}", 0), Engine::FormatException);
    EXPECT_THROW(StringUtils::Fmt("{0", 0), Engine::FormatException);
    EXPECT_THROW(StringUtils::Fmt("}", 0), Engine::FormatException);
    EXPECT_THROW(StringUtils::Fmt("{0}", std::span<const Engine::Any>()), Engine::FormatException);
}

TEST(StringUtils, ClearTextCollapsesTheListedWhitespace) {
    struct Case {
        std::string text;
        std::string cleared;
    };
    // Runs of listed characters become one space and vanish at both ends. Some literals are split
    // before "b" because b is a hex digit and would otherwise be read as part of the preceding \x
    // escape.
    const Case cases[] = {
        {"  a \t\n b  ", "a b"},
        {"plain text", "plain text"},
        {"\xC2\xA0\xE3\x80\x80", ""},  // U+00A0 and U+3000 only
        {"a\xE2\x80\x8B"
         "b",
         "a b"},  // zero-width space is listed
        {"a\xC2\xAD"
         "b",
         "a\xC2\xAD"
         "b"},                                                    // soft hyphen is not
        {"\xEF\xBB\xBFname\xE2\x80\xA8\xE2\x80\xA9x", "name x"},  // BOM, line and paragraph separators
        {"", ""},
        {"   ", ""},
        {"x", "x"},
        {"\xF0\x9F\x98\x80  \xF0\x9F\x98\x80", "\xF0\x9F\x98\x80 \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringUtils::ClearText(c.text), c.cleared);
    }
}

TEST(StringUtils, ClearTextWithOwnSetTrimsOnlyItsCharacter) {
    const char16_t set[] = {u'_', u'-'};
    // The underscores at both ends are trimmed, while "--" and the inner "_" each become one dot.
    // The space is not in the set, so it survives after the second dot.
    EXPECT_EQ(StringUtils::ClearText("__a--b_ c__", set, u'.'), "a.b. c");
    // The target character trims and collapses even when it is not in the set.
    EXPECT_EQ(StringUtils::ClearText("..a..b..", set, u'.'), "a.b");
    // Unlisted white space stays.
    EXPECT_EQ(StringUtils::ClearText(" a_b ", set, u'.'), " a.b ");
}

TEST(StringUtils, IsWhitespaceIsTheFixedSet) {
    for (char16_t c : StringUtils::whitespaseChars) EXPECT_TRUE(StringUtils::IsWhitespace(c)) << int(c);
    // These are near misses: the zero-width non-joiner U+200C follows the listed U+200B, and
    // U+3001 follows the listed U+3000.
    for (char16_t c : {u'a', u'\u00AD', u'\u200C', u'\0', u'\u3001'})
        EXPECT_FALSE(StringUtils::IsWhitespace(c)) << int(c);
}

TEST(StringUtils, MasksMatchIgnoringCase) {
    // Empty or missing text contains nothing, not even an empty mask, while any other text
    // contains an empty or missing mask.
    EXPECT_FALSE(StringUtils::ContainsMask("", ""));
    EXPECT_FALSE(StringUtils::ContainsMask(std::nullopt, "a"));
    EXPECT_TRUE(StringUtils::ContainsMask("Desert Storm", ""));
    EXPECT_TRUE(StringUtils::ContainsMask("Desert Storm", std::nullopt));
    EXPECT_TRUE(StringUtils::ContainsMask("Desert Storm", "sTORM"));
    EXPECT_FALSE(StringUtils::ContainsMask("Desert Storm", "swamp"));

    EXPECT_TRUE(StringUtils::GetMaskParts("").empty());
    EXPECT_TRUE(StringUtils::GetMaskParts(std::nullopt).empty());
    // A mask of white space alone gives one empty part, not an empty list. That part matches any
    // non-empty text, as the check on "anything" below shows.
    EXPECT_EQ(StringUtils::GetMaskParts("   "), Strings{""});
    EXPECT_EQ(StringUtils::GetMaskParts("  red\tbike \xC2\xA0 pro "), (Strings{"red", "bike", "pro"}));

    EXPECT_TRUE(StringUtils::ContainsMaskParts("anything", StringUtils::GetMaskParts("   ")));
    // With no parts there is nothing to fail, so even empty text matches.
    EXPECT_TRUE(StringUtils::ContainsMaskParts("", Strings{}));
    // Every part must occur, in any order and any case. One missing part is enough to reject the
    // text.
    EXPECT_TRUE(StringUtils::ContainsMaskParts("Red Pro Bike", StringUtils::GetMaskParts("bike red")));
    EXPECT_FALSE(StringUtils::ContainsMaskParts("Red Pro Bike", StringUtils::GetMaskParts("bike blue")));
}

TEST(StringUtils, RemoveSymbols) {
    // The second argument is a set of single characters, not a substring: "-_" never occurs as a
    // pair here, yet both are removed.
    EXPECT_EQ(StringUtils::RemoveSymbols("a-b_c", "-_"), "abc");
    EXPECT_EQ(StringUtils::RemoveSymbols("a-b_c", ""), "a-b_c");
    EXPECT_EQ(StringUtils::RemoveSymbols("", "-"), "");
    EXPECT_EQ(StringUtils::RemoveSymbols("caf\xC3\xA9!", "\xC3\xA9"), "caf!");
    EXPECT_EQ(StringUtils::RemoveSymbols("aAa", "a"), "A");  // exact, not case-folded
}

TEST(StringUtils, Base64OfUtf8) {
    struct Case {
        std::string text;
        std::string base64;
    };
    // The first rows cover every padding length: one byte ends in "==", two in "=", and three fill
    // a group of four characters exactly.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"caf\xC3\xA9", "Y2Fmw6k="},
        {"\xE4\xB8\x96\xE7\x95\x8C", "5LiW55WM"},
        {"\xF0\x9F\x8F\x8D", "8J+PjQ=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringUtils::ToBase64(c.text), c.base64);
        EXPECT_EQ(StringUtils::FromBase64(c.base64), c.text);
    }
    // The invalid byte decodes to the replacement character U+FFFD instead of raising an error.
    EXPECT_EQ(StringUtils::FromBase64("/w=="), "\xEF\xBF\xBD");  // 0xFF is not UTF-8
    // Malformed Base64 does throw: the first text is not a multiple of four long, and the second
    // has a character outside the alphabet.
    EXPECT_THROW(StringUtils::FromBase64("Zg="), Engine::FormatException);
    EXPECT_THROW(StringUtils::FromBase64("Z*=="), Engine::FormatException);
}

TEST(StringUtils, DecodeEncodedNonAsciiCharacters) {
    struct Case {
        std::string value;
        std::string decoded;
    };
    // Each doubled backslash is one in the actual text. Only a lowercase u with exactly four hex
    // digits is decoded, and anything else stays as written. The halves d83d and de00 join into
    // the single character U+1F600. In the last row the first backslash is plain text and the
    // second one starts the escape.
    const Case cases[] = {
        {"caf\\u00e9", "caf\xC3\xA9"},
        {"\\u00E9\\u00e9", "\xC3\xA9\xC3\xA9"},
        {"\\uzzzz", "\\uzzzz"},
        {"\\u00g1", "\\u00g1"},
        {"\\u00e", "\\u00e"},
        {"\\U00e9", "\\U00e9"},
        {"a\\b", "a\\b"},
        {"\\u005cu00e9", "\\u00e9"},  // the result is not scanned again
        {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"},
        {"\\\\u0041", "\\A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(StringUtils::DecodeEncodedNonAsciiCharacters(c.value), c.decoded);
    }
}

TEST(StringUtils, HumanizeTitle) {
    struct Case {
        std::string title;
        std::string humanized;
    };
    // The rows fit one rule for capitals: a space goes before a capital that is not followed by
    // another capital. That splits "XML Reader" as expected, but also "AB C" and "HTT P2 Server".
    // A digit is set apart after a lowercase letter but not after a capital, and underscores are
    // dropped without leaving a space.
    const Case cases[] = {
        {"myVariableName", "My Variable Name"},
        {"XMLReader", "XML Reader"},
        {"level2Boss", "Level 2 Boss"},
        {"_private_field", "Privatefield"},
        {"ABC", "AB C"},
        {"ID", "I D"},
        {"", ""},
        {"x", "X"},
        {"m_speed", "Mspeed"},
        {"HTTP2Server", "HTT P2 Server"},
        {"top10", "Top 10"},
        {"__", ""},
        {"\xC3\xA9t\xC3\xA9"
         "Fini",
         "\xC3\x89t\xC3\xA9 Fini"},
        {"a\xE5\xA4\xA7"
         "b",
         "Ab"},  // a letter without case is dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(StringUtils::HumanizeTitle(c.title), c.humanized);
    }
}

TEST(StringUtils, RomanBothWays) {
    struct Case {
        int32_t number;
        std::string roman;
    };
    // Every row is checked in both directions. 1994 splits into 1000 + 900 + 90 + 4, giving M, CM,
    // XC and IV. There is no symbol above M, so 4000 simply repeats it.
    const Case cases[] = {
        {1, "I"},    {4, "IV"},         {9, "IX"},        {14, "XIV"},         {40, "XL"},     {90, "XC"},
        {400, "CD"}, {1994, "MCMXCIV"}, {2024, "MMXXIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"}, {5001, "MMMMMI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Roman::To(c.number), c.roman);
        EXPECT_EQ(Roman::From(c.roman), c.number);
    }
    EXPECT_EQ(Roman::To(0), "");
    // Zero and negative numbers have no numeral and give an empty string, which reads back as 0,
    // so a negative number does not survive the round trip.
    EXPECT_EQ(Roman::To(-5), "");
    EXPECT_EQ(Roman::From(""), 0);
    // Non-canonical numerals read by the same rule.
    EXPECT_EQ(Roman::From("IIX"), 10);
    EXPECT_EQ(Roman::From("IM"), 999);
    EXPECT_EQ(Roman::From("VX"), 5);
}

TEST(StringUtils, RomanFromRejectsOtherCharacters) {
    // Lowercase letters, spaces and trailing characters are all rejected. The last entry is
    // U+216B, a single character for the numeral twelve, which is not spelled with the plain
    // letters X and I.
    for (const char* text : {"xiv", "X V", "MCMXCIVa", "\xE2\x85\xAB"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Roman::From(text), Engine::KeyNotFoundException);
    }
}

TEST(StringUtils, RomanDictionariesKeepTheirOrder) {
    std::vector<int32_t> values;
    for (const auto& entry : Roman::NumberRomanDictionary()) values.push_back(entry.first);
    // The order must fall from largest to smallest, with pairs such as 900 and 4 in their places.
    // If 1 came before 4, taking the first value that fits would write 4 as IIII.
    EXPECT_EQ(values, (std::vector<int32_t>{1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1}));
    // The reverse table holds only the seven single letters, since the pairs follow from the
    // subtraction rule.
    EXPECT_EQ(Roman::RomanNumberDictionary().Count(), 7);
    EXPECT_FALSE(Roman::RomanNumberDictionary().ContainsKey(u'i'));
}

}  // namespace StringUtilsTests

namespace StringUtilsTests {

TEST(StringUtils, CompareCultureOrdersLettersBeforeCaseNeverByBytes) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Bytes would put "Zebra" and "B" before "apple" and "a".
    for (const Case& c :
         {Case{"apple", "Apple", -1}, Case{"Apple", "Zebra", -1}, Case{"a", "B", -1}, Case{"b", "a", 1},
          Case{"same", "same", 0}, Case{"\xC3\xA9t\xC3\xA9", "ete", 1}, Case{"\xC3\xA9t\xC3\xA9", "f", -1}}) {
        const int32_t order = Corvel::Utils::StringUtils::CompareCulture(c.a, c.b);
        // Only the sign is compared, because the size of the result carries no meaning: 5 and 1
        // both reduce to 1.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " / " << c.b;
    }
}

}  // namespace StringUtilsTests
