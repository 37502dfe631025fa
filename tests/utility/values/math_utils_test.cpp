/*
 * Goes through the numeric helpers of MathUtils: angles, grid indexes, bit flags, rounding,
 * wrapping, interpolation, rotations and random ranges. Most tests are tables that put ordinary
 * inputs next to the edges where plain C++ arithmetic would overflow, divide by zero or be
 * undefined, and expect a defined result there. Angles are in degrees throughout, and vectors are
 * compared with a tolerance. Only the random test needs a player, because its results depend on
 * the random source and the clocks.
 */
#include "utility/values/math_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/random_source.h"
#include "engine/core/test_player.h"
#include "engine/core/time_source.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace MathUtilsTests {

using Corvel::Utils::MathUtils;
using Engine::Quaternion;
using Engine::Vector3;
// These two limits supply the edge cases: kMin has no positive counterpart, and the distance
// between them doesn't fit int32_t.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(MathUtils, NormalizeAngle) {
    struct Case {
        float angle;
        float normalized;
    };
    // The result lies above -180 and up to 180, so -180 itself turns into 180. Whole turns are
    // removed: 190 - 360 = -170 and 540 - 360 = 180.
    const Case cases[] = {
        {190, -170}, {540, 180},   {-180, 180}, {360, 0},    {-190, 170},    {0, 0},         {180, 180},
        {181, -179}, {-179, -179}, {720, 0},    {-540, 180}, {90.5f, 90.5f}, {1e-3f, 1e-3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(MathUtils::NormalizeAngle(c.angle), c.normalized);
    }
}

TEST(MathUtils, ClampAngle) {
    struct Case {
        float angle;
        float min;
        float max;
        float clamped;
    };
    // With one limit the range is [-max, max].
    const Case symmetric[] = {
        {350, 0, 30, -10}, {100, 0, 30, 30}, {-100, 0, 30, -30}, {200, 0, 30, -30}, {15, 0, 30, 15}};
    // The angle is normalised before it is limited. 350 becomes -10 and is kept, while 200 becomes
    // -160 and ends at -30, not at 30.
    for (const auto& c : symmetric) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(MathUtils::ClampAngle(c.angle, c.max), c.clamped);
    }
    // With two, the range is [min, max] as given: a negative lower limit stays negative.
    const Case ranged[] = {
        {350, -20, 30, -10}, {300, -20, 30, -20},  {100, -20, 30, 30},  {350, 0, 30, 0},
        {10, 20, 40, 20},    {-45, -60, -30, -45}, {50, -60, -30, -30},
    };
    // Here too the limits apply to the normalised angle: 300 is -60 and stops at -20. With a lower
    // limit of 0, 350 is -10 and gives 0.
    for (const auto& c : ranged) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(MathUtils::ClampAngle(c.angle, c.min, c.max), c.clamped);
    }
}

TEST(MathUtils, CalculateAngleInLoop) {
    // The share of a full turn: 3 / 4 * 360 = 270. Positions past the end stop at 360, negative
    // ones at 0, and a length of 0 gives 0 without a division.
    EXPECT_FLOAT_EQ(MathUtils::CalculateAngleInLoop(3, 4), 270);
    EXPECT_FLOAT_EQ(MathUtils::CalculateAngleInLoop(5, 4), 360);
    EXPECT_FLOAT_EQ(MathUtils::CalculateAngleInLoop(1, 0), 0);
    EXPECT_FLOAT_EQ(MathUtils::CalculateAngleInLoop(-1, 4), 0);
    EXPECT_FLOAT_EQ(MathUtils::CalculateAngleInLoop(0, 8), 0);
}

TEST(MathUtils, GridIndexes) {
    struct Case {
        int32_t index;
        int32_t width;
        int32_t col;
        int32_t row;
    };
    // Column and row are remainder and quotient, cut towards zero, so -1 in a width of 3 is column
    // -1 of row 0. A width of 0 puts everything in row 0. Dividing kMin by -1 has no int32_t
    // result and is expected to wrap back to kMin.
    const Case cases[] = {
        {7, 3, 1, 2},   {-1, 3, -1, 0}, {0, 3, 0, 0},        {8, 3, 2, 2},         {5, 0, 5, 0},
        {-7, 0, -7, 0}, {7, -3, 1, -2}, {kMin, -1, 0, kMin}, {kMax, -1, 0, -kMax}, {kMin, 3, -2, -715827882},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " / " << c.width);
        EXPECT_EQ(MathUtils::GetCol(c.index, c.width), c.col);
        EXPECT_EQ(MathUtils::GetRow(c.index, c.width), c.row);
        if (c.width > 0) {
            // Puts the index together again as row * width + column, for example 2 * 3 + 1 = 7.
            // This holds for negative indexes too.
            EXPECT_EQ(MathUtils::GetIndex(c.col, c.row, c.width), c.index);
        }
    }
    EXPECT_EQ(MathUtils::GetIndex(1, 2, 3), 7);
    // 2147483647 * 2 = 4294967294, which reads as -2 in 32 signed bits.
    EXPECT_EQ(MathUtils::GetIndex(0, kMax, 2), -2);  // wraps, no overflow fault
}

TEST(MathUtils, Flags) {
    EXPECT_TRUE(MathUtils::Even(0));
    EXPECT_TRUE(MathUtils::Even(-2));
    // In C++ -3 % 2 is -1, so a check for a remainder of 1 would take negative odd numbers for
    // even ones.
    EXPECT_FALSE(MathUtils::Even(-3));
    EXPECT_TRUE(MathUtils::Even(kMin));

    // HasFlag wants a positive AND and so misses the sign bit, whereas IsFlag finds it. The two
    // can't be swapped for masks that contain bit 31.
    EXPECT_FALSE(MathUtils::HasFlag(kMin, kMin));
    EXPECT_TRUE(MathUtils::IsFlag(kMin, kMin));
    EXPECT_TRUE(MathUtils::HasFlag(0b0110, 0b0100));
    EXPECT_FALSE(MathUtils::HasFlag(0b0110, 0b1001));
    EXPECT_FALSE(MathUtils::HasFlag(-1, kMin | 1));  // sharing the sign bit reads negative

    struct FlagCase {
        int32_t index;
        int32_t flag;
    };
    // The index counts modulo 32: 32 gives bit 0 again and -1 gives bit 31. A C++ shift by 32 or
    // by a negative amount would be undefined, so the index has to be reduced first.
    const FlagCase flags[] = {{0, 1}, {1, 2}, {30, 1 << 30}, {31, kMin}, {32, 1}, {33, 2}, {-1, kMin}, {-32, 1}};
    for (const auto& c : flags) EXPECT_EQ(MathUtils::IndexToFlag(c.index), c.flag) << c.index;

    // The mask may hold several bits, and they are set or cleared together: 0001 | 0110 = 0111.
    EXPECT_EQ(MathUtils::SetFlag(0b0001, 0b0110, true), 0b0111);
    EXPECT_EQ(MathUtils::SetFlag(0b0111, 0b0110, false), 0b0001);
    EXPECT_EQ(MathUtils::SetFlag(0, kMin, true), kMin);

    // Negative numbers are counted by their two's complement bits, so -1 has all 32 set and kMin
    // just one.
    EXPECT_EQ(MathUtils::BitCount(-1), 32);
    EXPECT_EQ(MathUtils::BitCount(0), 0);
    EXPECT_EQ(MathUtils::BitCount(kMin), 1);
    EXPECT_EQ(MathUtils::BitCount(0x0F0F), 8);
}

TEST(MathUtils, TruncateAndAbsMin) {
    struct Case {
        float v;
        int32_t truncated;
    };
    // Values beyond the range stop at its ends and NaN gives 0, because a plain cast is undefined
    // for them. The float 2147483648 is already one too large for kMax, while -2147483648 fits
    // exactly.
    const Case cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {0.0f, 0},
        {3e9f, kMax},
        {-3e9f, kMin},
        {2147483648.0f, kMax},
        {-2147483648.0f, kMin},
        {std::numeric_limits<float>::infinity(), kMax},
        {-std::numeric_limits<float>::infinity(), kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(MathUtils::Truncate(c.v), c.truncated) << c.v;

    // Magnitudes are compared, but the value comes back with its sign.
    EXPECT_FLOAT_EQ(MathUtils::AbsMin(-1.0f, 2.0f), -1.0f);
    EXPECT_FLOAT_EQ(MathUtils::AbsMin(2.0f, -2.0f), -2.0f);  // equal magnitudes give b
    // The magnitude of kMin is 2147483648 and doesn't fit int32_t. A plain abs would overflow
    // here, yet kMax must win as the smaller one.
    EXPECT_EQ(MathUtils::AbsMin(kMin, kMax), kMax);
    EXPECT_EQ(MathUtils::AbsMin(-3, 3), 3);
}

TEST(MathUtils, InRangeIncludesBothEnds) {
    EXPECT_TRUE(MathUtils::InRange(1, 1, 3));
    EXPECT_TRUE(MathUtils::InRange(3, 1, 3));
    EXPECT_FALSE(MathUtils::InRange(4, 1, 3));
    EXPECT_TRUE(MathUtils::InRange(1.5f, 1.0f, 1.5f));
    // Every comparison with NaN is false, so it lies in no range.
    EXPECT_FALSE(MathUtils::InRange(std::nanf(""), 0.0f, 1.0f));
}

TEST(MathUtils, RepeatWrapsIntoTheRange) {
    struct Case {
        int32_t value;
        int32_t from;
        int32_t to;
        int32_t repeated;
    };
    // The upper end is excluded and wraps to the lower one. In 2..5 the span is 3, so 1 is one
    // step below and lands on 4. An empty range gives its start. From kMin to kMax the span is
    // 4294967295, which needs more than 32 signed bits.
    const Case cases[] = {
        {7, 0, 5, 2}, {-1, 0, 5, 4},   {5, 0, 5, 0},   {0, 0, 5, 0}, {4, 2, 5, 4}, {5, 2, 5, 2},
        {1, 2, 5, 4}, {-3, -3, 3, -3}, {3, -3, 3, -3}, {9, 0, 0, 0}, {9, 4, 4, 4}, {kMax, kMin, kMax, kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.from << ".." << c.to);
        EXPECT_EQ(MathUtils::Repeat(c.value, c.from, c.to), c.repeated);
        if (c.from == 0) {
            // The short form is the same operation with a lower end of 0.
            EXPECT_EQ(MathUtils::Repeat(c.value, c.to), c.repeated);
        }
    }
}

TEST(MathUtils, Interpolation) {
    // FreeLerp runs on past both ends: 1.5 * 10 = 15. Lerp, tested next, stops there.
    EXPECT_FLOAT_EQ(MathUtils::FreeLerp(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(MathUtils::FreeLerp(0, 10, -0.5f), -5);

    struct Case {
        float from;
        float to;
        float length;
        float result;
    };
    // The factor is limited to 0..1, so 2 gives the end and -1 the start. Descending spans work
    // alike: 10 - 0.25 * 10 = 7.5.
    const Case lerps[] = {{0, 10, 0.25f, 2.5f}, {10, 0, 0.25f, 7.5f}, {0, 10, 2, 10}, {0, 10, -1, 0}, {3, 3, 0.5f, 3}};
    for (const auto& c : lerps) EXPECT_FLOAT_EQ(MathUtils::Lerp(c.from, c.to, c.length), c.result) << c.length;

    // (to - from * smooth) * length + from, limited to the span.
    EXPECT_FLOAT_EQ(MathUtils::SLerp(0, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(MathUtils::SLerp(4, 10, 0.5f), 8.5f);  // (10 - 4 * 0.25) * 0.5 + 4
    EXPECT_FLOAT_EQ(MathUtils::SLerp(10, 0, 0.5f), 5);
    EXPECT_FLOAT_EQ(MathUtils::SLerp(10, 0, 1.0f), 0);
    EXPECT_FLOAT_EQ(MathUtils::SLerp(2, 2, 0.5f), 2);

    EXPECT_TRUE(MathUtils::Near(1.0f, 1.0005f, 0.001f));
    EXPECT_FALSE(MathUtils::Near(1.0f, 1.01f, 0.001f));
    // The limit itself counts as near, so equal values pass even with a tolerance of 0.
    EXPECT_TRUE(MathUtils::Near(-2, -2, 0));
}

void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MathUtils, LerpAnglesTurnsTheShortWay) {
    // From 350 to 10 the short way is +20, not -340, and half of it gives 360. The result is not
    // brought back below 360, which callers have to expect.
    ExpectVector(MathUtils::LerpAngles({350, 0, 0}, {10, 0, 0}, 0.5f), {360, 0, 0});
    ExpectVector(MathUtils::LerpAngles({350, 0, 0}, {10, 0, 0}, 2), {370, 0, 0});  // time clamped to 1
    // Per axis: 10 to 350 is -20 and gives 0, 90 to 270 is exactly half a turn and goes upwards to
    // 180, and -170 to 170 is -20 and gives -180.
    ExpectVector(MathUtils::LerpAngles({10, 90, -170}, {350, 270, 170}, 0.5f), {0, 180, -180});
    ExpectVector(MathUtils::LerpAngles({0, 0, 0}, {90, -90, 720}, -1), {0, 0, 0});
}

TEST(MathUtils, OffsetInCircleTakesDegrees) {
    // The offset is (cos, sin) of the angle on a circle of radius 1. The tolerance is needed
    // because the cosine of 90 degrees isn't exactly 0 in floats.
    const auto at = [](float angle) { return MathUtils::CalculateOffsetInCircle(angle); };
    EXPECT_NEAR(at(0).x, 1, 1e-6f);
    EXPECT_NEAR(at(0).y, 0, 1e-6f);
    EXPECT_NEAR(at(90).x, 0, 1e-6f);
    EXPECT_NEAR(at(90).y, 1, 1e-6f);
    EXPECT_NEAR(at(180).x, -1, 1e-6f);
}

TEST(MathUtils, GetAngleBetween) {
    // The sign comes from the normal: x turns to y counterclockwise around +z, so +z gives 90 and
    // the opposite normal -90.
    EXPECT_FLOAT_EQ(MathUtils::GetAngleBetween({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 90);
    EXPECT_FLOAT_EQ(MathUtils::GetAngleBetween({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), -90);
    // A zero vector has no direction, and the angle is defined as 0 instead of NaN.
    EXPECT_FLOAT_EQ(MathUtils::GetAngleBetween({0, 0, 0}, {0, 1, 0}, {0, 0, 1}), 0);
    // Parallel vectors or a zero normal: the angle unsigned.
    EXPECT_FLOAT_EQ(MathUtils::GetAngleBetween({1, 0, 0}, {-2, 0, 0}, {0, 0, -1}), 180);
    EXPECT_FLOAT_EQ(MathUtils::GetAngleBetween({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), 90);
}

TEST(MathUtils, BodyPitch) {
    // The sine and cosine of 30 degrees, used to build forward and up vectors that stay
    // perpendicular.
    const float s = 0.5f;
    const float c = 0.8660254f;
    // Level, nose up 30 and nose down 30 degrees.
    EXPECT_NEAR(MathUtils::GetAngle({0, 0, 1}, {0, 1, 0}), 0, 1e-4f);
    // Nose up is negative and nose down positive, the same sign that a rotation about the x axis
    // has in the Euler checks below.
    EXPECT_NEAR(MathUtils::GetAngle({0, s, c}, {0, c, -s}), -30, 1e-3f);
    EXPECT_NEAR(MathUtils::GetAngle({0, -s, c}, {0, c, s}), 30, 1e-3f);
    // Upside down.
    EXPECT_NEAR(MathUtils::GetAngle({0, 0, -1}, {0, -1, 0}), 180, 1e-4f);
    // Against another up axis: lying on its back relative to world forward.
    EXPECT_NEAR(MathUtils::GetAngle({0, 1, 0}, {0, 0, -1}, {0, 0, 1}), 180, 1e-3f);

    EXPECT_NEAR(MathUtils::GetAngleFromRotation(Quaternion::Euler(30, 0, 0), Vector3::up), 30, 1e-3f);
    EXPECT_NEAR(MathUtils::GetAngleFromRotation(Quaternion::Euler(-30, 0, 0), Vector3::up), -30, 1e-3f);
    // The heading of 70 degrees must not leak into the result. Only the pitch is measured.
    EXPECT_NEAR(MathUtils::GetAngleFromRotation(Quaternion::Euler(-30, 70, 0), Vector3::up), -30, 1e-3f);
}

TEST(MathUtils, RotationsFromAnglesAndDirections) {
    // Without an axis the turn is about x, and a positive angle tips forward downwards.
    ExpectVector(MathUtils::GetRotationFromAngle(90) * Vector3::forward, {0, -1, 0});
    ExpectVector(MathUtils::GetRotationFromAngle(90, Vector3::up) * Vector3::forward, {1, 0, 0});

    EXPECT_EQ(MathUtils::DirectionToRotation({0, 0, 1e-6f}), Quaternion::identity);
    // The direction straight ahead can't show the cut-off, as it gives the identity anyway. This
    // one points sideways and would be a turn of 90 degrees if it were normalised, so w = 1 and y
    // = 0 prove that very short directions are dropped.
    const Quaternion tiny = MathUtils::DirectionToRotation({1e-6f, 0, 0});
    EXPECT_FLOAT_EQ(tiny.w, 1);
    EXPECT_FLOAT_EQ(tiny.y, 0);
    // The length of the direction doesn't matter: 3 along x gives the same turn as 1.
    ExpectVector(MathUtils::DirectionToRotation({3, 0, 0}) * Vector3::forward, {1, 0, 0});
    // The second argument says where up should point, which here rolls the rotation about the
    // forward axis.
    ExpectVector(MathUtils::DirectionToRotation({0, 0, 2}, {1, 0, 0}) * Vector3::up, {1, 0, 0});
    ExpectVector(MathUtils::DirectionToAngles({1, 0, 0}), {0, 90, 0}, 1e-3f);
    ExpectVector(MathUtils::DirectionToAngles({0, 0, -1}), {0, 180, 0}, 1e-3f);
    // A direction that falls as much as it advances is a positive pitch of 45, in line with the
    // sign used for nose down.
    ExpectVector(MathUtils::DirectionToAngles({0, -1, 1}), {45, 0, 0}, 1e-3f);
    ExpectVector(MathUtils::DirectionToAngles({0, 0, 1e-6f}), {0, 0, 0});
}

TEST(MathUtils, ConstantSlerpTurnsByAtMostTheStep) {
    const Quaternion from = Quaternion::identity;
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    // The step is in degrees, not a fraction: 30 of the 90 are covered, and the next check finds
    // 60 left.
    EXPECT_NEAR(Quaternion::Angle(MathUtils::ConstantSlerp(from, to, 30), from), 30, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(MathUtils::ConstantSlerp(from, to, 30), to), 60, 1e-2f);
    // A step larger than the remaining angle lands exactly on the target and doesn't overshoot.
    EXPECT_EQ(MathUtils::ConstantSlerp(from, to, 200), to);
    // Equal rotations with a step of 0: `to` itself.
    const Quaternion same = MathUtils::ConstantSlerp(to, to, 0);
    // The angle to cover is 0, so a step divided by that angle would be 0 / 0. A NaN from it would
    // fail both comparisons.
    EXPECT_EQ(same.x, to.x);
    EXPECT_EQ(same.w, to.w);
    // The other sign of the same rotation counts as no turn.
    const Quaternion negated(-to.x, -to.y, -to.z, -to.w);
    // A quaternion and its negation stand for the same rotation, so the angle is 0. The target
    // must come back with its own sign, not that of the start.
    EXPECT_EQ(MathUtils::ConstantSlerp(to, negated, 0).w, negated.w);
}

TEST(MathUtils, RandomRangeStaysInTheRange) {
    Engine::TestPlayer player(3);
    // These steps move the clocks off their starting values, since RandomRange mixes them into its
    // result.
    player.Step(0.016f);
    player.Step(0.2f);
    for (int i = 0; i < 200; ++i) {
        // The ranges are fully negative, starting at 0, around 0 and as wide as int32_t permits,
        // where max - min overflows if computed in 32 bits.
        for (const auto& [min, max] : {std::pair{-10, -5}, std::pair{0, 7}, std::pair{-3, 3}, std::pair{kMin, kMax}}) {
            const int32_t value = MathUtils::RandomRange(min, max);
            EXPECT_GE(value, min);
            EXPECT_LT(value, max);
        }
        // Moves the clocks on, so that each round draws under different times.
        player.Step(0.033f);
    }
    // An empty or reversed range has no valid value to return, and the lower argument comes back
    // in both cases.
    EXPECT_EQ(MathUtils::RandomRange(4, 4), 4);
    EXPECT_EQ(MathUtils::RandomRange(9, 4), 9);
    // With the draw scripted the result follows the clocks: (v mod k + min) wrapped into the range.
    player.context().random().Script({17, 0});
    // Only the bounds are checked, because the exact value also depends on the clocks and not just
    // on the scripted draw.
    const int32_t scripted = MathUtils::RandomRange(-10, -5);
    EXPECT_GE(scripted, -10);
    EXPECT_LT(scripted, -5);
    EXPECT_EQ(MathUtils::RandomRange(0, 1), 0);  // a scripted draw of 0 cannot divide by zero
}

}  // namespace MathUtilsTests
