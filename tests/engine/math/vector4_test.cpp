/*
 * Checks the four-component vector: its arithmetic, tolerant and exact equality, the implicit
 * conversions to and from three components, and the hash. As with the shorter vectors, a length
 * near zero normalises to exactly zero.
 */
#include "engine/math/vector4.h"

#include <gtest/gtest.h>

#include "math_test_support.h"

namespace Vector4Tests {

using Engine::Vector3;
using Engine::Vector4;

TEST(Vector4, ArithmeticAndNormalize) {
    EXPECT_FLOAT_EQ(Vector4::Dot(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8)), 70);
    EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).magnitude(), 2);
    EXPECT_TRUE(MathTest::Near(Vector4(0, 0, 0, 3).normalized(), Vector4(0, 0, 0, 1)));
    EXPECT_TRUE(Vector4(0, 0, 0, 1e-6f).normalized().Equals(Vector4::zero));
    // The dot product is 4 * 2 = 8 and the squared axis length is 4, so the axis is scaled by 2.
    EXPECT_TRUE(MathTest::Near(Vector4::Project(Vector4(1, 2, 3, 4), Vector4(0, 0, 0, 2)), Vector4(0, 0, 0, 4)));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4 + 1e-6f));
    EXPECT_FALSE(Vector4(1, 2, 3, 4).Equals(Vector4(1, 2, 3, 4 + 1e-6f)));
}

TEST(Vector4, ConvertsToAndFromVector3) {
    const Vector4 v = Vector3(1, 2, 3);
    EXPECT_TRUE(v.Equals(Vector4(1, 2, 3, 0)));
    // The fourth component is dropped, not divided through as for homogeneous coordinates.
    const Vector3 back = Vector4(4, 5, 6, 7);
    EXPECT_TRUE(back.Equals(Vector3(4, 5, 6)));
}

TEST(Vector4, HashAddsWShiftedRightByOne) {
    // x ^ (y << 2) ^ (z >> 2) ^ (w >> 1) over the float hashes; 1 -> 0x3F800000.
    EXPECT_EQ(Vector4(0, 0, 0, 1).GetHashCode(), 0x1FC00000);
    // The right shift copies the sign bit: 0xBF800000 becomes 0xDFC00000, where an unsigned shift
    // would give 0x5FC00000.
    EXPECT_EQ(Vector4(0, 0, 0, -1).GetHashCode(), static_cast<int32_t>(0xDFC00000u));
}

}  // namespace Vector4Tests
