/*
 * Implements the Vector3 operations that need roots, angles or rotation. Slerp clamps t and passes
 * on to SlerpUnclamped, which picks between a straight interpolation and a rotation built from the
 * two local helpers, depending on how the directions lie. Projection and reflection rest on the
 * dot product, and indexing, exact equality, hashing and smoothing are handed to MathDetail. The
 * header's normalized and member Normalize both end in the static Normalize here, so its length
 * threshold governs all three.
 */
#include "engine/math/vector3.h"

#include <cmath>

#include "engine/lang/errors.h"
#include "engine/math/math_detail.h"

namespace Engine {

namespace {

// A unit vector perpendicular to the unit vector n, taken in the plane of n's two largest
// components so that it never degenerates.
Vector3 AnyPerpendicular(const Vector3& n) {
    // The threshold is about the root of 1/2. Above it z alone supplies over half of the unit
    // length squared; otherwise x and y together supply about half or more, so neither root below
    // comes near zero. For n = (0, 0, 1) the result is (0, -1, 0).
    if (std::fabs(n.z) > 0.70710678f) {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return {0.0f, -n.z * k, n.y * k};
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return {-n.y * k, n.x * k, 0.0f};
}

// v turned by angle radians about the unit axis k (Rodrigues' formula).
Vector3 RotateAbout(const Vector3& v, const Vector3& k, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The terms are the part of v that shrinks with the cosine, the sideways part, and the part
    // along k that must survive the turn. With v = (1, 0, 0), k = (0, 0, 1) and a quarter turn,
    // only the sideways term remains: (0, 1, 0). A k that is not of unit length would distort the
    // result.
    return v * c + Vector3::Cross(k, v) * s + k * (Vector3::Dot(k, v) * (1.0f - c));
}

}  // namespace

namespace {
// Index order for both operator[] overloads: x, y, z must stay at 0, 1, 2.
constexpr float Vector3::*const kVector3Components[] = {&Vector3::x, &Vector3::y, &Vector3::z};
}  // namespace

float Vector3::operator[](int32_t index) const {
    return MathDetail::Component(*this, kVector3Components, index, "Invalid Vector3 index!");
}

float& Vector3::operator[](int32_t index) {
    return MathDetail::Component(*this, kVector3Components, index, "Invalid Vector3 index!");
}

float Vector3::magnitude() const { return std::sqrt(x * x + y * y + z * z); }

float Vector3::Magnitude(const Vector3& v) { return v.magnitude(); }

Vector3 Vector3::Normalize(const Vector3& v) {
    const float mag = v.magnitude();
    // Lengths up to kEpsilon fall through to zero instead of being divided by; callers that need a
    // direction must be ready for the zero vector.
    if (mag > kEpsilon) return v / mag;
    return zero;
}

bool Vector3::Equals(const Vector3& other) const {
    return MathDetail::SameFloat(x, other.x) && MathDetail::SameFloat(y, other.y) && MathDetail::SameFloat(z, other.z);
}

int32_t Vector3::GetHashCode() const { return MathDetail::Hash3(x, y, z); }

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float aMag = a.magnitude();
    const float bMag = b.magnitude();
    // A vector this short has no usable direction, and the next line divides by both lengths.
    if (aMag < kEpsilon || bMag < kEpsilon) return LerpUnclamped(a, b, t);
    const float dot = Dot(a, b) / (aMag * bMag);
    // Nearly parallel inputs have a cross product close to zero, which gives no reliable axis; the
    // arc is so flat that a straight line serves.
    if (dot > 1.0f - kEpsilon) return LerpUnclamped(a, b, t);
    // Length is interpolated apart from direction: lengths 2 and 4 at t = 0.5 give 3. t is not
    // clamped here, so values outside 0 to 1 extrapolate both.
    const float length = aMag + (bMag - aMag) * t;
    const Vector3 aDir = a / aMag;
    if (dot < -1.0f + kEpsilon) {
        // Opposite directions: every great circle joins them; take a fixed one.
        return RotateAbout(aDir, AnyPerpendicular(aDir), Mathf::PI * t) * length;
    }
    // The order a, b makes a positive angle turn from a towards b. The two cases handled above
    // keep dot inside the range where acos is defined.
    const Vector3 axis = Normalize(Cross(a, b));
    return RotateAbout(aDir, axis, std::acos(dot) * t) * length;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 to = target - current;
    const float sqDist = to.sqrMagnitude();
    // The zero test protects the division by dist below, and reaching the target returns it
    // exactly. A negative step moves away from target.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    const float dist = std::sqrt(sqDist);
    return {current.x + to.x / dist * maxDistanceDelta, current.y + to.y / dist * maxDistanceDelta,
            current.z + to.z / dist * maxDistanceDelta};
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqrMag = v.sqrMagnitude();
    // Compares squares, so vectors already within the limit come back unchanged without a root.
    if (sqrMag > maxLength * maxLength) {
        const float mag = std::sqrt(sqrMag);
        return {v.x / mag * maxLength, v.y / mag * maxLength, v.z / mag * maxLength};
    }
    return v;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return zero;
    const float dot = Dot(v, onNormal);
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) on (2, 0, 0) has dot
    // 6 and sqrMag 4, giving (3, 0, 0).
    return {onNormal.x * dot / sqrMag, onNormal.y * dot / sqrMag, onNormal.z * dot / sqrMag};
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sqrMag = Dot(planeNormal, planeNormal);
    if (sqrMag < Mathf::Epsilon) return v;
    const float dot = Dot(v, planeNormal);
    // Subtracts the part along the normal: (3, 4, 0) with normal (0, 2, 0) loses 2 * 8 / 4 = 4
    // from y and leaves (3, 0, 0).
    return {v.x - planeNormal.x * dot / sqrMag, v.y - planeNormal.y * dot / sqrMag, v.z - planeNormal.z * dot / sqrMag};
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    // Expects a unit normal; the factor is not divided by the normal's squared length.
    const float factor = -2.0f * Dot(normal, direction);
    return {factor * normal.x + direction.x, factor * normal.y + direction.y, factor * normal.z + direction.z};
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Keeps rounding error from taking the cosine outside -1 to 1.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // From right to up the cross product is forward, so axis forward gives 90 and axis back gives
    // -90.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return MathDetail::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace Engine
