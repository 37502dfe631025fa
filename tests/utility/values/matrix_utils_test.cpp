/*
 * Checks the MatrixUtils helpers against 4x4 results that can be worked out by hand. Counting
 * supplies an input whose cells all differ, and ExpectMatrix compares whole matrices within a
 * tolerance for the reflection tests. Every test builds its own matrices, so none depends on
 * another or on the order they run in.
 */
#include "utility/values/matrix_utils.h"

#include <gtest/gtest.h>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace MatrixUtilsTests {

using Corvel::Utils::MatrixUtils;
using Engine::Matrix4x4;
using Engine::Vector3;
using Engine::Vector4;

void ExpectMatrix(const Matrix4x4& actual, const Matrix4x4& expected) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual(r, c), expected(r, c), 1e-5f) << r << "," << c;
    }
}

// Cell (r, c) holds r * 4 + c + 1, so (0, 0) is 1 and (3, 3) is 16. No cell is zero and none
// repeats, so a swapped index or a skipped cell changes a result.
Matrix4x4 Counting() {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) m(r, c) = static_cast<float>(r * 4 + c + 1);
    }
    return m;
}

TEST(MatrixUtils, ElementWise) {
    const Matrix4x4 m = Counting();
    const Matrix4x4 twice = MatrixUtils::MutiplyByNumber(m, 2);
    const Matrix4x4 half = MatrixUtils::DivideByNumber(m, 2);
    const Matrix4x4 sum = MatrixUtils::Plus(m, twice);
    const Matrix4x4 difference = MatrixUtils::Minus(m, twice);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float v = m(r, c);
            EXPECT_FLOAT_EQ(twice(r, c), 2 * v);
            EXPECT_FLOAT_EQ(half(r, c), v / 2);
            EXPECT_FLOAT_EQ(sum(r, c), 3 * v);
            EXPECT_FLOAT_EQ(difference(r, c), -v);
        }
    }
}

TEST(MatrixUtils, OuterProductIsRowByColumn) {
    // Cell (r, c) is a[r] * b[c]: (1, 2) is 2 * 7 = 14 and (2, 1) is 3 * 6 = 18, so a transposed
    // result fails.
    const Matrix4x4 p = MatrixUtils::MultiplyVectorsTransposed(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8));
    EXPECT_FLOAT_EQ(p(0, 0), 5);
    EXPECT_FLOAT_EQ(p(0, 3), 8);
    EXPECT_FLOAT_EQ(p(3, 0), 20);
    EXPECT_FLOAT_EQ(p(1, 2), 14);
    EXPECT_FLOAT_EQ(p(2, 1), 18);
}

TEST(MatrixUtils, HouseholderReflection) {
    // The identity across the plane with normal (0, 2, 0) negates y.
    Matrix4x4 negateY = Matrix4x4::identity;
    negateY(1, 1) = -1;
    ExpectMatrix(MatrixUtils::HouseholderReflection(Matrix4x4::identity, {0, 2, 0}), negateY);

    // H is applied on the left: the transformed point is mirrored.
    const Matrix4x4 moved = Matrix4x4::TRS({1, 2, 3}, Engine::Quaternion::Euler(0, 30, 0), {1, 1, 1});
    // The normal has length 5, so it must be normalised before use. The input (1, 0, 0) has no z,
    // so a reflection applied on the right would leave the point unmirrored.
    const Matrix4x4 mirrored = MatrixUtils::HouseholderReflection(moved, {0, 0, 5});
    const Vector3 point = moved.MultiplyPoint({1, 0, 0});
    const Vector3 image = mirrored.MultiplyPoint({1, 0, 0});
    EXPECT_NEAR(image.x, point.x, 1e-5f);
    EXPECT_NEAR(image.y, point.y, 1e-5f);
    EXPECT_NEAR(image.z, -point.z, 1e-5f);

    // A diagonal plane swaps x and y; a normal too short to use leaves the matrix as it is.
    const Matrix4x4 swapped = MatrixUtils::HouseholderReflection(Matrix4x4::identity, {1, -1, 0});
    // With the unit normal (0.707, -0.707, 0), cell (0, 0) is 1 - 2 * 0.5 = 0 and cell (0, 1) is 0
    // + 2 * 0.5 = 1.
    EXPECT_NEAR(swapped(0, 1), 1, 1e-6f);
    EXPECT_NEAR(swapped(1, 0), 1, 1e-6f);
    EXPECT_NEAR(swapped(0, 0), 0, 1e-6f);
    ExpectMatrix(MatrixUtils::HouseholderReflection(moved, {0, 1e-6f, 0}), moved);
}

}  // namespace MatrixUtilsTests
