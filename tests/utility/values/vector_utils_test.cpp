/*
 * Pins the numeric results of the static helpers in Vector2Utils and Vector3Utils with inputs
 * small enough to work out by hand. The tests share no state and can run in any order. Results
 * that may carry rounding go through tolerant checks, while copied components are compared
 * exactly.
 */
#include <gtest/gtest.h>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "utility/values/vector2_utils.h"
#include "utility/values/vector3_utils.h"

namespace VectorUtilsTests {

using Corvel::Utils::Vector2Utils;
using Corvel::Utils::Vector3Utils;
using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

// Compares axis by axis with an absolute tolerance of 1e-5, so it suits values near 1 but not
// large ones. The checks are non-fatal: one failure still lets the other axes report.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(Vector3Utils, NearSeesAChangeOnAnyAxis) {
    struct Case {
        Vector3 a;
        Vector3 b;
        float delta;
        bool near;
    };
    // The row {5.4, 4.6, 5} separates a per-axis test from a length test: x and y each move by
    // 0.4, under 0.5, though the straight distance is about 0.57.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0.001f, true},
        {{1, -1, 0}, {0, 0, 0}, 0.001f, false},  // opposite changes do not cancel
        {{0.0005f, -0.0005f, 0.001f}, {0, 0, 0}, 0.001f, true},
        {{0, 0, 0.002f}, {0, 0, 0}, 0.001f, false},
        {{5, 5, 5}, {5.4f, 4.6f, 5}, 0.5f, true},
        {{5, 5, 5}, {5.6f, 5, 5}, 0.5f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Vector3Utils::Near(c.a, c.b, c.delta), c.near);
        EXPECT_EQ(Vector3Utils::NearAxis(c.a, c.b, c.delta), c.near);
        // The overload without a delta must agree with the rows that use 0.001, so other rows are
        // left out.
        if (c.delta == 0.001f) {
            EXPECT_EQ(Vector3Utils::Near(c.a, c.b), c.near);
        }
    }
}

TEST(Vector2Utils, NearSeesAChangeOnAnyAxis) {
    EXPECT_FALSE(Vector2Utils::Near({1, -1}, {0, 0}));
    EXPECT_TRUE(Vector2Utils::Near({0.0005f, -0.0005f}, {0, 0}));
    EXPECT_FALSE(Vector2Utils::Near({0, 0.6f}, {0, 0}, 0.5f));
    // The limit itself counts as near: 0.5 is exact in float, and a difference of 0.5 passes with
    // a delta of 0.5.
    EXPECT_TRUE(Vector2Utils::Near({0.5f, -0.5f}, {0, 0}, 0.5f));
}

TEST(Vector3Utils, DistancesAndMagnitudes) {
    // Distance 5 apart: "has distance" compares distances, not a distance with a square.
    EXPECT_TRUE(Vector3Utils::HasDistance({0, 0, 0}, {3, 4, 0}, 5));
    EXPECT_FALSE(Vector3Utils::HasDistance({0, 0, 0}, {3, 4, 0}, 5.1f));
    EXPECT_FALSE(Vector3Utils::HasDistance({0, 0, 0}, {3, 4, 0}, 10));
    EXPECT_FLOAT_EQ(Vector3Utils::SqrDistance({1, 2, 3}, {2, 4, 6}), 14);
    EXPECT_TRUE(Vector3Utils::HasMagnitude({3, 4, 0}, 5));
    EXPECT_FALSE(Vector3Utils::HasMagnitude({3, 4, 0}, 5.01f));
}

TEST(Vector2Utils, DistancesAndMagnitudes) {
    EXPECT_TRUE(Vector2Utils::HasDistance({1, 1}, {4, 5}, 5));
    EXPECT_FALSE(Vector2Utils::HasDistance({1, 1}, {4, 5}, 10));
    EXPECT_FLOAT_EQ(Vector2Utils::SqrDistance({1, 2}, {2, 4}), 5);
    EXPECT_TRUE(Vector2Utils::HasMagnitude({3, 4}, -5));  // squared: the sign does not count
    EXPECT_FALSE(Vector2Utils::HasMagnitude({3, 4}, 6));
}

TEST(Vector3Utils, ApproximatelyAxisByAxis) {
    EXPECT_TRUE(Vector3Utils::Approximately({1, 2, 3}, {1 + 1e-7f, 2, 3}));
    EXPECT_FALSE(Vector3Utils::Approximately({1, 2, 3}, {1, 2, 3.001f}));
    EXPECT_TRUE(Vector3Utils::Approximately({1e6f, 0, 0}, {1e6f + 0.5f, 0, 0}));  // relative at large values
}

TEST(Vector2Utils, ApproximatelyAndInverseValues) {
    EXPECT_TRUE(Vector2Utils::Approximately({0, 0}, {1e-45f, 0}));
    EXPECT_FALSE(Vector2Utils::Approximately({0, 0}, {0, 1e-4f}));
    // An axis of 0 stays 0 instead of becoming infinite; 4 becomes 1/4.
    const Vector2 v2 = Vector2Utils::InverseValues({0, 4});
    EXPECT_FLOAT_EQ(v2.x, 0);
    EXPECT_FLOAT_EQ(v2.y, 0.25f);
}

TEST(Vector3Utils, InverseValues) { ExpectVector(Vector3Utils::InverseValues({-2, 0, 0.5f}), {-0.5f, 0, 2}); }

TEST(Vector3Utils, SignedAngle) {
    EXPECT_FLOAT_EQ(Vector3Utils::Angle({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 90);
    EXPECT_FLOAT_EQ(Vector3Utils::Angle({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), -90);
    // A normal perpendicular to the cross product gives the positive angle.
    EXPECT_FLOAT_EQ(Vector3Utils::Angle({1, 0, 0}, {0, 1, 0}, {1, 0, 0}), 90);
    EXPECT_FLOAT_EQ(Vector3Utils::Angle({0, 0, 0}, {0, 1, 0}, {0, 0, 1}), 0);
    // The vectors are 135 degrees apart and their cross product points along +z, against the given
    // normal, which makes the result negative.
    EXPECT_NEAR(Vector3Utils::Angle({1, 0, 0}, {-1, 1, 0}, {0, 0, -1}), -135, 1e-4);
}

TEST(Vector3Utils, InverseLerpTakesTheFurthestAxis) {
    // The x axis gives 5/10 = 0.5 and y gives 2/10 = 0.2, so 0.5 wins; z has no range and its 7 is
    // ignored.
    EXPECT_FLOAT_EQ(Vector3Utils::InverseLerp(Vector3(0, 0, 0), Vector3(10, 10, 0), Vector3(5, 2, 7)), 0.5f);
    // Here x gives -0.5 and y gives -20/-10 = 2; the larger one is then limited to 1.
    EXPECT_FLOAT_EQ(Vector3Utils::InverseLerp(Vector3(0, 0, 0), Vector3(10, -10, 0), Vector3(-5, -20, 0)), 1);
    EXPECT_FLOAT_EQ(Vector3Utils::InverseLerp(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(9, 9, 9)), 0);
    EXPECT_FLOAT_EQ(Vector3Utils::InverseLerp(Color(0, 0, 0, 0), Color(1, 1, 1, 0), Color(0.25f, 0.1f, 0, 1)), 0.25f);
    EXPECT_FLOAT_EQ(Vector3Utils::InverseLerp(Color(0, 0, 0, 0), Color(0, 0, 0, 1), Color(0, 0, 0, 0.75f)), 0.75f);
}

TEST(Vector3Utils, EditsAndClamps) {
    ExpectVector(Vector3Utils::FreeLerp({0, 0, 0}, {2, 4, 6}, 1.5f), {3, 6, 9});
    // Whole turns are added or taken off: 190 - 360 = -170, 540 - 360 = 180 and -190 + 360 = 170;
    // 180 stays positive.
    ExpectVector(Vector3Utils::NormalizeAngles({190, 540, -190}), {-170, 180, 170});
    ExpectVector(Vector3Utils::Clamp({-2, 0.5f, 7}, 0, 1), {0, 0.5f, 1});
    ExpectVector(Vector3Utils::Clamp({-2, 0.5f, 7}, 1, 0), {1, 1, 0});  // min above max: below min gives min
    ExpectVector(Vector3Utils::X({1, 2, 3}, 9), {9, 2, 3});
    ExpectVector(Vector3Utils::Y({1, 2, 3}, 9), {1, 9, 3});
    ExpectVector(Vector3Utils::Z({1, 2, 3}, 9), {1, 2, 9});
    EXPECT_EQ(Vector3Utils::XY({1, 2, 3}), Vector2(1, 2));
    EXPECT_EQ(Vector3Utils::YZ({1, 2, 3}), Vector2(2, 3));
    EXPECT_EQ(Vector3Utils::XZ({1, 2, 3}), Vector2(1, 3));
}

}  // namespace VectorUtilsTests
