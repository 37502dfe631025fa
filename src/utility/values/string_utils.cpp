/*
 * Checks, cleans, converts and compares texts that come in and go out as UTF-8. Work on single
 * characters goes through UTF-16: the text is read as code units, the result is built in a
 * std::u16string and turned back once at the end. ClearText also prepares the mask for
 * GetMaskParts, whose parts ContainsMaskParts tests with ContainsMask. The Roman numeral tables
 * and the ICU collator are built on first use and then shared by later calls.
 */
#include "utility/values/string_utils.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <memory>

#include "engine/lang/errors.h"
#include "engine/lang/text.h"
#include "engine/lang/utf.h"

namespace Corvel::Utils {

namespace T = Engine::Text;

namespace {

bool Listed(std::span<const char16_t> chars, char16_t c) {
    return std::find(chars.begin(), chars.end(), c) != chars.end();
}

// Gives 0 to 15 for a hexadecimal digit of either case, else -1, so the caller knows a bad digit
// by its sign.
int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The letter that decides whether an upper-case letter starts a word: found past
// non-letters, but a digit or the end stops the search.
bool NextLetterIsUpper(const std::u16string& title, size_t from) {
    for (size_t i = from; i < title.size(); ++i) {
        const char16_t c = title[i];
        if (T::IsDigit(c)) return false;
        if (T::IsLetter(c)) return T::IsUpper(c);
    }
    return false;
}

}  // namespace

std::string StringUtils::Fmt(std::string_view pattern, std::span<const Engine::FormatArg> args) {
    return Engine::FormatList(pattern, args);
}

std::string StringUtils::Fmt(std::string_view pattern, std::span<const Engine::Any> args) {
    std::vector<Engine::FormatArg> list;
    list.reserve(args.size());
    for (const Engine::Any& arg : args) list.emplace_back(arg);
    return Engine::FormatList(pattern, list);
}

bool StringUtils::Equal(std::optional<std::string_view> str, std::optional<std::string_view> other, bool ignoreCase) {
    // If either text is missing, the answer is whether both are, so the line below reads two
    // present texts.
    if (!str.has_value() || !other.has_value()) return str.has_value() == other.has_value();
    return ignoreCase ? T::EqualsIgnoreCase(*str, *other) : *str == *other;
}

bool StringUtils::ContainsMask(std::optional<std::string_view> s, std::optional<std::string_view> mask) {
    if (IsNullOrEmpty(s)) return false;
    if (IsNullOrEmpty(mask)) return true;
    return T::Contains(*s, *mask, T::StringComparison::OrdinalIgnoreCase);
}

std::vector<std::string> StringUtils::GetMaskParts(std::optional<std::string_view> mask) {
    if (IsNullOrEmpty(mask)) return {};
    // Clearing first turns "a  b" into "a b", so the split gives two parts with no empty one
    // between them.
    return T::Split(ClearText(*mask), u' ');
}

bool StringUtils::ContainsMaskParts(std::optional<std::string_view> s, std::span<const std::string> maskParts) {
    // An empty list of parts is true for any text, even a missing one, where ContainsMask alone
    // gives false.
    return std::all_of(maskParts.begin(), maskParts.end(),
                       [&](const std::string& part) { return ContainsMask(s, std::string_view(part)); });
}

std::string StringUtils::RemoveSymbols(std::string_view s, std::string_view symbols) {
    if (symbols.empty()) return std::string(s);
    const std::u16string removed = Engine::Utf::ToUtf16(symbols);
    std::u16string kept;
    Engine::Utf::ForEachUtf16Unit(s, [&](char16_t c) {
        if (removed.find(c) == std::u16string::npos) kept.push_back(c);
        return true;
    });
    return Engine::Utf::FromUtf16(kept);
}

bool StringUtils::IsWhitespace(char16_t code) { return Listed(whitespaseChars, code); }

std::string StringUtils::ClearText(std::string_view text) {
    return ClearText(text, whitespaseChars, DefaultWhitespace);
}

// One pass does what replacing, trimming and collapsing in turn would: a listed character
// or `whitespace` is held back as a pending separator and written only before the next
// other character, so runs collapse and both ends come out trimmed.
std::string StringUtils::ClearText(std::string_view text, std::span<const char16_t> whitespaseChars,
                                   char16_t whitespace) {
    if (text.empty()) return std::string(text);
    std::u16string out;
    out.reserve(text.size());
    bool pending = false;
    Engine::Utf::ForEachUtf16Unit(text, [&](char16_t c) {
        if (c == whitespace || Listed(whitespaseChars, c)) {
            pending = true;
        } else {
            // "  a   b " gives "a b": the leading run finds `out` empty and writes nothing, the
            // middle run writes one separator before b, and the last run has no character after it
            // to write it.
            if (pending && !out.empty()) out.push_back(whitespace);
            pending = false;
            out.push_back(c);
        }
        return true;
    });
    return Engine::Utf::FromUtf16(out);
}

std::string StringUtils::ToBase64(std::string_view str) { return T::ToBase64String(str); }

std::string StringUtils::FromBase64(std::string_view str) { return T::FromBase64String(str); }

std::string StringUtils::DecodeEncodedNonAsciiCharacters(std::string_view value) {
    if (value.find("\\u") == std::string_view::npos) return std::string(value);
    const std::u16string in = Engine::Utf::ToUtf16(value);
    std::u16string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        // The bound makes sure that all six units, up to in[i + 5], exist.
        if (in[i] == u'\\' && i + 5 < in.size() && in[i + 1] == u'u') {
            int code = 0;
            bool hex = true;
            for (size_t k = 2; k < 6 && hex; ++k) {
                const int digit = HexValue(in[i + k]);
                hex = digit >= 0;
                code = code * 16 + digit;
            }
            if (hex) {
                // Two escapes that form a surrogate pair land side by side here, so the conversion
                // at the end can join them into one character.
                out.push_back(static_cast<char16_t>(code));
                i += 6;
                continue;
            }
        }
        out.push_back(in[i]);
        ++i;
    }
    return Engine::Utf::FromUtf16(out);
}

std::string StringUtils::HumanizeTitle(std::string_view title) {
    if (title.empty()) return std::string(title);
    const std::u16string in = Engine::Utf::ToUtf16(title);
    std::u16string out;
    out.reserve(in.size() + in.size() / 2);
    bool capitalise = true;
    bool afterLower = false;
    for (size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        // A skipped character leaves afterLower as it was: "my_Name" still gets its space at N,
        // while "my_name" becomes "Myname".
        if (!T::IsLetterOrDigit(c)) continue;
        if (T::IsDigit(c)) {
            if (afterLower) out.push_back(u' ');
            out.push_back(c);
            // Cleared so that only the first digit of a run gets a space: "level12" gives "Level
            // 12".
            afterLower = false;
            continue;
        }
        if (capitalise) {
            c = T::ToUpperInvariant(c);
            capitalise = false;
        }
        if (T::IsLower(c)) {
            out.push_back(c);
            afterLower = true;
        } else if (T::IsUpper(c)) {
            if (!out.empty()) {
                // In "XMLReader", M and L are followed by an upper-case letter and get no space; R
                // is followed by e and gets one. In "myName", N gets its space because a
                // lower-case letter came before it.
                if (afterLower || !NextLetterIsUpper(in, i + 1)) out.push_back(u' ');
                afterLower = false;
            }
            out.push_back(c);
        }
        // A letter of a script without case is dropped.
    }
    return Engine::Utf::FromUtf16(out);
}

const Engine::Dictionary<char16_t, int32_t>& StringUtils::Roman::RomanNumberDictionary() {
    static const Engine::Dictionary<char16_t, int32_t> dictionary = {{u'I', 1},   {u'V', 5},   {u'X', 10},  {u'L', 50},
                                                                     {u'C', 100}, {u'D', 500}, {u'M', 1000}};
    return dictionary;
}

const Engine::Dictionary<int32_t, std::string>& StringUtils::Roman::NumberRomanDictionary() {
    static const Engine::Dictionary<int32_t, std::string> dictionary = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    return dictionary;
}

std::string StringUtils::Roman::To(int32_t number) {
    std::string out;
    if (number <= 0) return out;
    // One M per thousand; the rest below 1000 needs at most 12 letters, as in DCCCLXXXVIII (888).
    out.reserve(static_cast<size_t>(number / 1000) + 16);
    // The pairs such as CM and IV are entries of their own, so taking the largest value first is
    // enough: 1994 gives M, CM, XC, IV. Another order would give wrong numerals.
    for (const auto& [value, numeral] : NumberRomanDictionary()) {
        while (number >= value) {
            out += numeral;
            number -= value;
        }
    }
    return out;
}

int32_t StringUtils::Roman::From(std::string_view roman) {
    const auto& letters = RomanNumberDictionary();
    uint32_t total = 0;
    int32_t previous = 0;  // 0: no previous letter
    Engine::Utf::ForEachUtf16Unit(roman, [&](char16_t c) {
        const int32_t value = letters.At(c);
        // The smaller letter was already added, so it is taken off twice: once to undo that and
        // once to subtract it. XIV runs 10, 11, then 11 - 2 + 5 = 14.
        if (previous != 0 && previous < value) total -= 2u * static_cast<uint32_t>(previous);
        total += static_cast<uint32_t>(value);
        previous = value;
        return true;
    });
    return static_cast<int32_t>(total);
}

namespace {

// Made once, on first use.
const icu::Collator& InvariantCollator() {
    // If the initializer throws, the static stays uninitialized and the next call tries again.
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || made == nullptr) {
            throw Engine::InvalidOperationException(std::string("The invariant collation is not available: ") +
                                                    u_errorName(status));
        }
        return made;
    }();
    return *collator;
}

}  // namespace

int32_t StringUtils::CompareCulture(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order =
        InvariantCollator().compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status)) {
        throw Engine::InvalidOperationException(std::string("Names could not be collated: ") + u_errorName(status));
    }
    // 0 means equal by the collator's rules, not the same bytes: texts that differ only in
    // characters it ignores give 0 too.
    return order == UCOL_LESS ? -1 : (order == UCOL_GREATER ? 1 : 0);
}

}  // namespace Corvel::Utils
