/*
 * Implements indexing, exact comparison, hashing, clamped blending and HSV conversion for colours.
 * The two conversions share one hue scale, six sextants around the circle starting at red, so a
 * change to the sextant order in one must be matched in the other.
 */
#include "engine/math/color.h"

#include <cmath>
#include <string>

#include "engine/lang/errors.h"
#include "engine/math/math_detail.h"
#include "engine/math/mathf.h"

namespace Engine {

namespace {
// The order of this table defines what indices 0 to 3 mean for both operators below.
constexpr float Color::*const kColorComponents[] = {&Color::r, &Color::g, &Color::b, &Color::a};
}  // namespace

float Color::operator[](int32_t index) const {
    return MathDetail::ComponentShowingIndex(*this, kColorComponents, index, "Color");
}

float& Color::operator[](int32_t index) {
    return MathDetail::ComponentShowingIndex(*this, kColorComponents, index, "Color");
}

bool Color::Equals(const Color& other) const {
    return MathDetail::SameFloat(r, other.r) && MathDetail::SameFloat(g, other.g) &&
           MathDetail::SameFloat(b, other.b) && MathDetail::SameFloat(a, other.a);
}

int32_t Color::GetHashCode() const { return MathDetail::Hash4(r, g, b, a); }

Color Color::Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    // The dominant channel sets the sextant (red 0, green 2, blue 4); the other two, in
    // cyclic order, say how far round from it the hue lies.
    float offset = 0.0f;
    float dominant = rgb.r;
    float next = rgb.g;
    float previous = rgb.b;
    if (rgb.b > rgb.g && rgb.b > rgb.r) {
        offset = 4.0f;
        dominant = rgb.b;
        next = rgb.r;
        previous = rgb.g;
    } else if (rgb.g > rgb.r) {
        offset = 2.0f;
        dominant = rgb.g;
        next = rgb.b;
        previous = rgb.r;
    }
    v = dominant;
    // Returning here avoids dividing by zero when the saturation is computed.
    if (v == 0.0f) {
        s = 0.0f;
        h = 0.0f;
        return;
    }
    const float smallest = next > previous ? previous : next;
    const float spread = v - smallest;
    if (spread != 0.0f) {
        s = spread / v;
        h = offset + (next - previous) / spread;
    } else {
        s = 0.0f;
        // All three channels are equal here, so the difference is zero and grey gets hue 0.
        h = offset + (next - previous);
    }
    h /= 6.0f;
    // Hues between magenta and red come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083,
    // which becomes 0.917.
    if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color out{v, v, v, 1.0f};
    if (s != 0.0f) {
        // Infinity minus its floor is NaN, and converting NaN to int is undefined.
        if (!std::isfinite(h)) h = 0.0f;
        // Subtracting the floor also brings negative hues round: -0.25 becomes 0.75.
        const float scaled = (h - std::floor(h)) * 6.0f;
        const float sextantFloor = std::floor(scaled);
        const float f = scaled - sextantFloor;
        // A hue just below 1 can round up to the full circle: that is red again.
        const int sextant = sextantFloor >= 6.0f ? 0 : static_cast<int>(sextantFloor);
        // p is the lowest channel, q falls across the sextant and t rises. Hue 0.25 at full
        // saturation and value scales to 1.5: sextant 1, f 0.5, q 0.5, giving (0.5, 1, 0).
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - s * f);
        const float t = v * (1.0f - s * (1.0f - f));
        switch (sextant) {
            case 0:
                out = {v, t, p, 1.0f};
                break;
            case 1:
                out = {q, v, p, 1.0f};
                break;
            case 2:
                out = {p, v, t, 1.0f};
                break;
            case 3:
                out = {p, q, v, 1.0f};
                break;
            case 4:
                out = {t, p, v, 1.0f};
                break;
            default:
                out = {v, p, q, 1.0f};
                break;
        }
    }
    if (!hdr) {
        out.r = Mathf::Clamp01(out.r);
        out.g = Mathf::Clamp01(out.g);
        out.b = Mathf::Clamp01(out.b);
    }
    return out;
}

}  // namespace Engine
