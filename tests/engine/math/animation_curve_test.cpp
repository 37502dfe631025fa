/*
 * Evaluates keyframed curves and edits their keys. Evaluation first wraps a time outside the keys,
 * then finds the segment around it and blends the two keys with a cubic Hermite polynomial, or
 * holds the left value when a tangent is not finite. Edits keep the keys sorted by time and
 * recompute tangents whose mode asks for it, so adding or removing a key can also change its
 * neighbours. Expected numbers are small enough to be worked by hand.
 */
#include "engine/math/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/lang/errors.h"

namespace AnimationCurveTests {

using Engine::AnimationCurve;
using Engine::Keyframe;
using Engine::TangentMode;
using Engine::WrapMode;

// As a tangent, infinity marks a segment that holds its value instead of blending.
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Sample {
    float time;
    float value;
};

// A failure is reported at the line inside this helper, so the message carries the sampled time to
// identify the row.
void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples, float tolerance = 1e-5f) {
    for (const auto& s : samples) EXPECT_NEAR(curve.Evaluate(s.time), s.value, tolerance) << "at " << s.time;
}

TEST(AnimationCurve, HermiteBetweenKeys) {
    // Values worked by hand from h00 = 2t^3 - 3t^2 + 1, h10 = t^3 - 2t^2 + t, h01 = -2t^3 + 3t^2,
    // h11 = t^3 - t^2, with the tangents scaled by the segment length.
    ExpectSamples(AnimationCurve::EaseInOut(0, 0, 1, 1),
                  {{0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1, 1}});
    // dt = 2, m0 = 2 * 2, m1 = -1 * 2: it rises above the end value and comes back down.
    const AnimationCurve steep{Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 0)};
    // Time 1 is t = 0.5: 0.125 * 4 + 0.5 * 1 + 0.125 * 2 = 1.25.
    ExpectSamples(steep, {{0.5f, 0.8125f}, {1, 1.25f}, {1.5f, 1.3125f}, {2, 1}});
    // The right segment is chosen among several.
    const AnimationCurve hill{Keyframe(0, 0), Keyframe(1, 1), Keyframe(3, 0)};
    // Keys given without tangents are flat at both sides. Time 2.5 is t = 0.75 of the segment from
    // 1 to 3, so the value is 1 - 0.84375 = 0.15625.
    ExpectSamples(hill, {{0.5f, 0.5f}, {1, 1}, {2, 0.5f}, {2.5f, 0.15625f}});
}

TEST(AnimationCurve, InfiniteTangentHoldsTheValue) {
    // One infinite end is enough: the first segment is held by its left key's outgoing tangent,
    // the second by its right key's incoming one. The new value appears exactly at the next key's
    // time.
    const AnimationCurve step{Keyframe(0, 0, 0, kInf), Keyframe(1, 1, 0, 0), Keyframe(2, 3, kInf, 0)};
    ExpectSamples(step, {{0, 0}, {0.99f, 0}, {1, 1}, {1.5f, 1}, {1.999f, 1}, {2, 3}});
    const AnimationCurve nanTangent{Keyframe(0, 5, 0, std::numeric_limits<float>::quiet_NaN()), Keyframe(1, 6)};
    EXPECT_EQ(nanTangent.Evaluate(0.5f), 5);
}

TEST(AnimationCurve, FactoriesAndTheDefaultLine) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
    // The last two samples lie outside the keys and clamp to the end values.
    ExpectSamples(line, {{0, 0}, {0.3f, 0.3f}, {0.5f, 0.5f}, {0.9f, 0.9f}, {1, 1}, {2, 1}, {-1, 0}});
    ExpectSamples(AnimationCurve::Linear(2, 10, 4, 0), {{3, 5}, {2.5f, 7.5f}});
    ExpectSamples(AnimationCurve::Constant(0, 1, 3), {{0, 3}, {0.5f, 3}, {7, 3}});
    // Both points share one time, which would leave the slope undefined, so a single key with the
    // first value remains.
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).length(), 1);
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).Evaluate(9), 2);
    EXPECT_EQ(line[0].rightTangentMode(), TangentMode::Linear);
    EXPECT_EQ(line[1].leftTangentMode(), TangentMode::Linear);
}

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
    EXPECT_EQ(AnimationCurve{Keyframe(5, 7)}.Evaluate(-100), 7);
    // A NaN time comes back as NaN instead of being clamped to an end.
    EXPECT_TRUE(std::isnan(AnimationCurve::Linear(0, 0, 1, 1).Evaluate(std::numeric_limits<float>::quiet_NaN())));
}

TEST(AnimationCurve, WrapModes) {
    // A line from (1, 0) to (3, 2): the value is the time minus one.
    struct Case {
        WrapMode mode;
        float time;
        float value;
    };
    // The line is 2 long. Loop at 6.25 is 5.25 past the start, and 5.25 - 2 * 2 = 1.25. PingPong
    // repeats after 4: 5.5 is 4.5 past the start, which leaves 0.5 on the way up, while 3.5 is 2.5
    // past it and mirrors to 1.5.
    const Case post[] = {
        {WrapMode::ClampForever, 5, 2},   {WrapMode::Once, 5, 2},           {WrapMode::Default, 5, 2},
        {WrapMode::Loop, 3.5f, 0.5f},     {WrapMode::Loop, 5, 0},           {WrapMode::Loop, 6.25f, 1.25f},
        {WrapMode::PingPong, 3.5f, 1.5f}, {WrapMode::PingPong, 5.5f, 0.5f}, {WrapMode::PingPong, 7, 2},
    };
    for (const auto& c : post) {
        AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 2);
        curve.set_postWrapMode(c.mode);
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f) << static_cast<int>(c.mode) << " at " << c.time;
        EXPECT_NEAR(curve.Evaluate(0), 0, 1e-5f);  // the other side still clamps
    }
    // Before the start, Loop counts back from the end: 0.5 is half a unit early and reads as time
    // 2.5, value 1.5. PingPong mirrors at the start, so the same time gives 0.5.
    const Case pre[] = {
        {WrapMode::ClampForever, 0, 0}, {WrapMode::Clamp, -10, 0},        {WrapMode::Loop, 0.5f, 1.5f},
        {WrapMode::Loop, -1, 0},        {WrapMode::PingPong, 0.5f, 0.5f}, {WrapMode::PingPong, -1.5f, 1.5f},
    };
    for (const auto& c : pre) {
        AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 2);
        curve.set_preWrapMode(c.mode);
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f) << static_cast<int>(c.mode) << " at " << c.time;
        EXPECT_NEAR(curve.Evaluate(4), 2, 1e-5f);
    }
    AnimationCurve looping = AnimationCurve::Linear(1, 0, 3, 2);
    looping.set_postWrapMode(WrapMode::Loop);
    EXPECT_EQ(looping.Evaluate(kInf), 2);  // no time to wrap: the end value holds
    EXPECT_EQ(AnimationCurve().preWrapMode(), WrapMode::ClampForever);
}

TEST(AnimationCurve, PingPongRunsBackAndForthOverTheDefaultLine) {
    AnimationCurve alpha = AnimationCurve::Linear(0, 0, 1, 1);
    alpha.set_postWrapMode(WrapMode::PingPong);
    ExpectSamples(alpha, {{0.5f, 0.5f}, {1, 1}, {1.5f, 0.5f}, {2, 0}, {2.25f, 0.25f}});
}

TEST(AnimationCurve, KeysStaySortedByTime) {
    AnimationCurve curve{Keyframe(3, 30), Keyframe(1, 10), Keyframe(2, 20)};
    EXPECT_EQ(curve[0].time, 1);
    EXPECT_EQ(curve[2].time, 3);
    // AddKey returns the index where the key landed, or -1 when its time is taken or NaN; the
    // existing key then stays as it was.
    EXPECT_EQ(curve.AddKey(Keyframe(2.5f, 25)), 2);
    EXPECT_EQ(curve.AddKey(Keyframe(2, 99)), -1);
    EXPECT_EQ(curve.AddKey(Keyframe(std::numeric_limits<float>::quiet_NaN(), 1)), -1);
    EXPECT_EQ(curve.length(), 4);
    EXPECT_EQ(curve[2].value, 25);

    // Moving a key re-sorts it; landing on another key's time keeps the old time.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(5, 50)), 3);
    EXPECT_EQ(curve[3].value, 50);
    // Time 2 is taken, so the key stays at 5, yet its value still changes to 51.
    EXPECT_EQ(curve.MoveKey(3, Keyframe(2, 51)), 3);
    EXPECT_EQ(curve[3].time, 5);
    EXPECT_EQ(curve[3].value, 51);

    // Removes the key at time 2, which leaves 2.5, 3 and 5, so index 3 is now one past the end.
    curve.RemoveKey(0);
    EXPECT_EQ(curve.length(), 3);
    EXPECT_EQ(curve[0].time, 2.5f);
    EXPECT_THROW(curve.RemoveKey(3), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(curve.MoveKey(-1, Keyframe()), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(curve[3], Engine::ArgumentOutOfRangeException);

    // Replacing the whole list sorts it too and drops the key with a NaN time.
    curve.set_keys({Keyframe(9, 1), Keyframe(std::numeric_limits<float>::quiet_NaN(), 2), Keyframe(4, 3)});
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve[0].time, 4);
    curve.ClearKeys();
    EXPECT_EQ(curve.length(), 0);
}

TEST(AnimationCurve, AddKeyByValueGetsSmoothTangents) {
    AnimationCurve curve{Keyframe(0, 0), Keyframe(2, 4)};
    const int32_t index = curve.AddKey(1, 1);
    ASSERT_EQ(index, 1);
    EXPECT_FLOAT_EQ(curve[1].inTangent, 2);  // through both neighbours: (4 - 0) / (2 - 0)
    EXPECT_FLOAT_EQ(curve[1].outTangent, 2);
    // Without neighbours there is no slope to take, so the tangents are zero.
    AnimationCurve single;
    single.AddKey(3, 7);
    EXPECT_EQ(single[0].inTangent, 0);
    EXPECT_EQ(single[0].outTangent, 0);
}

TEST(AnimationCurve, TangentModesPackIntoTheKeyframe) {
    Keyframe key;
    key.set_leftTangentMode(TangentMode::Linear);
    key.set_rightTangentMode(TangentMode::ClampedAuto);
    // Bit 0 is the broken flag, the left mode starts at bit 1 and the right mode at bit 5. The
    // setters must leave each other's bits alone: resetting the left mode to Free, which is 0,
    // keeps the flag and the right mode.
    EXPECT_EQ(key.tangentMode, (2 << 1) | (4 << 5));
    key.set_broken(true);
    EXPECT_EQ(key.tangentMode, 1 | (2 << 1) | (4 << 5));
    EXPECT_EQ(key.leftTangentMode(), TangentMode::Linear);
    EXPECT_EQ(key.rightTangentMode(), TangentMode::ClampedAuto);
    key.set_leftTangentMode(TangentMode::Free);
    EXPECT_EQ(key.tangentMode, 1 | (4 << 5));
    EXPECT_TRUE(key.broken());
}

TEST(AnimationCurve, TangentsFromModes) {
    struct Case {
        TangentMode mode;
        float v0, v1, v2;  // keys at times 0, 1 and 3; the middle one carries the mode
        float in, out;
    };
    // Auto takes the slope between the outer keys: (5 - 0) / 3. In the limited row the
    // neighbouring slopes are 0.1 and 2.45, so 5/3 is cut to 3 * 0.1 = 0.3. Linear aims each side
    // at its own neighbour: (2 - 0) / 1 and (1 - 2) / 2.
    const Case cases[] = {
        {TangentMode::Free, 0, 2, 1, 7, 7},
        {TangentMode::Auto, 0, 1, 5, 5.0f / 3, 5.0f / 3},
        {TangentMode::ClampedAuto, 0, 1, 5, 5.0f / 3, 5.0f / 3},
        {TangentMode::ClampedAuto, 0, 0.1f, 5, 0.3f, 0.3f},  // limited to 3 x the gentler neighbouring slope
        {TangentMode::ClampedAuto, 0, 2, 1, 0, 0},           // flat at a peak
        {TangentMode::Auto, 0, 2, 1, 1.0f / 3, 1.0f / 3},
        {TangentMode::Linear, 0, 2, 1, 2, -0.5f},
        {TangentMode::Constant, 0, 2, 1, kInf, kInf},
    };
    for (const auto& c : cases) {
        // The tangents start at 7, a value the other modes do not produce here, so the Free row
        // shows that they are left untouched.
        Keyframe middle(1, c.v1, 7, 7);
        middle.set_leftTangentMode(c.mode);
        middle.set_rightTangentMode(c.mode);
        AnimationCurve curve{Keyframe(0, c.v0), middle, Keyframe(3, c.v2)};
        EXPECT_EQ(curve[1].inTangent, 7);  // keys given whole keep their tangents
        curve.UpdateTangentsFromModes();
        EXPECT_FLOAT_EQ(curve[1].inTangent, c.in) << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(curve[1].outTangent, c.out) << static_cast<int>(c.mode);
    }
}

TEST(AnimationCurve, EditsRederiveNeighbouringTangentsFromTheirModes) {
    // The default line's ends point at each other; a key added between them re-aims both.
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    curve.AddKey(0.5f, 0.8f);
    // The ends now aim at the new key: 0.8 / 0.5 = 1.6 and (1 - 0.8) / 0.5 = 0.4. The new key
    // takes the slope between its neighbours, which is 1.
    EXPECT_FLOAT_EQ(curve[0].outTangent, 1.6f);
    EXPECT_FLOAT_EQ(curve[2].inTangent, 0.4f);
    EXPECT_FLOAT_EQ(curve[1].outTangent, 1);
    // First segment: m0 = 1.6 * 0.5, m1 = 1 * 0.5, at t = 0.5: 0.125 * 0.8 - 0.125 * 0.5 + 0.5 * 0.8.
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.4375f, 1e-6f);
    // Removing the key must re-aim the ends at each other, back to slope 1.
    curve.RemoveKey(1);
    EXPECT_FLOAT_EQ(curve[0].outTangent, 1);
    EXPECT_FLOAT_EQ(curve[1].inTangent, 1);
    // Free keys keep whatever they were given.
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    ease.AddKey(Keyframe(2, 0, 5, 5));
    EXPECT_EQ(ease[1].outTangent, 0);
    EXPECT_EQ(ease[2].inTangent, 5);
}

TEST(AnimationCurve, CopiesAreIndependentValues) {
    AnimationCurve a = AnimationCurve::Linear(0, 0, 1, 1);
    AnimationCurve b = a;
    EXPECT_TRUE(a.Equals(b));
    b.AddKey(0.5f, 0.9f);
    EXPECT_EQ(a.length(), 2);
    EXPECT_FALSE(a.Equals(b));
    // Assignment makes the two equal again, so the wrap mode alone causes the difference below:
    // Equals compares more than the keys.
    b = a;
    b.set_postWrapMode(WrapMode::Loop);
    EXPECT_FALSE(a.Equals(b));
}

}  // namespace AnimationCurveTests
