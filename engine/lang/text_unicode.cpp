#include <unicode/uchar.h>

#include <algorithm>

#include "engine/lang/text.h"
#include "engine/lang/text_detail.h"
#include "engine/lang/utf.h"

// Character classes, case mapping and comparisons, from ICU's character data.

namespace Engine::Text {

namespace {

uint32_t CategoryMask(char32_t cp) { return U_GET_GC_MASK(static_cast<UChar32>(cp)); }
int8_t Category(char32_t cp) { return u_charType(static_cast<UChar32>(cp)); }

constexpr bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Walks the code points of a UTF-16 text (a lone surrogate is its own code point) and
// replaces each with map(cp). Every simple mapping keeps the code point's UTF-16 length.
template <typename Map>
void MapInPlace(std::u16string& units, Map map) {
    for (size_t i = 0; i < units.size();) {
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            const char32_t cp = 0x10000 + ((char32_t{units[i]} - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            const char32_t mapped = map(cp) - 0x10000;
            units[i] = static_cast<char16_t>(0xD800 + (mapped >> 10));
            units[i + 1] = static_cast<char16_t>(0xDC00 + (mapped & 0x3FF));
            i += 2;
        } else {
            units[i] = static_cast<char16_t>(map(units[i]));
            ++i;
        }
    }
}

char32_t FoldCase(char32_t cp) {
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(cp), U_FOLD_CASE_DEFAULT));
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Case mapping of a text as the runtime the game was written for does it: each
// character by its simple mapping, so the length in UTF-16 units is kept ("straße" upper
// is "STRAßE", a final sigma lowers to σ). A lone surrogate stays as it is.
template <typename Map>
std::string MapSimple(std::string_view text, Map map) {
    std::u16string units = Utf::ToUtf16(text);
    MapInPlace(units, map);
    return Utf::FromUtf16(units);
}

// The first differing units of two UTF-16 texts, else their lengths.
int32_t CompareUnits(std::u16string_view a, std::u16string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) return int32_t{a[i]} - int32_t{b[i]};
    }
    return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

char16_t FirstUnit(char32_t cp) {
    return cp >= 0x10000 ? static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)) : static_cast<char16_t>(cp);
}
char16_t SecondUnit(char32_t cp) { return static_cast<char16_t>(0xDC00 + (cp & 0x3FF)); }

}  // namespace

namespace Detail {

std::u16string Fold16(std::string_view text) {
    if (IsAscii(text)) {
        std::u16string out(text.size(), u'\0');
        std::transform(text.begin(), text.end(), out.begin(),
                       [](char c) { return static_cast<char16_t>(AsciiLower(c)); });
        return out;
    }
    std::u16string units = Utf::ToUtf16(text);
    MapInPlace(units, FoldCase);
    return units;
}

}  // namespace Detail

// The runtime's classes: general categories, and for white space the separators plus the
// C0 layout controls and NEL.
bool IsLetter(char32_t cp) { return (CategoryMask(cp) & U_GC_L_MASK) != 0; }
bool IsDigit(char32_t cp) { return Category(cp) == U_DECIMAL_DIGIT_NUMBER; }
bool IsLetterOrDigit(char32_t cp) { return (CategoryMask(cp) & (U_GC_L_MASK | U_GC_ND_MASK)) != 0; }
bool IsNumber(char32_t cp) { return (CategoryMask(cp) & U_GC_N_MASK) != 0; }
bool IsWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 ||
           (cp > 0x7F && (CategoryMask(cp) & U_GC_Z_MASK) != 0);
}
bool IsUpper(char32_t cp) { return Category(cp) == U_UPPERCASE_LETTER; }
bool IsLower(char32_t cp) { return Category(cp) == U_LOWERCASE_LETTER; }
bool IsPunctuation(char32_t cp) { return (CategoryMask(cp) & U_GC_P_MASK) != 0; }
bool IsSymbol(char32_t cp) { return (CategoryMask(cp) & U_GC_S_MASK) != 0; }
bool IsSeparator(char32_t cp) { return (CategoryMask(cp) & U_GC_Z_MASK) != 0; }
bool IsControl(char32_t cp) { return Category(cp) == U_CONTROL_CHAR; }

bool IsLetter(char16_t c) { return IsLetter(char32_t{c}); }
bool IsDigit(char16_t c) { return IsDigit(char32_t{c}); }
bool IsLetterOrDigit(char16_t c) { return IsLetterOrDigit(char32_t{c}); }
bool IsNumber(char16_t c) { return IsNumber(char32_t{c}); }
bool IsWhiteSpace(char16_t c) { return IsWhiteSpace(char32_t{c}); }
bool IsUpper(char16_t c) { return IsUpper(char32_t{c}); }
bool IsLower(char16_t c) { return IsLower(char32_t{c}); }
bool IsPunctuation(char16_t c) { return IsPunctuation(char32_t{c}); }
bool IsSymbol(char16_t c) { return IsSymbol(char32_t{c}); }
bool IsSeparator(char16_t c) { return IsSeparator(char32_t{c}); }
bool IsControl(char16_t c) { return IsControl(char32_t{c}); }

char32_t ToUpperInvariant(char32_t cp) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp))); }
char32_t ToLowerInvariant(char32_t cp) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp))); }
char16_t ToUpperInvariant(char16_t c) { return static_cast<char16_t>(ToUpperInvariant(char32_t{c})); }
char16_t ToLowerInvariant(char16_t c) { return static_cast<char16_t>(ToLowerInvariant(char32_t{c})); }

std::string ToUpperInvariant(std::string_view text) {
    if (Detail::IsAscii(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
        return out;
    }
    return MapSimple(text, [](char32_t cp) { return ToUpperInvariant(cp); });
}

std::string ToLowerInvariant(std::string_view text) {
    if (Detail::IsAscii(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
        return out;
    }
    return MapSimple(text, [](char32_t cp) { return ToLowerInvariant(cp); });
}

int32_t CompareOrdinal(std::string_view a, std::string_view b) {
    if (!IsWellFormed(a) || !IsWellFormed(b)) return CompareUnits(Utf::ToUtf16(a), Utf::ToUtf16(b));
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    size_t at = static_cast<size_t>(inA - a.begin());
    if (at == a.size() || at == b.size()) return Length16(a.substr(at)) - Length16(b.substr(at));
    // Equal bytes so far and both strict UTF-8, so both differing code points start at the
    // same offset. Their UTF-16 units decide: U+10000 and up sorts below U+E000..U+FFFF.
    while (at > 0 && IsContinuation(a[at])) --at;
    size_t pa = at, pb = at;
    const char32_t ca = Utf::DecodeNext(a, pa), cb = Utf::DecodeNext(b, pb);
    if (FirstUnit(ca) != FirstUnit(cb)) return int32_t{FirstUnit(ca)} - int32_t{FirstUnit(cb)};
    return int32_t{SecondUnit(ca)} - int32_t{SecondUnit(cb)};
}

int32_t CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) {
    if (Detail::IsAscii(a) && Detail::IsAscii(b)) {
        const size_t common = std::min(a.size(), b.size());
        for (size_t i = 0; i < common; ++i) {
            const char ua = AsciiUpper(a[i]), ub = AsciiUpper(b[i]);
            if (ua != ub) return int32_t{ua} - int32_t{ub};
        }
        return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
    }
    // Upper-casing the folded form orders as the runtime's upper-casing comparison does,
    // and the folded form itself breaks the few ties where folding tells texts apart
    // (dotless i against i), so that 0 means exactly EqualsIgnoreCase.
    const std::u16string foldedA = Detail::Fold16(a), foldedB = Detail::Fold16(b);
    std::u16string upperA = foldedA, upperB = foldedB;
    auto upper = [](char32_t cp) { return ToUpperInvariant(cp); };
    MapInPlace(upperA, upper);
    MapInPlace(upperB, upper);
    if (const int32_t order = CompareUnits(upperA, upperB); order != 0) return order;
    return CompareUnits(foldedA, foldedB);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (Detail::IsAscii(a) && Detail::IsAscii(b)) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
    }
    return Detail::Fold16(a) == Detail::Fold16(b);
}

}  // namespace Engine::Text
