/*
 * Checks the Engine::Text functions, which hold text as UTF-8 bytes but count, cut, search and
 * compare it in UTF-16 units. A code point above U+FFFF therefore has two positions and can be cut
 * into halves, each kept as a three-byte sequence that strict UTF-8 forbids. Many tables mix the
 * same shared constants, a whole pair, its halves and an invalid byte, to check that halves side
 * by side act as the pair and bad bytes read as U+FFFD. Case mapping, character classes, white
 * space, Base64 and strict UTF-8 conversion follow the same model.
 */
#include "engine/lang/text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>
#include <vector>

#include "engine/lang/errors.h"
#include "engine/lang/utf.h"

namespace TextTests {

namespace T = Engine::Text;
using Engine::ArgumentException;
using Engine::ArgumentOutOfRangeException;
using Engine::FormatException;
using Strings = std::vector<std::string>;

// U+1F600 is the UTF-16 pair D83D DE00; its halves alone are WTF-8 lone surrogates.
const std::string kGrin = "\xF0\x9F\x98\x80";
// Written side by side, kHigh and kLow take six bytes while kGrin takes four, so the two differ as
// std::string although the functions under test treat them as the same text. Expected values must
// use the form the function really returns.
const std::string kHigh = "\xED\xA0\xBD";
const std::string kLow = "\xED\xB8\x80";
const std::string kReplacement = "\xEF\xBF\xBD";
const std::string kBadByte = "\xFF";  // never valid in UTF-8

// Reduces a comparison result to -1, 0 or 1, because the tables state just the order. The
// functions may return larger differences, such as -2.
int Sign(int32_t value) { return (value > 0) - (value < 0); }

// Builds expected texts with one replacement character per rejected byte. A count of zero gives an
// empty string.
std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(Text, Length16CountsUtf16Units) {
    struct Case {
        std::string text;
        int32_t units;
    };
    // The rows separate units from bytes: é and € take two and three bytes but one unit each, and
    // kGrin takes four bytes and two units. The last row puts é between longer ASCII runs, where
    // 40 + 1 + 9 gives 50, so that a count which handles ASCII in blocks must also get the rest
    // right.
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"é€", 2},
        {kGrin, 2},
        {"a" + kGrin + "b", 4},
        {kHigh, 1},
        {kHigh + kLow, 2},  // halves written apart still count as their two units
        {"\xFF", 1},
        {"\xE2\x82", 1},  // a truncated sequence is one replacement
        {std::string(40, 'x') + "é" + std::string(9, 'y'), 50},
    };
    for (const auto& c : cases) EXPECT_EQ(T::Length16(c.text), c.units) << c.text;
}

TEST(Text, CharAt16ReadsUnitsAcrossPairs) {
    const std::string text = "a" + kGrin + "b";
    const char16_t expected[] = {u'a', 0xD83D, 0xDE00, u'b'};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(T::CharAt16(text, i), expected[i]) << i;
    // Twenty ASCII characters come first, so unit 20 is the é behind them.
    EXPECT_EQ(T::CharAt16(std::string(20, 'q') + "é", 20), u'é');
    EXPECT_THROW(T::CharAt16(text, -1), ArgumentOutOfRangeException);
    // An index equal to the length names no unit and throws, unlike a start for Substring16, where
    // it gives an empty text.
    EXPECT_THROW(T::CharAt16(text, 4), ArgumentOutOfRangeException);
    EXPECT_THROW(T::CharAt16("", 0), ArgumentOutOfRangeException);
}

// Start and length are in units, so a cut may fall inside the pair. Starting at 1 with length 1
// returns the high half alone, as its own three-byte sequence. A start equal to the length is
// valid and gives an empty text.
TEST(Text, Substring16CutsByUnitsAndKeepsHalves) {
    const std::string text = "a" + kGrin + "b";  // a D83D DE00 b
    struct Case {
        int32_t start;
        int32_t length;
        std::string expected;
    };
    const Case cases[] = {
        {0, 1, "a"},        {0, 2, "a" + kHigh}, {1, 2, kGrin}, {1, 1, kHigh}, {2, 1, kLow},
        {2, 2, kLow + "b"}, {0, 4, text},        {4, 0, ""},    {3, 1, "b"},   {1, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(T::Substring16(text, c.start, c.length), c.expected) << c.start << "," << c.length;
    }
    EXPECT_EQ(T::Substring16(text, 2), kLow + "b");
    EXPECT_EQ(T::Substring16(text, 4), "");
    // The halves of a cut pair join again into the code point.
    EXPECT_EQ(T::Join("", {T::Substring16(text, 0, 2), T::Substring16(text, 2)}), text);
    // Text that is not strict UTF-8 is cut in its UTF-16 view.
    EXPECT_EQ(T::Substring16("\xFF" + kGrin, 0, 1), kReplacement);
    // The bad byte counts as one unit, so the pair starts at unit 1 and comes back intact.
    EXPECT_EQ(T::Substring16("\xFF" + kGrin, 1, 2), kGrin);
    // The two separate halves come back as the four-byte form, so a cut can change the bytes of a
    // text without changing its units.
    EXPECT_EQ(T::Substring16(kHigh + kLow + "x", 0, 2), kGrin);
}

TEST(Text, Substring16RejectsBadRanges) {
    const std::string text = "a" + kGrin + "b";
    // The text has four units. A start of 5 fails even with length 0, and the pair 3, 2 fails
    // because it would end at unit 5.
    const std::pair<int32_t, int32_t> bad[] = {{-1, 0}, {5, 0}, {0, -1}, {3, 2}, {0, 5}};
    for (const auto& [start, length] : bad) {
        EXPECT_THROW(T::Substring16(text, start, length), ArgumentOutOfRangeException) << start << "," << length;
    }
    EXPECT_THROW(T::Substring16(text, 5), ArgumentOutOfRangeException);
    EXPECT_THROW(T::Substring16(text, -1), ArgumentOutOfRangeException);
    // EXPECT_THROW looks at the type alone, so the message is read in a handler. The start 3 is
    // valid here, which is why the message must name length. FAIL ends the test if nothing was
    // thrown.
    try {
        T::Substring16(text, 3, 2);
        FAIL();
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.Message(), "Index and length must refer to a location within the string.\nParameter name: length");
    }
}

// The limit is an upper bound in units, and the result may be one unit shorter: with max 2 the cut
// would fall between the halves, so just "a" is left. A limit beyond the length returns the whole
// text, and a bad byte comes back as U+FFFD.
TEST(Text, Truncate16NeverSplitsAPair) {
    const std::string text = "a" + kGrin + "b";
    struct Case {
        std::string text;
        int32_t max;
        std::string expected;
    };
    const Case cases[] = {
        {text, 0, ""},
        {text, 1, "a"},
        {text, 2, "a"},  // the pair would be split: it goes whole
        {text, 3, "a" + kGrin},
        {text, 4, text},
        {text, 100, text},
        {kHigh + "xy", 2, kHigh + "x"},      // a lone half is one unit like any other
        {"a" + kHigh + kLow + "b", 2, "a"},  // halves written apart form a pair too
        {kBadByte + "abc", 2, kReplacement + "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(T::Truncate16(c.text, c.max), c.expected) << c.text << " " << c.max;
    EXPECT_THROW(T::Truncate16(text, -1), ArgumentOutOfRangeException);
}

TEST(Text, IndexOf16FindsUnitPositions) {
    const std::string text = "a" + kGrin + "b" + kGrin + "c";  // a(0) pair(1,2) b(3) pair(4,5) c(6)
    struct Case {
        std::string value;
        int32_t start;
        int32_t expected;
    };
    // Results are unit positions, with -1 for no match. An empty value is found at the start
    // position itself, even at 7, just past the last unit. A lone half matches inside a pair, so
    // the high half is found at 1 and, searching from 3, the low half at 5.
    const Case cases[] = {
        {"b", 0, 3},  {kGrin, 0, 1}, {kGrin, 2, 4}, {"c", 0, 6},  {"", 3, 3},          {"", 7, 7},
        {"x", 0, -1}, {"c", 7, -1},  {kHigh, 0, 1}, {kLow, 3, 5}, {"b" + kHigh, 0, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(T::IndexOf16(text, c.value, c.start), c.expected) << c.value << " " << c.start;

    EXPECT_EQ(T::IndexOf16(text, u'b'), 3);
    EXPECT_EQ(T::IndexOf16(text, u'c', 4), 6);
    EXPECT_EQ(T::IndexOf16(text, char16_t{0xDE00}), 2);
    EXPECT_EQ(T::IndexOf16(text, char16_t{0xDE00}, 3), 5);
    // Both forms of the pair must match each other even though their bytes differ, so a plain byte
    // search is not enough here.
    EXPECT_EQ(T::IndexOf16(kHigh + kLow, kGrin), 0);
    EXPECT_EQ(T::IndexOf16(kBadByte + "b", "b"), 1);

    // The ß takes two bytes but one unit, so the match is at 7, where a byte offset would say 8.
    EXPECT_EQ(T::IndexOf16("Straße GROSS", "gross", T::StringComparison::OrdinalIgnoreCase), 7);
    // Ignoring case compares character by character, so ß does not match the two letters SS.
    EXPECT_EQ(T::IndexOf16("Straße", "STRASSE", T::StringComparison::OrdinalIgnoreCase), -1);
    // The search starts at the second letter and matches äÄ there, although the pair Ää at 1 would
    // match too.
    EXPECT_EQ(T::IndexOf16("xÄäÄ", "ÄÄ", 2, T::StringComparison::OrdinalIgnoreCase), 2);

    EXPECT_THROW(T::IndexOf16(text, "b", -1), ArgumentOutOfRangeException);
    // The text has seven units: a start of 7 is still accepted, as the table shows, and 8 is the
    // first one beyond the end.
    EXPECT_THROW(T::IndexOf16(text, "b", 8), ArgumentOutOfRangeException);
    EXPECT_THROW(T::IndexOf16(text, u'b', 8), ArgumentOutOfRangeException);
}

// The start is the last unit a match may cover, not the last place where it may begin. The second
// pair covers units 4 and 5, so it is found from start 5, but from start 4 the search falls back
// to the pair at 1. From start 1 even that pair does not fit, and the result is -1.
TEST(Text, LastIndexOf16SearchesBackwardFromStart) {
    const std::string text = "a" + kGrin + "b" + kGrin + "c";
    struct Case {
        std::string value;
        int32_t start;  // -2: no start given
        int32_t expected;
    };
    const Case cases[] = {
        {kGrin, -2, 4}, {kGrin, 5, 4}, {kGrin, 4, 1}, {kGrin, 1, -1}, {"a", -2, 0}, {"c", 5, -1},
        {"", -2, 6},    {"", 2, 2},    {"x", -2, -1}, {kHigh, -2, 4}, {"c", 7, 6},
    };
    for (const auto& c : cases) {
        // -2 serves as the mark for no start because -1 is a real argument, tested below as out of
        // range. It selects the overload that searches from the end.
        const int32_t found =
            c.start == -2 ? T::LastIndexOf16(text, c.value) : T::LastIndexOf16(text, c.value, c.start);
        EXPECT_EQ(found, c.expected) << c.value << " " << c.start;
    }
    EXPECT_EQ(T::LastIndexOf16(text, u'b'), 3);
    EXPECT_EQ(T::LastIndexOf16(text, u'b', 2), -1);
    EXPECT_EQ(T::LastIndexOf16(text, char16_t{0xD83D}), 4);
    EXPECT_EQ(T::LastIndexOf16(text, char16_t{0xD83D}, 3), 1);
    // An empty text still contains the empty value at 0, but no character.
    EXPECT_EQ(T::LastIndexOf16("", ""), 0);
    EXPECT_EQ(T::LastIndexOf16("", "a"), -1);
    EXPECT_EQ(T::LastIndexOf16("", u'a'), -1);
    EXPECT_THROW(T::LastIndexOf16(text, "a", 8), ArgumentOutOfRangeException);
    EXPECT_THROW(T::LastIndexOf16(text, "a", -1), ArgumentOutOfRangeException);
    // The overload for a character is stricter than the one for a text: 7, the length, throws
    // here, while the table accepts it for "c".
    EXPECT_THROW(T::LastIndexOf16(text, u'a', 7), ArgumentOutOfRangeException);
}

TEST(Text, StartsEndsContains) {
    constexpr auto kOrdinal = T::StringComparison::Ordinal;
    constexpr auto kIgnoreCase = T::StringComparison::OrdinalIgnoreCase;
    struct Case {
        std::string text;
        std::string value;
        T::StringComparison comparison;
        bool starts, ends, contains;
    };
    // Each row states the results of three functions for the same pair, so they cannot drift
    // apart. An empty value is at the start, at the end and inside of every text, even an empty
    // one. A value longer than the text must give false and not read past the end.
    const Case cases[] = {
        {"hello", "he", kOrdinal, true, false, true},
        {"hello", "lo", kOrdinal, false, true, true},
        {"hello", "", kOrdinal, true, true, true},
        {"", "", kOrdinal, true, true, true},
        {"", "a", kOrdinal, false, false, false},
        {"hello", "HE", kOrdinal, false, false, false},
        {"hello", "HE", kIgnoreCase, true, false, true},
        {"HeLLo", "ell", kIgnoreCase, false, false, true},
        {"ÄBCÖ", "äb", kIgnoreCase, true, false, true},
        {"ÄBCÖ", "cö", kIgnoreCase, false, true, true},
        {kGrin + "x", kHigh, kOrdinal, true, false, true},  // a half matches inside its pair
        {"x" + kGrin, kLow, kOrdinal, false, true, true},
        {kHigh + kLow, kGrin, kOrdinal, true, true, true},  // halves written apart are the pair
        {"ab", "abc", kOrdinal, false, false, false},
        {"ab", "ABC", kIgnoreCase, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(T::StartsWith(c.text, c.value, c.comparison), c.starts) << c.text << " / " << c.value;
        EXPECT_EQ(T::EndsWith(c.text, c.value, c.comparison), c.ends) << c.text << " / " << c.value;
        EXPECT_EQ(T::Contains(c.text, c.value, c.comparison), c.contains) << c.text << " / " << c.value;
    }
    EXPECT_TRUE(T::StartsWith("abc", u'a'));
    EXPECT_FALSE(T::StartsWith("", u'a'));
    // The last unit counts, not the last code point, so a text that ends in a pair ends with its
    // low half.
    EXPECT_TRUE(T::EndsWith("x" + kGrin, char16_t{0xDE00}));
    EXPECT_TRUE(T::EndsWith("xé", u'é'));
    EXPECT_FALSE(T::EndsWith("", u'a'));
    EXPECT_TRUE(T::Contains("a" + kGrin, char16_t{0xD83D}));
    EXPECT_FALSE(T::Contains("abc", u'd'));
}

TEST(Text, CompareOrdinalOrdersByUtf16Units) {
    struct Case {
        std::string a, b;
        int sign;
    };
    // Byte order and unit order disagree just where supplementary code points meet U+E000 and
    // above. U+E000 starts with the byte EE and kGrin with F0, yet as units E000 is greater than
    // D83D. Code that compares bytes must correct for this case.
    const Case cases[] = {
        {"a", "b", -1},
        {"abc", "abc", 0},
        {"ab", "abc", -1},
        {"", "", 0},
        {"B", "a", -1},
        {"é", "ê", -1},  // the texts differ inside a code point's bytes
        // U+E000 and U+FFFF sort above every supplementary code point in UTF-16, below in UTF-8.
        {"\uE000", kGrin, 1},
        {"\uFFFF", kGrin, 1},
        {"a\uE000", "a" + kGrin, 1},
        {kGrin, "\xF0\x9F\x98\x81", -1},  // same high half, low half decides
        {kHigh, "\uE000", -1},
        {kHigh + kLow, kGrin, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(T::CompareOrdinal(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        // Swapping the arguments must turn the sign around; a comparison that fails this would
        // break sorting.
        EXPECT_EQ(Sign(T::CompareOrdinal(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
    }
    EXPECT_LT(std::string("\uE000"), kGrin);  // what a byte comparison would say instead
    // When one text is the beginning of the other, the result is the difference of the lengths, 2
    // - 4. On the next line it is the difference of the first unequal units, 97 - 99.
    EXPECT_EQ(T::CompareOrdinal("ab", "abcd"), -2);
    EXPECT_EQ(T::CompareOrdinal("a", "c"), -2);
}

TEST(Text, IgnoreCaseComparisonFollowsSimpleFolding) {
    struct Case {
        std::string a, b;
        int sign;
    };
    const Case cases[] = {
        {"abc", "ABC", 0},
        {"Ä", "ä", 0},
        {"ΣΑΣ", "σας", 0},                // final sigma folds to sigma
        {"\u212A", "k", 0},               // Kelvin sign folds to k
        {"\U00010400", "\U00010428", 0},  // Deseret, beyond the BMP
        {"_", "a", 1},                    // upper-cased order: '_' comes after the letters
        {"a", "B", -1},
        {"abc", "ABCD", -1},
        {"Straße", "STRASSE", 1},  // simple folding leaves ß alone
        {"ı", "i", 1},             // dotless i is not i, though both upper-case to I
        {"ı", "j", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(T::CompareOrdinalIgnoreCase(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(T::CompareOrdinalIgnoreCase(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
        // Equality must agree with a comparison result of zero for each pair, or lookups and
        // sorted order would contradict each other.
        EXPECT_EQ(T::EqualsIgnoreCase(c.a, c.b), c.sign == 0) << c.a << " / " << c.b;
    }
}

// One character maps to exactly one character. ß stays as it is because its full upper case is the
// two letters SS, and İ becomes a plain i without the combining dot of the full mapping. A lone
// half has no case. Code points above U+FFFF need the char32_t overload.
TEST(Text, CaseMappingOfCharactersIsSimple) {
    EXPECT_EQ(T::ToUpperInvariant(u'a'), u'A');
    EXPECT_EQ(T::ToUpperInvariant(u'ß'), u'ß');
    EXPECT_EQ(T::ToUpperInvariant(u'ÿ'), u'Ÿ');
    EXPECT_EQ(T::ToUpperInvariant(char16_t{0xD83D}), char16_t{0xD83D});
    EXPECT_EQ(T::ToUpperInvariant(U'\U00010428'), U'\U00010400');
    EXPECT_EQ(T::ToLowerInvariant(u'İ'), u'i');
    EXPECT_EQ(T::ToLowerInvariant(u'Σ'), u'σ');
    EXPECT_EQ(T::ToLowerInvariant(U'\U00010400'), U'\U00010428');
    EXPECT_EQ(T::ToLowerInvariant(u'1'), u'1');
}

// Character by character, as the characters map, so the length is kept.
TEST(Text, CaseMappingOfTextsIsSimple) {
    struct Case {
        std::string text, upper, lower;
    };
    // The number of characters is kept, but not the number of bytes: İ takes two bytes and its
    // lower case i takes one, so the output cannot be written over the input byte for byte. The
    // ligature ﬁ stays because its full upper case would be two letters. A lone half passes
    // through unchanged.
    const Case cases[] = {
        {"Hello, World!", "HELLO, WORLD!", "hello, world!"},
        {"straße", "STRAßE", "straße"},
        {"ﬁx", "ﬁX", "ﬁx"},
        {"İ", "İ", "i"},
        {"ΟΔΟΣ", "ΟΔΟΣ", "οδοσ"},  // no final sigma from context
        {"ǅ", "Ǆ", "ǆ"},
        {"\U00010428x", "\U00010400X", "\U00010428x"},
        {"a" + kHigh, "A" + kHigh, "a" + kHigh},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(T::ToUpperInvariant(c.text), c.upper) << c.text;
        EXPECT_EQ(T::ToLowerInvariant(c.text), c.lower) << c.text;
    }
}

TEST(Text, CharacterClassesFollowGeneralCategories) {
    // Each class has its own bit, so one number holds the full set expected for a character. A
    // class that is wrongly present then fails the row just like one that is missing.
    constexpr unsigned Letter = 1, Digit = 2, Number = 4, Space = 8, Upper = 16, Lower = 32, Punct = 64, Symbol = 128,
                       Separator = 256, Control = 512;
    struct Case {
        char32_t cp;
        unsigned classes;
    };
    // The last two rows are a surrogate and a value beyond U+10FFFF. They must belong to no class,
    // so a table lookup has to check its range before it uses the value.
    const Case cases[] = {
        {U'a', Letter | Lower},
        {U'A', Letter | Upper},
        {U'ǅ', Letter},  // title case is neither upper nor lower
        {U'中', Letter},
        {U'5', Digit | Number},
        {U'\u0663', Digit | Number},  // Arabic-Indic three
        {U'Ⅻ', Number},
        {U'½', Number},
        {U' ', Space | Separator},
        {U'\u00A0', Space | Separator},
        {U'\u3000', Space | Separator},
        {U'\u2028', Space | Separator},
        {U'\t', Space | Control},
        {U'\u0085', Space | Control},
        {U'\u0001', Control},
        {U'\u200B', 0},  // zero-width space is a format character, not white space
        {U'!', Punct},
        {U'_', Punct},
        {U'«', Punct},
        {U'+', Symbol},
        {U'$', Symbol},
        {U'\U0001F600', Symbol},
        {U'\U00010400', Letter | Upper},
        {U'\U0001D7CE', Digit | Number},  // mathematical bold zero
        {0xD800, 0},
        {0x110000, 0},
    };
    for (const auto& c : cases) {
        const char32_t cp = c.cp;
        const unsigned got = (T::IsLetter(cp) ? Letter : 0) | (T::IsDigit(cp) ? Digit : 0) |
                             (T::IsNumber(cp) ? Number : 0) | (T::IsWhiteSpace(cp) ? Space : 0) |
                             (T::IsUpper(cp) ? Upper : 0) | (T::IsLower(cp) ? Lower : 0) |
                             (T::IsPunctuation(cp) ? Punct : 0) | (T::IsSymbol(cp) ? Symbol : 0) |
                             (T::IsSeparator(cp) ? Separator : 0) | (T::IsControl(cp) ? Control : 0);
        EXPECT_EQ(got, c.classes) << std::hex << static_cast<uint32_t>(cp);
        // Number does not count here: Ⅻ and ½ are numbers but neither letters nor digits, so the
        // result must be false for them.
        EXPECT_EQ(T::IsLetterOrDigit(cp), (c.classes & (Letter | Digit)) != 0) << std::hex << static_cast<uint32_t>(cp);
        // The char16_t overloads are compared just for values that fit. Cast down, U+1F600 would
        // become F600 and ask about another character.
        if (cp < 0x10000) {
            const auto unit = static_cast<char16_t>(cp);
            EXPECT_EQ(T::IsLetter(unit), T::IsLetter(cp));
            EXPECT_EQ(T::IsWhiteSpace(unit), T::IsWhiteSpace(cp));
            EXPECT_EQ(T::IsPunctuation(unit), T::IsPunctuation(cp));
        }
    }
}

TEST(Text, WhiteSpaceIsTheUnicodeWhiteSpaceSet) {
    // The loop covers the whole code space, surrogates included, with ICU as the reference.
    // ASSERT_EQ stops at the first difference, since a broken range could otherwise print
    // thousands of failures.
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        ASSERT_EQ(T::IsWhiteSpace(cp), u_isUWhiteSpace(static_cast<UChar32>(cp)) != 0) << std::hex << uint32_t{cp};
    }
}

TEST(Text, TrimRemovesWhiteSpaceOrGivenCharacters) {
    struct Case {
        std::string text;
        std::u16string chars;  // empty: white space
        std::string both, start, end;
    };
    // The given characters form a set and not a sequence, so with "xy" both ends of "xyaxy" are
    // eaten until the a. The set holds units: both halves of a pair remove it whole, while the
    // high half alone leaves the low half behind. In the last row the bad byte comes back as
    // U+FFFD although it was not trimmed.
    const Case cases[] = {
        {"  a b  ", u"", "a b", "a b  ", "  a b"},
        {"\u00A0\u3000x\u2029", u"", "x", "x\u2029", "\u00A0\u3000x"},
        {"a\u2003", u"", "a", "a\u2003", "a"},
        {"\u200Bx", u"", "\u200Bx", "\u200Bx", "\u200Bx"},
        {" \t\r\n", u"", "", "", ""},
        {"", u"", "", "", ""},
        {"xyaxy", u"xy", "a", "axy", "xya"},
        {"--a-b--", u"-", "a-b", "a-b--", "--a-b"},
        {"éaé", u"é", "a", "aé", "éa"},
        {kGrin + "a" + kGrin, u"\xD83D\xDE00", "a", "a" + kGrin, kGrin + "a"},
        {kGrin + "a", u"\xD83D", kLow + "a", kLow + "a", kGrin + "a"},  // only the half goes
        {" \xFF ", u"", kReplacement, kReplacement + " ", " " + kReplacement},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(T::Trim(c.text, c.chars), c.both) << c.text;
        EXPECT_EQ(T::TrimStart(c.text, c.chars), c.start) << c.text;
        EXPECT_EQ(T::TrimEnd(c.text, c.chars), c.end) << c.text;
        // An empty set means white space, so for these rows the overloads without a set must give
        // the same results.
        if (c.chars.empty()) {
            EXPECT_EQ(T::Trim(c.text), c.both) << c.text;
            EXPECT_EQ(T::TrimStart(c.text), c.start) << c.text;
            EXPECT_EQ(T::TrimEnd(c.text), c.end) << c.text;
        }
    }
    EXPECT_EQ(T::Trim("..a..", u'.'), "a");
    EXPECT_EQ(T::TrimStart("..a..", u'.'), "a..");
    EXPECT_EQ(T::TrimEnd("..a..", u'.'), "..a");
}

TEST(Text, SplitByCharacters) {
    constexpr auto kRemove = T::StringSplitOptions::RemoveEmptyEntries;
    // Four separators always leave five pieces, so a leading, trailing or doubled comma shows up
    // as an empty text.
    EXPECT_EQ(T::Split(",a,,b,", u','), (Strings{"", "a", "", "b", ""}));
    EXPECT_EQ(T::Split(",a,,b,", u',', kRemove), (Strings{"a", "b"}));
    EXPECT_EQ(T::Split("abc", u','), (Strings{"abc"}));
    // An empty text is one empty piece, not an empty list. With RemoveEmptyEntries that piece goes
    // too and the list is empty.
    EXPECT_EQ(T::Split("", u','), (Strings{""}));
    EXPECT_EQ(T::Split("", u',', kRemove), Strings{});
    // Each character of the second argument is a separator on its own.
    EXPECT_EQ(T::Split("a,b;c", u",;"), (Strings{"a", "b", "c"}));
    EXPECT_EQ(T::Split("a€b", u'€'), (Strings{"a", "b"}));
    // A separator may be half of a pair: the low half is consumed and the high half stays with the
    // piece before it.
    EXPECT_EQ(T::Split("x" + kGrin + "y", char16_t{0xDE00}), (Strings{"x" + kHigh, "y"}));
    EXPECT_EQ(T::Split("a \xFF b", u' '), (Strings{"a", kReplacement, "b"}));
}

TEST(Text, SplitByWhiteSpace) {
    constexpr auto kRemove = T::StringSplitOptions::RemoveEmptyEntries;
    EXPECT_EQ(T::Split("a b\u00A0c\td"), (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(T::Split(" a  b ", kRemove), (Strings{"a", "b"}));
    EXPECT_EQ(T::Split("a  b"), (Strings{"a", "", "b"}));
    // An empty set of characters falls back to white space, as with Trim.
    EXPECT_EQ(T::Split("a\u3000b", std::u16string_view{}), (Strings{"a", "b"}));
    EXPECT_EQ(T::Split(kHigh + " x"), (Strings{kHigh, "x"}));
}

TEST(Text, SplitByTexts) {
    constexpr auto kRemove = T::StringSplitOptions::RemoveEmptyEntries;
    EXPECT_EQ(T::Split("a--b-c", "--"), (Strings{"a", "b-c"}));
    // The pieces between the separators are "", a, "", b and "". The four dashes in the middle are
    // two separators with an empty piece between them.
    EXPECT_EQ(T::Split("--a----b--", "--", kRemove), (Strings{"a", "b"}));
    EXPECT_EQ(T::Split("a b", ""), (Strings{"a b"}));  // an empty separator does not split
    EXPECT_EQ(T::Split("", "", kRemove), Strings{});
    // At each position the first listed separator that matches is taken.
    EXPECT_EQ(T::Split("abc", {"bc", "b"}), (Strings{"a", ""}));
    // With b listed first the match at position 1 takes just that letter and leaves c. With bc
    // first, as on the line above, the rest is consumed and the last piece is empty. The order of
    // the list matters, not the length of its entries.
    EXPECT_EQ(T::Split("abc", {"b", "bc"}), (Strings{"a", "c"}));
    EXPECT_EQ(T::Split("a<>b><c", {"<>", "><"}), (Strings{"a", "b", "c"}));
    // Only empty separators: white space splits.
    EXPECT_EQ(T::Split("a b", {""}), (Strings{"a", "b"}));
    // An empty entry among real separators is passed over: it neither splits at each position nor
    // switches to white space.
    const Strings separators = {"", ", ", kGrin};
    EXPECT_EQ(T::Split("a, b" + kGrin + "c", separators), (Strings{"a", "b", "c"}));
    // The halves written apart match the separator kGrin, so the text begins with a separator and
    // the first piece is empty.
    EXPECT_EQ(T::Split(kHigh + kLow + "x", separators), (Strings{"", "x"}));
}

TEST(Text, JoinConcatenatesWithSeparator) {
    EXPECT_EQ(T::Join(", ", {"a", "b", "c"}), "a, b, c");
    // The list type is spelled out because bare braces would not say which overload is meant.
    EXPECT_EQ(T::Join(", ", std::initializer_list<std::string_view>{}), "");
    EXPECT_EQ(T::Join("-", Strings{"only"}), "only");
    const std::vector<std::string_view> views = {"x", "", "y"};
    // An empty element still counts, so it leaves two separators next to each other.
    EXPECT_EQ(T::Join("/", views), "x//y");
    // Joining must look across the seam: the two halves meet there and have to come out as the
    // four-byte form.
    EXPECT_EQ(T::Join("", {kHigh, kLow}), kGrin);
}

TEST(Text, ReplaceIsOrdinalAndLeftToRight) {
    struct Case {
        std::string text, oldValue, newValue, expected;
    };
    // The search goes on behind each match without overlap, so in "aaa" the first two letters
    // become b and the last one stays. Halves join just in the order high then low: a low half put
    // before a high one remains two lone halves, as the second-last row shows.
    const Case cases[] = {
        {"aXbXc", "X", "--", "a--b--c"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "x", "y", "abc"},
        {"abc", "b", "", "ac"},
        {"", "a", "b", ""},
        {"AbA", "a", "x", "AbA"},
        {"x" + kHigh, "x", kLow, kLow + kHigh},
        {kHigh + "x", "x", kLow, kGrin},  // a pair formed by the replacement is one code point
    };
    for (const auto& c : cases) EXPECT_EQ(T::Replace(c.text, c.oldValue, c.newValue), c.expected) << c.text;
    EXPECT_EQ(T::Replace("banana", u'a', u'o'), "bonono");
    // U+1F600's high half D83D replaced by D83E gives the pair of U+1FA00.
    EXPECT_EQ(T::Replace(kGrin, char16_t{0xD83D}, char16_t{0xD83E}), "\xF0\x9F\xA8\x80");
    // An empty old value would match at every position, so it is refused.
    EXPECT_THROW(T::Replace("abc", "", "x"), ArgumentException);
}

// The width is a total in units, so kGrin, with two of them, gets just one space to reach 3. A
// text that is already wide enough comes back unchanged, and a negative width throws.
TEST(Text, PadCountsUtf16Units) {
    EXPECT_EQ(T::PadLeft("7", 3, u'0'), "007");
    EXPECT_EQ(T::PadRight("7", 3), "7  ");
    EXPECT_EQ(T::PadLeft("abc", 2), "abc");
    EXPECT_EQ(T::PadLeft(kGrin, 3), " " + kGrin);
    EXPECT_EQ(T::PadRight("é", 3, u'·'), "é··");
    EXPECT_EQ(T::PadLeft("", 0), "");
    EXPECT_THROW(T::PadLeft("a", -1), ArgumentOutOfRangeException);
    EXPECT_THROW(T::PadRight("a", -1), ArgumentOutOfRangeException);
}

TEST(Text, EmptyAndWhiteSpaceTexts) {
    EXPECT_TRUE(T::IsEmpty(""));
    EXPECT_FALSE(T::IsEmpty(" "));
    // A text without characters counts as blank. U+200B is invisible but not white space, and a
    // bad byte reads as U+FFFD, which is not white space either.
    const std::pair<std::string, bool> cases[] = {
        {"", true}, {"  \t\r\n", true}, {"\u3000\u00A0", true}, {" a", false}, {"\u200B", false}, {"\xFF", false},
    };
    for (const auto& [text, blank] : cases) EXPECT_EQ(T::IsWhiteSpace(text), blank) << text;
}

TEST(Text, Base64KnownVectors) {
    // RFC 4648, section 10.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(T::ToBase64String(plain), encoded);
        EXPECT_EQ(T::FromBase64String(encoded), plain);
    }
    // The bytes run from 255 down to 0, so each byte value passes through both directions. FF FE
    // FD splits into the six-bit values 63, 63, 59 and 61, which are written //79. As 256 is one
    // more than a multiple of three, the padded end is covered too.
    std::vector<uint8_t> all(256);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(255 - i);
    const std::string encoded = T::ToBase64(all);
    EXPECT_EQ(encoded.substr(0, 8), "//79/Pv6");
    EXPECT_EQ(T::FromBase64(encoded), all);
}

TEST(Text, FromBase64SkipsWhiteSpaceAndRejectsBadText) {
    EXPECT_EQ(T::FromBase64String("Zm9v\r\nYmFy"), "foobar");
    EXPECT_EQ(T::FromBase64String(" Zg = =\t"), "f");
    EXPECT_EQ(T::FromBase64String("  "), "");
    // The h holds the bits 100001. The first two complete the byte of f and the other four are
    // left over; g would have zeros there. Decoding must not insist on zeros.
    EXPECT_EQ(T::FromBase64String("Zh=="), "f");  // leftover bits are dropped
    // The rows cover too few characters, padding that is too long, too early or followed by more
    // data, and characters outside the alphabet, among them the - and _ of the URL variant. The é
    // row has eight characters if é counts as one, so its length alone is no reason to refuse it.
    // The row with a NUL gives its length, as the literal would otherwise end there.
    const std::string bad[] = {"Zg=",
                               "Zm9",
                               "Zm9!",
                               "Z===",
                               "Zg=a",
                               "=Zg=",
                               "====",
                               "Zg==Zg==",
                               "Zm9v\xC3\xA9Zg=",
                               "Zm-_",
                               std::string("Zg\0=", 4),
                               "A"};
    for (const auto& text : bad) EXPECT_THROW(T::FromBase64(text), FormatException) << text;
    // Three characters are one short of a group of four, so the complaint must be about the length
    // and not about a character.
    try {
        T::FromBase64("Zm9");
        FAIL();
    } catch (const FormatException& e) {
        EXPECT_EQ(e.Message(), "Invalid length for a Base-64 char array or string.");
    }
}

TEST(Text, Base64TextUsesStrictUtf8) {
    EXPECT_EQ(T::ToBase64String("é"), "w6k=");
    // U+FFFD is EF BF BD in UTF-8, whose six-bit values 59, 59, 62 and 61 are written 77+9. A half
    // must not reach the output as its own three bytes.
    EXPECT_EQ(T::ToBase64String(kHigh), "77+9");             // a lone half is written as U+FFFD
    EXPECT_EQ(T::ToBase64String(kHigh + kLow), "8J+YgA==");  // halves apart are the pair
    EXPECT_EQ(T::FromBase64String("w6k="), "é");
    EXPECT_EQ(T::FromBase64String("/w=="), kReplacement);
    EXPECT_EQ(T::FromBase64String("7aCA"), Repeat(kReplacement, 3));  // ED A0 80
}

TEST(Text, Utf8WellFormedness) {
    struct Case {
        std::string text;
        bool wellFormed;
        std::string encoded;  // EncodeUtf8
        std::string decoded;  // DecodeUtf8
    };
    // EncodeUtf8 reads the engine's own form, so a lone half becomes one U+FFFD and two halves
    // become the pair. DecodeUtf8 reads strict UTF-8, where a surrogate's bytes are each invalid:
    // one half gives three replacements and two give six. C0 AF is an overlong form and gives one
    // replacement per byte in both directions.
    const Case cases[] = {
        {"abc", true, "abc", "abc"},
        {kGrin + "é", true, kGrin + "é", kGrin + "é"},
        {kReplacement, true, kReplacement, kReplacement},
        {kHigh, false, kReplacement, Repeat(kReplacement, 3)},
        {kHigh + kLow, false, kGrin, Repeat(kReplacement, 6)},  // foreign bytes: no surrogates
        {"a\xFF", false, "a" + kReplacement, "a" + kReplacement},
        {"\xC0\xAF", false, kReplacement + kReplacement, kReplacement + kReplacement},
    };
    // Well-formed texts must pass both conversions unchanged. U+FFFD itself is well formed, so
    // finding it in a text is no proof that the input was bad.
    for (const auto& c : cases) {
        EXPECT_EQ(T::IsWellFormed(c.text), c.wellFormed) << c.text;
        EXPECT_EQ(T::EncodeUtf8(c.text), c.encoded) << c.text;
        EXPECT_EQ(T::DecodeUtf8(c.text), c.decoded) << c.text;
    }
}

}  // namespace TextTests
