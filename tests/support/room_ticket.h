#pragma once

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace TestSupport {

// The room server's test key (hex), as its own tests use.
inline constexpr std::string_view kRoomTicketKeyHex =
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

inline std::string HexBytes(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// Unpadded base64url.
inline std::string Base64Url(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(buffer >> bits) & 0x3F]);
        }
    }
    if (bits > 0) out.push_back(kAlphabet[(buffer << (6 - bits)) & 0x3F]);
    return out;
}

// A join ticket "v1.<room>.<profile>.<exp>.<sig>" signed with HMAC-SHA256 under `keyHex`.
// Test-only: the game server is what signs tickets for real.
inline std::string SignRoomTicket(std::string_view room, std::string_view profile, int64_t expiry,
                                  std::string_view keyHex = kRoomTicketKeyHex) {
    const std::string key = HexBytes(keyHex);
    const std::string body = "v1." + std::string(room) + "." + std::string(profile) + "." + std::to_string(expiry);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(body.data()),
         body.size(), mac, &size);
    return body + "." + Base64Url(std::string_view(reinterpret_cast<const char*>(mac), size));
}

// A ticket valid for ten minutes from now.
inline std::string RoomTicket(std::string_view room, std::string_view profile) {
    return SignRoomTicket(room, profile, static_cast<int64_t>(std::time(nullptr)) + 600);
}

}  // namespace TestSupport
