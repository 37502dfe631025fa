/*
 * Checks the scalar helpers of Mathf: wrapping, angles, interpolation, rounding, integer
 * conversion, approximate equality, damping and powers of two. Most tests walk a table of inputs
 * and results and print the inputs on failure. The tables favour edges, such as ties, negative
 * input, equal bounds and values outside the int32 range. SmoothDamp is the one helper here that
 * keeps state between calls, in a velocity owned by the caller.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/lang/errors.h"

namespace MathfTests {

using Engine::Mathf;

// Two arguments and a result, shared by the tables for Repeat, PingPong and DeltaAngle.
struct Case3 {
    float a;
    float b;
    float expected;
};

TEST(Mathf, ConstantsHaveTheEngineValues) {
    EXPECT_EQ(Mathf::Epsilon, 1.401298e-45f);
    // The constant is the smallest positive subnormal float, so this would fail where subnormals
    // are treated as zero.
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_EQ(Mathf::Deg2Rad, 0.0174532924f);
    EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
    EXPECT_EQ(Mathf::PI, 3.14159274f);
    EXPECT_TRUE(std::isinf(Mathf::Infinity) && Mathf::Infinity > 0);
    EXPECT_TRUE(std::isinf(Mathf::NegativeInfinity) && Mathf::NegativeInfinity < 0);
}

TEST(Mathf, Repeat) {
    // Results lie from 0 up to but not including the length: 5 by 5 gives 0, and -1 by 5 gives 4,
    // not the -1 that fmod returns.
    const Case3 cases[] = {
        {7, 5, 2},          {-1, 5, 4},     {5, 5, 0},       {0, 5, 0},      {0.5f, 1, 0.5f},
        {-0.25f, 1, 0.75f}, {370, 360, 10}, {-10, 360, 350}, {-360, 360, 0}, {2.5f, 2.5f, 0},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::Repeat(c.a, c.b), c.expected) << c.a << " by " << c.b;
}

TEST(Mathf, PingPong) {
    // The wave rises to the length and falls back over a period of twice that. For 3 by 2 it is
    // one past the peak, so 2 - 1 = 1; -0.5 by 1 wraps to 1.5 and gives 0.5.
    const Case3 cases[] = {
        {0, 1, 0},         {0.5f, 1, 0.5f}, {1, 1, 1},        {1.5f, 1, 0.5f},  {2, 1, 0},
        {2.25f, 1, 0.25f}, {3, 2, 1},       {-0.5f, 1, 0.5f}, {-1.5f, 1, 0.5f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::PingPong(c.a, c.b), c.expected) << c.a << " by " << c.b;
}

TEST(Mathf, DeltaAngleTakesTheShortWay) {
    // Results lie above -180 and up to 180, so a half turn is +180 in both directions, while 0 to
    // 181 becomes -179.
    const Case3 cases[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180},   {0, -180, 180},   {180, 0, 180},
        {0, 540, 180},  {30, 750, 0},  {170, -170, 20}, {-170, 170, -20}, {0, 181, -179},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.a, c.b), c.expected) << c.a << " to " << c.b;
}

TEST(Mathf, LerpAngleTurnsTheShortWayWithoutNormalising) {
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(170, -170, 0.5f), 180);
    // The turn from 350 to 10 is +20, and half of it gives 360, which is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.5f), 0);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0, 90, 2), 90);  // t clamped
}

TEST(Mathf, MoveTowards) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // A step larger than the distance stops at the target, and a negative step moves away from it:
    // 0 towards 10 by -3 gives -3.
    const Case cases[] = {
        {0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7}, {0, 10, -3, -3}, {5, 5, 0, 5}, {0, 10, 10, 10},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " to " << c.target << " by " << c.maxDelta;
    }
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // The remaining turn is 20, less than the step of 30, so the target itself comes back as 10
    // and not as 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10, 350, 5), 5);
}

TEST(Mathf, RoundsHalvesToEven) {
    struct Case {
        float value;
        float rounded;
    };
    // 0.49999997 and 8388609 break the shortcut of adding 0.5 and taking the floor: in float the
    // first sum rounds up to 1 and the second to 8388610.
    const Case cases[] = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {2.4f, 2},
        {2.6f, 3},
        {-2.6f, -3},
        {0.49999997f, 0},
        {1e8f, 1e8f},
        {8388609.0f, 8388609.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Round(c.value), c.rounded) << c.value;
        EXPECT_EQ(Mathf::RoundToInt(c.value), static_cast<int32_t>(c.rounded)) << c.value;
    }
}

TEST(Mathf, ToIntConversionsFloorCeilAndSaturate) {
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.001f), 3);
    // A plain cast of an out-of-range float is undefined in C++, so these conversions must limit
    // the value first; NaN becomes 0.
    EXPECT_EQ(Mathf::RoundToInt(1e10f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Mathf::RoundToInt(-1e10f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Mathf::FloorToInt(Mathf::Infinity), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    // -2^31 is exactly representable in both types, so it is the lowest value that converts
    // unchanged.
    EXPECT_EQ(Mathf::RoundToInt(-2147483648.0f), std::numeric_limits<int32_t>::min());
}

TEST(Mathf, InverseLerp) {
    struct Case {
        float a, b, value, expected;
    };
    // Equal ends give 0 and not a division by zero. Reversed ends work too: (2 - 10) / (0 - 10) =
    // 0.8.
    const Case cases[] = {
        {5, 5, 7, 0}, {5, 5, 5, 0}, {0, 10, 5, 0.5f}, {0, 10, 15, 1}, {0, 10, -5, 0}, {10, 0, 2, 0.8f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.value), c.expected) << c.a << ".." << c.b << " at " << c.value;
    }
}

TEST(Mathf, LerpClampsAndLerpUnclampedDoesNot) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, times the range of 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10);
}

TEST(Mathf, ClampLetsMinWinWhenTheBoundsCross) {
    EXPECT_FLOAT_EQ(Mathf::Clamp(5.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp(-1.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_EQ(Mathf::Clamp(-7, 0, 5), 0);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(1.5f), 1.0f);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    struct Case {
        float a, b;
        bool equal;
    };
    // The tolerance grows with the operands: a gap of 0.5 passes at a million, while 0.00001 is
    // too much at 1. Next to zero it shrinks to a few Epsilon, so 1e-45 passes and 2e-44 does not.
    const Case cases[] = {
        {1, 1 + 1e-7f, true},    {1, 1.00001f, false}, {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2, false}, {0, 1e-45f, true},    {0, 2e-44f, false},
        {-1, 1, false},          {0, -0.0f, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
}

TEST(Mathf, SignCountsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
}

TEST(Mathf, MinMaxOfLists) {
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Max({3, 7, 2}), 7);
    // The element type is spelled out because empty braces cannot choose between the float and int
    // overloads; an empty list yields 0.
    EXPECT_EQ(Mathf::Min(std::initializer_list<float>{}), 0.0f);
    EXPECT_EQ(Mathf::Max(std::initializer_list<int32_t>{}), 0);
}

TEST(Mathf, AbsOfTheSmallestIntOverflows) {
    EXPECT_EQ(Mathf::Abs(-5), 5);
    // The magnitude of -2^31 is one more than the largest int32, so there is no result to return.
    EXPECT_THROW(Mathf::Abs(std::numeric_limits<int32_t>::min()), Engine::OverflowException);
}

TEST(Mathf, SmoothDampStepMatchesTheSpringFormula) {
    // One step of 0.1 s from 0 towards 10 with smoothTime 1, worked by hand:
    // omega 2, x 0.2, decay 1 / 1.22108, change -10, temp -2.
    float velocity = 0;
    // The new position is target + (change + temp) * decay, about 0.173, and the velocity is
    // -omega * temp * decay, about 3.276.
    const float next = Mathf::SmoothDamp(0, 10, velocity, 1, Mathf::Infinity, 0.1f);
    EXPECT_NEAR(next, 10 - 12 / 1.22108f, 1e-5f);
    EXPECT_NEAR(velocity, 4 / 1.22108f, 1e-5f);
}

TEST(Mathf, SmoothDampArrivesWithoutOvershootAndHonoursMaxSpeed) {
    float velocity = 0;
    float value = 0;
    // 200 steps of 0.02 s make 4 s, over 13 smoothing times, enough to settle. The velocity from
    // each call feeds the next.
    for (int i = 0; i < 200; ++i) {
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, Mathf::Infinity, 0.02f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10, 1e-3f);

    // Both values are cleared, or the second run would start with the state of the first.
    velocity = 0;
    value = 0;
    float previous = 0;
    for (int i = 0; i < 50; ++i) {
        value = Mathf::SmoothDamp(value, 100, velocity, 1, 5, 0.1f);
        // At most 5 units per second for 0.1 s is 0.5 per step; the small extra allows for float
        // rounding.
        EXPECT_LE(value - previous, 5 * 0.1f + 1e-4f);
        previous = value;
    }
}

TEST(Mathf, SmoothDampAtRestWithZeroTimeStepStaysFinite) {
    float velocity = 0;
    // A velocity taken as distance over time would be 0 / 0 here, and the resulting NaN would
    // spoil later steps.
    EXPECT_EQ(Mathf::SmoothDamp(3, 3, velocity, 0.5f, Mathf::Infinity, 0), 3);
    EXPECT_EQ(velocity, 0);
    velocity = 0;
    // The angle form aims at the nearest equivalent of the target: 370, not 10.
    EXPECT_NEAR(Mathf::SmoothDampAngle(350, 10, velocity, 0.1f, Mathf::Infinity, 10), 370, 0.01f);
}

TEST(Mathf, PowersOfTwo) {
    struct Case {
        int32_t value;
        bool isPower;
        int32_t next;
        int32_t closest;
    };
    // 6 is equally far from 4 and 8 and goes up. Above 2^30 the next power does not fit in int32,
    // so the result is 0. The smallest int has a single bit set, so a bare bit test would wrongly
    // accept it.
    const Case cases[] = {
        {0, false, 0, 0},
        {1, true, 1, 1},
        {2, true, 2, 2},
        {3, false, 4, 4},
        {5, false, 8, 4},
        {6, false, 8, 8},
        {1024, true, 1024, 1024},
        {-8, false, 0, 0},
        {1 << 30, true, 1 << 30, 1 << 30},
        {(1 << 30) + 1, false, 0, 1 << 30},
        {std::numeric_limits<int32_t>::min(), false, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower) << c.value;
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
    }
}

TEST(Mathf, TrigonometryInDegreesAndRadians) {
    EXPECT_FLOAT_EQ(Mathf::Sin(90 * Mathf::Deg2Rad), 1);
    EXPECT_NEAR(Mathf::Cos(90 * Mathf::Deg2Rad), 0, 1e-7f);
    EXPECT_FLOAT_EQ(Mathf::Atan2(1, 1) * Mathf::Rad2Deg, 45);
    EXPECT_FLOAT_EQ(Mathf::Log(8, 2), 3);
    // Dividing log 8 by log 1 would give infinity, so base 1 needs its own treatment to produce
    // NaN.
    EXPECT_TRUE(std::isnan(Mathf::Log(8, 1)));
    EXPECT_FLOAT_EQ(Mathf::Pow(2, 10), 1024);
    EXPECT_FLOAT_EQ(Mathf::Sqrt(2.25f), 1.5f);
}

}  // namespace MathfTests
