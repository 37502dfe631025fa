/*
 * Supplies tolerant comparisons for vectors, rotations and Euler angles, as inline functions that
 * several test files can include. They return an AssertionResult, so EXPECT_TRUE prints both
 * values on a mismatch. Near works component by component, SameRotation on the single angle that
 * RotationGap measures, and SameAngles on each angle modulo a full turn.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace MathTest {

// The tolerance is absolute and inclusive. NaN fails, because its comparison is false, and so do
// two equal infinities, whose difference is NaN. Near 1000 neighbouring floats are about 6e-5
// apart, so large values need more than the default.
inline ::testing::AssertionResult Near(const Engine::Vector2& actual, const Engine::Vector2& expected,
                                       float tolerance = 1e-5f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

inline ::testing::AssertionResult Near(const Engine::Vector3& actual, const Engine::Vector3& expected,
                                       float tolerance = 1e-5f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline ::testing::AssertionResult Near(const Engine::Vector4& actual, const Engine::Vector4& expected,
                                       float tolerance = 1e-5f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance && std::fabs(actual.w - expected.w) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                                         << ") is not (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ", " << expected.w << ")";
}

// The angle in degrees of the rotation between two quaternions, computed in double
// from chord lengths so that it resolves differences far below the float == threshold.
inline double RotationGap(const Engine::Quaternion& a, const Engine::Quaternion& b) {
    // q and -q are the same rotation, so b is flipped when the dot product is negative; without
    // this, equal rotations could appear 360 degrees apart.
    const double sign = (double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w) < 0 ? -1 : 1;
    // Multiplying by the double sign makes the subtractions run in double, which keeps tiny
    // differences.
    const double dx = a.x - sign * b.x, dy = a.y - sign * b.y, dz = a.z - sign * b.z, dw = a.w - sign * b.w;
    const double sx = a.x + sign * b.x, sy = a.y + sign * b.y, sz = a.z + sign * b.z, sw = a.w + sign * b.w;
    const double chord = std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
    const double other = std::sqrt(sx * sx + sy * sy + sz * sz + sw * sw);
    // For unit quaternions a turn of T degrees gives a chord of 2 sin(T/4) and a sum of length 2
    // cos(T/4), hence the factor 4. For 90 degrees that is 0.765 and 1.848, whose arctangent is
    // 22.5 degrees. Unlike an arccosine, this stays accurate near zero.
    return 4.0 * std::atan2(chord, other) * 57.29577951308232;
}

inline ::testing::AssertionResult SameRotation(const Engine::Quaternion& actual, const Engine::Quaternion& expected,
                                               double toleranceDegrees = 1e-3) {
    const double gap = RotationGap(actual, expected);
    // A NaN gap fails this test and falls through to the failure message.
    if (gap <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                                         << ") is " << gap << " degrees from (" << expected.x << ", " << expected.y
                                         << ", " << expected.z << ", " << expected.w << ")";
}

// Angles in degrees compared on the circle, so that 359.9999 and -0.0001 agree.
inline ::testing::AssertionResult SameAngles(const Engine::Vector3& actual, const Engine::Vector3& expected,
                                             float tolerance = 1e-3f) {
    const float a[3] = {actual.x, actual.y, actual.z};
    const float e[3] = {expected.x, expected.y, expected.z};
    for (int i = 0; i < 3; ++i) {
        // The remainder lies between -180 and 180: 350 against -10 gives 0, and 350 against 10
        // gives -20. Axes are compared separately, so two different angle triples for one rotation
        // do not match.
        const double gap = std::remainder(double(a[i]) - double(e[i]), 360.0);
        // Written as a negated <= so that NaN counts as a mismatch; a plain > would let it
        // through.
        if (!(std::fabs(gap) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "angles (" << actual.x << ", " << actual.y << ", " << actual.z << ") are not (" << expected.x
                   << ", " << expected.y << ", " << expected.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace MathTest
