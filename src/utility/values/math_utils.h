#pragma once

#include <cstdint>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Corvel::Utils {

// Value operations on whole numbers, bit flags, grid indexes, angles in degrees and
// interpolation. Everything is single precision, and nothing here has undefined
// behaviour: shifts are masked, integer edge cases wrap or are answered explicitly,
// and floats convert to integers saturating (NaN gives 0).
class MathUtils {
public:
    MathUtils() = delete;

    static constexpr float Rad2Deg = 57.29578f;
    static constexpr float Deg2Rad = 0.017453292f;

    // --- Whole numbers and flags ---

    // Toward zero; out of range saturates at the int32 ends, NaN gives 0.
    static int32_t Truncate(float v);
    // The one of smaller magnitude; equal magnitudes give b.
    static float AbsMin(float a, float b);
    static int32_t AbsMin(int32_t a, int32_t b);
    static bool Even(int32_t x) { return (static_cast<uint32_t>(x) & 1u) == 0; }
    // Any shared bit, the sign bit included.
    static bool IsFlag(int32_t x, int32_t flag) { return (x & flag) != 0; }
    // The shared bits read as a signed number are positive: the sign bit alone is not a flag here.
    static bool HasFlag(int32_t mask, int32_t flag) { return (mask & flag) > 0; }
    // 1 << (index mod 32); index 31 is the sign bit.
    static int32_t IndexToFlag(int32_t index) {
        return static_cast<int32_t>(1u << (static_cast<uint32_t>(index) & 31u));
    }
    static int32_t SetFlag(int32_t x, int32_t flag, bool use) { return use ? (x | flag) : (x & ~flag); }
    // Remainder and quotient truncated toward zero. A width of 0 gives column `index`
    // and row 0 instead of a division fault.
    static int32_t GetCol(int32_t index, int32_t width);
    static int32_t GetRow(int32_t index, int32_t width);
    // col + row * width, wrapping at 32 bits.
    static int32_t GetIndex(int32_t col, int32_t row, int32_t width);
    static int32_t BitCount(int32_t i);
    static bool InRange(float value, float from, float to) { return from <= value && value <= to; }
    static bool InRange(int32_t value, int32_t from, int32_t to) { return from <= value && value <= to; }
    static int32_t Repeat(int32_t value, int32_t length) { return Repeat(value, 0, length); }
    // `value` wrapped into [from, to): from + ((value - from) wrapped by to - from), in
    // single precision and rounded half to even. An empty or reversed range gives `from`.
    static int32_t Repeat(int32_t value, int32_t from, int32_t to);
    // A time-mixed pseudo-random number in [min, max): a draw from the engine's random
    // source folded with the frame and real-time clocks. `min` when the range is empty.
    static int32_t RandomRange(int32_t min, int32_t max);

    // --- Angles in degrees ---

    // The same direction in (-180, 180].
    static float NormalizeAngle(float angle);
    static float ClampAngle(float angle, float max);
    // NormalizeAngle(angle) limited below by `min` and then above by `max`.
    static float ClampAngle(float angle, float min, float max);
    // index / count of a full turn, clamped to [0, 360]; 0 when count is 0.
    static float CalculateAngleInLoop(int32_t index, int32_t count);
    // Per axis the shorter turn from `from` towards `to`, by `time` clamped to [0, 1];
    // the sum is not normalised (350 to 10 at 0.5 gives 360).
    static Engine::Vector3 LerpAngles(const Engine::Vector3& from, const Engine::Vector3& to, float time);
    // (cos, sin) of an angle in degrees.
    static Engine::Vector2 CalculateOffsetInCircle(float angle);
    // The angle from `from` to `to`, negative when their cross product points away from
    // `normal`; unsigned when the two are parallel or the normal is zero.
    static float GetAngleBetween(const Engine::Vector3& from, const Engine::Vector3& to, const Engine::Vector3& normal);
    // The pitch-like angle of a body with these axes about `up`, in (-180, 180].
    static float GetAngle(const Engine::Vector3& targetForward, const Engine::Vector3& targetUp,
                          const Engine::Vector3& up = Engine::Vector3::up);
    static float GetAngleFromRotation(const Engine::Quaternion& rotation, const Engine::Vector3& up);
    static Engine::Quaternion GetRotationFromAngle(float angle);  // about world right
    static Engine::Quaternion GetRotationFromAngle(float angle, const Engine::Vector3& axis);
    // The look rotation along `direction` with its up as close to `up` as it can be;
    // identity for a direction the engine counts as zero.
    static Engine::Quaternion DirectionToRotation(const Engine::Vector3& direction,
                                                  const Engine::Vector3& up = Engine::Vector3::up);
    // The Euler read-out of DirectionToRotation, in degrees.
    static Engine::Vector3 DirectionToAngles(const Engine::Vector3& direction,
                                             const Engine::Vector3& up = Engine::Vector3::up);
    // Turns from `from` towards `to` by at most `angle` degrees.
    static Engine::Quaternion ConstantSlerp(const Engine::Quaternion& from, const Engine::Quaternion& to, float angle);

    // --- Interpolation and nearness ---

    static float FreeLerp(float a, float b, float t) { return a + (b - a) * t; }
    static bool Near(float a, float b, float delta) {
        const float d = a - b;
        return -delta <= d && d <= delta;
    }
    // from + (to - from) * length, with `length` clamped to [0, 1].
    static float Lerp(float from, float to, float length);
    // Eases towards `to` with the `smooth` factor, limited to the span between the two.
    static float SLerp(float from, float to, float length, float smooth = 0.25f);

    // t - floor(t / length) * length, clamped to [0, length].
    static float Wrap(float t, float length);
    static float Clamp(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
};

}  // namespace Corvel::Utils
