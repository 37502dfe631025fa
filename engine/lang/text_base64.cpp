/*
 * Converts bytes to Base64 and back, using one alphabet string and a 256-entry table derived from
 * it at compile time. Decoding reads the text twice: the first pass counts what is not white
 * space, and the second relies on that count to tell where padding may stand. The two text
 * functions wrap the byte functions with EncodeUtf8 and DecodeUtf8.
 */
#include <array>

#include "engine/lang/errors.h"
#include "engine/lang/text.h"

namespace Engine::Text {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kBadCharacter =
    "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
    "characters, or an illegal character among the padding characters.";
constexpr std::string_view kBadLength = "Invalid length for a Base-64 char array or string.";

// These markers are negative so that they cannot clash with the values 0 to 63 of alphabet
// characters.
constexpr int8_t kInvalid = -1;
constexpr int8_t kSpace = -2;
constexpr int8_t kPad = -3;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    // Must come before the other entries are set: a zero left in the table would decode as 'A'.
    table.fill(kInvalid);
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = kSpace;
    table['='] = kPad;
    return table;
}

constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

// Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
int8_t Class(char c) { return kDecode[static_cast<unsigned char>(c)]; }

}  // namespace

std::string ToBase64(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes 4D 61 6E make 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(kAlphabet[group >> 18]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        out.push_back(kAlphabet[(group >> 6) & 0x3F]);
        out.push_back(kAlphabet[group & 0x3F]);
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The second byte is read only when it exists. A lone 4D gives the values 19 and 16, so
        // "TQ==".
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
        out.push_back(kAlphabet[group >> 18]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        out.push_back('=');
    }
    return out;
}

std::vector<uint8_t> FromBase64(std::string_view text) {
    // The length is judged first, on the characters that count, as the runtime's decoder does.
    size_t significant = 0;
    for (char c : text) {
        if (Class(c) != kSpace) ++significant;
    }
    if (significant % 4 != 0) throw FormatException(std::string(kBadLength));

    std::vector<uint8_t> out;
    out.reserve(significant / 4 * 3);
    uint32_t group = 0;
    size_t inGroup = 0;
    size_t seen = 0;
    size_t padding = 0;
    for (char c : text) {
        const int8_t value = Class(c);
        if (value == kSpace) continue;
        // One-based place among the counted characters. Of eight, a first '=' may be the 7th or
        // 8th; as the 6th, 6 + 2 <= 8 throws.
        ++seen;
        if (value == kPad) {
            // Padding may only fill the last one or two places.
            if (seen + 2 <= significant && padding == 0) throw FormatException(std::string(kBadCharacter));
            // Cannot pass 2, since the first '=' is already in one of the last two places.
            ++padding;
            continue;
        }
        // Also rejects data after padding: "AB=C" fails at the C.
        if (value == kInvalid || padding > 0) throw FormatException(std::string(kBadCharacter));
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++inGroup == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            inGroup = 0;
        }
    }
    // Bits that the padding leaves over are dropped, not checked, as the runtime does.
    if (padding == 1) {
        // Three values hold 18 bits, so they move up to fill 24: "TWE=" gives 4D 61.
        group <<= 6;
        out.push_back(static_cast<uint8_t>(group >> 16));
        out.push_back(static_cast<uint8_t>(group >> 8));
    } else if (padding == 2) {
        // Two values hold 12 bits: "TQ==" gives 4D.
        group <<= 12;
        out.push_back(static_cast<uint8_t>(group >> 16));
    }
    return out;
}

std::string ToBase64String(std::string_view text) {
    const std::string bytes = EncodeUtf8(text);
    return ToBase64({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

std::string FromBase64String(std::string_view base64) {
    const std::vector<uint8_t> bytes = FromBase64(base64);
    return DecodeUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace Engine::Text
