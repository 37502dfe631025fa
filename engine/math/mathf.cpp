/*
 * Computes the engine's scalar maths without keeping any state; the one value that lives across
 * calls, the damping velocity, belongs to the caller. The angle functions rest on Repeat, which
 * wraps a difference into one turn before it is folded to the shorter way round, and then hand
 * over to their linear counterparts. The ToInt functions round in float first and share one
 * saturating conversion.
 */
#include "engine/math/mathf.h"

#include <cmath>

#include "engine/lang/errors.h"

namespace Engine {

namespace {

// NaN has to be caught first: it fails both range comparisons and would reach the cast, which is
// undefined for it.
int32_t SaturatingToInt32(float f) {
    if (std::isnan(f)) return 0;
    // 2^31 is exact in float; every float below it converts without overflow.
    if (f >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    // -2^31 is itself a valid int, so including it in this test gives the same result as the cast
    // would.
    if (f <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

// The parameter type selects the double overload of the std function, so passing std::sin here
// never picks the float one.
float ThroughDouble(double (*fn)(double), float f) { return static_cast<float>(fn(static_cast<double>(f))); }

}  // namespace

float Mathf::Sin(float f) { return ThroughDouble(std::sin, f); }
float Mathf::Cos(float f) { return ThroughDouble(std::cos, f); }
float Mathf::Tan(float f) { return ThroughDouble(std::tan, f); }
float Mathf::Asin(float f) { return ThroughDouble(std::asin, f); }
float Mathf::Acos(float f) { return ThroughDouble(std::acos, f); }
float Mathf::Atan(float f) { return ThroughDouble(std::atan, f); }
float Mathf::Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Mathf::Sqrt(float f) { return std::sqrt(f); }  // correctly rounded, so the same as through double
float Mathf::Pow(float f, float p) {
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}
float Mathf::Exp(float power) { return ThroughDouble(std::exp, power); }
float Mathf::Log(float f) { return ThroughDouble(std::log, f); }
// Log(8, 2) is 2.079 / 0.693 = 3. A NaN argument is returned ahead of a NaN base.
float Mathf::Log(float f, float p) {
    // Base-p logarithm as the quotient of natural logarithms, with the edge cases the
    // runtime gives: NaN for a base of 1, of 0 with a finite argument, or a negative base.
    const double a = static_cast<double>(f);
    const double base = static_cast<double>(p);
    if (std::isnan(a)) return static_cast<float>(a);
    if (std::isnan(base)) return static_cast<float>(base);
    if (base == 1.0 || base < 0.0) return std::numeric_limits<float>::quiet_NaN();
    // An argument of 1 is let through, since its logarithm of 0 over an infinite one still gives a
    // zero.
    if (a != 1.0 && (base == 0.0 || std::isinf(base))) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::log(a) / std::log(base));
}
float Mathf::Log10(float f) { return ThroughDouble(std::log10, f); }

float Mathf::Abs(float f) { return std::fabs(f); }

int32_t Mathf::Abs(int32_t value) {
    // Tested before negating, because -value would overflow a signed int, which is undefined.
    if (value == std::numeric_limits<int32_t>::min()) {
        throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
    }
    return value < 0 ? -value : value;
}

// Comparisons with NaN are false, so a NaN in first place stays the result while a later one is
// skipped: {NaN, 1} gives NaN, {1, NaN} gives 1. The float Max behaves alike.
float Mathf::Min(std::initializer_list<float> values) {
    if (values.size() == 0) return 0.0f;
    float m = *values.begin();
    for (float v : values) {
        if (v < m) m = v;
    }
    return m;
}

int32_t Mathf::Min(std::initializer_list<int32_t> values) {
    if (values.size() == 0) return 0;
    int32_t m = *values.begin();
    for (int32_t v : values) {
        if (v < m) m = v;
    }
    return m;
}

float Mathf::Max(std::initializer_list<float> values) {
    if (values.size() == 0) return 0.0f;
    float m = *values.begin();
    for (float v : values) {
        if (v > m) m = v;
    }
    return m;
}

int32_t Mathf::Max(std::initializer_list<int32_t> values) {
    if (values.size() == 0) return 0;
    int32_t m = *values.begin();
    for (int32_t v : values) {
        if (v > m) m = v;
    }
    return m;
}

float Mathf::Floor(float f) { return std::floor(f); }
float Mathf::Ceil(float f) { return std::ceil(f); }

float Mathf::Round(float f) {
    // Spelled out rather than left to the floating-point environment's rounding mode.
    if (!std::isfinite(f)) return f;
    const float down = std::floor(f);
    const float fraction = f - down;  // exact: f and its floor share the exponent range
    if (fraction < 0.5f) return down;
    if (fraction > 0.5f) return down + 1.0f;
    // fmod keeps the sign of `down`, so odd negatives give -1 and the test against 0 serves both
    // signs: -2.5 has down = -3, which is odd, and gives -2.
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

int32_t Mathf::FloorToInt(float f) { return SaturatingToInt32(std::floor(f)); }
int32_t Mathf::CeilToInt(float f) { return SaturatingToInt32(std::ceil(f)); }
int32_t Mathf::RoundToInt(float f) { return SaturatingToInt32(Round(f)); }

// The result is not wrapped back into one turn: from 350 to 10 the delta is 20, and t = 0.5 gives
// 360.
float Mathf::LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
}

// The distance test comes first so that the step cannot pass the target. A negative maxDelta fails
// it and moves away from the target.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Aims at current + delta rather than target, which keeps to the shorter way: from 350 to 10
    // by 5 the goal is 370 and the result 355.
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t^2 - 2t^3 has zero slope at both ends; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// The comparison is strict, so the Epsilon term is what makes 0 equal 0. Two equal infinities
// differ by NaN and count as not equal.
bool Mathf::Approximately(float a, float b) {
    return std::fabs(b - a) < Max(0.000001f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

// From 0 to 10 at rest, with smoothTime 1, deltaTime 0.1 and no effective speed limit, omega is 2,
// x 0.2 and decay about 0.819; the output is about 0.17 and the velocity about 3.28. A deltaTime
// of 0 leaves position and velocity as they are.
float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // The spring's exact response replaced by a cheap rational approximation of exp(-omega*dt).
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // The goal is pulled in to match the limited change; the overshoot test below still needs the
    // caller's target, hence originalTo.
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot: arriving past the target stops on it, at rest.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

// floor rather than truncation wraps negatives upwards: -30 over 360 gives 330. The clamp catches
// rounding that lands just outside the range. A length of 0 yields NaN.
float Mathf::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Folds a period of twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// From 10 to 350 the wrapped difference is 340, which folds to -20; exactly 180 stays positive.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

int32_t Mathf::NextPowerOfTwo(int32_t value) {
    if (value <= 0 || value > (1 << 30)) return 0;
    // Subtracting 1 first lets an exact power map to itself. The shifts then copy the top bit into
    // every lower one: 37 becomes 36, then 63, and the final + 1 gives 64.
    uint32_t v = static_cast<uint32_t>(value) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int32_t>(v + 1u);
}

int32_t Mathf::ClosestPowerOfTwo(int32_t value) {
    if (value <= 0) return 0;
    // Needed because NextPowerOfTwo returns 0 above 2^30.
    if (value > (1 << 30)) return 1 << 30;
    const int32_t next = NextPowerOfTwo(value);
    const int32_t previous = next >> 1;
    // 5 lies 1 from 4 and 3 from 8, giving 4; 6 ties and takes 8.
    return value - previous < next - value ? previous : next;
}

}  // namespace Engine
