/*
 * Checks the two-component vector: tolerant == against exact Equals, signed angles, the clamping
 * and stepping helpers, and the hash. Expected values are small enough to work out by hand, and
 * exact comparison is used where no rounding is allowed.
 */
#include "engine/math/vector2.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/lang/errors.h"
#include "math_test_support.h"

namespace Vector2Tests {

using Engine::Vector2;
using MathTest::Near;

TEST(Vector2, EqualityIsApproximateAndEqualsIsExact) {
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1, 2 + 1e-6f));
    EXPECT_FALSE(Vector2(1, 2).Equals(Vector2(1, 2 + 1e-6f)));
    // The difference is about 2e-5, whose square of 4e-10 is above the 1e-10 limit; the 1e-6
    // offset above falls well below it.
    EXPECT_FALSE(Vector2(1, 2) == Vector2(1.00002f, 2));
}

TEST(Vector2, SignedAngleIsPositiveCounterClockwise) {
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90, 1e-4f);
    // The cross product of opposite vectors is zero, and that tie counts as positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::left), 180, 1e-4f);
    EXPECT_EQ(Vector2::Angle(Vector2::zero, Vector2::up), 0);
    EXPECT_TRUE(Vector2::Perpendicular(Vector2(2, 1)).Equals(Vector2(-1, 2)));
}

TEST(Vector2, ComponentArithmeticAndHelpers) {
    EXPECT_TRUE((Vector2(2, 3) * Vector2(4, 5)).Equals(Vector2(8, 15)));
    EXPECT_TRUE((Vector2(8, 15) / Vector2(4, 5)).Equals(Vector2(2, 3)));
    // Too short to have a usable direction, so the result is exactly zero.
    EXPECT_TRUE(Vector2(1e-6f, 0).normalized().Equals(Vector2::zero));
    EXPECT_TRUE(Near(Vector2(0, 3).normalized(), Vector2::up));
    EXPECT_TRUE(Near(Vector2::Reflect(Vector2(1, -1), Vector2::up), Vector2(1, 1)));
    // Length 10 is cut to 5, which halves both components.
    EXPECT_TRUE(Near(Vector2::ClampMagnitude(Vector2(6, 8), 5), Vector2(3, 4)));
    EXPECT_TRUE(Near(Vector2::MoveTowards(Vector2::zero, Vector2(0, 10), 4), Vector2(0, 4)));
    EXPECT_FLOAT_EQ(Vector2::Distance(Vector2(1, 1), Vector2(4, 5)), 5);
    EXPECT_THROW(Vector2()[2], Engine::ArgumentOutOfRangeException);
}

TEST(Vector2, HashFollowsTheSharedRule) {
    // Float hashes: 1 -> 0x3F800000, 0.5 -> 0x3F000000 (shifted left by 2 it wraps to 0xFC000000).
    EXPECT_EQ(Vector2(1, 0.5f).GetHashCode(), static_cast<int32_t>(0x3F800000u ^ 0xFC000000u));
}

}  // namespace Vector2Tests
