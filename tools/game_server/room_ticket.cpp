/*
 * Signs the tickets that let a player take a seat in a room, and obtains the key for signing them.
 * The key comes as hex text, either directly or through a file whose type, permissions and size
 * are checked before it is read; both ways end in the same parser, which decodes it and enforces
 * the minimum length. Signing then joins the fields with dots, computes the HMAC over that text
 * and appends it in URL-friendly base64. No state is kept here: the caller holds the key and
 * passes it to each signing call.
 */
#include "tools/game_server/room_ticket.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace Tools::GameServer {

namespace {

// Counted in decoded bytes, so the hex text needs at least 64 digits.
constexpr size_t kMinKeyBytes = 32;
// A key file holds one hex line; anything much larger is not a key.
constexpr off_t kMaxKeyFileBytes = 4096;

// Three bytes become four characters. The reserved size is the exact result length without
// padding: 32 bytes give (128 + 2) / 3 = 43 characters.
std::string Base64UrlUnpadded(const unsigned char* bytes, size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    out.reserve((size * 4 + 2) / 3);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(group >> shift) & 0x3F]);
    }
    const size_t rest = size - i;
    if (rest > 0) {
        // One leftover byte gives two characters and two give three; the bits that have no input
        // byte are zero.
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0u);
        out.push_back(kAlphabet[(group >> 18) & 0x3F]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        if (rest == 2) out.push_back(kAlphabet[(group >> 6) & 0x3F]);
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The version, room, profile and expiry are all under the signature, so changing any of them makes
// it no longer match. `size` is set by HMAC to 32 for SHA-256, and only those bytes of the larger
// buffer are encoded.
std::string SignRoomTicket(std::string_view key, std::string_view room, std::string_view profile, int64_t expiry) {
    std::string body = "v1.";
    body.append(room).append(".").append(profile).append(".").append(std::to_string(expiry));
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(body.data()),
         body.size(), mac, &size);
    return body + "." + Base64UrlUnpadded(mac, size);
}

// `key` is assigned only after all checks have passed, so a failed call leaves the caller's old
// value in place.
bool ParseRoomTicketKey(std::string_view hex, std::string& key, std::string& error) {
    const auto first = hex.find_first_not_of(" \t\r\n");
    const auto last = hex.find_last_not_of(" \t\r\n");
    // Text of white space alone has no first character to keep; calling substr with npos would
    // throw, so it becomes an empty view and is refused below.
    hex = first == std::string_view::npos ? std::string_view{} : hex.substr(first, last - first + 1);
    if (hex.empty() || hex.size() % 2 != 0) {
        error = "the room ticket key is not hex";
        return false;
    }
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            error = "the room ticket key is not hex";
            return false;
        }
        // Two digits make one byte, the high one first: "1f" is 1 * 16 + 15 = 31.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    if (bytes.size() < kMinKeyBytes) {
        error = "the room ticket key has " + std::to_string(bytes.size()) + " bytes, at least " +
                std::to_string(kMinKeyBytes) + " are needed";
        return false;
    }
    key = std::move(bytes);
    return true;
}

bool LoadRoomTicketKeyFile(const std::string& path, std::string& key, std::string& error) {
    struct stat info {};
    // stat follows symbolic links, so the type, permissions and size tested here are those of the
    // link's target. Directories and devices are refused.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "roomTicketKeyFile: cannot read the file";
        return false;
    }
    // Whoever may read the key can sign a seat in any room; whoever may write it can swap it.
    if ((info.st_mode & (S_IROTH | S_IWOTH)) != 0) {
        error = "roomTicketKeyFile: the file may be read or written by others";
        return false;
    }
    if (info.st_size > kMaxKeyFileBytes) {
        error = "roomTicketKeyFile: the file is too large for a key";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "roomTicketKeyFile: cannot read the file";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!ParseRoomTicketKey(text.str(), key, error)) {
        error = "roomTicketKeyFile: " + error;
        return false;
    }
    return true;
}

}  // namespace Tools::GameServer
