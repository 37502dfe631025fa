#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Shared by the engine/lang/text*.cpp files only; not part of the text API.
namespace Engine::Text::Detail {

// Index of the first byte at or after `pos` that is not ASCII (text.size() if none),
// eight bytes at a time.
inline size_t SkipAscii(std::string_view text, size_t pos) {
    const size_t n = text.size();
    while (pos + 8 <= n) {
        uint64_t word;
        std::memcpy(&word, text.data() + pos, 8);
        if (word & 0x8080808080808080ULL) break;
        pos += 8;
    }
    while (pos < n && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
    return pos;
}

inline bool IsAscii(std::string_view text) { return SkipAscii(text, 0) == text.size(); }

// The canonical form every text result takes: a copy when already well formed, else the
// round trip through UTF-16 (invalid bytes to U+FFFD, halves of a pair joined).
std::string Normalize(std::string_view text);

// Simple case folding, code point by code point, as UTF-16 (folding never changes a code
// point's UTF-16 length, so positions in the result are positions in the text).
std::u16string Fold16(std::string_view text);

}  // namespace Engine::Text::Detail
