/*
 * Collects the server's text helpers: hashes, random ids and tokens, checks of user-typed texts,
 * and version comparison. The text checks share one strict UTF-8 decoder that walks the input code
 * point by code point, and malformed input makes them return none. Lengths are counted in UTF-16
 * units, so a character above U+FFFF counts as two. The random helpers draw from one OpenSSL
 * source and throw if it fails, so no id is made from unfilled bytes.
 */
#include "tools/game_server/server_text.h"

#include <unicode/uchar.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Tools::GameServer {

namespace {

constexpr char kHex[] = "0123456789abcdef";
// Leaves out I, O, 0 and 1, which are easily confused when read or typed.
constexpr char kTokenAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// NewTransferToken picks a character with the low five bits of a byte, 0 to 31, so the alphabet
// must have exactly 32; the 1 taken off is the terminating zero.
static_assert(sizeof kTokenAlphabet - 1 == 32);

// Decodes one code point; false on a malformed sequence (overlong, surrogate, above U+10FFFF).
bool NextCodePoint(std::string_view text, size_t& i, uint32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t extra = 0;
    if (lead < 0x80) {
        cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // Leads 0xC0 and 0xC1 are not accepted, as they could only start an overlong form. That is
        // why the check after the loop needs no case for two-byte sequences.
        cp = lead & 0x1F;
        extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        cp = lead & 0x0F;
        extra = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        cp = lead & 0x07;
        extra = 3;
    } else {
        return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
        if (i + k >= text.size()) return false;
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (next & 0x3F);
    }
    // The value shows what the lead byte cannot: E0 80 80 decodes to 0, below the 0x800 where
    // three-byte forms begin, and is refused. `i` moves on only after this check, so a failed call
    // leaves it at the lead byte.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += extra + 1;
    return true;
}

bool IsControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }
// ICU's White_Space, as the client trims its texts: no-break and ideographic spaces too.
bool IsTrimmedSpace(uint32_t cp) { return u_isUWhiteSpace(static_cast<UChar32>(cp)); }

}  // namespace

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

void RandomBytes(unsigned char* out, size_t count) {
    if (RAND_bytes(out, static_cast<int>(count)) != 1) throw std::runtime_error("no random bytes");
}

// Twelve random bytes give 24 hex digits. Season results take their ids from here as well.
std::string NewProfileId() {
    unsigned char bytes[12];
    RandomBytes(bytes, sizeof bytes);
    std::string out;
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

std::string NewTransferToken(size_t length) {
    std::vector<unsigned char> bytes(length);
    RandomBytes(bytes.data(), bytes.size());
    std::string out;
    // 256 is a multiple of 32, so the low five bits are uniform.
    for (unsigned char b : bytes) out += kTokenAlphabet[b & 31];
    return out;
}

// Four digits with leading zeros: a value of 70042 leaves 42 and gives "Player0042". There are
// just 10000 such names, so they are not unique.
std::string NewDefaultUserName() {
    unsigned char bytes[4];
    RandomBytes(bytes, sizeof bytes);
    const uint32_t value = (uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3]);
    std::string digits = std::to_string(value % 10000);
    return "Player" + std::string(4 - digits.size(), '0') + digits;
}

std::optional<size_t> Utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        if (!NextCodePoint(text, i, cp)) return std::nullopt;
        units += cp >= 0x10000 ? 2 : 1;
    }
    return units;
}

// Line feeds are dropped wherever they stand, then the ends are trimmed, and only the rest is
// tested for control characters and length. A tab at either end is therefore trimmed away, while
// one inside the name refuses it.
std::optional<std::string> CleanUserName(std::string_view text, size_t minLength, size_t maxLength) {
    std::vector<uint32_t> points;
    std::vector<std::pair<size_t, size_t>> spans;  // byte ranges of the kept code points
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        uint32_t cp = 0;
        if (!NextCodePoint(text, i, cp)) return std::nullopt;
        if (cp == '\n') continue;
        points.push_back(cp);
        spans.emplace_back(start, i);
    }
    size_t first = 0;
    size_t last = points.size();
    while (first < last && IsTrimmedSpace(points[first])) ++first;
    while (last > first && IsTrimmedSpace(points[last - 1])) --last;
    std::string out;
    size_t units = 0;
    for (size_t k = first; k < last; ++k) {
        if (IsControl(points[k])) return std::nullopt;
        units += points[k] >= 0x10000 ? 2 : 1;
        // The kept characters are copied one by one by their byte ranges, since dropped line feeds
        // may have left gaps between them.
        out.append(text.substr(spans[k].first, spans[k].second - spans[k].first));
    }
    if (units < minLength || units > maxLength) return std::nullopt;
    return out;
}

// Compares part by part as numbers, so "1.10" is above "1.9". A version that has run out of parts
// counts as 0 there, which makes "1.2" equal to "1.2.0".
int CompareVersions(std::string_view a, std::string_view b) {
    // Cuts the first part off `text` and returns its number. Reading stops at the first character
    // that is not a digit and the rest of the part is skipped: "3b7" counts as 3.
    const auto part = [](std::string_view& text) {
        uint64_t value = 0;
        size_t i = 0;
        for (; i < text.size() && text[i] != '.'; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                while (i < text.size() && text[i] != '.') ++i;
                break;
            }
            // Further digits are ignored once the value reaches 2^40, so a very long number cannot
            // overflow; two such numbers may then compare as equal.
            if (value < (uint64_t{1} << 40)) value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        }
        text = i < text.size() ? text.substr(i + 1) : std::string_view{};
        return value;
    };
    while (!a.empty() || !b.empty()) {
        const uint64_t x = part(a);
        const uint64_t y = part(b);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace Tools::GameServer

namespace Tools::GameServer {

// Unlike CleanUserName, this refuses control characters before trimming, so a tab at the end fails
// too. A line feed is kept when `lineFeeds` allows it, though trimming still removes it from the
// ends.
std::optional<std::string> CleanClanText(std::string_view text, size_t minLength, size_t maxLength, bool trim,
                                         bool lineFeeds) {
    std::vector<uint32_t> points;
    std::vector<size_t> starts;  // byte offset of each code point, and the end
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        uint32_t cp = 0;
        if (!NextCodePoint(text, i, cp)) return std::nullopt;
        if (IsControl(cp) && !(lineFeeds && cp == '\n')) return std::nullopt;
        points.push_back(cp);
    }
    // The extra entry lets `starts[last]` name the end of the slice even when `last` is the number
    // of code points; for an empty text it is the only entry.
    starts.push_back(text.size());
    size_t first = 0;
    size_t last = points.size();
    if (trim) {
        while (first < last && IsTrimmedSpace(points[first])) ++first;
        while (last > first && IsTrimmedSpace(points[last - 1])) --last;
    }
    size_t units = 0;
    for (size_t k = first; k < last; ++k) units += points[k] >= 0x10000 ? 2 : 1;
    if (units < minLength || units > maxLength) return std::nullopt;
    // Nothing is removed from the middle, so one slice of the original bytes is enough.
    return std::string(text.substr(starts[first], starts[last] - starts[first]));
}

}  // namespace Tools::GameServer
