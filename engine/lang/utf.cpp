/*
 * Converts between UTF-8 and UTF-16, with malformed input turned into U+FFFD instead of an error.
 * DecodeNext reads one code point at a caller-held position and moves that position on;
 * AppendCodePoint writes one back out as bytes. ToUtf16 collects the units that ForEachUtf16Unit
 * produces through DecodeNext, and FromUtf16 joins surrogate pairs before it hands each code point
 * to AppendCodePoint.
 */
#include "engine/lang/utf.h"

namespace Engine::Utf {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

char32_t DecodeNext(std::string_view text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length;
    char32_t cp;
    char32_t min;
    // C0 and C1 could only begin overlong two-byte forms, so they fall through to the replacement
    // branch, as do stray continuation bytes and F5 and above.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    size_t i = 1;
    for (; i < static_cast<size_t>(length); ++i) {
        if (pos + i >= text.size()) break;
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(c)) break;
        const char32_t next = (cp << 6) | (c & 0x3F);
        // Reject overlong and out-of-range forms as soon as the second byte shows them,
        // so the invalid subpart is as short as possible.
        if (i == 1) {
            if (length == 3 && lead == 0xE0 && c < 0xA0) break;
            if (length == 4 && lead == 0xF0 && c < 0x90) break;
            if (length == 4 && lead == 0xF4 && c > 0x8F) break;
        }
        cp = next;
    }
    if (i < static_cast<size_t>(length) || cp < min) {
        // i counts the lead plus the accepted continuation bytes, so the byte that stopped the
        // loop is decoded afresh: E2 82 41 gives one U+FFFD, then 'A'.
        pos += i;
        return kReplacement;
    }
    pos += static_cast<size_t>(length);
    return cp;  // surrogates (ED A0..BF xx) are let through: that is the WTF-8 form
}

void AppendCodePoint(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // No sequence yields more units than it has bytes (four bytes give two units), so this
    // capacity is enough.
    out.reserve(text.size());
    ForEachUtf16Unit(text, [&](char16_t unit) {
        out.push_back(unit);
        return true;
    });
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendCodePoint(out, cp);
    }
    return out;
}

}  // namespace Engine::Utf
