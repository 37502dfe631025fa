/*
 * Implements the Vector2 operations that need a square root, an angle or a shared helper.
 * Indexing, exact equality, hashing and smoothing go straight to MathDetail, while lengths,
 * stepping, clamping and angles are worked out here from the dot product and squared length. No
 * call leaves state behind in this code; Normalize changes its own object, and SmoothDamp takes
 * its velocity by reference from the caller.
 */
#include "engine/math/vector2.h"

#include <cmath>

#include "engine/lang/errors.h"
#include "engine/math/math_detail.h"

namespace Engine {

namespace {
// The order defines the index: entry 0 must stay x and entry 1 must stay y, for both operator[]
// overloads.
constexpr float Vector2::*const kVector2Components[] = {&Vector2::x, &Vector2::y};
}  // namespace

float Vector2::operator[](int32_t index) const {
    return MathDetail::Component(*this, kVector2Components, index, "Invalid Vector2 index!");
}

float& Vector2::operator[](int32_t index) {
    return MathDetail::Component(*this, kVector2Components, index, "Invalid Vector2 index!");
}

float Vector2::magnitude() const { return std::sqrt(x * x + y * y); }

Vector2 Vector2::normalized() const {
    Vector2 v = *this;
    v.Normalize();
    return v;
}

void Vector2::Normalize() {
    const float mag = magnitude();
    // The test keeps a zero or tiny length out of the division. A NaN length also fails it and
    // gives zero.
    if (mag > kEpsilon) {
        *this = *this / mag;
    } else {
        *this = zero;
    }
}

bool Vector2::Equals(const Vector2& other) const {
    return MathDetail::SameFloat(x, other.x) && MathDetail::SameFloat(y, other.y);
}

int32_t Vector2::GetHashCode() const { return MathDetail::Hash2(x, y); }

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 to = target - current;
    const float sqDist = to.sqrMagnitude();
    // Comparing squares needs no root, and returning target itself avoids overshoot: from (0, 0)
    // to (3, 4), sqDist is 25, so any step of 5 or more lands exactly. A negative step skips this
    // test and moves away from target.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    const float dist = std::sqrt(sqDist);
    return {current.x + to.x / dist * maxDistanceDelta, current.y + to.y / dist * maxDistanceDelta};
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    const float sqrMag = v.sqrMagnitude();
    // (3, 4) limited to 2 gives 25 > 4, so it is scaled by 2 / 5 to (1.2, 1.6).
    if (sqrMag > maxLength * maxLength) {
        const float mag = std::sqrt(sqrMag);
        return {v.x / mag * maxLength, v.y / mag * maxLength};
    }
    return v;
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal) {
    // Mirrors properly only for a unit normal: (1, -1) off (0, 1) has dot -1 and factor 2, giving
    // (1, 1).
    const float factor = -2.0f * Dot(normal, direction);
    return {factor * normal.x + direction.x, factor * normal.y + direction.y};
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the quotient just past 1 or -1, where the arc cosine has no value.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return MathDetail::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace Engine
