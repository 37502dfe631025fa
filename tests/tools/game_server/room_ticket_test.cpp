/*
 * Pins the text format of signed room tickets and the rules for the key that signs them. A key is
 * parsed from hex, either directly or from a file, and the resulting bytes go to the signer. The
 * file loader also checks the file's permissions before it accepts the key.
 */
#include "tools/game_server/room_ticket.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tools/game_server/game_server_fixture.h"

namespace GameServerTest {
namespace RoomTicketTests {

using Tools::GameServer::LoadRoomTicketKeyFile;
using Tools::GameServer::ParseRoomTicketKey;
using Tools::GameServer::SignRoomTicket;

// These 64 hex digits decode to 32 bytes, the shortest key accepted.
constexpr const char* kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

// The room server's own tests pin this ticket: a signer that differs in any byte of the text,
// the MAC or its base64url form fails here.
TEST(RoomTicket, SignsTheRoomServersFixedVector) {
    std::string key, error;
    ASSERT_TRUE(ParseRoomTicketKey(kKeyHex, key, error)) << error;
    EXPECT_EQ(SignRoomTicket(key, "0123456789abcdef01234567", "fedcba9876543210fedcba98", 2000000000),
              "v1.0123456789abcdef01234567.fedcba9876543210fedcba98.2000000000."
              "52CHaMPMvL8hiKaeozxqimWMwYeh_i92ZDLh9z9qRcI");
    // A key of a length the base64 groups do not divide still yields 43 characters of MAC.
    EXPECT_EQ(SignRoomTicket(key, "r", "p", 1).size(), std::string("v1.r.p.1.").size() + 43);
}

TEST(RoomTicket, KeysAreHexOfAtLeast32BytesAndKeyFilesPrivate) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Surrounding whitespace and upper-case digits are accepted. Dropping two digits leaves 31
    // bytes, which is too short, and dropping one leaves an odd count of 63.
    const Case cases[] = {
        {kKeyHex, true},
        {"  000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1F\n", true},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e", false},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1", false},
        {"zz0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string key, error;
        EXPECT_EQ(ParseRoomTicketKey(c.text, key, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(key.size(), 32u);
        }
    }

    TempFolder folder;
    folder.Write("key.hex", std::string(kKeyHex) + "\n");
    const std::string path = (folder.path() / "key.hex").string();
    std::string key, error;
    // The mode of a newly written file depends on the umask, so it is set explicitly to owner-only
    // before the first load.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_TRUE(LoadRoomTicketKeyFile(path, key, error)) << error;
    EXPECT_EQ(key.size(), 32u);
    // The content is the same as in the load that just succeeded, so the read bit for others is
    // the sole reason for the refusal.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    EXPECT_FALSE(LoadRoomTicketKeyFile(path, key, error));
    EXPECT_EQ(error, "roomTicketKeyFile: the file may be read or written by others");
    EXPECT_FALSE(LoadRoomTicketKeyFile((folder.path() / "missing").string(), key, error));
}

}  // namespace RoomTicketTests
}  // namespace GameServerTest
