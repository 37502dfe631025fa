/*
 * Checks an axis-aligned box that is built from a centre and a full size but stores half-sizes as
 * its extents. Several tests push one box through a chain of changes, so an expectation further
 * down holds only after the calls above it. The inputs are mostly small whole numbers and halves,
 * which lets corners be compared with Equals instead of a tolerance.
 */
#include "engine/math/bounds.h"

#include <gtest/gtest.h>

#include "math_test_support.h"

namespace BoundsTests {

using Engine::Bounds;
using Engine::Vector3;
using MathTest::Near;

TEST(Bounds, CentreExtentsAndCorners) {
    Bounds b{{1, 2, 3}, {2, 4, 6}};
    EXPECT_TRUE(b.extents.Equals(Vector3(1, 2, 3)));
    EXPECT_TRUE(b.min().Equals(Vector3(0, 0, 0)));
    EXPECT_TRUE(b.max().Equals(Vector3(2, 4, 6)));
    EXPECT_TRUE(b.size().Equals(Vector3(2, 4, 6)));
    // Moving the minimum leaves the maximum in place: x now runs from -2 to 2, so its centre
    // shifts from 1 to 0.
    b.set_min({-2, 0, 0});
    EXPECT_TRUE(b.max().Equals(Vector3(2, 4, 6)));
    EXPECT_TRUE(b.center.Equals(Vector3(0, 2, 3)));
    b.set_size({1, 1, 1});
    EXPECT_TRUE(b.center.Equals(Vector3(0, 2, 3)));
    EXPECT_TRUE(b.extents.Equals(Vector3(0.5f, 0.5f, 0.5f)));
}

TEST(Bounds, EncapsulateGrowsFromAZeroSizeBox) {
    // A box started at a point and grown by points above, below, ahead and behind it.
    Bounds b{{0, 0, 0}, Vector3::zero};
    const Vector3 points[] = {{0, 0, -10}, {0, 70, 0}, {0, -40, 0}, {0, 4, 40}, {0, 74, 30}, {0, -36, 30}};
    for (const auto& p : points) b.Encapsulate(p);
    EXPECT_TRUE(b.min().Equals(Vector3(0, -40, -10)));
    EXPECT_TRUE(b.max().Equals(Vector3(0, 74, 40)));
    // Every point has x = 0, so the box must stay flat on that axis.
    EXPECT_EQ(b.size().x, 0);

    Bounds a{{0, 0, 0}, {2, 2, 2}};
    // The added box spans 4 to 6 in x, so the union ends at 6 there and at 1 elsewhere.
    a.Encapsulate(Bounds({5, 0, 0}, {2, 2, 2}));
    EXPECT_TRUE(a.min().Equals(Vector3(-1, -1, -1)));
    EXPECT_TRUE(a.max().Equals(Vector3(6, 1, 1)));
    // The amount is added to the full size, so each face moves by half: 6 + 1 = 7, then 7 + 10 =
    // 17.
    a.Expand(2);
    EXPECT_TRUE(a.max().Equals(Vector3(7, 2, 2)));
    a.Expand(Vector3(20, 0, 0));
    EXPECT_TRUE(a.max().Equals(Vector3(17, 2, 2)));
}

TEST(Bounds, PointAndBoxTestsIncludeTheFaces) {
    const Bounds b{{0, 0, 0}, {2, 2, 2}};
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_TRUE(b.Contains({0, 0, 0}));
    EXPECT_FALSE(b.Contains({1.0001f, 0, 0}));
    EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // sharing a face
    EXPECT_FALSE(b.Intersects(Bounds({2.01f, 0, 0}, {2, 2, 2})));
    EXPECT_TRUE(b.Intersects(Bounds({0, 0, 0}, {0.5f, 0.5f, 0.5f})));
}

TEST(Bounds, ClosestPointAndDistance) {
    const Bounds b{{0, 0, 0}, {2, 2, 2}};
    EXPECT_TRUE(b.ClosestPoint({0.5f, -0.5f, 0}).Equals(Vector3(0.5f, -0.5f, 0)));
    EXPECT_TRUE(b.ClosestPoint({5, 0.5f, -3}).Equals(Vector3(1, 0.5f, -1)));
    // The point is 3 past the x face and 4 past the y face; z = 1 lies on a face and adds nothing.
    EXPECT_FLOAT_EQ(b.SqrDistance({4, 5, 1}), 9 + 16);
    EXPECT_EQ(b.SqrDistance({0.5f, 0.5f, 0.5f}), 0);
}

TEST(Bounds, EqualityAndHash) {
    const Bounds b{{1, 2, 3}, {2, 2, 2}};
    EXPECT_TRUE(b == Bounds({1, 2, 3 + 1e-6f}, {2, 2, 2}));
    EXPECT_FALSE(b.Equals(Bounds({1, 2, 3 + 1e-6f}, {2, 2, 2})));
    // center ^ (extents << 2): both vectors hash to 0x3F800000 here, shifted it wraps to 0xFE000000.
    EXPECT_EQ(Bounds({1, 0, 0}, {2, 0, 0}).GetHashCode(), static_cast<int32_t>(0x3F800000u ^ 0xFE000000u));
}

}  // namespace BoundsTests
