#include "engine/math/quaternion.h"

#include <cmath>

#include "engine/lang/errors.h"
#include "engine/math/math_detail.h"

namespace Engine {

namespace {

// Below this ratio of the two half-angle pair lengths (see eulerAngles) the rotation is
// read as looking straight up or down, with no Z angle. It lies above the rounding noise of a float rotation
// (a few 1e-7) and bends the read-out by at most a few ten-thousandths of a degree.
constexpr float kGimbalRatio = 1e-6f;

float EulerReadOut(float radians) {
    float degrees = radians * Mathf::Rad2Deg;
    if (degrees < 0.0f) degrees += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself.
    if (degrees >= 360.0f) degrees -= 360.0f;
    return degrees == 0.0f ? 0.0f : degrees;  // no -0
}

Quaternion Add(const Quaternion& a, const Quaternion& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Quaternion Sub(const Quaternion& a, const Quaternion& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Quaternion Mul(const Quaternion& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
Quaternion Neg(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }
float Length(const Quaternion& q) { return std::sqrt(Quaternion::Dot(q, q)); }

// A unit vector perpendicular to the unit vector n.
Vector3 AnyPerpendicular(const Vector3& n) {
    const Vector3 other = std::fabs(n.x) < 0.9f ? Vector3::right : Vector3::up;
    return Vector3::Normalize(Vector3::Cross(n, other));
}

}  // namespace

namespace {
constexpr float Quaternion::*const kQuaternionComponents[] = {&Quaternion::x, &Quaternion::y, &Quaternion::z,
                                                              &Quaternion::w};
}  // namespace

float Quaternion::operator[](int32_t index) const {
    return MathDetail::Component(*this, kQuaternionComponents, index, "Invalid Quaternion index!");
}

float& Quaternion::operator[](int32_t index) {
    return MathDetail::Component(*this, kQuaternionComponents, index, "Invalid Quaternion index!");
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    const float hx = ex * Mathf::Deg2Rad * 0.5f;
    const float hy = ey * Mathf::Deg2Rad * 0.5f;
    const float hz = ez * Mathf::Deg2Rad * 0.5f;
    const float sx = std::sin(hx);
    const float cx = std::cos(hx);
    const float sy = std::sin(hy);
    const float cy = std::cos(hy);
    const float sz = std::sin(hz);
    const float cz = std::cos(hz);
    // AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward), multiplied out.
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::eulerAngles() const {
    // How it works: with c and s the cosine and sine of half of each angle, the components
    // of Euler(X, Y, Z) pair up as
    //   w + x = (cX + sX) cos(D/2)   y - z = (cX + sX) sin(D/2)   where D = Y - Z
    //   w - x = (cX - sX) cos(S/2)   y + z = (cX - sX) sin(S/2)   where S = Y + Z
    // so each pair's direction gives D or S, and its length a factor of X:
    // (cX + sX)(cX - sX) = cos X, while 2 (w x - y z) = sin X. Reading the pairs rather than
    // a rotation matrix keeps every angle well conditioned up to the +-90 degree pitch,
    // where one pair vanishes and only the other's turn (all of it put in Y) remains.
    const float a = w + x;
    const float b = y - z;
    const float c = w - x;
    const float e = y + z;
    const float lengthD = std::sqrt(a * a + b * b);
    const float lengthS = std::sqrt(c * c + e * e);
    const float pitch = std::atan2(2.0f * (w * x - y * z), lengthD * lengthS);
    float yaw;
    float roll;
    if (lengthS <= kGimbalRatio * lengthD) {
        yaw = 2.0f * std::atan2(b, a);  // X = +90: only Y - Z is defined
        roll = 0.0f;
    } else if (lengthD <= kGimbalRatio * lengthS) {
        yaw = 2.0f * std::atan2(e, c);  // X = -90: only Y + Z is defined
        roll = 0.0f;
    } else {
        const float halfD = std::atan2(b, a);
        const float halfS = std::atan2(e, c);
        yaw = halfS + halfD;
        roll = halfS - halfD;
    }
    return {EulerReadOut(pitch), EulerReadOut(yaw), EulerReadOut(roll)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = Normalize(*this);
    const float vectorLength = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // atan2 rather than acos(w): accurate for small angles too.
    angle = 2.0f * std::atan2(vectorLength, q.w) * Mathf::Rad2Deg;
    if (vectorLength < 1e-7f) {
        axis = Vector3::right;
    } else {
        axis = {q.x / vectorLength, q.y / vectorLength, q.z / vectorLength};
    }
}

bool Quaternion::Equals(const Quaternion& other) const {
    return MathDetail::SameFloat(x, other.x) && MathDetail::SameFloat(y, other.y) &&
           MathDetail::SameFloat(z, other.z) && MathDetail::SameFloat(w, other.w);
}

int32_t Quaternion::GetHashCode() const { return MathDetail::Hash4(x, y, z, w); }

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    const float mag = axis.magnitude();
    if (mag <= 0.000001f) return identity;
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half) / mag;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward) {
    // Rotation matrix element m[row][column]; the columns are the three axes.
    const float m00 = right.x, m10 = right.y, m20 = right.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    Quaternion q;
    // Take the square root from the largest of w, x, y, z for precision.
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    if (q.w < 0.0f) q = Neg(q);
    return Normalize(q);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    const float forwardLength = forward.magnitude();
    if (forwardLength < Vector3::kEpsilon) return identity;
    const Vector3 z = forward / forwardLength;
    const Vector3 side = Vector3::Cross(upwards, z);
    const float sideLength = side.magnitude();
    if (sideLength < Vector3::kEpsilon) return FromToRotation(Vector3::forward, z);
    const Vector3 xAxis = side / sideLength;
    return FromAxes(xAxis, Vector3::Cross(z, xAxis), z);
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
    const Vector3 from = Vector3::Normalize(fromDirection);
    const Vector3 to = Vector3::Normalize(toDirection);
    if (from == Vector3::zero || to == Vector3::zero) return identity;
    // For unit vectors |from - to| = 2 sin(angle/2) and |from + to| = 2 cos(angle/2): the
    // half angle from chord lengths stays accurate all the way to opposite directions.
    const float sinHalf = (from - to).magnitude();
    const float cosHalf = (from + to).magnitude();
    // Near opposite directions the cross product is mostly rounding noise; an axis kept
    // perpendicular to from still turns from onto to.
    Vector3 axis = Vector3::Cross(from, to);
    axis -= from * Vector3::Dot(axis, from);
    const float axisLength = axis.magnitude();
    if (axisLength < 1e-20f) {
        if (cosHalf >= sinHalf) return identity;
        axis = AnyPerpendicular(from);
    } else {
        axis /= axisLength;
    }
    return Normalize({axis.x * sinHalf, axis.y * sinHalf, axis.z * sinHalf, cosHalf});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // q and -q are the same rotation: go to whichever is nearer.
    const Quaternion end = Dot(a, b) < 0.0f ? Neg(b) : b;
    // The angle between the two as 4D unit vectors, from chord lengths so that it is
    // accurate however small.
    const float omega = 2.0f * std::atan2(Length(Sub(a, end)), Length(Add(a, end)));
    float weightA = 1.0f - t;
    float weightB = t;
    if (omega > 1e-6f) {
        const float s = std::sin(omega);
        weightA = std::sin((1.0f - t) * omega) / s;
        weightB = std::sin(t * omega) / s;
    }
    return Normalize(Add(Mul(a, weightA), Mul(end, weightB)));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion end = Dot(a, b) < 0.0f ? Neg(b) : b;
    return Normalize(Add(a, Mul(Sub(end, a), t)));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float mag = Length(q);
    if (mag < Mathf::Epsilon) return identity;
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    return dot > 1.0f - kEpsilon ? 0.0f : Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

}  // namespace Engine
