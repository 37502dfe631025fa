/*
 * Pins down how ColorUtils turns colours into hex text and packed integers and back again.
 * Channels are clamped to 0..1, scaled by 255 and truncated, so a value loses precision once and
 * is then stable over further round trips. Two readers of text are set against each other:
 * TryParse is strict and reports failure, while StringToColor takes nearly anything and logs a
 * warning when digits are missing. The tests that read the log or script the random source need a
 * player, the others run without one.
 */
#include "utility/values/color_utils.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/core/log_sink.h"
#include "engine/core/random_source.h"
#include "engine/core/test_player.h"
#include "engine/math/color.h"

namespace ColorUtilsTests {

using Corvel::Utils::ColorUtils;
using Engine::Color;

// Compares within a few units of float precision, so expected values can be written as fractions
// such as 128 / 255.
void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

TEST(ColorUtils, ColorToText) {
    struct Case {
        Color color;
        std::string opaque;
        std::string withAlpha;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Scaling truncates and does not round: 0.999 * 255 = 254.7 gives FE, not FF. NaN comes out as
    // 0.
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, "FF7F00", "FF7F00FF"},  // 127.5 truncates to 127
        {{0.999f, 0, 0, 0}, "FE0000", "FE000000"},
        {{0, 0, 0, 0.5f}, "000000", "0000007F"},
        {{0.0607843f, 0.0039216f, 1, 1}, "0F01FF", "0F01FFFF"},  // a leading 0 below 16
        // Out of range and NaN are clamped before packing, not wrapped through the low byte.
        {{1.2f, -0.5f, nan, 2}, "FF0000", "FF0000FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opaque);
        EXPECT_EQ(ColorUtils::ColorToString(c.color), c.opaque);
        EXPECT_EQ(ColorUtils::ColorToString(c.color, true), c.withAlpha);
    }
}

TEST(ColorUtils, TextToColor) {
    struct Case {
        std::optional<std::string> text;
        bool ok;
        Color color;
    };
    // On failure the result is white in every row. The literal with the accented letter is split
    // because a hex escape would swallow the zeros after it. That text has six bytes, so a check
    // of the length alone would let it through.
    const Case cases[] = {
        {"ff8000", true, {1, 128 / 255.0f, 0, 1}},
        {"FF800080", true, {1, 128 / 255.0f, 0, 128 / 255.0f}},
        {"00000000", true, {0, 0, 0, 0}},
        {"aBcDeF", true, {0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1}},
        {"#FF8000", false, Color::white},
        {"FF80", false, Color::white},
        {"GG0000", false, Color::white},
        {"", false, Color::white},
        {std::nullopt, false, Color::white},
        {" FFFFF", false, Color::white},  // only digits: no white space around them
        {"FFFFF ", false, Color::white},
        {"FF80000", false, Color::white},
        {"FF8000FF0", false, Color::white},
        {"+FFFFF", false, Color::white},
        {"0xFFFF", false, Color::white},
        {"FF\xC3\xA9"
         "00",
         false, Color::white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        // The starting colour differs from every expected one, so the comparison also proves that
        // a failed parse overwrites the caller's value.
        Color color(0.1f, 0.2f, 0.3f, 0.4f);
        EXPECT_EQ(ColorUtils::TryParse(c.text, color), c.ok);
        ExpectColor(color, c.color);
    }
}

TEST(ColorUtils, TextRoundTrips) {
    const Color colors[] = {{0.2f, 0.4f, 0.6f, 0.8f}, {1, 1, 1, 0}, {0.001f, 0.5f, 0.75f, 0.3f}};
    for (const Color& c : colors) {
        Color read;
        ASSERT_TRUE(ColorUtils::TryParse(ColorUtils::ColorToString(c, true), read));
        // The texts are compared, not the colours, because the first conversion truncates: 0.3 *
        // 255 = 76.5 becomes 76. Reading 76 / 255 back must then give 76 again and not slip to 75.
        EXPECT_EQ(ColorUtils::ColorToString(read, true), ColorUtils::ColorToString(c, true));
        EXPECT_FLOAT_EQ(read.a, static_cast<float>(static_cast<int>(c.a * 255.0f)) / 255.0f);  // alpha kept
        ASSERT_TRUE(ColorUtils::TryParse(ColorUtils::ColorToString(c), read));
        EXPECT_FLOAT_EQ(read.a, 1.0f);  // the 6-digit form reads back opaque
    }
}

TEST(ColorUtils, StringToColorReadsWithoutValidation) {
    Engine::TestPlayer player;
    // A character that isn't a hex digit reads as 15, so "zz" becomes FF and the red channel is 1.
    ExpectColor(ColorUtils::StringToColor("zz0000"), {1, 0, 0, 1});
    ExpectColor(ColorUtils::StringToColor(" FFFFF"), {1, 1, 1, 1});  // the space reads as 15
    // Whatever follows the eighth character is ignored.
    ExpectColor(ColorUtils::StringToColor("0000007FEXTRA"), {0, 0, 0, 0x7F / 255.0f});
    // With seven digits the alpha pair is incomplete. Alpha falls back to 1, and this alone causes
    // no warning.
    ExpectColor(ColorUtils::StringToColor("0000007"), {0, 0, 0, 1});
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 0u);

    // A channel without both of its digits becomes 1. Here that holds for green and blue, and
    // since a colour channel is missing a warning is logged.
    ExpectColor(ColorUtils::StringToColor("80"), {128 / 255.0f, 1, 1, 1});
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
    ExpectColor(ColorUtils::StringToColor("00008"), {0, 0, 1, 1});
    ExpectColor(ColorUtils::StringToColor(""), Color::white);
    ExpectColor(ColorUtils::StringToColor(std::nullopt), Color::white);
    // The count is cumulative: the four texts shorter than six digits have logged one warning
    // each.
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 4u);
}

TEST(ColorUtils, HexToDecimal) {
    EXPECT_EQ(ColorUtils::HexToDecimal(u'0'), 0);
    EXPECT_EQ(ColorUtils::HexToDecimal(u'9'), 9);
    EXPECT_EQ(ColorUtils::HexToDecimal(u'a'), 10);
    EXPECT_EQ(ColorUtils::HexToDecimal(u'F'), 15);
    // The last character is a full-width zero. Unicode calls it a digit, but only the ASCII forms
    // are recognised.
    for (char16_t c : {u'g', u'G', u' ', u'#', u'\u00E9', u'\uFF10'}) EXPECT_EQ(ColorUtils::HexToDecimal(c), 15);
}

TEST(ColorUtils, PackedColour) {
    // Alpha sits in the top byte, then blue, green and red in the lowest. Full alpha therefore
    // sets the sign bit, and the signed value is negative.
    EXPECT_EQ(static_cast<uint32_t>(ColorUtils::ColorToInt32({1, 0, 0, 1})), 0xFF0000FFu);
    EXPECT_LT(ColorUtils::ColorToInt32({1, 0, 0, 1}), 0);
    // Blue gives FF in bits 16 to 23, and green gives 0.5 * 255 = 127 or 7F in bits 8 to 15.
    EXPECT_EQ(ColorUtils::ColorToInt32({0, 0.5f, 1, 0}), 0x00FF7F00);
    EXPECT_EQ(ColorUtils::ColorToInt32({2, -1, 0, 0}), 0x000000FF);  // clamped
    ExpectColor(ColorUtils::Int32ToColor(static_cast<int32_t>(0xFF0000FFu)), {1, 0, 0, 1});
    // Four different bytes prove the order: the lowest, 0x10, is red and the highest, 0x80, is
    // alpha.
    ExpectColor(ColorUtils::Int32ToColor(0x80402010), {0x10 / 255.0f, 0x20 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f});
    const Color c(0.25f, 0.5f, 0.75f, 1);
    EXPECT_EQ(ColorUtils::ColorToInt32(ColorUtils::Int32ToColor(ColorUtils::ColorToInt32(c))),
              ColorUtils::ColorToInt32(c));
}

TEST(ColorUtils, RandomColorAndAlpha) {
    Engine::TestPlayer player;
    // The scripted draws are used in the order red, green, blue. Alpha is fixed at 1 and takes no
    // draw, which the count of 3 confirms.
    player.context().random().Script({0.1, 0.2, 0.3});
    ExpectColor(ColorUtils::RandomColor(), {0.1f, 0.2f, 0.3f, 1});
    EXPECT_EQ(player.context().random().drawCount(), 3);
    ExpectColor(ColorUtils::SetAlpha({0.1f, 0.2f, 0.3f, 1}, 0.5f), {0.1f, 0.2f, 0.3f, 0.5f});
}

}  // namespace ColorUtilsTests
