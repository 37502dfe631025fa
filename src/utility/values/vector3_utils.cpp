/*
 * Compares, clamps, inverts and measures 3D vectors, mostly by applying one scalar rule to each
 * axis and joining the results. The two InverseLerp overloads share AxisProgress, for vectors and
 * for colours.
 */
#include "utility/values/vector3_utils.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "utility/values/math_utils.h"

namespace Corvel::Utils {

namespace {

float AxisProgress(float from, float to, float now) {
    // Equal ends would divide by zero. A falling range works as well: from 10 to 0, now 4 gives -6
    // / -10 = 0.6.
    if (from == to) return 0.0f;
    return MathUtils::Clamp((now - from) / (to - from), 0.0f, 1.0f);
}

float ClampAxis(float value, float min, float max) {
    // `min` is tested first, so it wins if the two limits are swapped.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

}  // namespace

bool Vector3Utils::Approximately(const Engine::Vector3& a, const Engine::Vector3& b) {
    return Engine::Mathf::Approximately(a.x, b.x) && Engine::Mathf::Approximately(a.y, b.y) &&
           Engine::Mathf::Approximately(a.z, b.z);
}

bool Vector3Utils::Near(const Engine::Vector3& a, const Engine::Vector3& b, float delta) {
    return NearAxis(a, b, delta);
}

bool Vector3Utils::NearAxis(const Engine::Vector3& a, const Engine::Vector3& b, float delta) {
    return std::fabs(a.x - b.x) <= delta && std::fabs(a.y - b.y) <= delta && std::fabs(a.z - b.z) <= delta;
}

Engine::Vector3 Vector3Utils::InverseValues(const Engine::Vector3& v) {
    const auto inverse = [](float value) { return value == 0.0f ? 0.0f : 1.0f / value; };
    return {inverse(v.x), inverse(v.y), inverse(v.z)};
}

float Vector3Utils::Angle(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Vector3& n) {
    const float angle = Engine::Vector3::Angle(a, b);
    // With n = (0, 0, 1), turning from x to y gives 90 and from y to x gives -90. Parallel or
    // opposite vectors have a zero cross product and keep the positive sign.
    return Engine::Vector3::Dot(Engine::Vector3::Cross(a, b), n) < 0.0f ? -angle : angle;
}

Engine::Vector3 Vector3Utils::NormalizeAngles(const Engine::Vector3& angles) {
    return {MathUtils::NormalizeAngle(angles.x), MathUtils::NormalizeAngle(angles.y),
            MathUtils::NormalizeAngle(angles.z)};
}

float Vector3Utils::InverseLerp(const Engine::Vector3& from, const Engine::Vector3& to, const Engine::Vector3& now) {
    // From (0, 0, 0) to (10, 10, 0), now (5, 2, 7) gives 0.5, 0.2 and 0, so the result is 0.5.
    return std::max(
        {AxisProgress(from.x, to.x, now.x), AxisProgress(from.y, to.y, now.y), AxisProgress(from.z, to.z, now.z)});
}

float Vector3Utils::InverseLerp(const Engine::Color& from, const Engine::Color& to, const Engine::Color& now) {
    return std::max({AxisProgress(from.r, to.r, now.r), AxisProgress(from.g, to.g, now.g),
                     AxisProgress(from.b, to.b, now.b), AxisProgress(from.a, to.a, now.a)});
}

Engine::Vector3 Vector3Utils::Clamp(const Engine::Vector3& v, float min, float max) {
    return {ClampAxis(v.x, min, max), ClampAxis(v.y, min, max), ClampAxis(v.z, min, max)};
}

}  // namespace Corvel::Utils
