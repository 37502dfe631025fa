#include "engine/math/color32.h"

#include <cmath>
#include <string>

#include "engine/lang/errors.h"
#include "engine/math/math_detail.h"
#include "engine/math/mathf.h"

namespace Engine {

namespace {

uint8_t ChannelToByte(float channel) {
    const float scaled = Mathf::Clamp01(channel) * 255.0f;
    if (!(scaled >= 0.0f)) return 0;  // NaN
    // Half to even as Mathf::Round, spelled out for [0, 255], where the truncation is the
    // floor and the fraction exact (the same byte for every float: checked over all of them).
    // Colours are converted per vertex, so this stays inline.
    const int32_t whole = static_cast<int32_t>(scaled);
    const float fraction = scaled - static_cast<float>(whole);
    const int32_t rounded = fraction < 0.5f ? whole : fraction > 0.5f ? whole + 1 : whole + (whole & 1);
    return static_cast<uint8_t>(rounded);
}

uint8_t LerpByte(uint8_t a, uint8_t b, float t) {
    const float value = static_cast<float>(a) + static_cast<float>(b - a) * t;
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<uint8_t>(value);
}

}  // namespace

Color32::Color32(const Color& c)
    : r(ChannelToByte(c.r)), g(ChannelToByte(c.g)), b(ChannelToByte(c.b)), a(ChannelToByte(c.a)) {}

namespace {
constexpr uint8_t Color32::*const kColor32Components[] = {&Color32::r, &Color32::g, &Color32::b, &Color32::a};
}  // namespace

uint8_t Color32::operator[](int32_t index) const {
    return MathDetail::ComponentShowingIndex(*this, kColor32Components, index, "Color32");
}

uint8_t& Color32::operator[](int32_t index) {
    return MathDetail::ComponentShowingIndex(*this, kColor32Components, index, "Color32");
}

int32_t Color32::GetHashCode() const {
    return static_cast<int32_t>(static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
                                static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(a) << 24);
}

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

Color32 Color32::LerpUnclamped(const Color32& x, const Color32& y, float t) {
    return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
}

}  // namespace Engine
