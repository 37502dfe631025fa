/*
 * Checks a text cipher built on AES-128 in CBC mode, from the folding of a text key up to the
 * Base64 form that is stored. The folded 16 bytes serve both as key and as vector, so equal text
 * under an equal key gives equal output, and fixed strings can be expected. Encode and TryEncode
 * turn text into Base64, Decode and TryDecode turn it back, and the byte-level calls below them
 * also get keys and vectors of their own. Bad arguments and bad Base64 throw, while data that does
 * not decipher gives an empty optional and a log entry.
 */
#include "core/security/aes_utils.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/security/cryptographic_exception.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/lang/errors.h"

namespace AesUtilsTests {

using Corvel::Security::AESUtils;
using Corvel::Security::CryptographicException;
using Bytes = std::vector<uint8_t>;

// Takes two digits per byte, so a single digit left at the end is dropped. Text that is not hex
// makes std::stoi throw, which fails the test.
Bytes Hex(const std::string& hex) {
    Bytes out;
    // Written as i + 1 < size() because size() - 1 would wrap around to a huge number on an empty
    // string.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

Bytes Repeat(const Bytes& piece, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

// Enciphers raw bytes with the library directly, for plain texts that no UTF-8 text makes.
Bytes EncryptRaw(const Bytes& plain, const Bytes& key) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // Padding adds 1 to 16 bytes, so this is the largest size needed: 5 plain bytes give 16, and
    // 16 give 32.
    Bytes out(plain.size() + 16);
    int first = 0;
    int second = 0;
    // The key bytes are also passed as the vector, so the result must be deciphered with the same
    // bytes in both places. Only pointers are handed over, so key must hold at least 16 bytes.
    EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key.data(), key.data());
    EVP_EncryptUpdate(context, out.data(), &first, plain.data(), static_cast<int>(plain.size()));
    // The final call writes the padded last block behind the bytes already put out, and the buffer
    // is then cut to the sum of both counts.
    EVP_EncryptFinal_ex(context, out.data() + first, &second);
    EVP_CIPHER_CTX_free(context);
    out.resize(static_cast<size_t>(first + second));
    return out;
}

TEST(AESUtils, KeyBytesAreUtf16LowByteFirst) {
    EXPECT_EQ(AESUtils::GetBytes("Az"), Hex("41007a00"));
    EXPECT_EQ(AESUtils::GetBytes("\xC3\xA9"), Hex("e900"));              // U+00E9
    // 0x1F600 less 0x10000 is 0xF600. Its upper ten bits give D83D and its lower ten DE00, and
    // each unit is stored low byte first.
    EXPECT_EQ(AESUtils::GetBytes("\xF0\x9F\x98\x80"), Hex("3dd800de"));  // U+1F600 as a surrogate pair
    EXPECT_EQ(AESUtils::GetString(Hex("41007a003dd800de")), "Az\xF0\x9F\x98\x80");
    // EF BF BD is U+FFFD, the replacement character, so an incomplete unit is marked in the text
    // and not dropped.
    EXPECT_EQ(AESUtils::GetString(Hex("4100"
                                      "7a")),
              "A\xEF\xBF\xBD");  // odd byte left over
    EXPECT_TRUE(AESUtils::GetBytes("").empty());
}

TEST(AESUtils, KeyIsFoldedFromTheTextKey) {
    struct Case {
        const char* textKey;
        Bytes key;
    };
    // The folding works on UTF-16 bytes, so nine letters are 18 bytes. In abcdefghi the 17th byte,
    // 0x69, is added to the first, 0x61, giving 0xca. With nine U+00FF the sum 0xff + 0xff is
    // 0x1fe, of which 0xfe stays, and no carry reaches the next byte.
    const Case cases[] = {
        // Shorter than 16 bytes: repeated cyclically.
        {"k", Repeat(Hex("6b00"), 8)},
        {"abc", Hex("61006200630061006200630061006200")},
        {"\xF0\x9F\x98\x80", Repeat(Hex("3dd800de"), 4)},
        // Exactly 16 bytes: unchanged.
        {"abcdefgh", Hex("61006200630064006500660067006800")},
        // Longer: byte-wise sums onto 16, wrapping at 256.
        {"abcdefghi", Hex("ca006200630064006500660067006800")},
        {"\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF",
         Hex("fe00ff00ff00ff00ff00ff00ff00ff00")},
        {"abcdefghabcdefgh", Hex("c200c400c600c800ca00cc00ce00d000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textKey);
        EXPECT_EQ(AESUtils::GenerateKey(c.textKey), c.key);
        EXPECT_EQ(AESUtils::GenerateIV(c.textKey), c.key);
    }
}

TEST(AESUtils, EmptyTextKeyIsAnArgumentError) {
    EXPECT_THROW(AESUtils::GenerateKey(""), Engine::ArgumentNullException);
    EXPECT_THROW(AESUtils::GenerateIV(""), Engine::ArgumentNullException);
    EXPECT_THROW(AESUtils::Encode("text", ""), Engine::ArgumentNullException);
    EXPECT_THROW(AESUtils::Decode("t8iBSWbTsVB5dM5SnDZfNw==", ""), Engine::ArgumentNullException);
    // EXPECT_THROW cannot look at the message, so a try block checks that it names the parameter.
    // That something is thrown at all is covered by the first expectation.
    try {
        AESUtils::GenerateKey("");
    } catch (const Engine::ArgumentNullException& error) {
        EXPECT_NE(std::string(error.what()).find("textKey"), std::string::npos);
    }
}

// FIPS-197 C.1: AES-128 of 00112233...ff under 00010203...0f is 69c4e0d8...c55a. In CBC
// the first block enciphered is the plain block XOR the vector, so sixteen 'A's under a
// vector of 0x41 XOR that block must give the published block first.
TEST(AESUtils, KnownAnswerOfTheBlockCipher) {
    const Bytes key = Hex("000102030405060708090a0b0c0d0e0f");
    Bytes iv = Hex("00112233445566778899aabbccddeeff");
    // For the second byte this makes 0x11 XOR 0x41 = 0x50, and CBC's own XOR with 'A' turns it
    // back into 0x11.
    for (auto& b : iv) b ^= 0x41;
    const Bytes cipher = AESUtils::EncryptStringToBytes(std::string(16, 'A'), key, iv);
    ASSERT_EQ(cipher.size(), 32u);  // a whole padding block follows a full block
    EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 16), Hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
    EXPECT_EQ(AESUtils::DecryptStringFromBytes(cipher, key, iv), std::string(16, 'A'));
}

// The stored form: texts saved under a text key must read back in every later build.
TEST(AESUtils, EnciphersToTheStoredForm) {
    struct Case {
        const char* text;
        const char* key;
        const char* cipher;
    };
    // These strings are fixed results, so a change to key folding, padding or text encoding shows
    // here even if round trips still pass. The second text is split after \x9F because a hex
    // escape takes in all hex digits that follow, and the e would become part of it.
    const Case cases[] = {
        {"hello", "k", "t8iBSWbTsVB5dM5SnDZfNw=="},
        {"Gr\xC3\xBC\xC3\x9F"
         "e, \xE4\xB8\x96\xE7\x95\x8C",
         "abcdefgh", "iB1vfUWK5DiPvSzwiMRfyw=="},
        {"0123456789abcdef", "abcdefghi", "9NSEI9X7tmpBaaxhw5wiYKNOWc4jUEqhOwrV82caE+w="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(AESUtils::Encode(c.text, c.key), c.cipher);
        EXPECT_EQ(AESUtils::Decode(c.cipher, c.key), c.text);
    }
}

TEST(AESUtils, RoundTripsWithShortExactAndLongKeys) {
    const std::string texts[] = {
        "x",
        "{\"coins\":120,\"name\":\"Ren\xC3\xA9\"}",
        "\xF0\x9F\x8F\x8D\xEF\xB8\x8F \xD0\xBC\xD0\xBE\xD1\x82\xD0\xBE",
        std::string(1000, 'q'),
    };
    // As UTF-16 the keys are 2, 16, 18 and 8 bytes long, which covers repeating, the exact fit and
    // folding.
    for (const char* key : {"K", "8charkey", "ninechars", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87"}) {
        for (const auto& text : texts) {
            SCOPED_TRACE(std::string(key) + " / " + text.substr(0, 20));
            std::optional<std::string> cipher;
            ASSERT_TRUE(AESUtils::TryEncode(text, key, cipher));
            // Asserted because the optional is dereferenced further down.
            ASSERT_TRUE(cipher.has_value());
            EXPECT_EQ(AESUtils::Encode(text, key), cipher);  // the vector is fixed by the key
            std::optional<std::string> plain;
            ASSERT_TRUE(AESUtils::TryDecode(*cipher, key, plain));
            EXPECT_EQ(plain, text);
        }
    }
}

TEST(AESUtils, CipherLengthFollowsTheBlocks) {
    // Up to 15 bytes fit in one padded block, and 16 bytes in Base64 are 24 characters. With 16
    // bytes of text there are two blocks, 32 bytes, hence 44 characters. The count starts at 1
    // because empty text throws.
    for (size_t n = 1; n <= 15; ++n) EXPECT_EQ(AESUtils::Encode(std::string(n, 'a'), "k")->size(), 24u) << n;
    EXPECT_EQ(AESUtils::Encode(std::string(16, 'a'), "k")->size(), 44u);
    // Bytes, not characters: eight two-byte characters are a full block.
    EXPECT_EQ(AESUtils::Encode("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "k")->size(), 44u);
}

TEST(AESUtils, WrongKeyOrDamagedDataGivesNone) {
    Engine::TestPlayer player;
    const std::string cipher = *AESUtils::Encode("{\"level\":3}", "right key");
    // Starts with a value to show that a failed TryDecode clears the result and does not leave the
    // old one in place.
    std::optional<std::string> result = "stale";
    EXPECT_FALSE(AESUtils::TryDecode(cipher, "wrong key", result));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 1u);
    // Deciphering with a wrong key gives noise, and it is the padding check that notices. Noise
    // can end in valid padding about once in 256 cases. The inputs here are fixed, so the outcome
    // is too, but other texts or keys may need another choice.
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Exception, "Padding is invalid"));
    EXPECT_EQ(AESUtils::Decode(cipher, "wrong key"), std::nullopt);

    // Not a whole number of blocks.
    EXPECT_EQ(AESUtils::Decode("AAAA", "right key"), std::nullopt);
    // The last block flipped: its padding no longer checks.
    Bytes bytes = AESUtils::FromBase64(cipher);
    // The text is 11 bytes, so there is just one block, and changing one cipher byte scrambles all
    // of it.
    bytes.back() ^= 0x5A;
    EXPECT_EQ(AESUtils::Decode(AESUtils::ToBase64(bytes), "right key"), std::nullopt);

    // What was logged names the failure, never the keys or the texts.
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 4u);
    // Looks through entries of all log types, not only the four exceptions counted above.
    for (const auto& entry : player.log().entries()) {
        for (const char* secret : {"right key", "wrong key", "level"}) {
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
        }
    }
}

TEST(AESUtils, BadInputReachesTheCaller) {
    EXPECT_THROW(AESUtils::Encode("", "k"), Engine::ArgumentNullException);
    EXPECT_THROW(AESUtils::Decode("", "k"), Engine::ArgumentNullException);
    // Base64 is read before any deciphering, so malformed text is a format error and not an empty
    // result.
    EXPECT_THROW(AESUtils::Decode("not base64!", "k"), Engine::FormatException);
    EXPECT_THROW(AESUtils::FromBase64("abc"), Engine::FormatException);

    const Bytes key(16, 1);
    // An empty key or vector counts as a missing argument, whereas one of the wrong length, below,
    // is a cryptographic error.
    EXPECT_THROW(AESUtils::EncryptStringToBytes("a", {}, key), Engine::ArgumentNullException);
    EXPECT_THROW(AESUtils::EncryptStringToBytes("a", key, {}), Engine::ArgumentNullException);
    EXPECT_THROW(AESUtils::DecryptStringFromBytes({}, key, key), Engine::ArgumentNullException);
    EXPECT_THROW(AESUtils::EncryptStringToBytes("a", Bytes(15, 1), key), CryptographicException);
    EXPECT_THROW(AESUtils::EncryptStringToBytes("a", key, Bytes(8, 1)), CryptographicException);
}

TEST(AESUtils, DecipheredByteOrderMarkNamesTheEncoding) {
    const Bytes key = AESUtils::GenerateKey("k");
    struct Case {
        Bytes plain;
        std::string text;
    };
    // The UTF-32 mark ff fe 00 00 begins with the UTF-16 mark ff fe, so the longer one has to be
    // tried first. Otherwise the fourth row would read as UTF-16 with zero characters in it. The
    // mark itself is not part of the text, and bytes without a mark are read as UTF-8.
    const Case cases[] = {
        {Hex("efbbbf6869"), "hi"},
        {Hex("fffe68006900"), "hi"},
        {Hex("feff00680069"), "hi"},
        {Hex("fffe000068000000e9000000"), "h\xC3\xA9"},
        {Hex("0000feff0000006800000069"), "hi"},
        {Hex("68c3a9"), "h\xC3\xA9"},
        {Hex("68ff"), "h\xEF\xBF\xBD"},  // not UTF-8: replaced, never raised
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AESUtils::DecryptStringFromBytes(EncryptRaw(c.plain, key), key, key), c.text);
    }
}

}  // namespace AesUtilsTests
