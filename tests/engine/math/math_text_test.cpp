/*
 * Checks the text form of the math types, both by calling ToString and through Format and Any,
 * which must give the same text. Without a format string, vectors and rectangles show two
 * decimals, Color three, quaternions five and Color32 whole bytes.
 */
#include <gtest/gtest.h>

#include "engine/lang/any.h"
#include "engine/lang/format.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/color32.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace MathTextTests {

TEST(MathText, DefaultAndFormattedText) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    // The value 0.125 is an exact tie and must become 0.13, so halves round away from zero here.
    // 1e7 is written out without an exponent. Bounds prints half-sizes, so a size of 2 appears as
    // 1.00.
    const Case cases[] = {
        {Engine::Vector3(1.0f, -2.5f, 0.125f).ToString(), "(1.00, -2.50, 0.13)"},
        {Engine::Vector3(1.0f, 2.0f, 3.0f).ToString("0.0"), "(1.0, 2.0, 3.0)"},
        {Engine::Vector2(0.5f, 1e7f).ToString(), "(0.50, 10000000.00)"},
        {Engine::Quaternion::identity.ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)"},
        {Engine::Color(1.0f, 0.5f, 0.0f, 1.0f).ToString(), "RGBA(1.000, 0.500, 0.000, 1.000)"},
        {Engine::Color32(255, 128, 0, 7).ToString(), "RGBA(255, 128, 0, 7)"},
        {Engine::Rect(0.0f, 1.0f, 2.0f, 3.0f).ToString(), "(x:0.00, y:1.00, width:2.00, height:3.00)"},
        {Engine::Bounds(Engine::Vector3(1.0f, 1.0f, 1.0f), Engine::Vector3(2.0f, 2.0f, 2.0f)).ToString(),
         "Center: (1.00, 1.00, 1.00), Extents: (1.00, 1.00, 1.00)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(MathText, ReachesTheFormatterAndAny) {
    EXPECT_EQ(Engine::Format("at {0}", Engine::Vector3(1.0f, 2.0f, 3.0f)), "at (1.00, 2.00, 3.00)");
    // The format after the colon applies to each component in turn.
    EXPECT_EQ(Engine::Format("{0:F1}", Engine::Vector2(1.0f, 2.0f)), "(1.0, 2.0)");
    EXPECT_EQ(Engine::Any(Engine::Vector3(0.0f, 1.0f, 0.0f)).ToString(), "(0.00, 1.00, 0.00)");
}

}  // namespace MathTextTests
