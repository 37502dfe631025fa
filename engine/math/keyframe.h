#pragma once

#include <cstdint>

namespace Engine {

// How a key's tangent on one side is derived when the curve updates tangents from modes
// (AnimationCurve::UpdateTangentsFromMode). Free keeps the stored tangent. Linear points
// at the neighbouring key. Constant is an infinite tangent: the value holds until the
// next key. Auto is the smooth tangent through both neighbours (flat at the curve's
// ends). ClampedAuto is Auto made flat at local extremes and limited so that the curve
// never overshoots its keys.
enum class TangentMode : int32_t {
    Free = 0,
    Auto = 1,
    Linear = 2,
    Constant = 3,
    ClampedAuto = 4,
};

// One key of an AnimationCurve: a value at a time, with the slopes (value per second) of
// the curve arriving at and leaving it. tangentMode packs the two sides' TangentMode the
// way curve data stores them: bit 0 is the "broken" flag (sides edited independently),
// bits 1-4 the left (incoming) mode, bits 5-8 the right (outgoing) mode.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    int32_t tangentMode = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time, float value) : time(time), value(value) {}
    constexpr Keyframe(float time, float value, float inTangent, float outTangent)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}

    constexpr TangentMode leftTangentMode() const { return static_cast<TangentMode>((tangentMode >> 1) & 0xF); }
    constexpr TangentMode rightTangentMode() const { return static_cast<TangentMode>((tangentMode >> 5) & 0xF); }
    constexpr bool broken() const { return (tangentMode & 1) != 0; }
    constexpr void set_leftTangentMode(TangentMode mode) {
        tangentMode = (tangentMode & ~(0xF << 1)) | ((static_cast<int32_t>(mode) & 0xF) << 1);
    }
    constexpr void set_rightTangentMode(TangentMode mode) {
        tangentMode = (tangentMode & ~(0xF << 5)) | ((static_cast<int32_t>(mode) & 0xF) << 5);
    }
    constexpr void set_broken(bool value) { tangentMode = value ? (tangentMode | 1) : (tangentMode & ~1); }

    // Exact field equality (NaN equal to NaN, as everywhere in the engine).
    bool Equals(const Keyframe& other) const;
};

}  // namespace Engine
