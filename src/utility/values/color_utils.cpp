/*
 * Converts colours to and from hexadecimal text and a packed integer. Both outputs get their bytes
 * from ChannelByte, so text and integer agree on clamping and rounding. TryParse is the strict
 * reader: it checks the text and then leaves the reading to the lenient StringToColor.
 */
#include "utility/values/color_utils.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/lang/utf.h"

namespace Corvel::Utils {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

uint32_t ChannelByte(float channel) {
    // Clamped first: a channel outside [0, 1] would otherwise wrap through the low byte
    // (1.2 written as 32) and a NaN has no integer at all.
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    // The cast drops the fraction: 0.5 gives 127.5 and is stored as 127.
    return static_cast<uint32_t>(channel * 255.0f);
}

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

}  // namespace

int32_t ColorUtils::HexToDecimal(char16_t ch) {
    if (ch >= u'0' && ch <= u'9') return ch - u'0';
    if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
    return 15;
}

std::string ColorUtils::ColorToString(const Engine::Color& c, bool alpha) {
    std::string text;
    text.reserve(8);
    const float channels[] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < (alpha ? 4 : 3); ++i) {
        const uint32_t byte = ChannelByte(channels[i]);
        // High digit first: byte 200 is 12 * 16 + 8 and is written "C8".
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xF]);
    }
    return text;
}

bool ColorUtils::TryParse(std::optional<std::string_view> s, Engine::Color& color) {
    // Set before the checks, so a failing return leaves opaque white and not the caller's old
    // value.
    color = Engine::Color::white;
    if (!s.has_value() || s->empty()) return false;
    // Only digits count; anything else (a multi-byte character included) fails here.
    if (s->size() != 6 && s->size() != 8) return false;
    for (char c : *s) {
        if (!IsHexDigit(static_cast<unsigned char>(c))) return false;
    }
    color = StringToColor(s);
    return true;
}

Engine::Color ColorUtils::StringToColor(std::optional<std::string_view> s) {
    Engine::Color color = Engine::Color::white;
    // Positions are counted in UTF-16 units, not bytes, so a two-byte letter such as é takes one
    // digit's place.
    const std::u16string text = s.has_value() ? Engine::Utf::ToUtf16(*s) : std::u16string();
    float* channels[] = {&color.r, &color.g, &color.b, &color.a};
    // Alpha is read only from eight units up; with seven, the last is ignored and alpha stays 1.
    const size_t wanted = text.size() >= 8 ? 4 : 3;
    for (size_t i = 0; i < wanted; ++i) {
        // Checked pair by pair: "FF8" sets r to 1, then stops at the second pair with g, b and
        // alpha still 1.
        if (text.size() < 2 * i + 2) {
            Engine::Log::Warning(s.has_value() ? "Index was outside the bounds of the array."
                                               : "Object reference not set to an instance of an object.");
            return color;
        }
        const int32_t value = HexToDecimal(text[2 * i]) * 16 + HexToDecimal(text[2 * i + 1]);
        *channels[i] = static_cast<float>(value) / 255.0f;
    }
    return color;
}

int32_t ColorUtils::ColorToInt32(const Engine::Color& c) {
    // Packed unsigned because alpha reaches the sign bit: opaque red is 0xFF0000FF, which is
    // returned as -16776961.
    const uint32_t packed =
        ChannelByte(c.r) | (ChannelByte(c.g) << 8) | (ChannelByte(c.b) << 16) | (ChannelByte(c.a) << 24);
    return static_cast<int32_t>(packed);
}

Engine::Color ColorUtils::Int32ToColor(int32_t i) {
    const auto bits = static_cast<uint32_t>(i);
    const auto channel = [&](int shift) { return static_cast<float>((bits >> shift) & 0xFFu) / 255.0f; };
    return {channel(0), channel(8), channel(16), channel(24)};
}

Engine::Color ColorUtils::RandomColor() {
    // The order of the draws is part of the result: swapping them gives other colours from the
    // same random state.
    const float r = Engine::Random::value();
    const float g = Engine::Random::value();
    const float b = Engine::Random::value();
    return {r, g, b, 1.0f};
}

}  // namespace Corvel::Utils
