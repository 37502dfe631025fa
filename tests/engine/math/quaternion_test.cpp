/*
 * Checks the quaternion type against hand-worked rotations in degrees, in a left-handed space with
 * y up. Most tests build a rotation from Euler angles, an axis and angle, or a pair of directions,
 * then compare it with a second way of reaching the same turn or with where it sends a known
 * vector. A quaternion and its negation describe one rotation, so rotations are mostly compared
 * through SameRotation rather than by components; Equals is kept for results that must match
 * exactly. Degenerate input such as zero vectors, zero quaternions and opposite directions has a
 * defined result here, usually the identity. The tests share no state and can run in any order.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "engine/lang/errors.h"
#include "math_test_support.h"

namespace QuaternionTests {

using Engine::Quaternion;
using Engine::Vector3;
using MathTest::Near;
using MathTest::SameAngles;
using MathTest::SameRotation;

// Four packed floats and nothing else: an extra field, a virtual method or a hand-written copy
// constructor stops the build here. Sixteen bytes is also the largest value the boxed-value type
// can hold inline.
static_assert(std::is_trivially_copyable_v<Quaternion> && sizeof(Quaternion) == 16);

// The range is half-open, so 360 itself fails, and so does NaN, since its comparisons are false.
// The upper bound matters because wrapping a tiny negative angle by adding 360 can round: -1e-9f +
// 360 is exactly 360 in float.
bool InReadOutRange(const Vector3& e) {
    return e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360;
}

TEST(Quaternion, EulerReadOut) {
    struct Case {
        Vector3 set;
        Vector3 readOut;
    };
    // The angles pass through a quaternion, which keeps no memory of the triple that was set, so
    // equivalent triples collapse to one read-out. A pitch of 120 becomes 180 - 120 = 60 with 180
    // added to Y and Z. At a pitch of 90 the read-out Y is Y - Z (30 - 10 = 20), at -90 it is Y +
    // Z (30 + 10 = 40), and Z reads 0.
    const Case cases[] = {
        {{90, 0, 0}, {90, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},
        {{0, 0, 90}, {0, 0, 90}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-90 + 1, 0, 0}, {271, 0, 0}},
        {{0, 0, -30}, {0, 0, 330}},
        {{0, 450, 0}, {0, 90, 0}},
        {{-10, 180, 0}, {350, 180, 0}},
        // A pitch past the vertical reads as the equivalent pitch below 90, turned round.
        {{120, 0, 0}, {60, 180, 180}},
        // Near 0 and 360.
        {{-0.0001f, 0, 0}, {359.9999f, 0, 0}},
        {{359.9999f, 359.9999f, 359.9999f}, {359.9999f, 359.9999f, 359.9999f}},
        {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
        {{0.0001f, 0.0001f, 0.0001f}, {0.0001f, 0.0001f, 0.0001f}},
        {{0, 360, 0}, {0, 0, 0}},
        // Pitch of +-90: Y and Z turn about the same axis; the read-out puts it all in Y.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 10}, {90, 20, 0}},
        {{-90, 30, 10}, {270, 40, 0}},
        {{270, 0, 45}, {270, 45, 0}},
    };
    for (const auto& c : cases) {
        const Vector3 e = Quaternion::Euler(c.set).eulerAngles();
        EXPECT_TRUE(SameAngles(e, c.readOut, 2e-3f)) << "set (" << c.set.x << ", " << c.set.y << ", " << c.set.z << ")";
        // The tolerance above is wider than the 0.0001 offsets in the cases near 0 and 360, so
        // this separate check is what catches a read-out of exactly 360 or slightly below 0.
        EXPECT_TRUE(InReadOutRange(e)) << e.x << ", " << e.y << ", " << e.z;
    }
}

TEST(Quaternion, EulerRoundTripsToTheSameRotation) {
    const Vector3 angles[] = {
        {30, 45, 60},  {-30, -45, -60}, {89.9f, 10, 20}, {90, 10, 20},   {-90, 10, 20},        {-89.99f, 200, -20},
        {179, 359, 1}, {0.001f, 0, 0},  {45, 0, 180},    {10, 720, -45}, {359.9999f, 0, 0.5f}, {270, 90, 90},
    };
    // The angles themselves can't be compared here, since the read-out may be a different triple
    // for the same turn: (179, 359, 1) comes back as about (1, 179, 181). Building a second
    // quaternion from the read-out and comparing rotations avoids that.
    for (const auto& a : angles) {
        const Quaternion q = Quaternion::Euler(a);
        const Vector3 e = q.eulerAngles();
        EXPECT_TRUE(InReadOutRange(e));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << a.x << ", " << a.y << ", " << a.z;
        // Wrapping an angle by 360 shifts its half-angle by 180, which negates the quaternion: a
        // pitch of -30 has x = sin(-15) = -0.26 and w = 0.97, while 330 has x = 0.26 and w =
        // -0.97. The == operator tells the two signs apart, so either one is accepted.
        EXPECT_TRUE(Quaternion::Euler(e) == q || Quaternion::Euler(e) == Quaternion(-q.x, -q.y, -q.z, -q.w));
    }
}

TEST(Quaternion, EulerTurnsZThenXThenYAboutFixedAxes) {
    const Vector3 angles[] = {{30, 45, 60}, {-70, 10, 135}, {90, 90, 90}};
    for (const auto& a : angles) {
        // The rightmost factor acts first, so this product rolls about Z, then pitches about X,
        // then yaws about Y, all about the fixed world axes. Reordering the factors gives a
        // different rotation for these triples.
        const Quaternion composed = Quaternion::AngleAxis(a.y, Vector3::up) *
                                    Quaternion::AngleAxis(a.x, Vector3::right) *
                                    Quaternion::AngleAxis(a.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a), composed, 1e-4));
    }
    Quaternion q;
    // The setter must agree with the factory function and replace whatever the default-constructed
    // value held.
    q.set_eulerAngles(Vector3(0, 90, 0));
    EXPECT_TRUE(SameRotation(q, Quaternion::AngleAxis(90, Vector3::up), 1e-4));
}

// The cases with two angles pin the turning order. Euler(90, 90, 0) pitches forward to down, and
// the yaw then leaves down where it is; yawing first would end at right instead. The axis (1, 1,
// 1) is not of unit length, so AngleAxis has to normalise it; 120 degrees about that diagonal
// moves x to y and y to z.
TEST(Quaternion, RotatesVectors) {
    struct Case {
        Quaternion rotation;
        Vector3 input;
        Vector3 expected;
    };
    // Left-handed, y up: a positive yaw turns forward to the right, a positive pitch turns
    // forward down, a positive roll turns right to up.
    const Case cases[] = {
        {Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},
        {Quaternion::Euler(0, 90, 0), Vector3::right, Vector3::back},
        {Quaternion::Euler(90, 0, 0), Vector3::forward, Vector3::down},
        {Quaternion::Euler(0, 0, 90), Vector3::right, Vector3::up},
        {Quaternion::Euler(0, 0, 90), Vector3::up, Vector3::left},
        {Quaternion::Euler(0, 90, 0), {1, 2, 3}, {3, 2, -1}},
        {Quaternion::Euler(90, 90, 0), Vector3::forward, Vector3::down},
        {Quaternion::Euler(90, 0, 90), Vector3::right, Vector3::forward},
        {Quaternion::Euler(0, 180, 0), {1, 2, 3}, {-1, 2, -3}},
        {Quaternion::AngleAxis(120, Vector3(1, 1, 1)), Vector3::right, Vector3::up},
        {Quaternion::AngleAxis(120, Vector3(1, 1, 1)), Vector3::up, Vector3::forward},
        {Quaternion::AngleAxis(45, Vector3::up), {2, 0, 0}, {std::sqrt(2.0f), 0, -std::sqrt(2.0f)}},
        {Quaternion::identity, {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) EXPECT_TRUE(Near(c.rotation * c.input, c.expected));
}

TEST(Quaternion, ProductAppliesTheRightFactorFirst) {
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    const Quaternion pitch = Quaternion::Euler(90, 0, 0);
    // Pitch turns forward to down, and yaw about the vertical leaves down unchanged. In the
    // reverse product below, yaw turns forward to right, which lies on the pitch axis and so stays
    // put.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
    EXPECT_TRUE(Near((yaw * pitch) * Vector3(1, 2, 3), yaw * (pitch * Vector3(1, 2, 3))));
    Quaternion q = yaw;
    // The compound form multiplies on the right, so the new factor is applied before the rotation
    // already held. Equals demands the same components as the plain product, not just a close
    // rotation.
    q *= pitch;
    EXPECT_TRUE(q.Equals(yaw * pitch));
}

TEST(Quaternion, AngleAxisRoundTrip) {
    struct Case {
        float angle;
        Vector3 axis;
    };
    // An angle of 200 must come back as 200, not as 160 about the reversed axis. For 0.01 degrees
    // the half-angle cosine is about 1 - 3.8e-9, which rounds to 1 in float, so an angle read from
    // w alone would be 0 and miss the tolerance.
    const Case cases[] = {{30, Vector3::up}, {200, Vector3::forward}, {90, Vector3(0, 0, -2)}, {0.01f, Vector3::right}};
    for (const auto& c : cases) {
        float angle = 0;
        Vector3 axis;
        Quaternion::AngleAxis(c.angle, c.axis).ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        EXPECT_TRUE(Near(axis, c.axis.normalized()));
    }
    // Starting at -1 makes the check fail if the call leaves the output untouched. The identity
    // has no axis of its own, so right is the agreed answer, with an angle of exactly 0.
    float angle = -1;
    Vector3 axis;
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0);
    EXPECT_TRUE(axis.Equals(Vector3::right));
    // A zero axis gives no direction to turn about, so the angle is ignored.
    EXPECT_TRUE(Quaternion::AngleAxis(30, Vector3::zero).Equals(Quaternion::identity));
}

TEST(Quaternion, LookRotation) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity, 1e-4));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0), 1e-4));
    // This direction points 45 degrees below the horizon, and a positive pitch turns forward down,
    // hence +45.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3(0, -1, 1)), Quaternion::Euler(45, 0, 0), 1e-4));
    EXPECT_TRUE(
        SameRotation(Quaternion::LookRotation(Vector3::forward, Vector3::right), Quaternion::Euler(0, 0, -90), 1e-4));
    // Forward and up do not have to be perpendicular: up is only the closest allowed.
    const Vector3 direction{1, 2, 3};
    const Quaternion q = Quaternion::LookRotation(direction, Vector3(0, 1, 0.2f));
    EXPECT_TRUE(Near(q * Vector3::forward, direction.normalized()));
    // The right axis is perpendicular to both the view direction and the requested up. That alone
    // would also hold for an upside-down result, so the next check fixes the sign.
    EXPECT_NEAR(Vector3::Dot(q * Vector3::right, Vector3(0, 1, 0.2f)), 0, 1e-5f);
    EXPECT_GT((q * Vector3::up).y, 0);
    // Degenerate inputs.
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero).Equals(Quaternion::identity));
    // A direction this short counts as zero rather than being scaled up to unit length.
    EXPECT_TRUE(Quaternion::LookRotation(Vector3(1e-6f, 0, 0)).Equals(Quaternion::identity));
    // Looking straight up makes the direction parallel to the usual up vector, so their cross
    // product is zero and can't supply the right axis. The result must still face the requested
    // way; the line below also pins the roll, as a plain pitch of -90.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::up), Quaternion::Euler(-90, 0, 0), 1e-4));
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3(0, 0, 2), Vector3::zero) * Vector3::up, Vector3::up));
}

TEST(Quaternion, FromToRotation) {
    struct Case {
        Vector3 from, to;
    };
    // Opposite vectors have a zero cross product, so the turn axis must be chosen some other way.
    // The last pair is nearly opposite: the dot product of the unit vectors is about -1 + 5e-9,
    // which rounds to -1 in float, although the cross product still has a length near 1e-4.
    const Case cases[] = {
        {Vector3::right, Vector3::up},        {Vector3::forward, Vector3::back},
        {Vector3::up, Vector3::down},         {Vector3(1, 2, 3), Vector3(-2, 0.5f, 1)},
        {Vector3::right, Vector3::right * 3}, {Vector3(1, 0, 0), Vector3(-1, 1e-4f, 0)},
    };
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f);
        // Only the landing direction is checked, because for opposite vectors every perpendicular
        // axis is a valid answer. Lengths play no part, so right to right * 3 is no turn at all.
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized()));
    }
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::zero, Vector3::up).Equals(Quaternion::identity));
    EXPECT_TRUE(
        SameRotation(Quaternion::FromToRotation(Vector3::forward, Vector3::right), Quaternion::Euler(0, 90, 0), 1e-4));
}

TEST(Quaternion, SlerpAndLerp) {
    const Quaternion from = Quaternion::identity;
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0), 1e-4));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.25f), Quaternion::Euler(0, 22.5f, 0), 1e-4));
    // Slerp clamps the fraction to 1 and stops at the end, while SlerpUnclamped carries on at the
    // same rate: twice 90 degrees is 180.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 2), to, 1e-4));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(from, to, 2), Quaternion::Euler(0, 180, 0), 1e-3));
    // The short way round even when the end is given with the opposite sign.
    const Quaternion flipped{-to.x, -to.y, -to.z, -to.w};
    // Without the sign correction the path would run 270 degrees the other way, and its middle
    // would be a yaw of -135 instead of 45.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, flipped, 0.5f), Quaternion::Euler(0, 45, 0), 1e-4));
    // Equal ends have no angle between them, so the usual slerp weights would divide by sin(0).
    // The tiny turn below meets the same limit, as its dot product with the identity rounds to 1
    // in float.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(to, to, 0.3f), to, 1e-4));
    const Quaternion tiny = Quaternion::Euler(0, 1e-3f, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, tiny, 0.5f), Quaternion::Euler(0, 5e-4f, 0), 1e-5));
    // Normalised linear interpolation agrees with slerp at the middle and stays unit.
    const Quaternion mid = Quaternion::Lerp(from, to, 0.5f);
    EXPECT_TRUE(SameRotation(mid, Quaternion::Euler(0, 45, 0), 1e-4));
    // A plain blend of these two, whose components are 45 degrees apart as 4D vectors, has length
    // cos(22.5) = 0.924 and a squared length of about 0.85, so this fails if the normalising step
    // is lost.
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1, 1e-6f);
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, flipped, 1), to, 1e-4));
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheDelta) {
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    // The step is in degrees of actual rotation: 30 of the 90 are covered. A step of 200 is more
    // than remains and ends at the target without overshooting.
    EXPECT_TRUE(
        SameRotation(Quaternion::RotateTowards(Quaternion::identity, to, 30), Quaternion::Euler(0, 30, 0), 1e-3));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, to, 200), to, 1e-4));
    // With no angle left, a step fraction of 5 / 0 has no use, so the target must come back
    // exactly.
    EXPECT_TRUE(Quaternion::RotateTowards(to, to, 5).Equals(to));
}

TEST(Quaternion, AngleBetweenRotations) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(10, 0, 0), Quaternion::Euler(-20, 0, 0)), 30, 1e-3f);
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // The dot product here is close to -1, and twice its arc cosine would read as 360, so the sign
    // has to be dropped. Exactly 0 is expected although a dot product may round to 0.99999994, for
    // which a plain arc cosine gives about 0.04 degrees.
    EXPECT_EQ(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0);
    EXPECT_EQ(Quaternion::Angle(q, q), 0);
}

TEST(Quaternion, EqualityUsesTheDotProduct) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // A difference of 0.01 degrees changes the dot product by about 4e-9, too little for float to
    // hold. Half a degree lowers it to about 0.9999905, which must already count as different.
    // Equals compares components and so sees even the small change.
    EXPECT_TRUE(q == Quaternion::Euler(10, 20, 30.01f));
    EXPECT_FALSE(q == Quaternion::Euler(10, 20, 30.5f));
    EXPECT_FALSE(q.Equals(Quaternion::Euler(10, 20, 30.01f)));
    // The same rotation with the opposite sign does not compare equal.
    EXPECT_FALSE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
}

TEST(Quaternion, InverseAndNormalize) {
    const Quaternion q = Quaternion::Euler(30, -60, 15);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity, 1e-4));
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));
    // A zero quaternion can't be scaled to unit length, so it normalises to the identity instead
    // of to NaN.
    EXPECT_TRUE(Quaternion(0, 0, 0, 0).normalized().Equals(Quaternion::identity));
    EXPECT_TRUE(Quaternion(0, 0, 0, 2).normalized().Equals(Quaternion::identity));
    // The length is sqrt(4) = 2, so each component becomes exactly 0.5.
    const Quaternion n = Quaternion(1, 1, 1, 1).normalized();
    EXPECT_TRUE(n.Equals(Quaternion(0.5f, 0.5f, 0.5f, 0.5f)));
    // The zero quaternion leaves vectors alone, as its matrix is the identity.
    EXPECT_TRUE((Quaternion() * Vector3(1, 2, 3)).Equals(Vector3(1, 2, 3)));
}

TEST(Quaternion, HashAndIndexer) {
    EXPECT_EQ(Quaternion::identity.GetHashCode(), 0x1FC00000);  // 1 -> 0x3F800000, shifted right by 1
    Quaternion q = Quaternion::identity;
    // Indices 0 to 3 stand for x, y, z and w, and the indexer hands out a reference that can be
    // written through. Index 4 throws instead of reading past the value.
    q[0] = 0.5f;
    EXPECT_EQ(q.x, 0.5f);
    EXPECT_EQ(q[3], 1);
    EXPECT_THROW(q[4], Engine::ArgumentOutOfRangeException);
}

}  // namespace QuaternionTests
