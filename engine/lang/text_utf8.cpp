#include "engine/lang/text.h"
#include "engine/lang/text_detail.h"
#include "engine/lang/utf.h"

namespace Engine::Text {

namespace {

constexpr bool IsSurrogateCodePoint(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// DecodeNext returns U+FFFD both for an invalid subpart and for a real U+FFFD; only the
// latter is three bytes long with lead EF (no invalid subpart of that shape exists).
bool IsInvalidSubpart(std::string_view text, size_t start, size_t end, char32_t cp) {
    return cp == Utf::kReplacement && !(end - start == 3 && static_cast<unsigned char>(text[start]) == 0xEF);
}

}  // namespace

bool IsWellFormed(std::string_view text) {
    size_t pos = 0;
    while ((pos = Detail::SkipAscii(text, pos)) < text.size()) {
        const size_t start = pos;
        const char32_t cp = Utf::DecodeNext(text, pos);
        if (IsSurrogateCodePoint(cp) || IsInvalidSubpart(text, start, pos, cp)) return false;
    }
    return true;
}

std::string EncodeUtf8(std::string_view text) {
    if (IsWellFormed(text)) return std::string(text);
    const std::u16string units = Utf::ToUtf16(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (IsSurrogateCodePoint(cp)) {
            cp = Utf::kReplacement;
        }
        Utf::AppendCodePoint(out, cp);
    }
    return out;
}

std::string DecodeUtf8(std::string_view bytes) {
    if (IsWellFormed(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t start = pos;
        const char32_t cp = Utf::DecodeNext(bytes, pos);
        if (IsSurrogateCodePoint(cp)) {
            // Strict UTF-8 has no ED A0..BF: the lead and both trail bytes are each invalid.
            for (size_t i = start; i < pos; ++i) Utf::AppendCodePoint(out, Utf::kReplacement);
        } else {
            Utf::AppendCodePoint(out, cp);
        }
    }
    return out;
}

namespace Detail {

std::string Normalize(std::string_view text) {
    if (IsWellFormed(text)) return std::string(text);
    return Utf::FromUtf16(Utf::ToUtf16(text));
}

}  // namespace Detail

}  // namespace Engine::Text
