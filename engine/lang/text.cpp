/*
 * Measures, cuts and searches UTF-8 text by UTF-16 unit index, so the int32_t positions taken and
 * returned count units, not bytes. Length16 supplies the total for most bounds checks, Locate
 * turns a unit index into a byte offset, and UnitsBefore turns a byte match back into a unit
 * index. No position is remembered between calls: an indexed call walks the text from its start
 * again, so a loop over CharAt16 takes quadratic time.
 */
#include "engine/lang/text.h"

#include <algorithm>

#include "engine/lang/errors.h"
#include "engine/lang/text_detail.h"
#include "engine/lang/utf.h"

// The UTF-16 view and searches. Well-formed texts are searched as bytes, which for strict
// UTF-8 gives the same matches as searching the UTF-16 units (a match of a well-formed needle
// always starts and ends on code point boundaries); any other text goes through UTF-16.

namespace Engine::Text {

namespace {

constexpr std::string_view kIndexRange =
    "Index was out of range. Must be non-negative and less than the size of the collection.";

[[noreturn]] void OutOfRange(std::string_view parameter, std::string_view message) {
    throw ArgumentOutOfRangeException(std::string(message) + "\nParameter name: " + std::string(parameter));
}

constexpr bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// U+1F600 less 0x10000 is 0xF600, whose bits above the low ten are 0x3D, giving D83D. The low half
// needs no subtraction, as 0x10000 has no bits in the low ten: 0x200 gives DE00.
char16_t HighHalf(char32_t cp) { return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)); }
char16_t LowHalf(char32_t cp) { return static_cast<char16_t>(0xDC00 + (cp & 0x3FF)); }

// Where UTF-16 unit `unit` sits in a well-formed text: the byte offset of the code point
// holding it, and whether it is the low half of that code point's surrogate pair. Units
// past the end give the end.
struct Spot {
    size_t offset;
    bool second;
};

// For "a", U+1F600, "b" (bytes 1 + 4 + 1, units 1 + 2 + 1), unit 2 gives {1, true} and unit 3
// gives {5, false}. Lengths are read from lead bytes alone, so the text must be well-formed.
Spot Locate(std::string_view text, int64_t unit) {
    size_t pos = 0;
    int64_t at = 0;
    while (at < unit && pos < text.size()) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        if (lead < 0x80) {
            // In ASCII a byte is a unit, so the run is capped at the units still wanted and cannot
            // overshoot the target.
            const size_t limit = pos + static_cast<size_t>(std::min<int64_t>(unit - at, text.size() - pos));
            const size_t next = Detail::SkipAscii(text.substr(0, limit), pos);
            at += static_cast<int64_t>(next - pos);
            pos = next;
            continue;
        }
        const size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const int width = length == 4 ? 2 : 1;
        // Only a pair can straddle the target, when the target is its second unit; the offset then
        // stays at the start of the code point.
        if (at + width > unit) return {pos, true};
        pos += length;
        at += width;
    }
    return {pos, false};
}

char32_t CodePointAt(std::string_view text, size_t offset) { return Utf::DecodeNext(text, offset); }

// A one-unit text: WTF-8 for a surrogate half.
std::string UnitText(char16_t c) {
    std::string out;
    Utf::AppendCodePoint(out, c);
    return out;
}

int32_t FoundAt(size_t pos) { return pos == std::u16string_view::npos ? -1 : static_cast<int32_t>(pos); }

// The units in the bytes before a match are its unit index: a match at byte 2, after a two-byte
// character, is at unit 1.
int32_t UnitsBefore(std::string_view text, size_t bytePos) {
    return bytePos == std::string_view::npos ? -1 : Length16(text.substr(0, bytePos));
}

char16_t AsciiLower(char c) { return static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }

// Called only once both texts are known to be ASCII, so byte counts equal unit counts and folding
// byte by byte is enough.
bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace

// ASCII runs are counted in bulk and the code point that stops a run is decoded singly, which also
// moves pos past it. "a" followed by U+1F600 and U+00E9 counts 1 + 2 + 1 = 4.
int32_t Length16(std::string_view text) {
    size_t pos = 0;
    int64_t units = 0;
    while (true) {
        const size_t next = Detail::SkipAscii(text, pos);
        units += static_cast<int64_t>(next - pos);
        pos = next;
        if (pos >= text.size()) break;
        units += Utf::Utf16Length(Utf::DecodeNext(text, pos));
    }
    return static_cast<int32_t>(units);
}

char16_t CharAt16(std::string_view text, int32_t index) {
    if (index < 0) OutOfRange("index", kIndexRange);
    // The index is widened before 1 is added, so the largest int32_t does not overflow. An index
    // inside the leading ASCII run names its byte directly; one beyond the run or the text falls
    // through to the walk.
    const size_t ascii = Detail::SkipAscii(text.substr(0, static_cast<size_t>(index) + 1), 0);
    if (static_cast<size_t>(index) < ascii) return static_cast<char16_t>(text[static_cast<size_t>(index)]);
    int32_t at = 0;
    char16_t found = 0;
    // A separate flag is needed because U+0000 is a valid unit and found could not tell it from a
    // miss.
    bool ok = false;
    Utf::ForEachUtf16Unit(text, [&](char16_t unit) {
        if (at++ != index) return true;
        found = unit;
        ok = true;
        return false;
    });
    if (!ok) OutOfRange("index", kIndexRange);
    return found;
}

std::string Substring16(std::string_view text, int32_t startIndex) {
    if (startIndex < 0) OutOfRange("startIndex", "StartIndex cannot be less than zero.");
    const int32_t length = Length16(text);
    if (startIndex > length) OutOfRange("startIndex", "startIndex cannot be larger than length of string.");
    return Substring16(text, startIndex, length - startIndex);
}

std::string Substring16(std::string_view text, int32_t startIndex, int32_t length) {
    if (startIndex < 0) OutOfRange("startIndex", "StartIndex cannot be less than zero.");
    const int32_t total = Length16(text);
    if (startIndex > total) OutOfRange("startIndex", "startIndex cannot be larger than length of string.");
    if (length < 0) OutOfRange("length", "Length cannot be less than zero.");
    // Both values are non-negative here, so the subtraction cannot overflow, as startIndex +
    // length could.
    if (startIndex > total - length)
        OutOfRange("length", "Index and length must refer to a location within the string.");
    if (!IsWellFormed(text)) {
        const std::u16string units = Utf::ToUtf16(text);
        return Utf::FromUtf16(std::u16string_view(units).substr(startIndex, length));
    }
    // This return is needed for more than speed: an empty range starting on a low half would
    // otherwise come out below as that low half followed by its high half.
    if (length == 0) return {};
    const Spot begin = Locate(text, startIndex);
    // The end is found from the start's code point, which begins one unit early when the
    // start is a low half.
    Spot end = Locate(text.substr(begin.offset), int64_t{length} + (begin.second ? 1 : 0));
    end.offset += begin.offset;

    // The result is built from up to three parts: a lone low half, whole code points copied as
    // bytes, and a lone high half. For "a", U+1F600, "b" with start 2 and length 2, begin is {1,
    // true} and end is byte 6, so the low half DE00 is written, from moves to 5 and "b" is copied.
    std::string out;
    size_t from = begin.offset;
    if (begin.second) {
        Utf::AppendCodePoint(out, LowHalf(CodePointAt(text, begin.offset)));
        from += 4;
    }
    if (end.offset > from) out.append(text.substr(from, end.offset - from));
    if (end.second) Utf::AppendCodePoint(out, HighHalf(CodePointAt(text, end.offset)));
    return out;
}

std::string Truncate16(std::string_view text, int32_t maxUnits) {
    if (maxUnits < 0) OutOfRange("maxUnits", "Non-negative number required.");
    // When the limit falls inside a pair, Locate gives the pair's first byte, so the whole pair is
    // dropped: "a" and U+1F600 cut to 2 units leaves "a".
    if (IsWellFormed(text)) return std::string(text.substr(0, Locate(text, maxUnits).offset));
    std::u16string units = Utf::ToUtf16(text);
    if (units.size() > static_cast<size_t>(maxUnits)) {
        size_t cut = static_cast<size_t>(maxUnits);
        // The same rule on units: the cut backs up by one rather than part a pair. units[cut]
        // exists because the size is greater than maxUnits.
        if (cut > 0 && IsHighSurrogate(units[cut - 1]) && IsLowSurrogate(units[cut])) --cut;
        units.resize(cut);
    }
    return Utf::FromUtf16(units);
}

int32_t IndexOf16(std::string_view text, std::string_view value, int32_t startIndex, StringComparison comparison) {
    // A start equal to the length is allowed; an empty value is then found there and any other
    // value gives -1.
    if (startIndex < 0 || startIndex > Length16(text)) OutOfRange("startIndex", kIndexRange);
    if (value.empty()) return startIndex;
    if (comparison == StringComparison::OrdinalIgnoreCase) {
        // The position in the folded text is returned unchanged, which relies on folding keeping
        // the number of units before it.
        return FoundAt(Detail::Fold16(text).find(Detail::Fold16(value), static_cast<size_t>(startIndex)));
    }
    if (IsWellFormed(text) && IsWellFormed(value)) {
        const Spot from = Locate(text, startIndex);
        // A well-formed value cannot begin on a low half, so a start there moves past the four
        // bytes of its code point.
        return UnitsBefore(text, text.find(value, from.offset + (from.second ? 4 : 0)));
    }
    return FoundAt(Utf::ToUtf16(text).find(Utf::ToUtf16(value), static_cast<size_t>(startIndex)));
}

int32_t IndexOf16(std::string_view text, std::string_view value, StringComparison comparison) {
    return IndexOf16(text, value, 0, comparison);
}

int32_t IndexOf16(std::string_view text, char16_t value, int32_t startIndex) {
    // A surrogate may be half of a pair, which a byte search would not see, so only other units
    // take the string search.
    if (!IsSurrogate(value)) return IndexOf16(text, UnitText(value), startIndex);
    const std::u16string units = Utf::ToUtf16(text);
    if (startIndex < 0 || static_cast<size_t>(startIndex) > units.size()) OutOfRange("startIndex", kIndexRange);
    return FoundAt(units.find(value, static_cast<size_t>(startIndex)));
}

int32_t LastIndexOf16(std::string_view text, std::string_view value) {
    const int32_t length = Length16(text);
    return LastIndexOf16(text, value, length == 0 ? 0 : length - 1);
}

int32_t LastIndexOf16(std::string_view text, std::string_view value, int32_t startIndex) {
    const int32_t length = Length16(text);
    // An empty text has no last unit, so -1 and 0 are both accepted as its start.
    if (length == 0) {
        if (startIndex != -1 && startIndex != 0) OutOfRange("startIndex", kIndexRange);
        return value.empty() ? 0 : -1;
    }
    if (startIndex == length) --startIndex;  // one past the end counts as the last unit
    if (startIndex < 0 || startIndex >= length) OutOfRange("startIndex", kIndexRange);
    if (value.empty()) return startIndex;
    // The match [s, s + units) must end at or before startIndex.
    const int64_t lastStart = int64_t{startIndex} - Length16(value) + 1;
    if (lastStart < 0) return -1;
    if (IsWellFormed(text) && IsWellFormed(value)) {
        // If lastStart is a low half, the offset falls back to the start of its pair, so no match
        // can begin too late.
        return UnitsBefore(text, text.rfind(value, Locate(text, lastStart).offset));
    }
    return FoundAt(Utf::ToUtf16(text).rfind(Utf::ToUtf16(value), static_cast<size_t>(lastStart)));
}

int32_t LastIndexOf16(std::string_view text, char16_t value) {
    const int32_t length = Length16(text);
    return length == 0 ? -1 : LastIndexOf16(text, value, length - 1);
}

int32_t LastIndexOf16(std::string_view text, char16_t value, int32_t startIndex) {
    const int32_t length = Length16(text);
    if (length == 0) return -1;
    // Unlike the string search, this one rejects a start equal to the length.
    if (startIndex < 0 || startIndex >= length) OutOfRange("startIndex", kIndexRange);
    if (!IsSurrogate(value) && IsWellFormed(text)) {
        return UnitsBefore(text, text.rfind(UnitText(value), Locate(text, startIndex).offset));
    }
    return FoundAt(Utf::ToUtf16(text).rfind(value, static_cast<size_t>(startIndex)));
}

bool StartsWith(std::string_view text, std::string_view value, StringComparison comparison) {
    if (comparison == StringComparison::OrdinalIgnoreCase) {
        if (Detail::IsAscii(text) && Detail::IsAscii(value)) {
            return text.size() >= value.size() && AsciiEqualsIgnoreCase(text.substr(0, value.size()), value);
        }
        return Detail::Fold16(text).starts_with(Detail::Fold16(value));
    }
    const bool valueWellFormed = IsWellFormed(value);
    // A byte match settles the answer even when the text is ill-formed; a byte mismatch is final
    // only when both are well-formed. Otherwise units must be compared: a lone D83D is a prefix of
    // U+1F600 in UTF-16, though their bytes differ.
    if (valueWellFormed && text.starts_with(value)) return true;
    if (valueWellFormed && IsWellFormed(text)) return false;
    return Utf::ToUtf16(text).starts_with(Utf::ToUtf16(value));
}

// The empty check comes first because CharAt16 raises on index 0 of an empty text.
bool StartsWith(std::string_view text, char16_t value) { return !text.empty() && CharAt16(text, 0) == value; }

bool EndsWith(std::string_view text, std::string_view value, StringComparison comparison) {
    if (comparison == StringComparison::OrdinalIgnoreCase) {
        if (Detail::IsAscii(text) && Detail::IsAscii(value)) {
            // The size test must run before the subtraction, which would wrap for a value longer
            // than the text.
            return text.size() >= value.size() && AsciiEqualsIgnoreCase(text.substr(text.size() - value.size()), value);
        }
        return Detail::Fold16(text).ends_with(Detail::Fold16(value));
    }
    const bool valueWellFormed = IsWellFormed(value);
    if (valueWellFormed && text.ends_with(value)) return true;
    if (valueWellFormed && IsWellFormed(text)) return false;
    return Utf::ToUtf16(text).ends_with(Utf::ToUtf16(value));
}

bool EndsWith(std::string_view text, char16_t value) {
    if (text.empty()) return false;
    if (!IsWellFormed(text)) return Utf::ToUtf16(text).back() == value;
    // Steps back over continuation bytes to the lead byte of the last code point; the last unit of
    // a pair is its low half, so that is what gets compared.
    size_t start = text.size() - 1;
    while (start > 0 && IsContinuation(text[start])) --start;
    const char32_t cp = CodePointAt(text, start);
    return (cp >= 0x10000 ? LowHalf(cp) : static_cast<char16_t>(cp)) == value;
}

bool Contains(std::string_view text, std::string_view value, StringComparison comparison) {
    if (value.empty()) return true;
    if (comparison == StringComparison::OrdinalIgnoreCase) {
        return Detail::Fold16(text).find(Detail::Fold16(value)) != std::u16string::npos;
    }
    const bool valueWellFormed = IsWellFormed(value);
    // As in StartsWith, a byte hit is enough, and a miss is trusted only when both texts are
    // well-formed.
    if (valueWellFormed && text.find(value) != std::string_view::npos) return true;
    if (valueWellFormed && IsWellFormed(text)) return false;
    return Utf::ToUtf16(text).find(Utf::ToUtf16(value)) != std::u16string::npos;
}

// Through IndexOf16 a surrogate value also matches one half of a pair.
bool Contains(std::string_view text, char16_t value) { return IndexOf16(text, value) >= 0; }

}  // namespace Engine::Text
