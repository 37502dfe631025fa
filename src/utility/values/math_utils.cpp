/*
 * Does the arithmetic behind grid indexes, wrapped ranges, angles and rotations, without keeping
 * state of its own. Wrap is the base of the periodic functions: Repeat, NormalizeAngle and
 * LerpAngles build on it, and ClampAngle and GetAngle build on NormalizeAngle. Only RandomRange
 * reads anything besides its arguments, namely the engine's clocks and random source.
 */
#include "utility/values/math_utils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace Corvel::Utils {

int32_t MathUtils::Truncate(float v) {
    if (std::isnan(v)) return 0;
    // 2147483648 is 2^31, which a float holds exactly, while the int32 maximum is not
    // representable as one. Both ends and NaN must be handled before the cast, which is undefined
    // for values that do not fit.
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

float MathUtils::AbsMin(float a, float b) { return std::fabs(a) < std::fabs(b) ? a : b; }

int32_t MathUtils::AbsMin(int32_t a, int32_t b) {
    // Magnitudes in 64 bits: the int32 minimum has none in 32.
    const int64_t magnitudeA = a < 0 ? -static_cast<int64_t>(a) : a;
    const int64_t magnitudeB = b < 0 ? -static_cast<int64_t>(b) : b;
    return magnitudeA < magnitudeB ? a : b;
}

// Column and row stay a pair that GetIndex turns back into `index`, also for odd widths: -1 at
// width 4 gives column -1 and row 0, and 7 at width -1 gives column 0 and row -7.
int32_t MathUtils::GetCol(int32_t index, int32_t width) {
    if (width == 0) return index;
    if (width == -1) return 0;  // the int32 minimum over -1 would overflow
    return index % width;
}

int32_t MathUtils::GetRow(int32_t index, int32_t width) {
    if (width == 0) return 0;
    if (width == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(index));
    return index / width;
}

int32_t MathUtils::GetIndex(int32_t col, int32_t row, int32_t width) {
    return static_cast<int32_t>(static_cast<uint32_t>(col) + static_cast<uint32_t>(row) * static_cast<uint32_t>(width));
}

int32_t MathUtils::BitCount(int32_t i) { return std::popcount(static_cast<uint32_t>(i)); }

// The floor makes negatives wrap upward: -30 over 360 gives -30 + 360 = 330. Rounding can yield
// `length` itself, as a tiny negative t does, so callers needing a half-open range must fold that
// end themselves.
float MathUtils::Wrap(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

int32_t MathUtils::Repeat(int32_t value, int32_t from, int32_t to) {
    const int64_t span = static_cast<int64_t>(to) - from;
    if (span <= 0) return from;
    const auto length = static_cast<float>(span);
    // The subtraction is done in 64 bits so that distant ends cannot overflow. For 7 in [2, 5) the
    // distance 5 wraps over 3 to 2, which gives 4.
    const float wrapped = Wrap(static_cast<float>(static_cast<int64_t>(value) - from), length);
    // Halves go to the even neighbour (the default rounding mode, which we never change).
    int64_t offset = Truncate(std::nearbyint(wrapped));
    // Single precision can round a value just below the end up onto it: that is the start.
    if (offset >= span) offset = 0;
    return static_cast<int32_t>(from + offset);
}

int32_t MathUtils::RandomRange(int32_t min, int32_t max) {
    const int64_t span = static_cast<int64_t>(max) - min;
    if (span <= 0) return min;
    // At least 1 even when a test scripts the draw.
    const int64_t k = std::max(Engine::Random::Range(10, 1000), 1);
    const float s = Engine::Time::deltaTime() + std::sqrt(Engine::Time::realtimeSinceStartup());
    // An infinite clock sum counts as 0 here, where Truncate alone would saturate. The product is
    // formed in 64 bits, since a saturated value times 1000 does not fit in 32.
    const int64_t v = std::isinf(s) ? 0 : static_cast<int64_t>(Truncate(s)) * 1000;
    const int64_t x = v % k;
    // Wrapped into [0, span) so the result never falls below `min`.
    int64_t offset = (x + min) % span;
    // C++ remainders take the sign of the dividend. For [-5, -2) and x = 1, -4 % 3 is -1, which
    // becomes 2 and gives -3.
    if (offset < 0) offset += span;
    return static_cast<int32_t>(min + offset);
}

float MathUtils::NormalizeAngle(float angle) {
    float wrapped = Wrap(angle, 360.0f);
    // Moves the upper half turn below zero: 270 becomes -90 while 180 stays. A wrapped value of
    // exactly 360 becomes 0 here.
    if (wrapped > 180.0f) wrapped -= 360.0f;
    return wrapped;
}

float MathUtils::ClampAngle(float angle, float max) { return Clamp(NormalizeAngle(angle), -max, max); }

float MathUtils::ClampAngle(float angle, float min, float max) {
    const float normalized = NormalizeAngle(angle);
    if (normalized < min) return min;
    if (normalized > max) return max;
    return normalized;
}

float MathUtils::CalculateAngleInLoop(int32_t index, int32_t count) {
    if (count == 0) return 0.0f;
    return Clamp(static_cast<float>(index) / static_cast<float>(count), 0.0f, 1.0f) * 360.0f;
}

float MathUtils::Lerp(float from, float to, float length) { return from + (to - from) * Clamp(length, 0.0f, 1.0f); }

float MathUtils::SLerp(float from, float to, float length, float smooth) {
    // Clamp needs its lower bound first, hence a branch per direction. From 4 to 8 at length 0.5
    // and smooth 0.25 the result is (8 - 1) * 0.5 + 4 = 7.5.
    if (from < to) return Clamp((to - from * smooth) * length + from, from, to);
    if (from > to) return Clamp((to * smooth - from) * length + from, to, from);
    return to;
}

Engine::Vector3 MathUtils::LerpAngles(const Engine::Vector3& from, const Engine::Vector3& to, float time) {
    const float t = Clamp(time, 0.0f, 1.0f);
    const auto axis = [&](float a, float b) {
        float d = Wrap(b - a, 360.0f);
        // From 10 to 350 the difference 340 becomes -20, so the turn goes backwards through 0. A
        // difference of exactly 180 keeps turning forwards.
        if (d > 180.0f) d -= 360.0f;
        return a + t * d;
    };
    return {axis(from.x, to.x), axis(from.y, to.y), axis(from.z, to.z)};
}

Engine::Vector2 MathUtils::CalculateOffsetInCircle(float angle) {
    const float radians = angle * Deg2Rad;
    return {std::cos(radians), std::sin(radians)};
}

float MathUtils::GetAngleBetween(const Engine::Vector3& from, const Engine::Vector3& to,
                                 const Engine::Vector3& normal) {
    const float angle = Engine::Vector3::Angle(from, to);
    const Engine::Vector3 cross = Engine::Vector3::Cross(from, to);
    // With a vanishing cross product or normal there is no side to compare, so the sign test below
    // would mean nothing.
    if (std::sqrt(normal.sqrMagnitude() * cross.sqrMagnitude()) < 1e-15f) return angle;
    return Engine::Vector3::Angle(normal, cross) > 90.0f ? -angle : angle;
}

float MathUtils::GetAngle(const Engine::Vector3& targetForward, const Engine::Vector3& targetUp,
                          const Engine::Vector3& up) {
    const float forwardAngle = Engine::Vector3::Angle(targetForward, up);
    const float upAngle = Engine::Vector3::Angle(targetUp, up);
    // The angle between the up axes has no sign, so the forward axis supplies it. With 30 degrees
    // between them, a forward axis more than 90 from `up` gives 30; otherwise 330 normalises to
    // -30.
    return NormalizeAngle(forwardAngle > 90.0f ? upAngle : 360.0f - upAngle);
}

float MathUtils::GetAngleFromRotation(const Engine::Quaternion& rotation, const Engine::Vector3& up) {
    return GetAngle(rotation * Engine::Vector3::forward, rotation * Engine::Vector3::up, up);
}

Engine::Quaternion MathUtils::GetRotationFromAngle(float angle) {
    return GetRotationFromAngle(angle, Engine::Vector3::right);
}

Engine::Quaternion MathUtils::GetRotationFromAngle(float angle, const Engine::Vector3& axis) {
    return Engine::Quaternion::AngleAxis(angle, axis);
}

Engine::Quaternion MathUtils::DirectionToRotation(const Engine::Vector3& direction, const Engine::Vector3& up) {
    if (direction.sqrMagnitude() < 9.9999994e-11f) return Engine::Quaternion::identity;
    return Engine::Quaternion::LookRotation(direction, up);
}

Engine::Vector3 MathUtils::DirectionToAngles(const Engine::Vector3& direction, const Engine::Vector3& up) {
    return DirectionToRotation(direction, up).eulerAngles();
}

Engine::Quaternion MathUtils::ConstantSlerp(const Engine::Quaternion& from, const Engine::Quaternion& to, float angle) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1
    // keeps rounding from pushing acos outside its domain.
    const float p = std::min(std::fabs(Engine::Quaternion::Dot(from, to)), 1.0f);
    const float theta = p > 0.99999899f ? 0.0f : 2.0f * std::acos(p) * Rad2Deg;
    // Besides ending the turn exactly on `to`, this keeps the division below from having a zero
    // divisor. With theta 40 and a step of 10, the fraction is 0.25.
    if (theta == 0.0f) return to;
    return Engine::Quaternion::Slerp(from, to, std::min(angle / theta, 1.0f));
}

}  // namespace Corvel::Utils
