/*
 * Builds, combines and takes apart 4x4 float transforms that multiply column vectors, with the
 * translation in m03, m13 and m23. Elements are named row then column but indexed down the
 * columns, and kElements is the one table that ties the two together for indexing and Equals. The
 * factories write fields directly, and Rotate and LookAt go through TRS. The determinant and the
 * inverse share one set of 2x2 minors. In a product the right-hand matrix acts first.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

#include "engine/lang/errors.h"
#include "engine/math/math_detail.h"

namespace Engine {

namespace {

// The fields in index order (column by column), so that indexing needs no pointer tricks.
constexpr float Matrix4x4::*kElements[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11,
    &Matrix4x4::m21, &Matrix4x4::m31, &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

}  // namespace

// The check must precede the table lookup, which has no bounds of its own. This overload returns a
// copy; the non-const one returns a reference that writes through.
float Matrix4x4::operator[](int32_t index) const {
    if (index < 0 || index >= 16) throw ArgumentOutOfRangeException("Invalid matrix index!");
    return this->*kElements[index];
}

float& Matrix4x4::operator[](int32_t index) {
    if (index < 0 || index >= 16) throw ArgumentOutOfRangeException("Invalid matrix index!");
    return this->*kElements[index];
}

// Row and column are checked separately, since a bad pair such as (5, 0) would still give an index
// inside the table. (1, 3) maps to 1 + 3 * 4 = 13, which is m13.
float Matrix4x4::operator()(int32_t row, int32_t column) const {
    if (row < 0 || row >= 4 || column < 0 || column >= 4) throw ArgumentOutOfRangeException("Invalid matrix index!");
    return this->*kElements[row + column * 4];
}

float& Matrix4x4::operator()(int32_t row, int32_t column) {
    if (row < 0 || row >= 4 || column < 0 || column >= 4) throw ArgumentOutOfRangeException("Invalid matrix index!");
    return this->*kElements[row + column * 4];
}

// Returns a copy, so changing the result leaves the matrix alone; SetColumn writes one back.
Vector4 Matrix4x4::GetColumn(int32_t index) const {
    switch (index) {
        case 0:
            return {m00, m10, m20, m30};
        case 1:
            return {m01, m11, m21, m31};
        case 2:
            return {m02, m12, m22, m32};
        case 3:
            return {m03, m13, m23, m33};
        default:
            throw ArgumentOutOfRangeException("Invalid column index!");
    }
}

Vector4 Matrix4x4::GetRow(int32_t index) const {
    switch (index) {
        case 0:
            return {m00, m01, m02, m03};
        case 1:
            return {m10, m11, m12, m13};
        case 2:
            return {m20, m21, m22, m23};
        case 3:
            return {m30, m31, m32, m33};
        default:
            throw ArgumentOutOfRangeException("Invalid row index!");
    }
}

// Checked up front so that a bad index is reported as a column error, not as the general matrix
// one from the element access.
void Matrix4x4::SetColumn(int32_t index, const Vector4& column) {
    if (index < 0 || index >= 4) throw ArgumentOutOfRangeException("Invalid column index!");
    (*this)(0, index) = column.x;
    (*this)(1, index) = column.y;
    (*this)(2, index) = column.z;
    (*this)(3, index) = column.w;
}

void Matrix4x4::SetRow(int32_t index, const Vector4& row) {
    if (index < 0 || index >= 4) throw ArgumentOutOfRangeException("Invalid row index!");
    (*this)(index, 0) = row.x;
    (*this)(index, 1) = row.y;
    (*this)(index, 2) = row.z;
    (*this)(index, 3) = row.w;
}

// The full projective transform: the bottom row yields w, and the result is divided by it. A point
// whose w comes out as 0 gives infinities or NaN, as nothing here guards the division.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& point) const {
    Vector3 v{m00 * point.x + m01 * point.y + m02 * point.z + m03, m10 * point.x + m11 * point.y + m12 * point.z + m13,
              m20 * point.x + m21 * point.y + m22 * point.z + m23};
    const float w = 1.0f / (m30 * point.x + m31 * point.y + m32 * point.z + m33);
    v.x *= w;
    v.y *= w;
    v.z *= w;
    return v;
}

// Leaves out the bottom row and the division, so it matches MultiplyPoint only where that row is
// 0, 0, 0, 1, as for translation, rotation and scale. With a projection the two differ.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& point) const {
    return {m00 * point.x + m01 * point.y + m02 * point.z + m03, m10 * point.x + m11 * point.y + m12 * point.z + m13,
            m20 * point.x + m21 * point.y + m22 * point.z + m23};
}

// Leaves out the translation column as well, as suits directions and offsets: moving the object
// does not change them. Scale still applies, so lengths may change.
Vector3 Matrix4x4::MultiplyVector(const Vector3& vector) const {
    return {m00 * vector.x + m01 * vector.y + m02 * vector.z, m10 * vector.x + m11 * vector.y + m12 * vector.z,
            m20 * vector.x + m21 * vector.y + m22 * vector.z};
}

namespace {

// The 2x2 minors of the top two rows (s) and the bottom two rows (c), from which both the
// determinant (Laplace expansion) and the adjugate are built.
struct Minors {
    // The suffixes 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23. The inverse binds
    // these fields by position, so their order of declaration must not change.
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;

    explicit Minors(const Matrix4x4& m)
        : s0(m.m00 * m.m11 - m.m10 * m.m01),
          s1(m.m00 * m.m12 - m.m10 * m.m02),
          s2(m.m00 * m.m13 - m.m10 * m.m03),
          s3(m.m01 * m.m12 - m.m11 * m.m02),
          s4(m.m01 * m.m13 - m.m11 * m.m03),
          s5(m.m02 * m.m13 - m.m12 * m.m03),
          c0(m.m20 * m.m31 - m.m30 * m.m21),
          c1(m.m20 * m.m32 - m.m30 * m.m22),
          c2(m.m20 * m.m33 - m.m30 * m.m23),
          c3(m.m21 * m.m32 - m.m31 * m.m22),
          c4(m.m21 * m.m33 - m.m31 * m.m23),
          c5(m.m22 * m.m33 - m.m32 * m.m23) {}

    // Each top minor is paired with the bottom minor of the two other columns, with alternating
    // signs from the expansion. For a scale of (2, 3, 4), s0 = 6 and c5 = 4 are the only pair
    // left, giving 24.
    float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

float Matrix4x4::determinant() const { return Minors(*this).Determinant(); }

Matrix4x4 Matrix4x4::inverse() const {
    // The adjugate over the determinant, both from the same 2x2 minors.
    const Minors minors(*this);
    // Binds names to the members by reference, in declaration order; nothing is recomputed.
    const auto& [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = minors;
    const float det = minors.Determinant();
    // A singular matrix has no inverse, and an overflowed or NaN determinant would spoil every
    // element, so both give `zero` instead of an exception. Callers that need a real inverse have
    // to check for that.
    if (det == 0.0f || !std::isfinite(det)) return zero;
    const float k = 1.0f / det;
    Matrix4x4 r;
    // For a scale of (2, 3, 4), c5 is 4 and k is 1/24, so m00 becomes 3 * 4 / 24 = 0.5. Each
    // element uses minors from the two rows its own cofactor needs, which is why the first two
    // columns of the result use c and the last two use s.
    r.m00 = (m11 * c5 - m12 * c4 + m13 * c3) * k;
    r.m01 = (-m01 * c5 + m02 * c4 - m03 * c3) * k;
    r.m02 = (m31 * s5 - m32 * s4 + m33 * s3) * k;
    r.m03 = (-m21 * s5 + m22 * s4 - m23 * s3) * k;
    r.m10 = (-m10 * c5 + m12 * c2 - m13 * c1) * k;
    r.m11 = (m00 * c5 - m02 * c2 + m03 * c1) * k;
    r.m12 = (-m30 * s5 + m32 * s2 - m33 * s1) * k;
    r.m13 = (m20 * s5 - m22 * s2 + m23 * s1) * k;
    r.m20 = (m10 * c4 - m11 * c2 + m13 * c0) * k;
    r.m21 = (-m00 * c4 + m01 * c2 - m03 * c0) * k;
    r.m22 = (m30 * s4 - m31 * s2 + m33 * s0) * k;
    r.m23 = (-m20 * s4 + m21 * s2 - m23 * s0) * k;
    r.m30 = (-m10 * c3 + m11 * c1 - m12 * c0) * k;
    r.m31 = (m00 * c3 - m01 * c1 + m02 * c0) * k;
    r.m32 = (-m30 * s3 + m31 * s1 - m32 * s0) * k;
    r.m33 = (m20 * s3 - m21 * s1 + m22 * s0) * k;
    return r;
}

Matrix4x4 Matrix4x4::transpose() const { return {GetRow(0), GetRow(1), GetRow(2), GetRow(3)}; }

// Exact comparison: a product that should cancel out but carries a rounding error is not the
// identity here.
bool Matrix4x4::isIdentity() const { return Equals(identity); }

// Normalizing the first three columns strips the scale and leaves the turned axes. A negative
// scale remains as a flipped axis, since only the length is removed.
Quaternion Matrix4x4::rotation() const {
    const Vector3 x = Vector3::Normalize({m00, m10, m20});
    const Vector3 y = Vector3::Normalize({m01, m11, m21});
    const Vector3 z = Vector3::Normalize({m02, m12, m22});
    return Quaternion::FromAxes(x, y, z);
}

// Column lengths are never negative, so mirroring is lost: a scale of (-2, 1, 1) reads back as (2,
// 1, 1).
Vector3 Matrix4x4::lossyScale() const {
    return {Vector3(m00, m10, m20).magnitude(), Vector3(m01, m11, m21).magnitude(), Vector3(m02, m12, m22).magnitude()};
}

bool Matrix4x4::Equals(const Matrix4x4& other) const {
    for (auto element : kElements) {
        if (!MathDetail::SameFloat(this->*element, other.*element)) return false;
    }
    return true;
}

// Combines the column hashes with the same shifts as MathDetail::Hash4 uses for floats. Matrices
// that are Equal must hash alike, so a change to either method has to keep the other in step.
int32_t Matrix4x4::GetHashCode() const {
    return GetColumn(0).GetHashCode() ^ MathDetail::ShiftLeft(GetColumn(1).GetHashCode(), 2) ^
           MathDetail::ShiftRight(GetColumn(2).GetHashCode(), 2) ^
           MathDetail::ShiftRight(GetColumn(3).GetHashCode(), 1);
}

// Scale applies first, then rotation, then translation: each rotation column is multiplied by one
// scale component, and the position fills the last column unscaled.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& q, const Vector3& scale) {
    // The rotation's own matrix, so that a TRS matrix turns vectors exactly as its rotation does.
    const RotationMatrix r(q);
    // m30, m31 and m32 are not assigned below, so the result depends on a default-constructed
    // matrix starting with zeros there.
    Matrix4x4 m;
    m.m00 = r.m[0][0] * scale.x;
    m.m10 = r.m[1][0] * scale.x;
    m.m20 = r.m[2][0] * scale.x;
    m.m01 = r.m[0][1] * scale.y;
    m.m11 = r.m[1][1] * scale.y;
    m.m21 = r.m[2][1] * scale.y;
    m.m02 = r.m[0][2] * scale.z;
    m.m12 = r.m[1][2] * scale.z;
    m.m22 = r.m[2][2] * scale.z;
    m.m03 = position.x;
    m.m13 = position.y;
    m.m23 = position.z;
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& vector) {
    Matrix4x4 m = identity;
    m.m03 = vector.x;
    m.m13 = vector.y;
    m.m23 = vector.z;
    return m;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) { return TRS(Vector3::zero, rotation, Vector3::one); }

Matrix4x4 Matrix4x4::Scale(const Vector3& vector) {
    Matrix4x4 m;
    m.m00 = vector.x;
    m.m11 = vector.y;
    m.m22 = vector.z;
    m.m33 = 1.0f;
    return m;
}

// `fov` is the full vertical angle in degrees, since aspect divides only the x scale: 90 degrees
// with aspect 2 gives m11 = 1 and m00 = 0.5. zNear and zFar must differ, and aspect must not be 0.
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
    const float depth = zNear - zFar;
    Matrix4x4 m;
    m.m00 = f / aspect;
    m.m11 = f;
    // With near 1 and far 3, depth is -2, m22 is -2 and m23 is -3. A point at z = -1 ends at -1
    // after the division by w, and one at z = -3 ends at 1.
    m.m22 = (zFar + zNear) / depth;
    m.m23 = 2.0f * zFar * zNear / depth;
    // Puts -z into w, so the later division shrinks distant points; the view therefore looks along
    // negative z.
    m.m32 = -1.0f;
    return m;
}

// Maps the box linearly onto -1..1 on each axis: with left 0 and right 10, m00 is 0.2 and m03 is
// -1, so x = 10 gives 1. Opposite sides must differ. z = -zNear goes to -1 and z = -zFar to 1, and
// w stays 1 for points.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m;
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    m.m22 = -2.0f / (zFar - zNear);
    m.m03 = -(right + left) / (right - left);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    m.m33 = 1.0f;
    return m;
}

// Places an object at `from` with the look rotation, so the matrix goes from local to world space;
// it is not a world-to-camera view matrix.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

// (a * b) * v equals a * (b * v) apart from rounding, so b acts on the vector first and swapping
// the operands generally changes the result.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // Spelled out on the fields (the checked indexing cost more than the products); each sum
    // keeps the order a(r, 0) b(0, c) + ... + a(r, 3) b(3, c), so the result is the same to the bit.
    Matrix4x4 r;
    r.m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20 + a.m03 * b.m30;
    r.m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20 + a.m13 * b.m30;
    r.m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20 + a.m23 * b.m30;
    r.m30 = a.m30 * b.m00 + a.m31 * b.m10 + a.m32 * b.m20 + a.m33 * b.m30;
    r.m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21 + a.m03 * b.m31;
    r.m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31;
    r.m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31;
    r.m31 = a.m30 * b.m01 + a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31;
    r.m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22 + a.m03 * b.m32;
    r.m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32;
    r.m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32;
    r.m32 = a.m30 * b.m02 + a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32;
    r.m03 = a.m00 * b.m03 + a.m01 * b.m13 + a.m02 * b.m23 + a.m03 * b.m33;
    r.m13 = a.m10 * b.m03 + a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33;
    r.m23 = a.m20 * b.m03 + a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33;
    r.m33 = a.m30 * b.m03 + a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33;
    return r;
}

// Keeps w and does no division, unlike MultiplyPoint. With w = 1 the translation counts in full,
// with w = 0 it drops out.
Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    return {
        m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
        m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

// Follows Vector4's own == column by column, whereas Equals applies SameFloat to the elements; the
// two need not agree, for example on NaN.
bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs) {
    for (int32_t i = 0; i < 4; ++i) {
        if (!(lhs.GetColumn(i) == rhs.GetColumn(i))) return false;
    }
    return true;
}

}  // namespace Engine
