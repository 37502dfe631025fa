/*
 * Converts GUIDs between text, a 16-byte form and their fields, and makes new random ones. The
 * parsers read hex into a scratch Fields and build a Guid from it only once the whole text has
 * matched, so a half-read value does not get out. Parse and TryParse choose the form by length,
 * while the exact variants and ToString take it from a format letter. The Try methods report
 * failure by their result; the others throw FormatException.
 */
#include "engine/lang/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

#include "engine/lang/errors.h"

namespace Engine {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr const char* kBadText = "Unrecognized Guid format.";

int32_t HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly `digits` hex digits at `pos`.
bool ReadHex(std::string_view text, size_t pos, size_t digits, uint32_t& value) {
    // value is overwritten even when a later digit turns out bad, so callers must drop it on
    // false. "1f" gives 1, then 1 * 16 + 15 = 31.
    if (pos + digits > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int32_t v = HexValue(text[pos + i]);
        if (v < 0) return false;
        value = (value << 4) | static_cast<uint32_t>(v);
    }
    return true;
}

// Writes exactly `digits` digits, highest first and zero-padded: 0xAB with 4 digits shifts by 12,
// 8, 4 and 0 and gives "00ab".
void AppendHex(std::string& out, uint32_t value, int32_t digits) {
    for (int32_t shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xF]);
}

// The slots are all 32 bits wide so that the same readers can fill each of them. The casts in
// ToGuid lose nothing, since the parsers accept at most 4 digits for b and c and 2 for each entry
// of rest.
struct Fields {
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint32_t rest[8] = {};

    Guid ToGuid() const {
        return Guid(a, static_cast<uint16_t>(b), static_cast<uint16_t>(c), static_cast<uint8_t>(rest[0]),
                    static_cast<uint8_t>(rest[1]), static_cast<uint8_t>(rest[2]), static_cast<uint8_t>(rest[3]),
                    static_cast<uint8_t>(rest[4]), static_cast<uint8_t>(rest[5]), static_cast<uint8_t>(rest[6]),
                    static_cast<uint8_t>(rest[7]));
    }
};

// 32 digits in a row.
bool ParseDigits(std::string_view text, Fields& f) {
    if (text.size() != 32) return false;
    if (!ReadHex(text, 0, 8, f.a) || !ReadHex(text, 8, 4, f.b) || !ReadHex(text, 12, 4, f.c)) return false;
    for (size_t i = 0; i < 8; ++i) {
        if (!ReadHex(text, 16 + i * 2, 2, f.rest[i])) return false;
    }
    return true;
}

// xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx
bool ParseDashes(std::string_view text, Fields& f) {
    // The size test must come first, since it makes the fixed indexes valid. The fourth group
    // fills rest[0] and rest[1], the last one rest[2] to rest[7].
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return false;
    if (!ReadHex(text, 0, 8, f.a) || !ReadHex(text, 9, 4, f.b) || !ReadHex(text, 14, 4, f.c)) return false;
    if (!ReadHex(text, 19, 2, f.rest[0]) || !ReadHex(text, 21, 2, f.rest[1])) return false;
    for (size_t i = 0; i < 6; ++i) {
        if (!ReadHex(text, 24 + i * 2, 2, f.rest[2 + i])) return false;
    }
    return true;
}

// 38 is the dashed form's 36 plus one character at either end. Testing the size first also keeps
// front() and back() off an empty text.
bool ParseEnclosed(std::string_view text, char open, char close, Fields& f) {
    return text.size() == 38 && text.front() == open && text.back() == close && ParseDashes(text.substr(1, 36), f);
}

// "0x" and one to `maxDigits` hex digits, at `pos`, which moves past them.
bool ReadPrefixedHex(std::string_view text, size_t& pos, size_t maxDigits, uint32_t& value) {
    if (pos + 2 > text.size() || text[pos] != '0' || (text[pos + 1] != 'x' && text[pos + 1] != 'X')) return false;
    pos += 2;
    size_t digits = 0;
    value = 0;
    while (pos < text.size() && HexValue(text[pos]) >= 0) {
        // The limit is checked before the shift, so value cannot lose high digits: with a limit of
        // 8, the ninth digit fails. Fewer digits are accepted, and "0xf" gives 15.
        if (++digits > maxDigits) return false;
        value = (value << 4) | static_cast<uint32_t>(HexValue(text[pos++]));
    }
    return digits > 0;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// {0xaaaaaaaa,0xbbbb,0xcccc,{0xdd,0xee,0xff,0xgg,0xhh,0xii,0xjj,0xkk}}, white space anywhere.
bool ParseHexList(std::string_view input, Fields& f) {
    // Works on a copy without white space, so the steps below need not allow for it. A gap inside
    // a number vanishes too: "0x1 2" reads as 0x12.
    std::string text;
    for (const char c : input) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') text.push_back(c);
    }
    size_t pos = 0;
    if (!Expect(text, pos, '{') || !ReadPrefixedHex(text, pos, 8, f.a) || !Expect(text, pos, ',') ||
        !ReadPrefixedHex(text, pos, 4, f.b) || !Expect(text, pos, ',') || !ReadPrefixedHex(text, pos, 4, f.c) ||
        !Expect(text, pos, ',') || !Expect(text, pos, '{')) {
        return false;
    }
    for (size_t i = 0; i < 8; ++i) {
        if ((i > 0 && !Expect(text, pos, ',')) || !ReadPrefixedHex(text, pos, 2, f.rest[i])) return false;
    }
    // The position test refuses text left over after the outer brace.
    return Expect(text, pos, '}') && Expect(text, pos, '}') && pos == text.size();
}

std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// Length is tried first, which cannot misroute a hex list: its shortest text, with one digit per
// number, has 47 characters (14 through the inner opening brace, 31 for eight numbers and their
// commas, 2 closing braces). The search for "0x" spares other texts the copy that ParseHexList
// makes.
bool ParseAny(std::string_view input, Fields& f) {
    const std::string_view text = Trim(input);
    if (text.size() == 32) return ParseDigits(text, f);
    if (text.size() == 36) return ParseDashes(text, f);
    if (text.size() == 38) return ParseEnclosed(text, '{', '}', f) || ParseEnclosed(text, '(', ')', f);
    return text.find("0x") != std::string_view::npos || text.find("0X") != std::string_view::npos
               ? ParseHexList(text, f)
               : false;
}

// The form a format names, in upper case; 0 for a bad format.
char FormLetter(std::string_view format) {
    // An empty format means 'D' for ToString; the exact parsers test for an empty one before
    // calling this and refuse it.
    if (format.empty()) return 'D';
    if (format.size() != 1) return 0;
    const char letter = format[0] >= 'a' && format[0] <= 'z' ? static_cast<char>(format[0] - 'a' + 'A') : format[0];
    return letter == 'D' || letter == 'N' || letter == 'B' || letter == 'P' || letter == 'X' ? letter : 0;
}

bool ParseForm(std::string_view input, char form, Fields& f) {
    const std::string_view text = Trim(input);
    switch (form) {
        case 'D':
            return ParseDashes(text, f);
        case 'N':
            return ParseDigits(text, f);
        case 'B':
            return ParseEnclosed(text, '{', '}', f);
        case 'P':
            return ParseEnclosed(text, '(', ')', f);
        case 'X':
            return ParseHexList(text, f);
        default:
            return false;
    }
}

constexpr const char* kBadFormat = R"(Format String can be only "D", "d", "N", "n", "P", "p", "B", "b", "X" or "x".)";

}  // namespace

// getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop goes
// on from `filled` and retries on EINTR. Another error ends it, and the fallback then fills only
// the remaining bytes, one device call for each.
void FillSecureRandom(uint8_t* bytes, size_t count) {
    size_t filled = 0;
    while (filled < count) {
        const ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got > 0) {
            filled += static_cast<size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            break;
        }
    }
    if (filled == count) return;
    // Only without getrandom (very old kernels): the library's non-deterministic source.
    std::random_device device;
    for (; filled < count; ++filled) bytes[filled] = static_cast<uint8_t>(device());
}

// The first three fields are assembled low byte first, whatever the machine's byte order: bytes 78
// 56 34 12 give a_ = 0x12345678. The last eight bytes keep their order. ToByteArray must stay the
// exact inverse.
Guid::Guid(const std::array<uint8_t, 16>& bytes)
    : a_(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24),
      b_(static_cast<uint16_t>(bytes[4] | bytes[5] << 8)),
      c_(static_cast<uint16_t>(bytes[6] | bytes[7] << 8)),
      rest_{bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]} {}

Guid Guid::NewGuid() {
    std::array<uint8_t, 16> bytes{};
    FillSecureRandom(bytes.data(), bytes.size());
    // Version 4 in the top nibble of c (byte 7 of the byte form), variant 10xx in d.
    bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);
    // A random 0xFF becomes 0xBF here, as 0xAB in byte 7 becomes 0x4B above. The two masks fix six
    // bits and leave 122 random.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Guid(bytes);
}

Guid Guid::Parse(std::string_view text) {
    Fields f;
    if (!ParseAny(text, f)) throw FormatException(kBadText);
    return f.ToGuid();
}

bool Guid::TryParse(std::string_view text, Guid& result) {
    Fields f;
    const bool ok = ParseAny(text, f);
    // result is written on failure too, so a value the caller had in it does not survive a bad
    // text.
    result = ok ? f.ToGuid() : Empty;
    return ok;
}

Guid Guid::ParseExact(std::string_view text, std::string_view format) {
    const char form = format.empty() ? 0 : FormLetter(format);
    if (form == 0) throw FormatException(kBadFormat);
    Fields f;
    if (!ParseForm(text, form, f)) throw FormatException(kBadText);
    return f.ToGuid();
}

bool Guid::TryParseExact(std::string_view text, std::string_view format, Guid& result) {
    const char form = format.empty() ? 0 : FormLetter(format);
    Fields f;
    const bool ok = form != 0 && ParseForm(text, form, f);
    result = ok ? f.ToGuid() : Empty;
    return ok;
}

std::array<uint8_t, 16> Guid::ToByteArray() const {
    return {static_cast<uint8_t>(a_),
            static_cast<uint8_t>(a_ >> 8),
            static_cast<uint8_t>(a_ >> 16),
            static_cast<uint8_t>(a_ >> 24),
            static_cast<uint8_t>(b_),
            static_cast<uint8_t>(b_ >> 8),
            static_cast<uint8_t>(c_),
            static_cast<uint8_t>(c_ >> 8),
            rest_[0],
            rest_[1],
            rest_[2],
            rest_[3],
            rest_[4],
            rest_[5],
            rest_[6],
            rest_[7]};
}

std::string Guid::ToString(std::string_view format) const {
    const char form = FormLetter(format);
    if (form == 0) throw FormatException(kBadFormat);
    std::string out;
    // 68 is the length of the longest form, X: 27 characters through the inner opening brace, 39
    // for the eight bytes with prefixes and commas, and 2 closing braces.
    out.reserve(68);
    if (form == 'X') {
        out += "{0x";
        AppendHex(out, a_, 8);
        out += ",0x";
        AppendHex(out, b_, 4);
        out += ",0x";
        AppendHex(out, c_, 4);
        out += ",{";
        for (size_t i = 0; i < rest_.size(); ++i) {
            out += i == 0 ? "0x" : ",0x";
            AppendHex(out, rest_[i], 2);
        }
        out += "}}";
        return out;
    }
    const bool dashes = form != 'N';
    if (form == 'B') out.push_back('{');
    if (form == 'P') out.push_back('(');
    AppendHex(out, a_, 8);
    if (dashes) out.push_back('-');
    AppendHex(out, b_, 4);
    if (dashes) out.push_back('-');
    AppendHex(out, c_, 4);
    if (dashes) out.push_back('-');
    AppendHex(out, rest_[0], 2);
    AppendHex(out, rest_[1], 2);
    if (dashes) out.push_back('-');
    for (size_t i = 2; i < rest_.size(); ++i) AppendHex(out, rest_[i], 2);
    if (form == 'B') out.push_back('}');
    if (form == 'P') out.push_back(')');
    return out;
}

int32_t Guid::CompareTo(const Guid& other) const {
    const auto order = *this <=> other;
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Equal GUIDs hash alike because only the fields go in. Of the last eight bytes just rest_[2] and
// rest_[7] take part, so GUIDs that differ only in the other six share a hash.
int32_t Guid::GetHashCode() const {
    const uint32_t bc = static_cast<uint32_t>(b_) << 16 | c_;
    const uint32_t fk = static_cast<uint32_t>(rest_[2]) << 24 | rest_[7];
    return static_cast<int32_t>(a_ ^ bc ^ fk);
}

}  // namespace Engine
