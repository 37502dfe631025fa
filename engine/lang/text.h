#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Text {

// Text helpers with the semantics the game code expects of its runtime's strings.
//
// Texts are UTF-8 std::string (WTF-8 where a lone surrogate survives). Every position,
// length and count here is in UTF-16 code units, as the game's rules count characters,
// and every comparison is by UTF-16 code units, never by bytes. Bytes that are not UTF-8
// read as U+FFFD, one per maximal invalid subpart (see engine/lang/utf.h).
//
// Texts returned are canonical WTF-8: invalid bytes come out as U+FFFD and two halves that
// meet (by joining or replacing) come out as their four-byte code point. A cut inside a
// surrogate pair (Substring16) keeps the half as a lone surrogate, as a UTF-16 string would.
//
// Bad positions and lengths raise ArgumentOutOfRangeException; nothing here reads or
// writes outside the given text.

enum class StringComparison { Ordinal, OrdinalIgnoreCase };
enum class StringSplitOptions { None = 0, RemoveEmptyEntries = 1 };

// --- Well-formedness and UTF-8 bytes ---

// True when the text is strict UTF-8 (no invalid bytes, no surrogate code points).
bool IsWellFormed(std::string_view text);
// The UTF-8 bytes of a text for the outside world: lone surrogates become U+FFFD.
std::string EncodeUtf8(std::string_view text);
// The text that foreign UTF-8 bytes hold: ill-formed sequences, encoded surrogates among
// them, become U+FFFD (one per maximal invalid subpart).
std::string DecodeUtf8(std::string_view bytes);

// --- The UTF-16 view ---

int32_t Length16(std::string_view text);
char16_t CharAt16(std::string_view text, int32_t index);
std::string Substring16(std::string_view text, int32_t startIndex);
std::string Substring16(std::string_view text, int32_t startIndex, int32_t length);
// At most maxUnits code units; a surrogate pair that would be split is dropped whole.
std::string Truncate16(std::string_view text, int32_t maxUnits);

// -1 when not found. An empty value is found at startIndex.
int32_t IndexOf16(std::string_view text, std::string_view value, int32_t startIndex = 0,
                  StringComparison comparison = StringComparison::Ordinal);
int32_t IndexOf16(std::string_view text, std::string_view value, StringComparison comparison);
int32_t IndexOf16(std::string_view text, char16_t value, int32_t startIndex = 0);
// Backward from the last unit, or from startIndex: the match must end at or before it.
// An empty value is found at startIndex (the last unit, or 0 in an empty text).
int32_t LastIndexOf16(std::string_view text, std::string_view value);
int32_t LastIndexOf16(std::string_view text, std::string_view value, int32_t startIndex);
int32_t LastIndexOf16(std::string_view text, char16_t value);
int32_t LastIndexOf16(std::string_view text, char16_t value, int32_t startIndex);

// --- Tests and edits ---

inline bool IsEmpty(std::string_view text) { return text.empty(); }
// True for the empty text and for one made only of white space.
bool IsWhiteSpace(std::string_view text);

bool StartsWith(std::string_view text, std::string_view value, StringComparison comparison = StringComparison::Ordinal);
bool StartsWith(std::string_view text, char16_t value);
bool EndsWith(std::string_view text, std::string_view value, StringComparison comparison = StringComparison::Ordinal);
bool EndsWith(std::string_view text, char16_t value);
bool Contains(std::string_view text, std::string_view value, StringComparison comparison = StringComparison::Ordinal);
bool Contains(std::string_view text, char16_t value);

// Without characters (or with an empty set) these remove Unicode white space.
std::string Trim(std::string_view text);
std::string Trim(std::string_view text, char16_t trimChar);
std::string Trim(std::string_view text, std::u16string_view trimChars);
std::string TrimStart(std::string_view text);
std::string TrimStart(std::string_view text, char16_t trimChar);
std::string TrimStart(std::string_view text, std::u16string_view trimChars);
std::string TrimEnd(std::string_view text);
std::string TrimEnd(std::string_view text, char16_t trimChar);
std::string TrimEnd(std::string_view text, std::u16string_view trimChars);

// Splitting keeps empty pieces unless told otherwise; a text without separators gives
// itself as the one piece (none for the empty text with RemoveEmptyEntries).
// By white space:
std::vector<std::string> Split(std::string_view text, StringSplitOptions options = StringSplitOptions::None);
std::vector<std::string> Split(std::string_view text, char16_t separator,
                               StringSplitOptions options = StringSplitOptions::None);
// By any of the characters; an empty set splits by white space.
std::vector<std::string> Split(std::string_view text, std::u16string_view separators,
                               StringSplitOptions options = StringSplitOptions::None);
// By one text; an empty separator does not split.
std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               StringSplitOptions options = StringSplitOptions::None);
// By several texts: at each position the first separator in the list that matches is
// taken. Empty separators are ignored; when none is left the text splits by white space.
std::vector<std::string> Split(std::string_view text, std::span<const std::string> separators,
                               StringSplitOptions options = StringSplitOptions::None);
std::vector<std::string> Split(std::string_view text, std::initializer_list<std::string_view> separators,
                               StringSplitOptions options = StringSplitOptions::None);

std::string Join(std::string_view separator, std::span<const std::string> values);
std::string Join(std::string_view separator, std::span<const std::string_view> values);
std::string Join(std::string_view separator, std::initializer_list<std::string_view> values);

// Ordinal; an empty oldValue raises ArgumentException.
std::string Replace(std::string_view text, std::string_view oldValue, std::string_view newValue);
std::string Replace(std::string_view text, char16_t oldChar, char16_t newChar);

// Pads to totalWidth UTF-16 units; a text already as long comes back unchanged.
std::string PadLeft(std::string_view text, int32_t totalWidth, char16_t paddingChar = u' ');
std::string PadRight(std::string_view text, int32_t totalWidth, char16_t paddingChar = u' ');

// --- Character classes (Unicode general categories) ---
// For a char16_t, a surrogate half is none of these. Pass u'x' or U'x': a plain char
// or int is ambiguous on purpose, since a UTF-8 byte is not a character.

bool IsLetter(char16_t c);
bool IsLetter(char32_t codePoint);
bool IsDigit(char16_t c);  // decimal digits (Nd) of every script
bool IsDigit(char32_t codePoint);
bool IsLetterOrDigit(char16_t c);
bool IsLetterOrDigit(char32_t codePoint);
bool IsNumber(char16_t c);  // every number category (Nd, Nl, No)
bool IsNumber(char32_t codePoint);
bool IsWhiteSpace(char16_t c);
bool IsWhiteSpace(char32_t codePoint);
bool IsUpper(char16_t c);
bool IsUpper(char32_t codePoint);
bool IsLower(char16_t c);
bool IsLower(char32_t codePoint);
bool IsPunctuation(char16_t c);
bool IsPunctuation(char32_t codePoint);
bool IsSymbol(char16_t c);
bool IsSymbol(char32_t codePoint);
bool IsSeparator(char16_t c);  // space, line and paragraph separators
bool IsSeparator(char32_t codePoint);
bool IsControl(char16_t c);
bool IsControl(char32_t codePoint);
constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// --- Invariant case mapping ---
// Simple mapping: a character maps to one character, and a text maps character by
// character, so its length is kept ("straße" upper-cases to "STRAßE").

char16_t ToUpperInvariant(char16_t c);
char32_t ToUpperInvariant(char32_t codePoint);
std::string ToUpperInvariant(std::string_view text);
char16_t ToLowerInvariant(char16_t c);
char32_t ToLowerInvariant(char32_t codePoint);
std::string ToLowerInvariant(std::string_view text);

// --- Comparison ---

// By UTF-16 code units: the difference of the first differing units, else of the lengths.
int32_t CompareOrdinal(std::string_view a, std::string_view b);
// Texts equal under simple case folding compare 0 (as EqualsIgnoreCase); others order by
// their upper-cased units, so '_' sorts after the letters, then by their folded units.
int32_t CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);
// Equal under invariant simple case folding, code point by code point.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// --- Base64 (standard alphabet, '=' padding, no line breaks) ---

std::string ToBase64(std::span<const uint8_t> bytes);
// White space (space, tab, CR, LF) anywhere is skipped. FormatException on a length that is
// not a multiple of four, a character outside the alphabet or misplaced padding.
std::vector<uint8_t> FromBase64(std::string_view text);
// Base64 of a text's UTF-8 bytes, and back; decoded bytes that are not UTF-8 become U+FFFD.
std::string ToBase64String(std::string_view text);
std::string FromBase64String(std::string_view base64);

}  // namespace Engine::Text
