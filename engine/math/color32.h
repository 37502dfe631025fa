#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/color.h"

namespace Engine {

// An RGBA colour of four bytes. Converts implicitly to Color (each byte / 255) and from
// it (each channel clamped to 0..1, times 255, rounded half to even). == is exact.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}
    Color32(const Color& c);            // NOLINT: implicit on purpose
    constexpr operator Color() const {  // NOLINT: implicit on purpose
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    // 0 to 3 are r, g, b, a; ArgumentOutOfRangeException otherwise.
    uint8_t operator[](int32_t index) const;
    uint8_t& operator[](int32_t index);

    bool Equals(const Color32& other) const { return *this == other; }
    // The four bytes packed r first, lowest byte first (r | g << 8 | b << 16 | a << 24).
    int32_t GetHashCode() const;
    // Debug text, each component in `format` (empty: the type's usual precision).
    std::string ToString(std::string_view format = {}) const;

    // Each channel a + (b - a) * t truncated towards zero; t clamped.
    static Color32 Lerp(const Color32& a, const Color32& b, float t);
    // As Lerp with t unclamped; channels past 0..255 saturate.
    static Color32 LerpUnclamped(const Color32& a, const Color32& b, float t);

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace Engine
