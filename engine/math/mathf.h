#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace Engine {

// Scalar helpers of the engine, single precision. Trigonometry, powers and logarithms are
// evaluated in double and rounded once to float; everything else stays in float.
class Mathf {
public:
    Mathf() = delete;

    static constexpr float PI = 3.14159274f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    static constexpr float Rad2Deg = 1.0f / Deg2Rad;
    // The smallest positive float (a denormal), 1.401298e-45.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Asin(float f);
    static float Acos(float f);
    static float Atan(float f);
    static float Atan2(float y, float x);
    static float Sqrt(float f);
    static float Pow(float f, float p);
    static float Exp(float power);
    static float Log(float f);
    static float Log(float f, float p);
    static float Log10(float f);

    static float Abs(float f);
    // OverflowException for the smallest int, which has no positive counterpart.
    static int32_t Abs(int32_t value);
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static float Min(std::initializer_list<float> values);      // 0 for an empty list
    static int32_t Min(std::initializer_list<int32_t> values);  // 0 for an empty list
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    static float Max(std::initializer_list<float> values);
    static int32_t Max(std::initializer_list<int32_t> values);

    static float Floor(float f);
    static float Ceil(float f);
    // Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
    static float Round(float f);
    // The ToInt forms saturate at the int range and give 0 for NaN, as phone CPUs convert;
    // an unchecked cast would be undefined behaviour here.
    static int32_t FloorToInt(float f);
    static int32_t CeilToInt(float f);
    static int32_t RoundToInt(float f);
    // 1 for zero and positive values (including +0 and -0), -1 for negative ones.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // A value below min gives min, else one above max gives max (so min wins when min > max).
    static constexpr float Clamp(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static constexpr int32_t Clamp(int32_t value, int32_t min, int32_t max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a equals b, otherwise the clamped fraction of value between them.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Angles in degrees; the shorter way round, t clamped.
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static float SmoothStep(float from, float to, float t);

    // Equal within a millionth of the larger magnitude, or within 8 smallest float steps near zero.
    static bool Approximately(float a, float b);

    // A critically damped spring towards target. smoothTime is about the time to reach it;
    // speed is limited to maxSpeed. currentVelocity carries the spring's state between calls.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                                 float deltaTime);

    // t wrapped into [0, length].
    static float Repeat(float t, float length);
    // t bounced between 0 and length.
    static float PingPong(float t, float length);
    // The signed shortest difference from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target);

    // Zero and negative values are not powers of two.
    static constexpr bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }
    // The smallest power of two >= value; 0 for values <= 0 and for those above 2^30,
    // which have no power of two in the int range.
    static int32_t NextPowerOfTwo(int32_t value);
    // The nearest power of two, the larger one on a tie; 0 for values <= 0 and 2^30 above it.
    static int32_t ClosestPowerOfTwo(int32_t value);
};

}  // namespace Engine
