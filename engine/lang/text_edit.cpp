/*
 * Reduces the many public overloads to a few shared helpers. Arguments are first brought to a
 * common form, a set of units for trimming or a list of separator texts for splitting, and the
 * helper then picks the byte or the UTF-16 path. The loops are templates, so that both paths
 * follow the same rules. Joining and padding instead put bytes together first and normalize the
 * result afterwards. Nothing is kept between calls, and every text returned owns its characters.
 */
#include <algorithm>

#include "engine/lang/errors.h"
#include "engine/lang/text.h"
#include "engine/lang/text_detail.h"
#include "engine/lang/utf.h"

// Trimming, splitting, joining, replacing and padding. Each works on the bytes of a
// well-formed text and on the UTF-16 units of any other, so that a surrogate half given as
// a separator or trim character acts on the half, as it would in a UTF-16 string.

namespace Engine::Text {

namespace {

// Matches 0x80 to 0xBF, the bytes after the first in a UTF-8 sequence: in C3 A9 only A9 qualifies.
constexpr bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// SplitBy and Replace choose their path by testing this text with IsWellFormed, so a surrogate
// half has to stay a half here. Turned into U+FFFD it would pass as well formed and match the
// wrong character.
std::string UnitText(char16_t c) {
    std::string out;
    Utf::AppendCodePoint(out, c);
    return out;
}

// This pair of overloads lets SplitWith copy out a piece from either kind of view.
std::string ToText(std::string_view piece) { return std::string(piece); }
std::string ToText(std::u16string_view piece) { return Utf::FromUtf16(piece); }

// One ill-formed text is enough to send all of them to UTF-16, since text and separators must be
// compared in the same units.
bool AllWellFormed(std::string_view text, const std::vector<std::string>& others) {
    return IsWellFormed(text) &&
           std::all_of(others.begin(), others.end(), [](const auto& s) { return IsWellFormed(s); });
}

// --- Trim ---

enum TrimEnds { kStart = 1, kEnd = 2, kBoth = 3 };

// `trims(cp)` tells whether a code point (or, on the UTF-16 path, a unit) is removed.
template <typename Trims>
std::string TrimWith(std::string_view text, TrimEnds ends, bool bytePath, Trims trims) {
    // Callers may pass true only for a well-formed text, because the backward walk below finds the
    // start of a character by its continuation bytes.
    if (bytePath) {
        size_t begin = 0, end = text.size();
        if (ends & kStart) {
            while (begin < end) {
                size_t next = begin;
                // DecodeNext moves `next` past the character, and `begin` follows only once the
                // character is known to be trimmed.
                if (!trims(Utf::DecodeNext(text, next))) break;
                begin = next;
            }
        }
        if (ends & kEnd) {
            while (end > begin) {
                // Steps back to the first byte of the last character. For U+3000, bytes E3 80 80,
                // `start` moves from the last 80 to E3, and all three bytes go at once.
                size_t start = end - 1;
                while (start > begin && IsContinuation(text[start])) --start;
                size_t next = start;
                if (!trims(Utf::DecodeNext(text, next))) break;
                end = start;
            }
        }
        return std::string(text.substr(begin, end - begin));
    }
    const std::u16string units = Utf::ToUtf16(text);
    size_t begin = 0, end = units.size();
    if (ends & kStart) {
        while (begin < end && trims(units[begin])) ++begin;
    }
    if (ends & kEnd) {
        while (end > begin && trims(units[end - 1])) --end;
    }
    return Utf::FromUtf16(std::u16string_view(units).substr(begin, end - begin));
}

std::string TrimWhiteSpace(std::string_view text, TrimEnds ends) {
    return TrimWith(text, ends, IsWellFormed(text), [](char32_t cp) { return IsWhiteSpace(cp); });
}

std::string TrimChars(std::string_view text, std::u16string_view chars, TrimEnds ends) {
    if (chars.empty()) return TrimWhiteSpace(text, ends);
    // The byte path sees a pair as one code point and could never match a half. With a half in the
    // set, units are compared instead: trimming D83D from the start of D83D DE00 leaves DE00.
    const bool halves = std::any_of(chars.begin(), chars.end(), [](char16_t c) { return IsSurrogate(c); });
    return TrimWith(text, ends, !halves && IsWellFormed(text), [chars](char32_t cp) {
        // The range test keeps the cast from cutting a larger code point down to another
        // character: U+10020 would become U+0020 and be trimmed as a space.
        return cp < 0x10000 && chars.find(static_cast<char16_t>(cp)) != chars.npos;
    });
}

// --- Split ---

template <typename C, typename Match>
std::vector<std::string> SplitWith(std::basic_string_view<C> text, StringSplitOptions options, Match match) {
    std::vector<std::string> pieces;
    const bool removeEmpty = options == StringSplitOptions::RemoveEmptyEntries;
    auto emit = [&](size_t begin, size_t end) {
        if (removeEmpty && begin == end) return;
        pieces.push_back(ToText(text.substr(begin, end - begin)));
    };
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t matched = match(text, i);
        if (matched == 0) {
            ++i;
            continue;
        }
        emit(start, i);
        // Jumps over the whole separator, so matches never overlap: "aaa" split by "aa" gives ""
        // and "a".
        i += matched;
        start = i;
    }
    // The rest after the last separator is a piece even when empty: "a," gives "a" and "". It also
    // yields the single piece of a text without separators.
    emit(start, text.size());
    return pieces;
}

// Length of the first separator (in list order) that matches at `at`, or 0.
template <typename C>
size_t MatchFirst(std::basic_string_view<C> text, size_t at, const std::vector<std::basic_string<C>>& separators) {
    const std::basic_string_view<C> rest = text.substr(at);
    for (const auto& separator : separators) {
        // List order decides, not length: with "a" before "ab", the text "ab" is split at "a" and
        // the b stays. An empty separator would match here with length 0 and hide those after it,
        // hence NonEmpty.
        if (rest.starts_with(separator)) return separator.size();
    }
    return 0;
}

std::vector<std::string> SplitWhiteSpace(std::string_view text, StringSplitOptions options) {
    if (IsWellFormed(text)) {
        return SplitWith(text, options, [](std::string_view s, size_t at) -> size_t {
            // SplitWith asks at every byte it has not skipped, and decoding may only begin at the
            // first byte of a character.
            if (IsContinuation(s[at])) return 0;
            size_t next = at;
            return IsWhiteSpace(Utf::DecodeNext(s, next)) ? next - at : 0;
        });
    }
    const std::u16string units = Utf::ToUtf16(text);
    return SplitWith(std::u16string_view(units), options,
                     [](std::u16string_view s, size_t at) -> size_t { return IsWhiteSpace(s[at]) ? 1 : 0; });
}

// Separators here are non-empty; none at all means white space.
std::vector<std::string> SplitBy(std::string_view text, const std::vector<std::string>& separators,
                                 StringSplitOptions options) {
    if (separators.empty()) return SplitWhiteSpace(text, options);
    // Walking byte by byte is enough here: a well-formed separator begins with a first byte, so it
    // cannot match in the middle of a character.
    if (AllWellFormed(text, separators)) {
        return SplitWith(text, options,
                         [&separators](std::string_view s, size_t at) { return MatchFirst(s, at, separators); });
    }
    std::vector<std::u16string> units;
    units.reserve(separators.size());
    for (const auto& separator : separators) units.push_back(Utf::ToUtf16(separator));
    const std::u16string text16 = Utf::ToUtf16(text);
    return SplitWith(std::u16string_view(text16), options,
                     [&units](std::u16string_view s, size_t at) { return MatchFirst(s, at, units); });
}

template <typename Range>
std::vector<std::string> NonEmpty(const Range& separators) {
    std::vector<std::string> out;
    for (const auto& separator : separators) {
        // The explicit construction of emplace_back accepts both std::string and string_view
        // elements.
        if (!separator.empty()) out.emplace_back(separator);
    }
    return out;
}

template <typename Range>
std::string JoinRange(std::string_view separator, const Range& values) {
    std::string out;
    // A flag and not out.empty(), because an empty first value still needs its separator: "" and
    // "a" joined by "," give ",a".
    bool first = true;
    for (const auto& value : values) {
        if (!first) out.append(separator);
        out.append(value);
        first = false;
    }
    // Pieces may end and start with the two halves of one pair, or carry invalid bytes.
    if (!IsWellFormed(out)) out = Detail::Normalize(out);
    return out;
}

template <typename C>
std::basic_string<C> ReplaceAll(std::basic_string_view<C> text, std::basic_string_view<C> oldValue,
                                std::basic_string_view<C> newValue) {
    std::basic_string<C> out;
    out.reserve(text.size());
    size_t pos = 0;
    // The search goes on behind the match in the source, so inserted text is not searched again:
    // "aaa" with "aa" replaced by "a" gives "aa". oldValue must not be empty, or `pos` would stand
    // still and the loop would not end.
    for (size_t found; (found = text.find(oldValue, pos)) != text.npos; pos = found + oldValue.size()) {
        out.append(text.substr(pos, found - pos));
        out.append(newValue);
    }
    out.append(text.substr(pos));
    return out;
}

std::string Pad(std::string_view text, int32_t totalWidth, char16_t paddingChar, bool left) {
    if (totalWidth < 0) {
        throw ArgumentOutOfRangeException("Non-negative number required.\nParameter name: totalWidth");
    }
    const int32_t length = Length16(text);
    // Even without padding the result must be canonical, so the text is not simply copied.
    if (length >= totalWidth) return Detail::Normalize(text);
    const std::string unit = UnitText(paddingChar);
    std::string padding;
    // The difference is positive after the return above, so the cast to size_t cannot wrap.
    padding.reserve(unit.size() * static_cast<size_t>(totalWidth - length));
    for (int32_t i = length; i < totalWidth; ++i) padding.append(unit);
    std::string out = left ? padding + std::string(text) : std::string(text) + padding;
    // A padding half may meet the opposite half at the edge of the text and join with it. The
    // width still holds, since a pair counts as two units.
    return Detail::Normalize(out);
}

}  // namespace

bool IsWhiteSpace(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        // Needs no check for well-formedness: invalid bytes read as U+FFFD, which is not white
        // space.
        if (!IsWhiteSpace(Utf::DecodeNext(text, pos))) return false;
    }
    return true;
}

std::string Trim(std::string_view text) { return TrimWhiteSpace(text, kBoth); }
// The one-unit view points at the parameter, which lives until the trimmed copy is returned.
std::string Trim(std::string_view text, char16_t trimChar) { return TrimChars(text, {&trimChar, 1}, kBoth); }
std::string Trim(std::string_view text, std::u16string_view trimChars) { return TrimChars(text, trimChars, kBoth); }
std::string TrimStart(std::string_view text) { return TrimWhiteSpace(text, kStart); }
std::string TrimStart(std::string_view text, char16_t trimChar) { return TrimChars(text, {&trimChar, 1}, kStart); }
std::string TrimStart(std::string_view text, std::u16string_view trimChars) {
    return TrimChars(text, trimChars, kStart);
}
std::string TrimEnd(std::string_view text) { return TrimWhiteSpace(text, kEnd); }
std::string TrimEnd(std::string_view text, char16_t trimChar) { return TrimChars(text, {&trimChar, 1}, kEnd); }
std::string TrimEnd(std::string_view text, std::u16string_view trimChars) { return TrimChars(text, trimChars, kEnd); }

std::vector<std::string> Split(std::string_view text, StringSplitOptions options) {
    return SplitWhiteSpace(text, options);
}

std::vector<std::string> Split(std::string_view text, char16_t separator, StringSplitOptions options) {
    return SplitBy(text, {UnitText(separator)}, options);
}

std::vector<std::string> Split(std::string_view text, std::u16string_view separators, StringSplitOptions options) {
    std::vector<std::string> each;
    each.reserve(separators.size());
    // A pair in the set becomes two separators, one for each half. Splitting "a", D83D DE00, "b"
    // by that pair gives "a", "" and "b".
    for (char16_t c : separators) each.push_back(UnitText(c));
    return SplitBy(text, each, options);
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, StringSplitOptions options) {
    // Handled before SplitBy: dropping the empty separator, as the list overloads do, would mean
    // splitting by white space.
    if (separator.empty()) {
        if (text.empty() && options == StringSplitOptions::RemoveEmptyEntries) return {};
        return {Detail::Normalize(text)};
    }
    return SplitBy(text, {std::string(separator)}, options);
}

std::vector<std::string> Split(std::string_view text, std::span<const std::string> separators,
                               StringSplitOptions options) {
    return SplitBy(text, NonEmpty(separators), options);
}

std::vector<std::string> Split(std::string_view text, std::initializer_list<std::string_view> separators,
                               StringSplitOptions options) {
    return SplitBy(text, NonEmpty(separators), options);
}

std::string Join(std::string_view separator, std::span<const std::string> values) {
    return JoinRange(separator, values);
}
std::string Join(std::string_view separator, std::span<const std::string_view> values) {
    return JoinRange(separator, values);
}
std::string Join(std::string_view separator, std::initializer_list<std::string_view> values) {
    return JoinRange(separator, values);
}

std::string Replace(std::string_view text, std::string_view oldValue, std::string_view newValue) {
    if (oldValue.empty()) throw ArgumentException("String cannot be of zero length.\nParameter name: oldValue");
    if (IsWellFormed(text) && IsWellFormed(oldValue) && IsWellFormed(newValue)) {
        return ReplaceAll(text, oldValue, newValue);
    }
    const std::u16string text16 = Utf::ToUtf16(text), old16 = Utf::ToUtf16(oldValue), new16 = Utf::ToUtf16(newValue);
    // The template argument is spelled out because a u16string converts to a view but does not let
    // C be deduced.
    return Utf::FromUtf16(ReplaceAll<char16_t>(text16, old16, new16));
}

std::string Replace(std::string_view text, char16_t oldChar, char16_t newChar) {
    // Replacing a half can form a new character: DE00 to DE01 turns U+1F600 into U+1F601.
    return Replace(text, UnitText(oldChar), UnitText(newChar));
}

std::string PadLeft(std::string_view text, int32_t totalWidth, char16_t paddingChar) {
    return Pad(text, totalWidth, paddingChar, true);
}

std::string PadRight(std::string_view text, int32_t totalWidth, char16_t paddingChar) {
    return Pad(text, totalWidth, paddingChar, false);
}

}  // namespace Engine::Text
