/*
 * Converts text between UTF-8 and UTF-16 in both directions, including input that is not well
 * formed.
 */
#include "engine/lang/utf.h"

#include <gtest/gtest.h>

namespace UtfTests {

using Engine::Utf::FromUtf16;
using Engine::Utf::ToUtf16;

TEST(Utf, RoundTripsThroughUtf16) {
    // Covers sequences of one to four bytes; the four-byte one needs a surrogate pair, hence size
    // 2 below.
    const std::string texts[] = {"", "plain", "gr\xC3\xBC\xC3\x9F", "\xE2\x82\xAC", "\xF0\x9F\x98\x80!"};
    for (const auto& text : texts) {
        EXPECT_EQ(FromUtf16(ToUtf16(text)), text);
    }
    EXPECT_EQ(ToUtf16("\xF0\x9F\x98\x80").size(), 2u);
}

TEST(Utf, InvalidBytesBecomeReplacement) {
    struct Case {
        std::string input;
        std::u16string expected;
    };
    // Bytes that cannot start or continue a sequence are replaced one by one. The first literal is
    // split so that "b" is not read as another hex digit.
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xE2\x82", u"\uFFFD"},                            // truncated sequence is one subpart
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\x80", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf16(c.input), c.expected) << c.input;
    }
}

TEST(Utf, LoneSurrogateSurvivesAsWtf8) {
    // A high surrogate without its partner is written as three bytes and read back unchanged, not
    // replaced.
    const std::u16string lone = {u'a', static_cast<char16_t>(0xD83D), u'b'};
    const std::string wtf8 = FromUtf16(lone);
    EXPECT_EQ(wtf8,
              "a\xED\xA0\xBD"
              "b");
    EXPECT_EQ(ToUtf16(wtf8), lone);
}

}  // namespace UtfTests
