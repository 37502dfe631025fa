/*
 * Implements the Vector4 operations that need a square root or a MathDetail helper. Length,
 * normalising, distance and stepping all start from the squared length over the four components,
 * so w counts like the others and is not treated as a homogeneous divisor.
 */
#include "engine/math/vector4.h"

#include <cmath>

#include "engine/lang/errors.h"
#include "engine/math/math_detail.h"

namespace Engine {

namespace {
// The position in this table is the public index, so w must stay last, at 3.
constexpr float Vector4::*const kVector4Components[] = {&Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w};
}  // namespace

float Vector4::operator[](int32_t index) const {
    return MathDetail::Component(*this, kVector4Components, index, "Invalid Vector4 index!");
}

float& Vector4::operator[](int32_t index) {
    return MathDetail::Component(*this, kVector4Components, index, "Invalid Vector4 index!");
}

float Vector4::magnitude() const { return std::sqrt(sqrMagnitude()); }

float Vector4::Magnitude(const Vector4& v) { return v.magnitude(); }

Vector4 Vector4::Normalize(const Vector4& v) {
    const float mag = v.magnitude();
    // The threshold keeps very small lengths, and a NaN length, out of the division.
    if (mag > kEpsilon) return v / mag;
    return zero;
}

bool Vector4::Equals(const Vector4& other) const {
    return MathDetail::SameFloat(x, other.x) && MathDetail::SameFloat(y, other.y) &&
           MathDetail::SameFloat(z, other.z) && MathDetail::SameFloat(w, other.w);
}

int32_t Vector4::GetHashCode() const { return MathDetail::Hash4(x, y, z, w); }

float Vector4::Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    const Vector4 to = target - current;
    const float sqDist = to.sqrMagnitude();
    // Returns target when the step would reach or pass it; the zero test also keeps dist from
    // being zero below.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    const float dist = std::sqrt(sqDist);
    return {current.x + to.x / dist * maxDistanceDelta, current.y + to.y / dist * maxDistanceDelta,
            current.z + to.z / dist * maxDistanceDelta, current.w + to.w / dist * maxDistanceDelta};
}

Vector4 Vector4::Project(const Vector4& a, const Vector4& b) {
    const float sqrMag = Dot(b, b);
    // Only an exact zero is caught here, unlike Vector3::Project, which uses a small threshold.
    if (sqrMag == 0.0f) return zero;
    // b may have any length: a = (2, 3, 0, 0) on b = (0, 5, 0, 0) scales b by 15 / 25, giving (0,
    // 3, 0, 0).
    return b * (Dot(a, b) / sqrMag);
}

}  // namespace Engine
