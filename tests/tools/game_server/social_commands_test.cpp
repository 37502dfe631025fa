/*
 * A player's social ids are sent to a live server, which either refuses the whole request or
 * replaces the stored set. The first test goes through the refusals and the sizes just inside the
 * limits, judging by reply codes. The second looks into the database itself, for which the server
 * has to be stopped first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/profile_store.h"

namespace GameServerTest {
namespace SocialCommandsTests {

constexpr const char* kRoute = "profile.profileHandler.updateSocialIds";

class SocialCommandsTest : public ServerFixture {
protected:
    // The stored set of `id`, read after the server stopped.
    size_t StoredCount(const std::string& id) {
        // The store is opened here directly, so the server must have let go of it. Call this last
        // in a test: the clients have no server afterwards.
        host_->Stop();
        Tools::GameServer::ProfileStore store;
        std::string error;
        EXPECT_TRUE(store.Open(config_.databasePath, error)) << error;
        return store.SocialIdsCount(id);
    }
};

TEST_F(SocialCommandsTest, UpdateSocialIdsRefusesWhatTheLoginWouldNotStore) {
    // This connection has not logged in, which is checked before anything else could make the
    // request succeed.
    EXPECT_EQ(ErrorCode(Connect().Request(kRoute, {{"socialIds", {"gpg:1"}}})), 401);
    std::string banned;
    Client& bannedClient = LoggedIn("social-banned", &banned);
    // The ban comes after the login, so it must also take effect on a session that is already
    // open.
    ASSERT_TRUE(host_->SetBanned(banned, true));
    EXPECT_EQ(ErrorCode(bannedClient.Request(kRoute, {{"socialIds", {"gpg:1"}}})), 403);
    Client& client = LoggedIn("social-player");
    auto many = [](size_t count) {
        Json ids = Json::array();
        // The ids are all different, so removing duplicates cannot bring 65 down to an allowed
        // number.
        for (size_t i = 0; i < count; ++i) ids.push_back("gpg:" + std::to_string(i));
        return ids;
    };
    struct Case {
        const char* name;
        Json body;
        int32_t code;
    };
    // Pairs of rows mark the limits: 64 ids pass and 65 do not, a 16-character key passes and one
    // of 17 does not. "gpg:" plus 125 characters makes the 129 that are refused. Only the first
    // colon ends the key, so the id may contain more, and one bad entry refuses the whole list.
    const Case cases[] = {
        {"no socialIds", Json::object(), 400},
        {"not an array", {{"socialIds", "gpg:1"}}, 400},
        {"65 ids", {{"socialIds", many(65)}}, 400},
        {"an id of 129 characters", {{"socialIds", {"gpg:" + std::string(125, 'x')}}}, 400},
        {"not a text", {{"socialIds", {"gpg:1", 7}}}, 400},
        {"no key", {{"socialIds", {":1"}}}, 400},
        {"no colon", {{"socialIds", {"gpg1"}}}, 400},
        {"a key of 17 characters", {{"socialIds", {std::string(17, 'k') + ":1"}}}, 400},
        {"an upper-case key", {{"socialIds", {"GPG:1"}}}, 400},
        {"an empty id", {{"socialIds", {"gpg:"}}}, 400},
        {"a control character", {{"socialIds", {"gpg:a\nb"}}}, 400},
        {"64 ids", {{"socialIds", many(64)}}, 0},
        {"an id with colons and a 16-character key", {{"socialIds", {std::string(16, 'k') + ":a:b"}}}, 0},
        {"an empty set", {{"socialIds", Json::array()}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = client.Request(kRoute, c.body);
        EXPECT_EQ(ErrorCode(reply), c.code);
        if (c.code == 0) {
            ASSERT_TRUE(reply);
            EXPECT_FALSE(reply->contains("data"));
        }
    }
}

TEST_F(SocialCommandsTest, TheStoredSetBecomesTheRequestsWithoutDuplicates) {
    std::string id;
    Client& client = LoggedIn("social-set", &id);
    ASSERT_EQ(ErrorCode(client.Request(kRoute, {{"socialIds", {"gpg:1", "test:2", "gpg:3"}}})), 0);
    ASSERT_EQ(ErrorCode(client.Request(kRoute, {{"socialIds", {"gpg:7", "gpg:7", "test:8"}}})), 0);
    // The second request leaves gpg:7, counted once, and test:8. Adding to the first set instead
    // would give five.
    EXPECT_EQ(StoredCount(id), 2u);
}

}  // namespace SocialCommandsTests
}  // namespace GameServerTest
