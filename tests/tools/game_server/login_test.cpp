/*
 * Logs clients in to a running game server through the shared fixture and checks the JSON replies:
 * profile identity, session counts, settings, name rules, refusals and bans. The fixture hooks run
 * first, setting the minimum app version and adding a reply section of the test's own. Clients
 * connect and log in by token, and a new connection with the same token reads the same profile
 * back. Two tests end by stopping the host and looking at the database on disk, so their requests
 * all come before the stop.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace LoginTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

class GameServerLogin : public ServerFixture {
protected:
    // The last part has two digits so that comparing versions as text would give wrong answers: as
    // text "1.2.9" sorts after "1.2.10", yet it is the older version.
    void Configure(GameServerConfig& config) override { config.minAppVersion = "1.2.10"; }
    void Register(GameServerHost& host) override {
        // What the section returns appears in the login reply under its own key. Reading
        // profileId() here also shows that the session is already bound to its profile when
        // sections are built.
        host.loginSections().Add("testSection", [](Session& session, const Json& request) {
            return Json{{"profile", session.profileId()}, {"platform", request.value("platform", "")}};
        });
    }
};

// The flag passed to Login marks an initial login, and only that raises sessionsCount: true gives
// 1, false leaves it at 1, and true from another connection gives 2.
TEST_F(GameServerLogin, SameTokenSameProfileAndOnlyInitialLoginsCount) {
    Client& client = Connect();
    const auto first = client.Login("token-one", true);
    ASSERT_EQ(ErrorCode(first), 0);
    const std::string id = (*first)["id"];
    EXPECT_EQ(id.size(), 24u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    const Json& profile = (*first)["profileData"];
    EXPECT_EQ(profile["userName"], "Rider");
    EXPECT_EQ(profile["countryCode"], "XX");
    EXPECT_EQ(profile["sessionsCount"], 1);
    EXPECT_EQ(profile["globalRating"], 0);
    EXPECT_EQ(profile["maxRating"], 0);
    EXPECT_EQ(profile["regionCode"], "eu");

    const auto again = client.Login("token-one", false, {{"bestRegionCode", "none"}});
    EXPECT_EQ((*again)["id"], id);
    EXPECT_EQ((*again)["profileData"]["sessionsCount"], 1);
    EXPECT_EQ((*again)["profileData"]["regionCode"], "eu");  // "none" keeps the last region
    Client& other = Connect();
    const auto third = other.Login("token-one", true, {{"bestRegionCode", "us"}});
    EXPECT_EQ((*third)["id"], id);
    EXPECT_EQ((*third)["profileData"]["sessionsCount"], 2);
    EXPECT_EQ((*third)["profileData"]["regionCode"], "us");
    // The same connection with another token gets another profile, so identity follows the token
    // and not the connection.
    EXPECT_NE((*other.Login("token-two"))["id"], id);
}

TEST_F(GameServerLogin, ReplyCarriesTheSettingsAndSections) {
    Client& client = Connect();
    const auto reply = client.Login("settings-token", true, {{"appVersion", "1.2.9"}});
    ASSERT_EQ(ErrorCode(reply), 0);
    EXPECT_EQ((*reply)["isObsoleteVersion"], true);
    EXPECT_EQ((*reply)["needClearPlayerPrefs"], false);
    EXPECT_EQ((*reply)["syncTimeAttempts"], 5);
    EXPECT_EQ((*reply)["syncTimeAttemptTimeout"], 1000);
    EXPECT_EQ((*reply)["serverTimeHost"], "http://127.0.0.1:" + std::to_string(host_->httpPort()) + "/time");
    // Comparing the dumped text also pins the order and the exact spelling of the keys,
    // sessionsToAks included.
    EXPECT_EQ((*reply)["rateUsSettings"].dump(),
              R"({"enabled":true,"sessionsToAks":[3,10],"winStreakToAsk":2,"winPlace":1})");
    // The expected object needs its own parentheses, because the preprocessor would split the
    // macro's arguments at the commas inside the braces. The platform comes from the request that
    // Login sends.
    EXPECT_EQ((*reply)["testSection"], (Json{{"profile", (*reply)["id"]}, {"platform", "Android"}}));
    // The analytics sinks' lists and dimension, from the configuration.
    EXPECT_EQ((*reply)["analyticCurrencies"], Json::array());
    EXPECT_EQ((*reply)["analyticResourceEvents"], Json::array({"finishRide", "buyItem"}));
    EXPECT_EQ((*reply)["customDimension"], "local");
    const std::string time = (*reply)["serverDateTime"];
    // The shape is YYYY-MM-DDTHH:MM:SS.mmmZ: 10 characters of date, the T at index 10, 12 of time
    // and the Z make 24. The size is asserted first so that indexing is valid.
    ASSERT_EQ(time.size(), 24u);
    EXPECT_EQ(time.back(), 'Z');
    EXPECT_EQ(time[10], 'T');
    // An equal version is not obsolete, 1.10.0 is newer because 10 > 2 as numbers, and the
    // one-part "2" is decided by its first part.
    for (const char* version : {"1.2.10", "1.10.0", "2"}) {
        SCOPED_TRACE(version);
        EXPECT_EQ((*client.Login("settings-token", false, {{"appVersion", version}}))["isObsoleteVersion"], false);
    }
}

TEST_F(GameServerLogin, NewProfileNamesFollowTheNameRules) {
    struct Case {
        const char* name;
        std::string defaultUserName;
        std::string expected;  // empty: "Player" and four digits
    };
    // The \x01 escape ends at the n of "name", since n is not a hex digit, so that name holds
    // exactly one control character.
    const Case cases[] = {
        {"a good name", "Valid Name", "Valid Name"},
        {"trimmed", "  Trimmed\n", "Trimmed"},
        {"too short", "abc", ""},
        {"a control character", "bad\x01name", ""},
        {"empty", "", ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case logs in with a token of its own, because the default name matters only when
        // the profile is created.
        const auto reply =
            Connect().Login("name-token-" + std::to_string(index++), true, {{"defaultUserName", c.defaultUserName}});
        ASSERT_EQ(ErrorCode(reply), 0);
        const std::string name = (*reply)["profileData"]["userName"];
        if (!c.expected.empty()) {
            EXPECT_EQ(name, c.expected);
        } else {
            // "Player" is 6 characters and four digits make 10, so the digit search starts at
            // index 6.
            ASSERT_EQ(name.size(), 10u);
            EXPECT_EQ(name.substr(0, 6), "Player");
            EXPECT_EQ(name.find_first_not_of("0123456789", 6), std::string::npos);
        }
    }
}

TEST_F(GameServerLogin, RefusesBadIdentities) {
    struct Case {
        const char* name;
        Json ids;
    };
    // Braces build a JSON array, so {5} is the list [5], while the bare "token" stays a string and
    // tests the wrong type.
    const Case cases[] = {
        {"empty ids", Json::array()},
        {"two entries", {"a", "b"}},
        {"an empty token", {""}},
        {"a token of 129 characters", {std::string(129, 't')}},
        {"a number", {5}},
        {"not an array", "token"},
    };
    Client& client = Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ids given as extra fields replace the list that would hold "unused"; with that token
        // alone the login would be accepted.
        const auto reply = client.Login("unused", true, {{"ids", c.ids}});
        EXPECT_EQ(ErrorCode(reply), 400);
    }
    // Still not logged in after the refusals; a token of 128 characters is fine.
    EXPECT_EQ(ErrorCode(client.Request("connector.entryHandler.getOnlineUsers")), 401);
    EXPECT_EQ(ErrorCode(client.Login(std::string(128, 't'))), 0);
}

// Two logins on one connection: the rename must reach only the profile of the later one. New
// connections read both names back, with false so that no session is counted.
TEST_F(GameServerLogin, SecondLoginRebindsTheSession) {
    Client& client = Connect();
    const std::string first = (*client.Login("rebind-one"))["id"];
    const std::string second = (*client.Login("rebind-two"))["id"];
    ASSERT_NE(first, second);
    ASSERT_EQ(ErrorCode(client.Request("profile.profileHandler.changeUserName", {{"userName", "Second"}})), 0);
    EXPECT_EQ((*Connect().Login("rebind-one", false))["profileData"]["userName"], "Rider");
    EXPECT_EQ((*Connect().Login("rebind-two", false))["profileData"]["userName"], "Second");
}

TEST_F(GameServerLogin, BannedProfileLogsInAndAsksTheTime) {
    Client& client = Connect();
    const std::string id = (*client.Login("banned-token"))["id"];
    // The ban falls on a profile whose client is already connected, so the checks below cover the
    // open session as well as a new login: the time is still answered, the rename gets 403.
    ASSERT_TRUE(host_->SetBanned(id, true));
    const auto login = Connect().Login("banned-token", false);
    ASSERT_EQ(ErrorCode(login), 0);
    EXPECT_EQ((*login)["profileData"]["banned"], true);
    EXPECT_EQ(ErrorCode(client.Request("connector.entryHandler.getServerTime")), 0);
    EXPECT_EQ(ErrorCode(client.Request("profile.profileHandler.changeUserName", {{"userName", "Unbanned"}})), 403);
}

// The database keeps only hashes of login and transfer tokens.
TEST_F(GameServerLogin, NoRowHoldsTheTokenText) {
    const std::string loginToken = "LoginTokenText-7f3a9c";
    Client& client = Connect();
    ASSERT_EQ(ErrorCode(client.Login(loginToken, true, {{"socialIds", {"gp:player"}}})), 0);
    const auto transfer = client.Request("profile.profileHandler.getToken");
    ASSERT_EQ(ErrorCode(transfer), 0);
    const std::string transferToken = (*transfer)["token"];
    host_->Stop();  // folds the write-ahead log into the file
    std::string bytes;
    // A log file that is gone after the stop adds nothing: inserting an empty buffer only sets the
    // stream's failbit, and each suffix has its own stream.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream file(config_.databasePath + suffix, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        bytes += text.str();
    }
    ASSERT_NE(bytes.find("gp:player"), std::string::npos);  // the search does see row text
    EXPECT_EQ(bytes.find(loginToken), std::string::npos);
    EXPECT_EQ(bytes.find(transferToken), std::string::npos);
    // The server's log lines must not show the tokens either.
    for (const auto& line : log_.lines()) {
        EXPECT_EQ(line.find(loginToken), std::string::npos) << line;
        EXPECT_EQ(line.find(transferToken), std::string::npos) << line;
    }
}

// Client text the server stores is bounded: over a bound the login is refused with 400 and
// nothing is stored; a profile keeps at most 64 social ids however many logins name others.
TEST_F(GameServerLogin, StoredLoginTextIsBounded) {
    // Each id is the prefix and its index, padded with x or cut to exactly the wanted length. The
    // index keeps ids distinct: "a1xxxxxxxx" and "a10xxxxxxx" at length 10.
    const auto ids = [](size_t count, size_t length, const std::string& prefix) {
        Json list = Json::array();
        for (size_t i = 0; i < count; ++i) {
            std::string id = prefix + std::to_string(i);
            id.resize(length, 'x');
            list.push_back(id);
        }
        return list;
    };
    // The cases sit on both sides of each bound: 65 ids against 64, 129 characters against 128,
    // and a region code of 65 against 64.
    const struct {
        const char* name;
        Json extra;
        int32_t code;
    } cases[] = {
        {"65 social ids", {{"socialIds", ids(65, 10, "a")}}, 400},
        {"a social id of 129 characters", {{"socialIds", ids(1, 129, "b")}}, 400},
        {"a social id that is not a text", {{"socialIds", {"gp:1", 7}}}, 400},
        {"a region code of 65 characters", {{"bestRegionCode", std::string(65, 'r')}}, 400},
        {"a region code of 64 characters", {{"bestRegionCode", std::string(64, 'r')}}, 0},
        {"64 social ids of 128 characters", {{"socialIds", ids(64, 128, "c")}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorCode(Connect().Login(std::string("bounded-") + c.name, true, c.extra)), c.code);
    }
    std::string id;
    Client& client = Connect();
    const auto first = client.Login("bounded-many", true, {{"socialIds", ids(40, 20, "first")}});
    ASSERT_EQ(ErrorCode(first), 0);
    id = (*first)["id"];
    // The prefixes differ, so the two sets share no id. Kept together they would be 80, over the
    // cap of 64; a count of 40 shows replacement, not a union cut short.
    ASSERT_EQ(ErrorCode(Connect().Login("bounded-many", false, {{"socialIds", ids(40, 20, "second")}})), 0);
    host_->Stop();
    Tools::GameServer::ProfileStore store;
    std::string error;
    ASSERT_TRUE(store.Open(config_.databasePath, error)) << error;
    // The second login's set replaced the first one.
    EXPECT_EQ(store.SocialIdsCount(id), 40u);
}

}  // namespace LoginTests
}  // namespace GameServerTest
