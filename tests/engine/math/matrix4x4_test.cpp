/*
 * Checks the 4x4 matrix: storage layout, building from position, rotation and scale, inversion,
 * determinants, products, projections and hashing. Matrices act on column vectors, so in a product
 * the right factor applies first. Many expectations are found by another route, such as quaternion
 * arithmetic or multiplying a matrix by its inverse, and compared within a tolerance through
 * NearMatrix and Near.
 */
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/lang/errors.h"
#include "math_test_support.h"

namespace Matrix4x4Tests {

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::Vector4;
using MathTest::Near;

::testing::AssertionResult NearMatrix(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance) {
    for (int32_t i = 0; i < 16; ++i) {
        // The negated <= makes a NaN element fail.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
            // The flat index runs down the columns, so element 14 is reported as row 2, column 3.
            return ::testing::AssertionFailure()
                   << "element " << i % 4 << "," << i / 4 << " is " << actual[i] << ", expected " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Has no affine row or column, so inverting it needs the full 4x4 calculation and not a shortcut
// for transforms.
Matrix4x4 General() { return {{2, 1, 0, 0.5f}, {-1, 3, 2, 0}, {0.5f, 0, 1, 4}, {1, -2, 3, 1}}; }

TEST(Matrix4x4, LayoutIsColumnMajorWithRowColumnNames) {
    Matrix4x4 m;
    // Each element holds its own index, so a value read by name reveals its position: m23 is 2 + 3
    // * 4 = 14.
    for (int32_t i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
    EXPECT_EQ(m.m10, 1);
    EXPECT_EQ(m.m01, 4);
    EXPECT_EQ(m.m23, 14);
    EXPECT_EQ(m(2, 3), 14);
    EXPECT_TRUE(m.GetColumn(1).Equals(Vector4(4, 5, 6, 7)));
    EXPECT_TRUE(m.GetRow(1).Equals(Vector4(1, 5, 9, 13)));
    m.SetRow(0, {-1, -2, -3, -4});
    EXPECT_EQ(m.m02, -3);
    // Must follow SetRow, because both write m03: the row put -4 there and the column replaces it
    // with 9.
    m.SetColumn(3, {9, 8, 7, 6});
    EXPECT_EQ(m.m33, 6);
    EXPECT_EQ(m.m03, 9);
    EXPECT_TRUE(m.transpose().GetColumn(1).Equals(m.GetRow(1)));
    EXPECT_THROW(m[16], Engine::ArgumentOutOfRangeException);
    // Column 4 would be flat index 0 + 4 * 4 = 16, one past the end.
    EXPECT_THROW(m(0, 4), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(m.GetColumn(-1), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(m.SetRow(4, Vector4::zero), Engine::ArgumentOutOfRangeException);
}

TEST(Matrix4x4, TrsMatchesComposingItsParts) {
    struct Case {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // The cases range from no change through uniform and uneven scale to a mirrored axis with
    // scale -1.
    const Case cases[] = {
        {{1, 2, 3}, Quaternion::identity, {1, 1, 1}},
        {{0, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2}},
        {{-4, 0.5f, 10}, Quaternion::Euler(30, 45, 60), {1, 2, 3}},
        {{5, 5, -5}, Quaternion::Euler(-80, 170, 10), {0.5f, -1, 4}},
    };
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {1, -2, 3}};
    for (const auto& c : cases) {
        const Matrix4x4 trs = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        const Matrix4x4 composed =
            Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(c.rotation) * Matrix4x4::Scale(c.scale);
        EXPECT_TRUE(NearMatrix(trs, composed, 1e-5f));
        for (const auto& p : points) {
            // Worked out without any matrix: scale, then rotate, then move. MultiplyVector has to
            // match the same sum without the position.
            const Vector3 expected = c.position + c.rotation * Vector3::Scale(c.scale, p);
            EXPECT_TRUE(Near(trs.MultiplyPoint3x4(p), expected, 1e-4f));
            EXPECT_TRUE(Near(trs.MultiplyPoint(p), expected, 1e-4f));
            EXPECT_TRUE(Near(trs.MultiplyVector(p), c.rotation * Vector3::Scale(c.scale, p), 1e-4f));
        }
    }
    Matrix4x4 set;
    set.SetTRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), Vector3::one);
    // A quarter turn about y takes forward (0, 0, 1) to (1, 0, 0), and adding the position gives
    // (2, 2, 3).
    EXPECT_TRUE(Near(set.MultiplyPoint3x4(Vector3::forward), Vector3(2, 2, 3)));
}

TEST(Matrix4x4, InverseTimesMatrixIsIdentity) {
    const Matrix4x4 cases[] = {
        Matrix4x4::identity,
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(30, 45, 60), {1, 2, 3}),
        Matrix4x4::TRS({-100, 0, 50}, Quaternion::Euler(0, -120, 5), {0.1f, 0.1f, 10}),
        Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000),
        Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10),
        General(),
    };
    for (const auto& m : cases) {
        // The inverse is tried on both sides, once through the member and once through the static
        // function.
        EXPECT_TRUE(NearMatrix(m.inverse() * m, Matrix4x4::identity, 1e-4f));
        EXPECT_TRUE(NearMatrix(m * Matrix4x4::Inverse(m), Matrix4x4::identity, 1e-4f));
    }
    EXPECT_NEAR(General().determinant(), -113.25f, 1e-4f);  // worked exactly by cofactors
    // The determinant of an inverse is the reciprocal, about -0.00883, hence the much tighter
    // tolerance.
    EXPECT_NEAR(General().inverse().determinant(), 1 / -113.25f, 1e-7f);
}

TEST(Matrix4x4, SingularMatrixInvertsToZero) {
    // Scaling y by 0 makes the determinant 0, so no inverse exists; the result is the zero matrix,
    // with no exception or NaN.
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    EXPECT_TRUE(flat.inverse().Equals(Matrix4x4::zero));
    EXPECT_TRUE(Matrix4x4::zero.inverse().Equals(Matrix4x4::zero));
}

TEST(Matrix4x4, Determinant) {
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).determinant(), 24);
    // Rotation has determinant 1 and translation does not affect it, which leaves 2 * 3 * 4.
    EXPECT_NEAR(Matrix4x4::TRS({5, 6, 7}, Quaternion::Euler(10, 20, 30), {2, 3, 4}).determinant(), 24, 1e-4f);
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({-1, 1, 1}).determinant(), -1);
    EXPECT_FLOAT_EQ(Matrix4x4::Determinant(Matrix4x4::identity), 1);
}

TEST(Matrix4x4, ProductAppliesTheRightFactorFirst) {
    const Matrix4x4 move = Matrix4x4::Translate({10, 0, 0});
    const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // Turning first gives (1, 0, 0), then the move adds 10. In the other order (10, 0, 1) is
    // turned, which gives (1, 0, -10).
    EXPECT_TRUE(Near((move * turn).MultiplyPoint(Vector3::forward), Vector3(11, 0, 0)));
    EXPECT_TRUE(Near((turn * move).MultiplyPoint(Vector3::forward), Vector3(1, 0, -10)));
    // With w = 0 a vector is a direction and ignores translation; with w = 1 it is a point and is
    // moved.
    EXPECT_TRUE(Near(turn * Vector4(0, 0, 1, 0), Vector4(1, 0, 0, 0)));
    EXPECT_TRUE(Near(move * Vector4(0, 0, 1, 1), Vector4(10, 0, 1, 1)));
    EXPECT_TRUE(Near(move.MultiplyVector(Vector3::forward), Vector3::forward));
}

TEST(Matrix4x4, PerspectiveMapsTheDepthRangeAndDividesByW) {
    // A 90 degree vertical view scales y by 1 / tan 45 = 1, and the aspect of 2 halves x. The view
    // looks along -z, with depth -1 on the near plane and 1 on the far one.
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 100);
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -1}), Vector3(0, 0, -1)));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -100}), Vector3(0, 0, 1), 1e-4f));
    EXPECT_TRUE(Near(p.MultiplyPoint({2, 1, -1}), Vector3(1, 1, -1)));
    // Ten times the offset at ten times the distance lands on the same spot after dividing by w =
    // 10. Depth is not linear, so its expected value is taken from a point on the axis.
    EXPECT_TRUE(Near(p.MultiplyPoint({20, 10, -10}), Vector3(1, 1, p.MultiplyPoint({0, 0, -10}).z)));
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
    EXPECT_TRUE(Near(o.MultiplyPoint({4, -2, -1}), Vector3(1, -1, -1)));
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, -11}), Vector3(0, 0, 1)));
}

TEST(Matrix4x4, RotationAndLossyScaleRecoverTheTrsParts) {
    const Quaternion q = Quaternion::Euler(30, 45, 60);
    // The uneven scale means the rotation comes out right only if scale is removed from the axes
    // first.
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, q, {2, 0.5f, 3});
    EXPECT_TRUE(MathTest::SameRotation(m.rotation(), q, 1e-3));
    EXPECT_TRUE(Near(m.lossyScale(), Vector3(2, 0.5f, 3)));
    EXPECT_TRUE(Matrix4x4::identity.rotation().Equals(Quaternion::identity));
}

TEST(Matrix4x4, LookAtPlacesAndAimsTheTransform) {
    const Matrix4x4 m = Matrix4x4::LookAt({1, 1, 1}, {1, 1, 5}, Vector3::up);
    // The matrix places an object at the first point with its forward axis towards the second, so
    // one unit ahead of (1, 1, 1) is (1, 1, 2). A view matrix would map the other way.
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::forward), Vector3(1, 1, 2)));
    const Matrix4x4 side = Matrix4x4::LookAt(Vector3::zero, {3, 0, 0}, Vector3::up);
    EXPECT_TRUE(Near(side.MultiplyVector(Vector3::forward), Vector3::right));
}

TEST(Matrix4x4, EqualityIsApproximateByColumnAndEqualsIsExact) {
    Matrix4x4 m = General();
    Matrix4x4 nudged = m;
    // Small enough for == to accept, yet large enough to change the stored float, so Equals must
    // notice it.
    nudged.m23 += 1e-6f;
    EXPECT_TRUE(m == nudged);
    EXPECT_FALSE(m.Equals(nudged));
    nudged.m23 += 1e-3f;
    EXPECT_FALSE(m == nudged);
    EXPECT_TRUE(Matrix4x4::identity.isIdentity());
    EXPECT_FALSE(m.isIdentity());
    EXPECT_EQ(Matrix4x4::zero.GetHashCode(), 0);
    // Columns hashed like Vector4 (0x3F800000, 0xFE000000, 0x0FE00000, 0x1FC00000 for the
    // identity), then combined as c0 ^ (c1 << 2) ^ (c2 >> 2) ^ (c3 >> 1).
    const auto identityHash = static_cast<int32_t>(0x3F800000u ^ 0xF8000000u ^ 0x03F80000u ^ 0x0FE00000u);
    // Shifting the second column's hash left by 2 drops its top bits: 0xFE000000 becomes
    // 0xF8000000.
    EXPECT_EQ(Matrix4x4::identity.GetHashCode(), identityHash);
}

}  // namespace Matrix4x4Tests
