#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/format.h"

namespace Corvel::Utils {

// The program's own text operations. Characters, lengths and positions are UTF-16 code
// units, as the rest of the system counts them; texts are UTF-8. "Text or none" is
// std::optional<std::string_view>, so a missing text and the empty text stay apart.
class StringUtils {
public:
    StringUtils() = delete;

    static constexpr char16_t DefaultWhitespace = u' ';
    // Cleared by ClearText: the fixed set the text fields have always cleared, which is
    // not the Unicode white space property (U+200B and U+FEFF are in, U+00AD is out).
    static constexpr std::array<char16_t, 28> whitespaseChars = {
        u'\u0009', u'\u000A', u'\u000B', u'\u000C', u'\u000D', u'\u0020', u'\u0085', u'\u00A0', u'\u1680', u'\u180E',
        u'\u2000', u'\u2001', u'\u2002', u'\u2003', u'\u2004', u'\u2005', u'\u2006', u'\u2007', u'\u2008', u'\u2009',
        u'\u200A', u'\u200B', u'\u2028', u'\u2029', u'\u202F', u'\u205F', u'\u3000', u'\uFEFF'};

    static bool IsNullOrEmpty(std::optional<std::string_view> s) { return !s.has_value() || s->empty(); }

    // Composite formatting with the current culture: {index[,alignment][:format]}, {{ and
    // }}. FormatException for a malformed pattern or an index past the arguments; a
    // missing (null) argument is written as the empty text.
    template <typename... A>
    requires(std::is_constructible_v<Engine::FormatArg, const A&>&&...) static std::string
        Fmt(std::string_view pattern, const A&... args) {
        return Engine::Format(pattern, args...);
    }
    static std::string Fmt(std::string_view pattern, std::span<const Engine::FormatArg> args);
    static std::string Fmt(std::string_view pattern, std::span<const Engine::Any> args);

    // Ordinal comparison, case-folded when ignoreCase: what the invariant culture's rules
    // give for the keys the system compares. Two missing texts are equal; a missing text
    // equals no text.
    static bool Equal(std::optional<std::string_view> str, std::optional<std::string_view> other, bool ignoreCase);

    // The invariant culture's order of two texts (negative, 0 or positive): ICU's root-locale
    // collator at tertiary strength, so letters compare before case ("apple" < "Apple" <
    // "Zebra"), never by their bytes. Main thread only.
    static int32_t CompareCulture(std::string_view a, std::string_view b);

    // False for a missing or empty text; otherwise true for a missing or empty mask, else
    // whether the mask occurs in the text, ignoring case.
    static bool ContainsMask(std::optional<std::string_view> s, std::optional<std::string_view> mask);
    // ClearText(mask) split at every space, empty parts kept; none for an empty mask.
    static std::vector<std::string> GetMaskParts(std::optional<std::string_view> mask);
    static bool ContainsMaskParts(std::optional<std::string_view> s, std::span<const std::string> maskParts);

    // The characters of `s` that are not in `symbols`, compared unit by unit.
    static std::string RemoveSymbols(std::string_view s, std::string_view symbols);

    static bool IsWhitespace(char16_t code);

    // Every listed character becomes `whitespace`; `whitespace` is then trimmed from both
    // ends and its runs collapsed to one. Unlisted characters stay as they are.
    static std::string ClearText(std::string_view text);
    static std::string ClearText(std::string_view text, std::span<const char16_t> whitespaseChars, char16_t whitespace);

    // Base64 of the UTF-8 bytes; FromBase64 raises FormatException on text that is not
    // base64 and reads bytes that are not UTF-8 as U+FFFD.
    static std::string ToBase64(std::string_view str);
    static std::string FromBase64(std::string_view str);

    // Each \u and four hexadecimal digits becomes that code unit; the result is not
    // scanned again. Other backslashes stay.
    static std::string DecodeEncodedNonAsciiCharacters(std::string_view value);

    // "myVariableName" -> "My Variable Name", "XMLReader" -> "XML Reader",
    // "level2Boss" -> "Level 2 Boss": drops what is neither letter nor digit and starts a
    // word at a case change, before a digit run and at an upper-case letter not followed
    // by another.
    static std::string HumanizeTitle(std::string_view title);

    class Roman {
    public:
        Roman() = delete;

        // Upper-case letters only.
        static const Engine::Dictionary<char16_t, int32_t>& RomanNumberDictionary();
        // Walked in its order, largest value first.
        static const Engine::Dictionary<int32_t, std::string>& NumberRomanDictionary();

        // The empty text for 0 and below; one "M" per thousand above 3999.
        static std::string To(int32_t number);
        // Reads any sequence of the seven letters by the subtractive rule (wrapping at 32
        // bits on absurd lengths); KeyNotFoundException for any other character.
        static int32_t From(std::string_view roman);
    };
};

}  // namespace Corvel::Utils
