/*
 * Checks a rectangle stored as a corner plus a size, where edges, centre and corners are derived
 * from those four numbers. The tests fix which values stay put when an edge is moved, which
 * borders count as inside, and how negative sizes behave with and without the extra flag. They
 * also cover mapping to and from 0..1 coordinates and the hash.
 */
#include "engine/math/rect.h"

#include <gtest/gtest.h>

#include "math_test_support.h"

namespace RectTests {

using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;

TEST(Rect, EdgesMoveOneSideAndKeepTheOther) {
    Rect r{1, 2, 10, 20};
    EXPECT_EQ(r.xMax(), 11);
    EXPECT_EQ(r.yMax(), 22);
    EXPECT_TRUE(r.center().Equals(Vector2(6, 12)));
    // Moving the left edge keeps xMax at 11, so the width becomes 11 - 3 = 8. Each later step
    // starts from the rectangle the previous one left, so the order of these calls matters.
    r.set_xMin(3);
    EXPECT_TRUE(r.Equals(Rect(3, 2, 8, 20)));
    r.set_yMax(12);
    EXPECT_TRUE(r.Equals(Rect(3, 2, 8, 10)));
    r.set_center({0, 0});
    EXPECT_TRUE(r.Equals(Rect(-4, -5, 8, 10)));
    // The opposite corner stays at (4, 5), which gives a size of 4 + 5 = 9 by 5 + 6 = 11. Setting
    // the centre above kept the size instead.
    r.set_min({-5, -6});
    EXPECT_TRUE(r.Equals(Rect(-5, -6, 9, 11)));
    r.set_size({1, 1});
    EXPECT_TRUE(r.max().Equals(Vector2(-4, -5)));
    EXPECT_TRUE(Rect::MinMaxRect(1, 2, 4, 6).Equals(Rect(1, 2, 3, 4)));
    EXPECT_TRUE(Rect(Vector2(1, 2), Vector2(3, 4)) == Rect(1, 2, 3, 4));
    EXPECT_FALSE(Rect(1, 2, 3, 4) == Rect(1, 2, 3, 4.0001f));
}

TEST(Rect, ContainsIsHalfOpen) {
    const Rect r{0, 0, 10, 5};
    struct Case {
        Vector2 point;
        bool inside;
    };
    // The low edges belong to the rectangle and the high edges do not, so a point on a shared edge
    // lies in just one of two neighbours.
    const Case cases[] = {
        {{0, 0}, true}, {{9.99f, 4.99f}, true}, {{10, 2}, false}, {{5, 5}, false}, {{-0.01f, 2}, false}, {{5, 2}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    EXPECT_TRUE(r.Contains(Vector3(5, 2, 100)));
    // Covers 0 to 10 by 0 to 5 from the far corner. With the flag, the stored corner (10, 5) is
    // inside and the opposite one, (0, 0), is outside.
    const Rect inverted{10, 5, -10, -5};
    EXPECT_FALSE(inverted.Contains(Vector3(5, 2, 0)));
    EXPECT_TRUE(inverted.Contains(Vector3(5, 2, 0), true));
    EXPECT_TRUE(inverted.Contains(Vector3(10, 5, 0), true));
    EXPECT_FALSE(inverted.Contains(Vector3(0, 0, 0), true));
}

TEST(Rect, OverlapsIsStrict) {
    const Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.Overlaps(Rect(5, 5, 10, 10)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // touching edges
    EXPECT_FALSE(r.Overlaps(Rect(0, -5, 5, 5)));
    EXPECT_TRUE(r.Overlaps(Rect(2, 2, 1, 1)));
    // Spans 5 to 15 on both axes once the negative size is allowed for.
    const Rect inverted{15, 15, -10, -10};
    EXPECT_FALSE(r.Overlaps(inverted));
    EXPECT_TRUE(r.Overlaps(inverted, true));
}

TEST(Rect, NormalisedCoordinates) {
    const Rect r{10, 20, 100, 50};
    EXPECT_TRUE(Rect::NormalizedToPoint(r, {0.5f, 0.2f}).Equals(Vector2(60, 30)));
    // The fractions are clamped to (1, 0) first: 10 + 100 = 110 and 20 + 0 = 20.
    EXPECT_TRUE(Rect::NormalizedToPoint(r, {2, -1}).Equals(Vector2(110, 20)));
    EXPECT_TRUE(MathTest::Near(Rect::PointToNormalized(r, {35, 45}), Vector2(0.25f, 0.5f)));
    // A side of zero length maps to 0 rather than dividing by it.
    EXPECT_TRUE(Rect::PointToNormalized(Rect(1, 1, 0, 0), {5, 5}).Equals(Vector2::zero));
}

TEST(Rect, HashFollowsTheSharedRule) {
    // x ^ (width << 2) ^ (y >> 2) ^ (height >> 1); the hash of 1 is 0x3F800000.
    EXPECT_EQ(Rect(1, 0, 0, 0).GetHashCode(), 0x3F800000);
    // 0x3F800000 shifted left by 2 loses its top bits and becomes 0xFE000000, negative as a signed
    // value.
    EXPECT_EQ(Rect(0, 0, 1, 0).GetHashCode(), static_cast<int32_t>(0xFE000000u));
    EXPECT_EQ(Rect(0, 1, 0, 0).GetHashCode(), 0x0FE00000);
    EXPECT_EQ(Rect(0, 0, 0, 1).GetHashCode(), 0x1FC00000);
}

}  // namespace RectTests
