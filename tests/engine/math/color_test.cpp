/*
 * Checks the float colour: its constants, the two kinds of equality, arithmetic, conversion to
 * Vector4 and conversion to and from hue, saturation and value. Channels are not limited to 0..1,
 * so sums and unclamped interpolation may exceed 1. Comparisons that involve rounding go through
 * NearColor, the others through Equals.
 */
#include "engine/math/color.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "engine/lang/errors.h"
#include "math_test_support.h"

namespace ColorTests {

using Engine::Color;

// Four floats with no padding and no virtual table, so a value can be copied as 16 raw bytes.
static_assert(std::is_trivially_copyable_v<Color> && sizeof(Color) == 16);
static_assert(std::is_trivially_copyable_v<Engine::Vector4> && sizeof(Engine::Vector4) == 16);

::testing::AssertionResult NearColor(const Color& actual, const Color& expected, float tolerance = 1e-5f) {
    // Both colours are turned into Vector4, so alpha is compared too, and a mismatch prints all
    // four channels.
    return MathTest::Near(Engine::Vector4(actual), Engine::Vector4(expected), tolerance);
}

TEST(Color, NamedColours) {
    EXPECT_TRUE(Color::yellow.Equals(Color(1, 0.92156863f, 0.015686275f, 1)));
    EXPECT_TRUE(Color::gray.Equals(Color(0.5f, 0.5f, 0.5f, 1)));
    EXPECT_TRUE(Color::grey.Equals(Color::gray));
    EXPECT_TRUE(Color::clear.Equals(Color(0, 0, 0, 0)));
    EXPECT_TRUE(Color::black.Equals(Color(0, 0, 0, 1)));
    EXPECT_TRUE(Color::magenta.Equals(Color(1, 0, 1, 1)));
    EXPECT_TRUE(Color::cyan.Equals(Color(0, 1, 1, 1)));
    // Leaving out alpha gives an opaque colour, whereas the default constructor gives alpha 0.
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1);
    EXPECT_TRUE(Color().Equals(Color::clear));
}

TEST(Color, EqualityIsApproximateAndEqualsIsExact) {
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1) == Color(0.5f, 0.5f, 0.5f + 1e-6f, 1));
    EXPECT_FALSE(Color(0.5f, 0.5f, 0.5f, 1).Equals(Color(0.5f, 0.5f, 0.5f + 1e-6f, 1)));
    EXPECT_FALSE(Color::white == Color(1, 1, 1, 0.9999f));
}

TEST(Color, ArithmeticAndDerivedValues) {
    EXPECT_TRUE((Color::white + Color::white).Equals(Color(2, 2, 2, 2)));
    EXPECT_TRUE((Color(0.5f, 1, 0.25f, 1) * Color(0.5f, 0.5f, 4, 0.5f)).Equals(Color(0.25f, 0.5f, 1, 0.5f)));
    EXPECT_TRUE((Color::white * 0.5f).Equals(Color(0.5f, 0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.5f).Equals(Color(0.5f, 0.5f, 0.5f, 1)));
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 3).Equals(Color::white));
    // With t = 2 the colour channels go from 0 to 2, but alpha is 1 at both ends and stays 1.
    EXPECT_TRUE(Color::LerpUnclamped(Color::black, Color::white, 2).Equals(Color(2, 2, 2, 1)));
    EXPECT_FLOAT_EQ(Color::red.grayscale(), 0.299f);
    // Green and blue together weigh 0.701, the rest of 1 after red's 0.299.
    EXPECT_FLOAT_EQ(Color(0, 1, 1).grayscale(), 0.701f);
    EXPECT_EQ(Color(0.2f, 0.9f, 0.5f, 1).maxColorComponent(), 0.9f);
    // Alpha is left out of the maximum, even when it is the largest value.
    EXPECT_EQ(Color(0.1f, 0.1f, 0.1f, 5).maxColorComponent(), 0.1f);
    const Engine::Vector4 v = Color(1, 2, 3, 4);
    EXPECT_TRUE(v.Equals(Engine::Vector4(1, 2, 3, 4)));
    EXPECT_EQ(Color::black.GetHashCode(), 0x1FC00000);  // as Vector4: alpha 1 shifted right by 1
    EXPECT_THROW(Color()[4], Engine::ArgumentOutOfRangeException);
}

TEST(Color, HsvConversions) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // For (0.2, 0.4, 0.8) the maximum is 0.8 and the spread 0.6, so saturation is 0.6 / 0.8 = 0.75
    // and hue is (4 + (0.2 - 0.4) / 0.6) / 6 = 11/18. Greys and black have no hue and must report
    // 0.
    const Case cases[] = {
        {Color::red, 0, 1, 1},
        {Color::green, 1.0f / 3, 1, 1},
        {Color::blue, 2.0f / 3, 1, 1},
        {Color(1, 1, 0), 1.0f / 6, 1, 1},
        {Color::magenta, 5.0f / 6, 1, 1},
        {Color(0.2f, 0.4f, 0.8f), 11.0f / 18, 0.75f, 0.8f},
        {Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f},
        {Color::black, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // No expected value is -1, so an output that is never written shows up as a failure.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-6f);
        EXPECT_NEAR(s, c.s, 1e-6f);
        EXPECT_NEAR(v, c.v, 1e-6f);
        EXPECT_TRUE(NearColor(Color::HSVToRGB(c.h, c.s, c.v), Color(c.rgb.r, c.rgb.g, c.rgb.b, 1)));
    }
}

TEST(Color, HsvToRgbWrapsTheHueAndClampsWithoutHdr) {
    EXPECT_TRUE(NearColor(Color::HSVToRGB(1.25f, 1, 1), Color::HSVToRGB(0.25f, 1, 1)));
    EXPECT_TRUE(NearColor(Color::HSVToRGB(-0.75f, 1, 1), Color::HSVToRGB(0.25f, 1, 1)));
    // This is the largest float below 1, where the hue circle must close on red without a jump.
    EXPECT_TRUE(NearColor(Color::HSVToRGB(0.99999994f, 1, 1), Color::red, 1e-5f));
    // Saturation 0 makes the hue irrelevant; the value 2 passes through unless the last argument
    // is false.
    EXPECT_TRUE(Color::HSVToRGB(0, 0, 2).Equals(Color(2, 2, 2, 1)));
    EXPECT_TRUE(Color::HSVToRGB(0, 0, 2, false).Equals(Color::white));
    EXPECT_TRUE(Color::HSVToRGB(Engine::Mathf::Infinity, 1, 1).Equals(Color::red));
}

}  // namespace ColorTests
