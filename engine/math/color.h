#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/vector4.h"

namespace Engine {

// An RGBA colour in single precision, each channel normally 0..1 (alpha 1 is opaque);
// values outside that range are kept (high dynamic range). == is approximate (squared
// distance below 1e-10, as for Vector4); Equals is exact. Converts implicitly to and from
// Vector4 (r, g, b, a as x, y, z, w). A default-constructed colour is (0, 0, 0, 0).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color white;
    static const Color black;
    static const Color yellow;  // slightly orange: (1, 0.92156863, 0.015686275, 1)
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}  // NOLINT: implicit on purpose
    constexpr operator Vector4() const { return {r, g, b, a}; }            // NOLINT: implicit on purpose

    // 0 to 3 are r, g, b, a; ArgumentOutOfRangeException otherwise.
    float operator[](int32_t index) const;
    float& operator[](int32_t index);

    // Perceived brightness: 0.299 r + 0.587 g + 0.114 b.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // The largest of r, g and b (alpha not included).
    constexpr float maxColorComponent() const {
        const float rg = r > g ? r : g;
        return rg > b ? rg : b;
    }

    bool Equals(const Color& other) const;
    int32_t GetHashCode() const;
    // Debug text, each component in `format` (empty: the type's usual precision).
    std::string ToString(std::string_view format = {}) const;

    static Color Lerp(const Color& a, const Color& b, float t);
    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Hue in [0, 1) (0 red, 1/3 green, 2/3 blue), saturation and value; alpha is ignored.
    // Ties between equal channels resolve towards red, then green.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
    // Opaque colour of a hue (taken round the circle, so 1.25 is 0.25), saturation and
    // value. Without hdr the channels are clamped to 0..1.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);

    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
    friend constexpr Color operator*(float d, const Color& x) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
    friend constexpr Color operator/(const Color& x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
    friend constexpr Color& operator+=(Color& x, const Color& y) { return x = x + y; }
    friend constexpr Color& operator-=(Color& x, const Color& y) { return x = x - y; }
    friend constexpr Color& operator*=(Color& x, const Color& y) { return x = x * y; }
    friend constexpr Color& operator*=(Color& x, float d) { return x = x * d; }
    friend constexpr Color& operator/=(Color& x, float d) { return x = x / d; }
    friend constexpr bool operator==(const Color& x, const Color& y) { return Vector4(x) == Vector4(y); }
};

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace Engine
