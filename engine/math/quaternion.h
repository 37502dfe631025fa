#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/vector3.h"

namespace Engine {

// A rotation as a unit quaternion (x, y, z vector part, w scalar part), single precision.
// Angles are in degrees. Euler angles follow the engine's fixed order: Euler(x, y, z) turns
// z degrees about the Z axis, then x about the X axis, then y about the Y axis, all about
// the fixed parent axes (so as a product Euler = AngleAxis(y, up) * AngleAxis(x, right) *
// AngleAxis(z, forward)). == tests whether the two are the same rotation within a
// millionth (dot product above 1 - 1e-6); Equals is exact. A default-constructed
// quaternion is all zeros, not the identity.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static constexpr float kEpsilon = 0.000001f;

    static const Quaternion identity;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    // 0 to 3 are x, y, z, w; ArgumentOutOfRangeException otherwise.
    float operator[](int32_t index) const;
    float& operator[](int32_t index);
    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    // The Euler angles that rebuild this rotation through Euler, each in [0, 360). Where
    // the X angle is +-90 degrees (looking straight down or up) Y and Z turn about the
    // same axis; the read-out then puts the whole turn in Y and gives Z = 0.
    Vector3 eulerAngles() const;
    void set_eulerAngles(const Vector3& angles) { *this = Euler(angles); }
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    void SetLookRotation(const Vector3& view, const Vector3& up = Vector3::up) { *this = LookRotation(view, up); }
    void SetFromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
        *this = FromToRotation(fromDirection, toDirection);
    }
    // angle in [0, 360] degrees; the axis is (1, 0, 0) for a rotation of (nearly) 0.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    bool Equals(const Quaternion& other) const;
    int32_t GetHashCode() const;
    // Debug text, each component in `format` (empty: the type's usual precision).
    std::string ToString(std::string_view format = {}) const;

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
    // Identity for an axis shorter than 1e-6.
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    // The rotation whose forward (Z) axis points along forward and whose up (Y) axis is
    // as close to upwards as possible. Identity for a forward shorter than 1e-5; when
    // forward and upwards are parallel (or upwards is zero), FromToRotation(forward axis, forward).
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
    // The shortest rotation that turns one direction into the other; identity if either is
    // (nearly) zero. Opposite directions turn 180 degrees about a fixed perpendicular axis.
    static Quaternion FromToRotation(const Vector3& fromDirection, const Vector3& toDirection);
    // The rotation that takes the X, Y and Z axes to these orthonormal axes, with w >= 0.
    static Quaternion FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward);
    // Spherical interpolation the short way round, at constant angular speed; t clamped.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation the short way round: cheaper, not constant speed.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // From towards to by at most maxDegreesDelta (a negative delta turns away).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    // The conjugate: the inverse of a unit quaternion.
    static constexpr Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    // Identity for a (nearly) zero quaternion.
    static Quaternion Normalize(const Quaternion& q);
    // The angle in degrees between two rotations, [0, 180]; 0 when they compare equal.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // lhs * rhs applies rhs first, then lhs.
    friend constexpr Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs) {
        return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
    }
    friend constexpr Quaternion& operator*=(Quaternion& lhs, const Quaternion& rhs) { return lhs = lhs * rhs; }
    friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) { return Dot(a, b) > 1.0f - kEpsilon; }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// A rotation's matrix (row by row), for turning several vectors by one rotation. Turning by
// it is turning by the quaternion, to the bit: the rotation turns points through it. Its
// transpose turns by the inverse rotation to the bit too, since the inverse differs only in
// signs that cancel or swap the off-diagonal terms.
struct RotationMatrix {
    constexpr explicit RotationMatrix(const Quaternion& q) {
        const float x2 = q.x * 2.0f;
        const float y2 = q.y * 2.0f;
        const float z2 = q.z * 2.0f;
        const float xx = q.x * x2;
        const float yy = q.y * y2;
        const float zz = q.z * z2;
        const float xy = q.x * y2;
        const float xz = q.x * z2;
        const float yz = q.y * z2;
        const float wx = q.w * x2;
        const float wy = q.w * y2;
        const float wz = q.w * z2;
        m[0][0] = 1.0f - (yy + zz);
        m[0][1] = xy - wz;
        m[0][2] = xz + wy;
        m[1][0] = xy + wz;
        m[1][1] = 1.0f - (xx + zz);
        m[1][2] = yz - wx;
        m[2][0] = xz - wy;
        m[2][1] = yz + wx;
        m[2][2] = 1.0f - (xx + yy);
    }

    // The point turned by the rotation.
    constexpr Vector3 operator*(const Vector3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    // The point turned by the inverse rotation.
    constexpr Vector3 TransposeTimes(const Vector3& v) const {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }

    float m[3][3]{};
};

// The point turned by the rotation.
constexpr Vector3 operator*(const Quaternion& q, const Vector3& point) { return RotationMatrix(q) * point; }

}  // namespace Engine
