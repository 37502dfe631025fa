#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/color.h"

namespace Corvel::Utils {

// Colours to and from the colour text and a packed 32-bit integer.
//
// The colour text is 6 or 8 hexadecimal digits, two per channel in the order r, g, b
// (and a in the 8-digit form), without a prefix; it is written upper-case and read in
// either case. A channel byte is the channel clamped to [0, 1] (NaN as 0), times 255 in
// single precision, truncated toward zero. The packed colour holds the bytes r, g, b, a
// from the least significant up.
class ColorUtils {
public:
    ColorUtils() = delete;

    static std::string ColorToString(const Engine::Color& c, bool alpha = false);
    // True and the colour for a text of exactly 6 or 8 hexadecimal digits; otherwise
    // false and opaque white.
    static bool TryParse(std::optional<std::string_view> s, Engine::Color& color);
    // Reads any text without validation: every character that is not a hexadecimal digit
    // counts as 15, and characters past the eighth are ignored. A missing or short text
    // gives the channels read so far, the others (and alpha) 1, and a warning in the log.
    static Engine::Color StringToColor(std::optional<std::string_view> s);
    // 0-9 and A-F / a-f give their values; every other character 15.
    static int32_t HexToDecimal(char16_t ch);
    static int32_t ColorToInt32(const Engine::Color& c);
    static Engine::Color Int32ToColor(int32_t i);
    // r, g and b drawn in that order from the engine's shared random source; opaque.
    static Engine::Color RandomColor();
    static Engine::Color SetAlpha(const Engine::Color& color, float a) { return {color.r, color.g, color.b, a}; }
};

}  // namespace Corvel::Utils
