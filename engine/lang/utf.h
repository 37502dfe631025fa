#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::Utf {

// Strings are UTF-8 std::string. A lone UTF-16 surrogate (from a JSON \u escape or a
// cut UTF-16 text) is kept as its three-byte WTF-8 form so it survives a round trip.
// Invalid bytes decode to U+FFFD, one replacement per maximal invalid subpart.

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it (at least one byte).
char32_t DecodeNext(std::string_view text, size_t& pos);

// Appends the UTF-8 (WTF-8 for a lone surrogate) bytes of one code point.
void AppendCodePoint(std::string& out, char32_t cp);

// Number of UTF-16 code units the code point takes (1 or 2).
constexpr int Utf16Length(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

std::u16string ToUtf16(std::string_view text);
// Surrogate pairs join into one code point; a lone surrogate stays as WTF-8.
std::string FromUtf16(std::u16string_view text);

// Calls f(char16_t unit) for each UTF-16 code unit of the text, in order, without
// building the UTF-16 string. Stops early when f returns false.
template <typename F>
void ForEachUtf16Unit(std::string_view text, F&& f) {
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = DecodeNext(text, pos);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            if (!f(static_cast<char16_t>(0xD800 + (cp >> 10)))) return;
            if (!f(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)))) return;
        } else if (!f(static_cast<char16_t>(cp))) {
            return;
        }
    }
}

}  // namespace Engine::Utf
