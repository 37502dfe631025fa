#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Corvel::Security {

// Enciphers texts under a text key for the local stores: AES-128 in CBC mode with PKCS#7
// padding, the cipher text carried as base64. The 16-byte key and the vector are both
// folded from the UTF-16 bytes of the text key, so the same text and key always give the
// same cipher text, and texts saved by earlier builds stay readable only while that
// folding stays exactly as it is.
//
// The text key is the caller's setting (a store's data item); nothing here holds a key
// of its own, and neither keys nor derived bytes ever reach the log. Derived key bytes
// are wiped once a call is done with them.
class AESUtils {
public:
    AESUtils() = delete;

    static constexpr int32_t MinKeyBitSizeSize = 16;  // bytes, despite the name
    static constexpr int32_t IVSize = 16;

    // The cipher text, or none when the cipher failed (the failure is logged). An empty
    // text or key raises ArgumentNullException.
    static std::optional<std::string> Encode(std::string_view text, std::string_view key);
    static bool TryEncode(std::string_view text, std::string_view key, std::optional<std::string>& result);

    // The plain text, or none when the cipher failed (a wrong key or damaged data; logged).
    // Text that is not base64 raises FormatException; the empty text ArgumentNullException.
    static std::optional<std::string> Decode(std::string_view text, std::string_view key);
    static bool TryDecode(std::string_view text, std::string_view key, std::optional<std::string>& result);

    // Key bytes of the text key repeated up to 16 bytes, or added byte-wise onto 16 when
    // longer. The vector is the same derivation.
    static std::vector<uint8_t> GenerateKey(std::string_view textKey);
    static std::vector<uint8_t> GenerateIV(std::string_view textKey);

    // The UTF-8 bytes of the text enciphered. CryptographicException for a key other than
    // 16, 24 or 32 bytes or a vector other than 16.
    static std::vector<uint8_t> EncryptStringToBytes(std::string_view plainText, std::span<const uint8_t> key,
                                                     std::span<const uint8_t> iv);
    // The deciphered bytes read as text: UTF-8, or the encoding a leading byte-order mark
    // names (UTF-8, UTF-16 or UTF-32), the mark dropped. CryptographicException when the
    // padding check fails.
    static std::string DecryptStringFromBytes(std::span<const uint8_t> cipherText, std::span<const uint8_t> key,
                                              std::span<const uint8_t> iv);

    static std::string ToBase64(std::span<const uint8_t> bytes);
    static std::vector<uint8_t> FromBase64(std::string_view str);

    // The text's UTF-16 code units, low byte first; GetString is the reverse (a lone
    // trailing byte reads as U+FFFD).
    static std::vector<uint8_t> GetBytes(std::string_view str);
    static std::string GetString(std::span<const uint8_t> bytes);
};

}  // namespace Corvel::Security
