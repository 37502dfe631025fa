#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace Engine {

// A 4x4 transform matrix, single precision. mRC is the element in row R and column C;
// the fields are laid out column by column, and index i (operator[]) is row i % 4 of
// column i / 4. Points are column vectors: M * v, and A * B applies B first.
// == compares column by column the way Vector4 == does; Equals is exact.
struct Matrix4x4 {
    float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
    float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
    float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
    float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

    static const Matrix4x4 zero;
    static const Matrix4x4 identity;

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2, const Vector4& column3)
        : m00(column0.x),
          m10(column0.y),
          m20(column0.z),
          m30(column0.w),
          m01(column1.x),
          m11(column1.y),
          m21(column1.z),
          m31(column1.w),
          m02(column2.x),
          m12(column2.y),
          m22(column2.z),
          m32(column2.w),
          m03(column3.x),
          m13(column3.y),
          m23(column3.z),
          m33(column3.w) {}

    // ArgumentOutOfRangeException outside 0..15 (or rows and columns outside 0..3).
    float operator[](int32_t index) const;
    float& operator[](int32_t index);
    float operator()(int32_t row, int32_t column) const;
    float& operator()(int32_t row, int32_t column);
    Vector4 GetColumn(int32_t index) const;
    Vector4 GetRow(int32_t index) const;
    void SetColumn(int32_t index, const Vector4& column);
    void SetRow(int32_t index, const Vector4& row);

    // The full projective product: the result is divided by its w.
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine product: rotation, scale and translation, no projection.
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Rotation and scale only.
    Vector3 MultiplyVector(const Vector3& vector) const;

    // The zero matrix when this one is singular (determinant 0).
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const;
    // The rotation of a TRS matrix without mirroring: the upper 3x3 with its columns
    // scaled to unit length.
    Quaternion rotation() const;
    // The lengths of the upper 3x3 columns: the scale of a TRS matrix, signs lost.
    Vector3 lossyScale() const;
    void SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
        *this = TRS(position, rotation, scale);
    }

    bool Equals(const Matrix4x4& other) const;
    int32_t GetHashCode() const;
    // Debug text, each component in `format` (empty: the type's usual precision).
    std::string ToString(std::string_view format = {}) const;

    // Scale first, then rotation, then translation.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& vector);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& vector);
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
    static float Determinant(const Matrix4x4& m) { return m.determinant(); }
    // Clip-space projections for a camera looking down its -z (the usual GPU convention):
    // depth maps to [-1, 1]. fov is the vertical field of view in degrees.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The transform placed at from whose forward axis looks at to (not a view matrix).
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    friend Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
    friend Vector4 operator*(const Matrix4x4& lhs, const Vector4& vector);
    friend bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs);
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{
    {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

}  // namespace Engine
