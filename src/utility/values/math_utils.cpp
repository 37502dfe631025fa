#include "utility/values/math_utils.h"

#include <bit>
#include <cmath>
#include <limits>

namespace Corvel::Utils {

int32_t MathUtils::Truncate(float v) {
    if (std::isnan(v)) return 0;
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

float MathUtils::Wrap(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

int32_t MathUtils::Repeat(int32_t value, int32_t from, int32_t to) {
    const auto length = static_cast<float>(static_cast<int64_t>(to) - from);
    if (length == 0.0f) return from;
    const float wrapped = Wrap(static_cast<float>(static_cast<int64_t>(value) - from), length);
    // Halves go to the even neighbour (the default rounding mode, which we never change).
    const int64_t offset = Truncate(std::nearbyint(wrapped));
    const int64_t result = from + offset;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(result)));
}

float MathUtils::NormalizeAngle(float angle) {
    float wrapped = Wrap(angle, 360.0f);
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
    if (from < to) return Clamp((to - from * smooth) * length + from, from, to);
    if (from > to) return Clamp((to * smooth - from) * length + from, to, from);
    return to;
}

}  // namespace Corvel::Utils
