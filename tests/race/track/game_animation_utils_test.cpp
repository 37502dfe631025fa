#include "race/track/game_animation_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/animation_curve.h"
#include "utility/collections/empty_list_exception.h"

namespace GameAnimationUtilsTests {

using Corvel::Brolt::GameAnimationUtils;
using Corvel::Brolt::SplinePoint;
using Engine::AnimationCurve;
using Engine::Keyframe;

// A key on the line y = x, with the line's slope as both tangents.
Keyframe OnLine(float t, int32_t mode = 0) {
    Keyframe key(t, t, 1.0f, 1.0f);
    key.tangentMode = mode;
    return key;
}

std::vector<SplinePoint> Points(const AnimationCurve& curve, float maxAngle, float maxDist) {
    return GameAnimationUtils::GetSpline(curve, maxAngle, maxDist).ToVector();
}

TEST(GameAnimationUtils, AStraightCurveUnderLargeLimitsGivesOnlyTheKeyPointsOfEachSegment) {
    const AnimationCurve curve({OnLine(0), OnLine(10, 1), OnLine(20)});
    const std::vector<SplinePoint> points = Points(curve, 1000, 1000);
    ASSERT_EQ(points.size(), 4u);
    const float segment = std::sqrt(200.0f);
    // Segment starts carry the out-tangent, ends the in-tangent + 180; the middle key is
    // the end of one and the start of the next, at the same distance.
    const float expected[4][4] = {
        {0, 0, 1, 0}, {10, 10, 181, segment}, {10, 10, 1, segment}, {20, 20, 181, 2 * segment}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(points[i].pos.x, expected[i][0]);
        EXPECT_FLOAT_EQ(points[i].pos.y, expected[i][1]);
        EXPECT_FLOAT_EQ(points[i].tan, expected[i][2]);
        EXPECT_NEAR(points[i].dist, expected[i][3], 1e-3f);
    }
    EXPECT_EQ(points[1].dist, points[2].dist);
}

TEST(GameAnimationUtils, OnlyTheEndsAndTheKeysOfRawTangentModeOneAreSelected) {
    struct Row {
        int32_t middleMode;
        size_t points;
    };
    // Mode values are compared raw: a broken key with other tangent modes is not 1.
    const Row rows[] = {{1, 4}, {0, 2}, {3, 2}, {1 << 1, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.middleMode);
        const AnimationCurve curve({OnLine(0), OnLine(10, row.middleMode), OnLine(20)});
        EXPECT_EQ(Points(curve, 1000, 1000).size(), row.points);
    }
    EXPECT_TRUE(Points(AnimationCurve({OnLine(0)}), 1, 1).empty());
    EXPECT_TRUE(Points(AnimationCurve(), 1, 1).empty());
}

TEST(GameAnimationUtils, TightLimitsEmitPointsWhereTheStepOrTheTurnIsPassed) {
    const AnimationCurve line({OnLine(0), OnLine(10)});
    // No distance allowed: every one of the segment's 198 samples, between the two keys.
    EXPECT_EQ(Points(line, 1000, 0).size(), 198u + 2u);
    // Samples 0.05 apart along x: one kept every 15 steps, once the path passes 1.
    const std::vector<SplinePoint> stepped = Points(line, 1000, 1);
    ASSERT_EQ(stepped.size(), 13u + 2u);
    EXPECT_NEAR(stepped[1].pos.x, 0.75f, 1e-4f);
    EXPECT_NEAR(stepped[13].pos.x, 9.75f, 1e-3f);
    for (size_t i = 2; i + 1 < stepped.size(); ++i) {
        EXPECT_GT(stepped[i].dist - stepped[i - 1].dist, 1.0f);
        EXPECT_NEAR(stepped[i].tan, 45.0f, 1e-3f);
    }
    // The key's slope (1) against the first heading (45 degrees) passes a turn limit of 10
    // once; the straight line never turns after that.
    const std::vector<SplinePoint> turned = Points(line, 10, 1000);
    ASSERT_EQ(turned.size(), 3u);
    EXPECT_NEAR(turned[1].pos.x, 0.05f, 1e-5f);
    EXPECT_NEAR(turned[1].tan, 45.0f, 1e-3f);
    // A bend turns the heading: more points where it bends than on the flat.
    const AnimationCurve bend({Keyframe(0, 0, 0, 0), Keyframe(10, 5, 0, 0)});
    EXPECT_GT(Points(bend, 2, 1000).size(), 4u);
}

TEST(GameAnimationUtils, TheHighestPointIsTheFirstOfTheGreatestHeight) {
    Keyframe peak(10, 4, 0, 0);
    peak.tangentMode = 1;
    // Smooth up to the peak, flat after it: the peak's key is the first point at 4.
    const AnimationCurve hill({Keyframe(0, 0, 0, 0), peak, Keyframe(20, 4, 0, 0)});
    const SplinePoint top = GameAnimationUtils::GetHighestPoint(hill);
    EXPECT_FLOAT_EQ(top.pos.y, 4.0f);
    EXPECT_FLOAT_EQ(top.pos.x, 10.0f);
    EXPECT_THROW(GameAnimationUtils::GetHighestPoint(AnimationCurve({Keyframe(0, 1)})),
                 Corvel::Utils::EmptyListException);
}

}  // namespace GameAnimationUtilsTests
