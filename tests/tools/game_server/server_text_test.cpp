/*
 * Tables of inputs and expected results pin down the server's text helpers without starting a
 * server. User names are cleaned or refused as a whole, version texts are compared in both
 * directions, and generated ids and tokens are checked for repeats. A known digest fixes the
 * output form of the hash.
 */
#include "tools/game_server/server_text.h"

#include <gtest/gtest.h>

#include <set>

namespace Tools::GameServer {
namespace ServerTextTests {

// What the network cannot send (the JSON reader refuses bad UTF-8) but stored data or a
// later caller might: the name rule must refuse it too.
TEST(GameServerText, CleanUserNameRefusesMalformedText) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;  // nullptr: refused
    };
    // Line feeds are dropped wherever they stand, while a carriage return is trimmed at the end
    // but refused inside. " a b " trims to three characters, below the minimum of four. The
    // no-break space literals are split because "cd" would otherwise be read as part of the hex
    // escape.
    const Case cases[] = {
        {"a lone continuation byte", "abcd\x80", nullptr},
        {"an overlong slash", "abc\xC0\xAF", nullptr},
        {"an encoded surrogate", "abc\xED\xA0\x80", nullptr},
        {"a truncated sequence", "abcd\xE2\x82", nullptr},
        {"above U+10FFFF", "abc\xF4\x90\x80\x80", nullptr},
        {"a C1 control", "abc\xC2\x85", nullptr},
        {"delete", "abc\x7F", nullptr},
        {"only spaces", "      ", nullptr},
        {"only Unicode spaces", "\xC2\xA0\xE2\x80\x83\xE3\x80\x80\xE2\x80\x8A\xC2\xA0", nullptr},
        {"Unicode spaces around", "\xE3\x80\x80 Rider\xC2\xA0\xE2\x80\xAF", "Rider"},
        {"a no-break space inside stays",
         "ab\xC2\xA0"
         "cd",
         "ab\xC2\xA0"
         "cd"},
        {"three units once trimmed", " a b ", nullptr},
        {"inner spaces, long enough", " ab  cd ", "ab  cd"},
        {"a line feed inside", "ab\ncd", "abcd"},
        {"carriage return trimmed at the end", "abcd\r", "abcd"},
        {"carriage return inside", "ab\rcd", nullptr},
        {"three-byte characters", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
         "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cleaned = CleanUserName(c.text, 4, 24);
        if (c.expected) {
            ASSERT_TRUE(cleaned.has_value());
            EXPECT_EQ(*cleaned, c.expected);
        } else {
            // The value is read only when the expectation fails, which is when there is one.
            EXPECT_FALSE(cleaned.has_value()) << *cleaned;
        }
    }
}

TEST(GameServerText, CompareVersionsNumerically) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1}, {"1.2", "1.2.0", 0}, {"1.2.0.1", "1.2", 1}, {"0.9", "1", -1},
        {"1.2b", "1.2", 0}, {"", "0", 0},        {"2", "10", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompareVersions(c.a, c.b), c.expected);
        // Swapping the sides must flip the sign, and equal versions stay at 0.
        EXPECT_EQ(CompareVersions(c.b, c.a), -c.expected);
    }
}

TEST(GameServerText, IdsAndTokensAreRandomAndShaped) {
    std::set<std::string> ids;
    std::set<std::string> tokens;
    for (int i = 0; i < 200; ++i) {
        ids.insert(NewProfileId());
        tokens.insert(NewTransferToken());
    }
    // A set drops duplicates, so 200 entries after 200 inserts means that none repeated.
    EXPECT_EQ(ids.size(), 200u);
    EXPECT_EQ(tokens.size(), 200u);
    // This is the well-known SHA-256 test vector for "abc", in lower-case hex.
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace ServerTextTests
}  // namespace Tools::GameServer
