/*
 * Covers the short and the detailed user lookup, the caller's record in the race start message,
 * and the formatting of picture addresses. Server tests log players in with social ids and compare
 * the records that come back, while the last two tests call the formatting and config functions
 * directly. A lookup leaves out ids it does not know, whereas a malformed list is refused as a
 * whole with 400.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/user_records.h"

namespace GameServerTest {
namespace UserCommandsTests {

constexpr const char* kShortRoute = "user.userHandler.getUsers";
constexpr const char* kDetailsRoute = "user.userHandler.getUsersDetails";

class UserCommandsTest : public ServerFixture {
protected:
    // Only the key gpg gets a format, so a social id such as test:y leads to an empty avatarUrl.
    void Configure(GameServerConfig& config) override {
        config.socialPictureFormats = {{"gpg", "{httpRoot}/pictures/{0}.png"}};
    }
    // A logged-in player with the given social ids; its profile id.
    std::string Player(const std::string& token, Json socialIds = Json::array()) {
        Client& client = Connect();
        const auto reply = client.Login(token, true, {{"socialIds", std::move(socialIds)}});
        EXPECT_EQ(ErrorCode(reply), 0);
        return reply ? reply->value("id", "") : std::string();
    }
    // Collects the field names as a set, so that records can be compared by their keys whatever
    // the values are.
    static std::set<std::string> Keys(const Json& record) {
        std::set<std::string> keys;
        for (const auto& [key, value] : record.items()) keys.insert(key);
        return keys;
    }
};

TEST_F(UserCommandsTest, BothRoutesRefuseWhatTheyMustNotAnswer) {
    std::string bannedId;
    Client& banned = LoggedIn("users-banned", &bannedId);
    // The ban follows the login, so the 403 below shows that it also reaches a session that is
    // already open.
    ASSERT_TRUE(host_->SetBanned(bannedId, true));
    Client& client = LoggedIn("users-caller");
    // Builds distinct ids, id-0, id-1 and so on, so that dropping repeats could not bring 201
    // entries under the limit.
    auto many = [](size_t count) {
        Json ids = Json::array();
        for (size_t i = 0; i < count; ++i) ids.push_back("id-" + std::to_string(i));
        return ids;
    };
    struct Case {
        const char* name;
        Json body;
        int32_t code;
    };
    // The limits are tested from both sides: 200 ids pass and 201 do not, and an id may have 64
    // characters but not 65. The accepted ids belong to nobody, so those cases expect an empty
    // items array.
    const Case cases[] = {
        {"no ids", Json::object(), 400},
        {"not an array", {{"ids", "a"}}, 400},
        {"empty", {{"ids", Json::array()}}, 400},
        {"201 ids", {{"ids", many(201)}}, 400},
        {"an entry not a text", {{"ids", {"a", 7}}}, 400},
        {"an entry of 65 characters", {{"ids", {std::string(65, 'x')}}}, 400},
        {"200 ids", {{"ids", many(200)}}, 0},
        {"an id of 64 characters", {{"ids", {std::string(64, 'x')}}}, 0},
    };
    for (const char* route : {kShortRoute, kDetailsRoute}) {
        SCOPED_TRACE(route);
        // This connection has not logged in, which is refused with 401 before the ban or the body
        // matters.
        EXPECT_EQ(ErrorCode(Connect().Request(route, {{"ids", {bannedId}}})), 401);
        EXPECT_EQ(ErrorCode(banned.Request(route, {{"ids", {bannedId}}})), 403);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto reply = client.Request(route, c.body);
            EXPECT_EQ(ErrorCode(reply), c.code);
            if (c.code == 0 && reply) {
                EXPECT_EQ(reply->at("items"), Json::array());
            }
        }
    }
}

TEST_F(UserCommandsTest, RecordsCarryExactlyThePublicKeys) {
    const std::string a = Player("users-a", {"test:x", "gpg:a/b"});
    const std::string b = Player("users-b");
    const std::string c = Player("users-c", {"test:y"});
    Client& client = LoggedIn("users-caller");
    const std::string root = "http://127.0.0.1:" + std::to_string(host_->httpPort());
    const std::set<std::string> shortKeys = {"id", "name", "avatarUrl", "country", "rating"};
    std::set<std::string> detailKeys = shortKeys;
    detailKeys.insert({"bikeData", "riderData", "userBackground", "userAnimation", "userSmiles"});

    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "details" : "short");
        // The request asks for b, an unknown id, a, b again and c; the answer is b, a, c, in the
        // order of first mention.
        const auto reply = client.Request(details ? kDetailsRoute : kShortRoute, {{"ids", {b, "unknown", a, b, c}}});
        ASSERT_EQ(ErrorCode(reply), 0);
        const Json& items = reply->at("items");
        ASSERT_EQ(items.size(), 3u);  // the unknown id left out, b once
        EXPECT_EQ(items[0]["id"], b);
        EXPECT_EQ(items[1]["id"], a);
        EXPECT_EQ(items[2]["id"], c);
        // The id test:x has no format and is passed over. From gpg:a/b the part after the colon is
        // used, with its slash encoded so that it stays one path segment.
        EXPECT_EQ(items[1]["avatarUrl"], root + "/pictures/a%2Fb.png");  // the first id with a format
        EXPECT_EQ(items[0]["avatarUrl"], "");
        EXPECT_EQ(items[2]["avatarUrl"], "");  // a social id, but no format for its key
        for (const Json& item : items) {
            const std::set<std::string> keys = Keys(item);
            for (const std::string& key : details ? detailKeys : shortKeys) {
                // rfind with position 0 is a prefix test. Keys starting with user may be absent
                // from a record, but the loop after this one still rejects any key outside the
                // expected set.
                if (key.rfind("user", 0) != 0) {
                    EXPECT_TRUE(keys.count(key)) << key;
                }
            }
            for (const std::string& key : keys) EXPECT_TRUE((details ? detailKeys : shortKeys).count(key)) << key;
            EXPECT_EQ(item["name"], "Rider");
            EXPECT_TRUE(item["country"].is_string());
            EXPECT_TRUE(item["rating"].is_number_integer());
            if (details) {
                EXPECT_TRUE(item["bikeData"].is_object());
            }
        }
    }
}

// The race start's room carries the caller as the same public record.
TEST_F(UserCommandsTest, TheRoomCarriesTheCallersPublicRecord) {
    Client& client = Connect();
    const auto login = client.Login("users-racer", true, {{"socialIds", {"gpg:r1"}}});
    ASSERT_EQ(ErrorCode(login), 0);
    std::mutex mutex;
    std::vector<Json> rooms;
    // The handler is registered before the ride starts, so the message cannot arrive unheard. The
    // mutex guards rooms because the handler may run on another thread.
    client.socket().On("onStartRide", [&](const std::string& body) {
        std::lock_guard lock(mutex);
        // With exceptions turned off, unreadable text gives a discarded value instead of throwing
        // inside the handler.
        rooms.push_back(Json::parse(body, nullptr, false));
    });
    ASSERT_EQ(ErrorCode(client.Request("ride.rideHandler.startRide", {{"item", "TestLevel"}})), 0);
    // The reply to startRide does not promise that the room message has arrived, so the test waits
    // for it. The lock is released between polls to let the handler add the room.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return !rooms.empty();
    }));
    std::lock_guard lock(mutex);
    const Json& racer = rooms[0]["users"][0];
    EXPECT_EQ(racer["id"], login->value("id", ""));
    EXPECT_EQ(racer["avatarUrl"], "http://127.0.0.1:" + std::to_string(host_->httpPort()) + "/pictures/r1.png");
    EXPECT_TRUE(racer["bikeData"].is_object());
    EXPECT_TRUE(racer["riderData"].is_object());
}

TEST(UserRecords, PictureFormatsSubstituteOnceAndEncodeTheId) {
    using Tools::GameServer::FormatSocialPictureUrl;
    // Only the id is encoded: its slash becomes %2F and its space %20, while the root keeps its
    // own slashes.
    EXPECT_EQ(FormatSocialPictureUrl("{httpRoot}/p/{0}.png", "a/b c", "http://h:1"), "http://h:1/p/a%2Fb%20c.png");
    // What is substituted is not read again.
    EXPECT_EQ(FormatSocialPictureUrl("{0}-{0}", "{httpRoot}", "R"), "%7BhttpRoot%7D-%7BhttpRoot%7D");
    // {1} is not a placeholder, so it stays in the result as written.
    EXPECT_EQ(FormatSocialPictureUrl("https://x/{1}", "a", "R"), "https://x/{1}");
    EXPECT_TRUE(GameServerConfig{}.socialPictureFormats.empty());
}

TEST(UserRecords, TheConfigTakesOnlyTextFormats) {
    // An empty set of formats is valid; a format that is a number, or an array in place of the
    // object, makes the whole config fail.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({"socialPictureFormats": {"gpg": "https://pics.example/{0}.png"}})", true},
        {R"({"socialPictureFormats": {}})", true},
        {R"({"socialPictureFormats": {"gpg": 1}})", false},
        {R"({"socialPictureFormats": ["https://pics.example/{0}.png"]})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GameServerConfig config;
        std::string error;
        EXPECT_EQ(Tools::GameServer::ParseConfig(c.text, config, error), c.ok) << error;
    }
}

}  // namespace UserCommandsTests
}  // namespace GameServerTest
