/*
 * Encrypts text with AES in CBC mode into Base64 and turns it back, using OpenSSL. TryEncode and
 * TryDecode derive key and IV from a text key, then go through StartCipher, which checks the sizes
 * and sets up a context, and RunCipher, which pushes the bytes through it. Decrypted bytes become
 * text in TextFromBytes, which honours a byte-order mark. Cipher failures travel as
 * CryptographicException, the one type the Try methods turn into false; a missing argument is a
 * different error and reaches the caller.
 */
#include "core/security/aes_utils.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "core/security/cryptographic_exception.h"
#include "engine/core/log.h"
#include "engine/lang/errors.h"
#include "engine/lang/text.h"
#include "engine/lang/utf.h"

namespace Corvel::Security {

namespace {

// Lets the context be released on every exit, exceptions included; EVP_CIPHER_CTX_free also clears
// the key material held inside it.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Derived key bytes are secrets: wipe them whatever way the call leaves.
class WipeOnExit {
public:
    // Keeps a reference, so the vector must be declared before the guard: locals are destroyed in
    // reverse order, and the wipe then runs while the bytes still exist.
    explicit WipeOnExit(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    ~WipeOnExit() {
        // OPENSSL_cleanse rather than memset, because an optimiser may drop a plain write to
        // memory that is about to be freed.
        if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
    }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::vector<uint8_t>& bytes_;
};

[[noreturn]] void ThrowNull(const char* parameter) {
    throw Engine::ArgumentNullException(std::string("Value cannot be null. (Parameter '") + parameter + "')");
}

// The library's own error text names the failing routine only, never key material;
// the queue is emptied so one failure does not show up in the next call.
[[noreturn]] void ThrowLibraryError(const char* fallback) {
    // Takes the oldest queued error, or 0 when the queue is empty, in which case the fallback text
    // stands alone.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) throw CryptographicException(fallback);
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    throw CryptographicException(std::string(fallback) + " (" + text + ")");
}

// Sizes are in bytes, so 24 selects the 192-bit cipher.
const EVP_CIPHER* CipherForKey(size_t keySize) {
    switch (keySize) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        case 32:
            return EVP_aes_256_cbc();
        default:
            throw CryptographicException("Specified key is not a valid size for this algorithm.");
    }
}

// An empty key or IV is an argument error, a wrong length a CryptographicException. The lengths
// have to be checked here, because EVP_CipherInit_ex takes bare pointers and would read as many
// bytes as the cipher needs.
CipherContext StartCipher(std::span<const uint8_t> key, std::span<const uint8_t> iv, bool encrypt) {
    if (key.empty()) ThrowNull("key");
    if (iv.empty()) ThrowNull("iv");
    const EVP_CIPHER* cipher = CipherForKey(key.size());
    if (iv.size() != static_cast<size_t>(AESUtils::IVSize)) {
        throw CryptographicException(
            "Specified initialization vector (IV) does not match the block size for this algorithm.");
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) ThrowLibraryError("Cipher context could not be created.");
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        ThrowLibraryError("Cipher could not be initialised.");
    }
    // Padding stays at OpenSSL's default, PKCS#7; the extra block in RunCipher's buffer and the
    // padding error on decryption both depend on it.
    return context;
}

// Runs the whole input through the cipher; the library counts in int, so long inputs
// go in pieces.
std::vector<uint8_t> RunCipher(EVP_CIPHER_CTX* context, const uint8_t* data, size_t size, const char* finalError) {
    // A piece of 2^30 bytes fits in an int; an input of 2.5 GiB takes three rounds, the last of
    // half a GiB.
    constexpr size_t kPiece = size_t{1} << 30;
    constexpr size_t kBlock = 16;
    // One block more than the input, since padding always adds 1 to 16 bytes: 5 bytes encrypt to
    // 16, and 16 bytes to 32.
    std::vector<uint8_t> out(size + kBlock);
    size_t written = 0;
    for (size_t done = 0; done < size;) {
        const size_t piece = std::min(kPiece, size - done);
        int produced = 0;
        if (EVP_CipherUpdate(context, out.data() + written, &produced, data + done, static_cast<int>(piece)) != 1) {
            ThrowLibraryError("Cipher failed.");
        }
        // Counted apart from `done`, because the cipher may hold back a block until the next
        // update or the final call.
        written += static_cast<size_t>(produced);
        done += piece;
    }
    int produced = 0;
    if (EVP_CipherFinal_ex(context, out.data() + written, &produced) != 1) {
        // Wipe what was deciphered before the padding check failed.
        OPENSSL_cleanse(out.data(), out.size());
        ThrowLibraryError(finalError);
    }
    written += static_cast<size_t>(produced);
    // Cuts the buffer to what was really written: 16 encrypted bytes that hold 5 bytes of text
    // start with a buffer of 32 and end with 5.
    out.resize(written);
    return out;
}

// All units are collected before conversion, so that both halves of a surrogate pair are seen
// together. An odd last byte becomes one replacement character: 3 bytes give one unit and one
// replacement.
void AppendUtf16(std::string& out, std::span<const uint8_t> bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<char16_t>(bytes[bigEndian ? i + 1 : i]);
        const auto high = static_cast<char16_t>(bytes[bigEndian ? i : i + 1]);
        units.push_back(static_cast<char16_t>(low | (high << 8)));
    }
    out += Engine::Utf::FromUtf16(units);
    if (bytes.size() % 2 != 0) Engine::Utf::AppendCodePoint(out, Engine::Utf::kReplacement);
}

void AppendUtf32(std::string& out, std::span<const uint8_t> bytes, bool bigEndian) {
    size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        char32_t cp = 0;
        for (size_t k = 0; k < 4; ++k) {
            // The most significant byte goes in first: little-endian 41 00 00 00 is read from its
            // last byte to its first and gives 0x41.
            const size_t index = bigEndian ? i + k : i + 3 - k;
            cp = (cp << 8) | bytes[index];
        }
        // Surrogate values and anything above 0x10FFFF are not characters in UTF-32, so each
        // becomes a replacement character.
        const bool valid = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        Engine::Utf::AppendCodePoint(out, valid ? cp : Engine::Utf::kReplacement);
    }
    // One to three bytes left over give a single replacement character.
    if (i < bytes.size()) Engine::Utf::AppendCodePoint(out, Engine::Utf::kReplacement);
}

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

// Text from deciphered bytes: a byte-order mark, when present, names the encoding and
// is dropped; otherwise UTF-8.
std::string TextFromBytes(std::span<const uint8_t> bytes) {
    std::string out;
    // The four-byte mark must be tested before FF FE, which is its own beginning; the other way
    // round, little-endian UTF-32 would be taken for UTF-16.
    if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) {
        AppendUtf32(out, bytes.subspan(4), false);
    } else if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        AppendUtf32(out, bytes.subspan(4), true);
    } else if (StartsWith(bytes, {0xFF, 0xFE})) {
        AppendUtf16(out, bytes.subspan(2), false);
    } else if (StartsWith(bytes, {0xFE, 0xFF})) {
        AppendUtf16(out, bytes.subspan(2), true);
    } else {
        if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) bytes = bytes.subspan(3);
        out = Engine::Text::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return out;
}

// The error text only: it never carries the key or the data.
void LogCipherError(const std::exception& error) { Engine::Log::Exception(error); }

}  // namespace

// Writes each UTF-16 unit low byte first, whatever the machine's own byte order: "A" gives 41 00.
// GetString reads the same order back.
std::vector<uint8_t> AESUtils::GetBytes(std::string_view str) {
    std::vector<uint8_t> bytes;
    bytes.reserve(str.size() * 2);
    Engine::Utf::ForEachUtf16Unit(str, [&](char16_t unit) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
        return true;
    });
    return bytes;
}

// Looks for no byte-order mark, unlike TextFromBytes; a mark at the start is converted like other
// units.
std::string AESUtils::GetString(std::span<const uint8_t> bytes) {
    std::string out;
    AppendUtf16(out, bytes, false);
    return out;
}

// Encoding and decoding both derive their key here, so a change to this mapping leaves text
// encoded earlier undecodable.
std::vector<uint8_t> AESUtils::GenerateKey(std::string_view textKey) {
    if (textKey.empty()) ThrowNull("textKey");
    std::vector<uint8_t> bytes = GetBytes(textKey);
    WipeOnExit wipe(bytes);
    const size_t n = bytes.size();
    std::vector<uint8_t> out(MinKeyBitSizeSize, 0);
    if (n < out.size()) {
        for (size_t i = 0; i < out.size(); ++i) out[i] = bytes[i % n];
    } else {
        for (size_t i = 0; i < n; ++i) out[i % out.size()] = static_cast<uint8_t>(out[i % out.size()] + bytes[i]);
    }
    return out;
}

std::vector<uint8_t> AESUtils::GenerateIV(std::string_view textKey) {
    std::vector<uint8_t> iv = GenerateKey(textKey);
    iv.resize(IVSize);
    return iv;
}

std::vector<uint8_t> AESUtils::EncryptStringToBytes(std::string_view plainText, std::span<const uint8_t> key,
                                                    std::span<const uint8_t> iv) {
    if (plainText.empty()) ThrowNull("plainText");
    CipherContext context = StartCipher(key, iv, true);
    const std::string plain = Engine::Text::EncodeUtf8(plainText);
    return RunCipher(context.get(), reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), "Cipher failed.");
}

std::string AESUtils::DecryptStringFromBytes(std::span<const uint8_t> cipherText, std::span<const uint8_t> key,
                                             std::span<const uint8_t> iv) {
    if (cipherText.empty()) ThrowNull("cipherText");
    // Padded CBC output is a whole number of blocks, so 20 bytes are refused here with their own
    // message instead of failing later as bad padding.
    if (cipherText.size() % static_cast<size_t>(IVSize) != 0) {
        throw CryptographicException("The input data is not a complete block.");
    }
    CipherContext context = StartCipher(key, iv, false);
    std::vector<uint8_t> plain =
        RunCipher(context.get(), cipherText.data(), cipherText.size(), "Padding is invalid and cannot be removed.");
    // The returned text is built before this guard runs, so wiping the bytes does not touch it.
    WipeOnExit wipe(plain);
    return TextFromBytes(plain);
}

std::string AESUtils::ToBase64(std::span<const uint8_t> bytes) { return Engine::Text::ToBase64(bytes); }

std::vector<uint8_t> AESUtils::FromBase64(std::string_view str) { return Engine::Text::FromBase64(str); }

// The result is emptied first, so it holds a value only when true is returned. Keys are derived
// outside the try: an empty key throws, and so does empty text, since its argument error is not
// caught below.
bool AESUtils::TryEncode(std::string_view text, std::string_view key, std::optional<std::string>& result) {
    result.reset();
    std::vector<uint8_t> derivedKey = GenerateKey(key);
    WipeOnExit wipeKey(derivedKey);
    std::vector<uint8_t> iv = GenerateIV(key);
    WipeOnExit wipeIv(iv);
    try {
        result = ToBase64(EncryptStringToBytes(text, derivedKey, iv));
        return true;
    } catch (const CryptographicException& error) {
        LogCipherError(error);
        return false;
    }
}

bool AESUtils::TryDecode(std::string_view text, std::string_view key, std::optional<std::string>& result) {
    result.reset();
    std::vector<uint8_t> derivedKey = GenerateKey(key);
    WipeOnExit wipeKey(derivedKey);
    std::vector<uint8_t> iv = GenerateIV(key);
    WipeOnExit wipeIv(iv);
    // Outside the try, so an error thrown for malformed Base64 reaches the caller instead of
    // becoming false. Text that decodes to no bytes ends in the argument error for `cipherText`.
    const std::vector<uint8_t> cipherBytes = FromBase64(text);
    try {
        result = DecryptStringFromBytes(cipherBytes, derivedKey, iv);
        return true;
    } catch (const CryptographicException& error) {
        LogCipherError(error);
        return false;
    }
}

// The flag can be ignored, because an empty result already means failure; Decode relies on the
// same rule.
std::optional<std::string> AESUtils::Encode(std::string_view text, std::string_view key) {
    std::optional<std::string> result;
    TryEncode(text, key, result);
    return result;
}

std::optional<std::string> AESUtils::Decode(std::string_view text, std::string_view key) {
    std::optional<std::string> result;
    TryDecode(text, key, result);
    return result;
}

}  // namespace Corvel::Security
