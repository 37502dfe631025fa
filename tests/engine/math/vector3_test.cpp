/*
 * Checks the three-component vector, on which the rotation tests also rely, in a left-handed space
 * with y up. It fixes two notions of equality, one within a small distance and one exact, and the
 * cut-off below which a vector has no direction. The geometric helpers are tested with zero
 * vectors and opposite directions as well as ordinary ones, because those would otherwise divide
 * by zero. The smoothing test feeds its outputs back in step by step; the other tests work on
 * independent values.
 */
#include "engine/math/vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/lang/errors.h"
#include "math_test_support.h"

namespace Vector3Tests {

using Engine::Vector2;
using Engine::Vector3;
using MathTest::Near;

// Held inline by the boxed-value type, which needs trivially copyable values of 16 bytes or less.
static_assert(std::is_trivially_copyable_v<Vector3> && sizeof(Vector3) == 12);
static_assert(std::is_trivially_copyable_v<Vector2> && sizeof(Vector2) == 8);

TEST(Vector3, EqualityIsApproximateAndEqualsIsExact) {
    const Vector3 a{1, 2, 3};
    EXPECT_TRUE(a == Vector3(1, 2, 3 + 1e-6f));
    EXPECT_FALSE(a.Equals(Vector3(1, 2, 3 + 1e-6f)));
    EXPECT_FALSE(a == Vector3(1, 2, 3.00002f));
    EXPECT_TRUE(a != Vector3(1, 2, 3.00002f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equals treats NaN as equal to itself, so such a value can still be found by exact
    // comparison, while == fails because any comparison with a NaN distance is false.
    EXPECT_TRUE(Vector3(nan, 0, 0).Equals(Vector3(nan, 0, 0)));
    EXPECT_FALSE(Vector3(nan, 0, 0) == Vector3(nan, 0, 0));
    // Both zeros are equal here, which is why the hash test below requires them to hash alike.
    EXPECT_TRUE(Vector3(0, 0, 0).Equals(Vector3(-0.0f, 0, 0)));
    // The threshold is 1e-5 squared in float, 9.99999944e-11.
    EXPECT_EQ(Vector3::kEpsilon * Vector3::kEpsilon, 9.99999944e-11f);
    // The squared lengths sit on either side of the limit: 9.99e-6 squared is 9.98e-11, and
    // 1.0001e-5 squared is 1.0002e-10.
    EXPECT_TRUE(Vector3(9.99e-6f, 0, 0) == Vector3::zero);
    EXPECT_FALSE(Vector3(1.0001e-5f, 0, 0) == Vector3::zero);
}

TEST(Vector3, NormalizeGivesZeroBelowTheEpsilon) {
    EXPECT_TRUE(Vector3(1e-6f, 0, 0).normalized().Equals(Vector3::zero));
    // A length equal to the epsilon still gives zero; only longer vectors are scaled to unit
    // length.
    EXPECT_TRUE(Vector3(1e-5f, 0, 0).normalized().Equals(Vector3::zero));
    EXPECT_TRUE(Near(Vector3(2e-5f, 0, 0).normalized(), Vector3::right));
    EXPECT_TRUE(Near(Vector3(3, 0, 4).normalized(), Vector3(0.6f, 0, 0.8f)));
    Vector3 v{0, -5, 0};
    v.Normalize();
    EXPECT_TRUE(Near(v, Vector3::down));
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).sqrMagnitude(), 49);
}

// The formula is the usual one, (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3) for the last case.
// Left-handedness comes from how the axes are laid out, so swapping the operands would flip every
// result.
TEST(Vector3, CrossIsLeftHanded) {
    EXPECT_TRUE(Vector3::Cross(Vector3::right, Vector3::up).Equals(Vector3::forward));
    EXPECT_TRUE(Vector3::Cross(Vector3::up, Vector3::forward).Equals(Vector3::right));
    EXPECT_TRUE(Vector3::Cross(Vector3::forward, Vector3::right).Equals(Vector3::up));
    EXPECT_TRUE(Vector3::Cross(Vector3(1, 2, 3), Vector3(4, 5, 6)).Equals(Vector3(-3, 6, -3)));
}

TEST(Vector3, Angle) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    // In the last two cases the product of the lengths is zero or nearly so; the angle is then 0
    // by rule instead of the result of a division.
    const Case cases[] = {
        {Vector3::right, Vector3::up, 90},     {Vector3::right, Vector3::left, 180},
        {Vector3::right, Vector3(5, 0, 0), 0}, {Vector3(1, 1, 0), Vector3::right, 45},
        {Vector3::zero, Vector3::up, 0},       {Vector3(1e-16f, 0, 0), Vector3::up, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4f);
}

TEST(Vector3, SignedAngleFollowsTheAxis) {
    // Seen from above (axis up), turning forward to right is a positive yaw.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90, 1e-4f);
    // The size of the angle ignores order; the sign comes from the cross product. Right x forward
    // points down, against the up axis, so the result is negative, and with down as the axis it
    // turns positive.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::up), -90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::down), 90, 1e-4f);
    // An axis perpendicular to the cross product counts as positive.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::right), 90, 1e-4f);
}

TEST(Vector3, ProjectionsAndReflection) {
    // The dot product is 2 and the squared length of the axis is 4, so the result is 2 / 4 of (2,
    // 0, 0). The axis need not be of unit length.
    EXPECT_TRUE(Near(Vector3::Project(Vector3(1, 1, 0), Vector3(2, 0, 0)), Vector3(1, 0, 0)));
    EXPECT_TRUE(Vector3::Project(Vector3(1, 1, 0), Vector3::zero).Equals(Vector3::zero));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(Vector3(1, 1, 0), Vector3(0, 3, 0)), Vector3(1, 0, 0)));
    // A zero normal defines no plane, so nothing is removed and the vector comes back unchanged,
    // to match Project returning zero for a zero axis.
    EXPECT_TRUE(Vector3::ProjectOnPlane(Vector3(1, 1, 0), Vector3::zero).Equals(Vector3(1, 1, 0)));
    EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2, 0)));
    // A vector already within the limit must come back exactly, not rescaled with rounding.
    EXPECT_TRUE(Vector3::ClampMagnitude(Vector3(3, 4, 0), 10).Equals(Vector3(3, 4, 0)));
    EXPECT_TRUE(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)).Equals(Vector3(2, 6, 12)));
    EXPECT_TRUE(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 4, 3)).Equals(Vector3(1, 4, 3)));
    EXPECT_TRUE(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 4, 3)).Equals(Vector3(2, 5, 3)));
    EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(3, 4, 7)), 7);
}

TEST(Vector3, LerpAndMoveTowards) {
    EXPECT_TRUE(Vector3::Lerp(Vector3::zero, Vector3(10, 20, 30), 0.5f).Equals(Vector3(5, 10, 15)));
    // The fraction 2 is clamped to 1, whereas LerpUnclamped runs on to twice the distance.
    EXPECT_TRUE(Vector3::Lerp(Vector3::zero, Vector3(10, 20, 30), 2).Equals(Vector3(10, 20, 30)));
    EXPECT_TRUE(Vector3::LerpUnclamped(Vector3::zero, Vector3(10, 20, 30), 2).Equals(Vector3(20, 40, 60)));
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0)));
    EXPECT_TRUE(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 20).Equals(Vector3(10, 0, 0)));
    // A negative step moves away from the target. When start and target coincide, as below, there
    // is no direction to move in and even a negative step stays put.
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), -3), Vector3(-3, 0, 0)));
    EXPECT_TRUE(Vector3::MoveTowards(Vector3::one, Vector3::one, -3).Equals(Vector3::one));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right, Vector3::forward, 0.5f), Vector3(h, 0, h)));
    // Direction and length are blended apart: the direction is half-way between right and forward,
    // and the length is (2 + 4) / 2 = 3. A straight blend would give (1, 0, 2) instead.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right * 2, Vector3::forward * 4, 0.5f), Vector3(h, 0, h) * 3));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right, Vector3::forward, 3), Vector3::forward));
    // Right to forward is 90 degrees, so a fraction of 2 turns 180 and ends at left.
    EXPECT_TRUE(Near(Vector3::SlerpUnclamped(Vector3::right, Vector3::forward, 2), Vector3::left));
    // Opposite directions: some perpendicular half-way, at the blended length.
    const Vector3 half = Vector3::Slerp(Vector3::up, Vector3::down * 3, 0.5f);
    // The lengths 1 and 3 blend to 2. Many perpendicular directions are valid, so the test checks
    // only the length and the right angle to up, not a particular vector.
    EXPECT_NEAR(half.magnitude(), 2, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(half, Vector3::up), 0, 1e-5f);
    // A zero end falls back to the straight line.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::zero, Vector3(4, 0, 0), 0.25f), Vector3(1, 0, 0)));
}

TEST(Vector3, SmoothDampReachesTheTargetAndStops) {
    // SmoothDamp reads the velocity and writes it back, so the same variable must go into every
    // step; resetting it inside the loop would lose the motion built up so far.
    Vector3 velocity;
    Vector3 value;
    const Vector3 target{3, -4, 12};
    // 300 steps of 0.02 make 6 seconds, 30 times the smoothing time of 0.2.
    for (int i = 0; i < 300; ++i) {
        value = Vector3::SmoothDamp(value, target, velocity, 0.2f, Engine::Mathf::Infinity, 0.02f);
        // The path starts at the origin, so a positive dot product with the target means the value
        // has gone past it. The small allowance is for rounding.
        ASSERT_LE(Vector3::Dot(value - target, target), 1e-4f) << "overshot at step " << i;
    }
    EXPECT_TRUE(Near(value, target, 1e-3f));
    // A step that would pass the target lands on it, at rest.
    velocity = Vector3(0, 0, 1000);
    EXPECT_TRUE(Vector3::SmoothDamp(Vector3::zero, Vector3::forward, velocity, 1, 1e9f, 1).Equals(Vector3::forward));
    // The leftover speed must be cleared too, or the next call would carry the value off the
    // target again.
    EXPECT_TRUE(velocity.Equals(Vector3::zero));
}

// The rule is x ^ (y << 2) ^ (z >> 2) over the float hashes. For (1, 2, 3), 0x40000000 shifted
// left by 2 drops out to 0, and 0x40400000 shifted right by 2 gives 0x10100000.
TEST(Vector3, HashFollowsTheSharedRule) {
    // Float hashes: 1 -> 0x3F800000, 2 -> 0x40000000, 3 -> 0x40400000, -1 -> 0xBF800000.
    EXPECT_EQ(Vector3(1, 2, 3).GetHashCode(), 0x3F800000 ^ 0 ^ 0x10100000);
    EXPECT_EQ(Vector3(0, -1, 0).GetHashCode(), static_cast<int32_t>(0xFE000000u));  // left shift wraps
    EXPECT_EQ(Vector3(0, 0, -1).GetHashCode(), static_cast<int32_t>(0xEFE00000u));  // right shift keeps the sign
    // The two zeros have different bits but are equal under Equals, so their hashes must agree.
    EXPECT_EQ(Vector3(-0.0f, 0, 0).GetHashCode(), Vector3::zero.GetHashCode());
}

TEST(Vector3, IndexerAndConversions) {
    Vector3 v{1, 2, 3};
    EXPECT_EQ(v[2], 3);
    v[0] = 7;
    EXPECT_EQ(v.x, 7);
    EXPECT_THROW(v[3], Engine::ArgumentOutOfRangeException);
    // A negative index must throw as well, so checking the upper bound alone is not enough.
    EXPECT_THROW(v[-1], Engine::ArgumentOutOfRangeException);
    // The conversion is implicit and drops z without notice; going the other way fills z with 0.
    const Vector2 flat = v;
    EXPECT_TRUE(flat.Equals(Vector2(7, 2)));
    const Vector3 lifted = Vector2(4, 5);
    EXPECT_TRUE(lifted.Equals(Vector3(4, 5, 0)));
}

}  // namespace Vector3Tests
