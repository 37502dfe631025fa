/*
 * Checks the RectUtils calculations and the two area cutters, which hand out pieces of a rectangle
 * one after another. The RectUtils calls depend on their arguments alone, so they share one table.
 * The area objects remember what has been taken, so in those tests each expected rectangle depends
 * on the calls before it and the lines cannot be reordered.
 */
#include "utility/values/rect_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace Engine {
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of Rect.
// Failed comparisons then print x, y, width and height.
inline void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}
}  // namespace Engine

namespace RectUtilsTests {

using Corvel::Utils::HorizontalRectArea;
using Corvel::Utils::RectUtils;
using Corvel::Utils::VerticalRectArea;
using Engine::Rect;

TEST(RectUtilsTest, SpacesCentringAspectAndUnion) {
    struct Case {
        std::string call;
        Rect result;
        Rect expected;
    };
    // Spacing is added on both sides: 2 moves x to -2 and widens 10 to 14. The ratio is width over
    // height, so 2 in a 100 by 100 parent gives height 50 at y 25. Unusable ratios collapse to an
    // empty rectangle at the parent's centre, here (60, 45).
    const Case cases[] = {
        {"AddSpace 2", RectUtils::AddSpace({0, 0, 10, 10}, 2), {-2, -2, 14, 14}},
        {"AddSpace -2", RectUtils::AddSpace({0, 0, 10, 10}, -2), {2, 2, 6, 6}},
        {"AddXSpace", RectUtils::AddXSpace({0, 0, 10, 10}, 3), {-3, 0, 16, 10}},
        {"AddYSpace", RectUtils::AddYSpace({0, 0, 10, 10}, 3), {0, -3, 10, 16}},
        {"aspect 2", RectUtils::GetChildWithAspectRatio({0, 0, 100, 100}, 2), {0, 25, 100, 50}},
        {"aspect 0.5", RectUtils::GetChildWithAspectRatio({0, 0, 100, 100}, 0.5f), {25, 0, 50, 100}},
        {"aspect 0", RectUtils::GetChildWithAspectRatio({10, 20, 100, 50}, 0), {60, 45, 0, 0}},
        {"aspect -1", RectUtils::GetChildWithAspectRatio({10, 20, 100, 50}, -1), {60, 45, 0, 0}},
        {"aspect nan",
         RectUtils::GetChildWithAspectRatio({10, 20, 100, 50}, std::numeric_limits<float>::quiet_NaN()),
         {60, 45, 0, 0}},
        {"aspect inf",
         RectUtils::GetChildWithAspectRatio({10, 20, 100, 50}, std::numeric_limits<float>::infinity()),
         {60, 45, 0, 0}},
        {"Encapsulate", RectUtils::Encapsulate({0, 0, 1, 1}, {2, 3, 1, 1}), {0, 0, 3, 4}},
        {"Encapsulate inside", RectUtils::Encapsulate({0, 0, 10, 10}, {2, 3, 1, 1}), {0, 0, 10, 10}},
        {"CentralizeIn", RectUtils::CentralizeIn({0, 0, 10, 4}, {0, 0, 100, 100}), {45, 48, 10, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_FLOAT_EQ(c.result.x, c.expected.x);
        EXPECT_FLOAT_EQ(c.result.y, c.expected.y);
        EXPECT_FLOAT_EQ(c.result.width, c.expected.width);
        EXPECT_FLOAT_EQ(c.result.height, c.expected.height);
    }
}

TEST(RectAreaTest, HorizontalPiecesFromBothSidesThenTheMiddle) {
    HorizontalRectArea area({20, 5, 100, 8});
    EXPECT_EQ(area.GetLeftRect(10), Rect(20, 5, 10, 8));
    EXPECT_EQ(area.GetRect(20), Rect(30, 5, 20, 8));
    // The area spans 20 to 120, so a piece of 30 from the right starts at 90. Left and right
    // pieces both count as used: 10 + 20 + 30 = 60.
    EXPECT_EQ(area.GetRect(30, true), Rect(90, 5, 30, 8));
    EXPECT_FLOAT_EQ(area.usedWidth(), 60);
    EXPECT_FLOAT_EQ(area.currentWidth(), 40);
    // The middle runs from the left edge at 50 to the right edge at 90. Taking it uses it up, so
    // the current width drops to 0.
    EXPECT_EQ(area.GetRemainingRect(), Rect(50, 5, 40, 8));
    EXPECT_FLOAT_EQ(area.usedWidth(), 100);
    EXPECT_FLOAT_EQ(area.totalWidth(), 100);
    EXPECT_FLOAT_EQ(area.currentWidth(), 0);
    // No bounds check: more than is left goes past the area.
    EXPECT_EQ(area.GetRightRect(15), Rect(75, 5, 15, 8));
    EXPECT_FLOAT_EQ(area.currentWidth(), -15);
}

TEST(RectAreaTest, VerticalPiecesStackFromY) {
    VerticalRectArea area({3, 40, 12, 50});
    EXPECT_EQ(area.GetRect(10), Rect(3, 40, 12, 10));
    EXPECT_EQ(area.GetRect(15), Rect(3, 50, 12, 15));
    EXPECT_FLOAT_EQ(area.currentY(), 65);
    // The area ends at 90, so 25 is left below 65, and taking the rest leaves nothing.
    EXPECT_EQ(area.GetRemainingRect(), Rect(3, 65, 12, 25));
    EXPECT_FLOAT_EQ(area.heightLeft(), 0);
    area.GetRect(5);
    EXPECT_FLOAT_EQ(area.heightLeft(), -5);
}

}  // namespace RectUtilsTests
