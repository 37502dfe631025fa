#include <gtest/gtest.h>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace ProfileCommandsTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

class GameServerCommands : public ServerFixture {
protected:
    struct Owned {
        std::string id;
        std::string key;
        Json value;
    };
    // "test.own" writes the queued keys into the caller's profile, as a purchase would.
    void Register(GameServerHost& host) override {
        host.handlers().Add("test.own", [this](Session& session, const Json&, Reply& reply) {
            std::lock_guard lock(mutex_);
            for (const Owned& owned : ownedWrites_) {
                if (owned.id == session.profileId()) reply.Change(owned.key, owned.value);
            }
            ownedWrites_.clear();
        });
        // Writes straight to the store, then fails as a bug would.
        host.handlers().Add("test.writeThenThrow", [](Session& session, const Json& body, Reply&) {
            Json profile;
            session.server().store().LoadProfile(session.profileId(), profile);
            profile["userName"] = "Half done";
            session.server().store().SaveProfile(session.profileId(), profile);
            if (body.value("fail", "") == "json") (void)body.at("missing");
            throw std::runtime_error("handler bug");
        });
    }
    void Own(const std::string& id, const std::string& key, const Json& value) {
        std::lock_guard lock(mutex_);
        ownedWrites_.push_back({id, key, value});
    }

    std::mutex mutex_;
    std::vector<Owned> ownedWrites_;
};

enum class Who { Anonymous, Player, Banned };

// Each command: request -> reply or error code, the rights refusals included.
TEST_F(GameServerCommands, EachCommandAnswersOrRefuses) {
    struct Case {
        const char* name;
        Who who;
        const char* route;
        Json body;
        int32_t code;  // 0: success
        Json changes;  // expected "changes" on success; null: none
        Json owned;    // profile keys set before the command
    };
    const std::string emoji = "\xF0\x9F\x98\x80";  // one code point, two UTF-16 code units
    const Case cases[] = {
        {"name set",
         Who::Player,
         "profile.profileHandler.changeUserName",
         {{"userName", "Speedy"}},
         0,
         {{"userName", "Speedy"}},
         nullptr},
        {"name trimmed, line feeds dropped",
         Who::Player,
         "profile.profileHandler.changeUserName",
         {{"userName", "  Spe\nedy \n"}},
         0,
         {{"userName", "Speedy"}},
         nullptr},
        {"name of 3 code units",
         Who::Player,
         "profile.profileHandler.changeUserName",
         {{"userName", "abc"}},
         400,
         nullptr,
         nullptr},
        {"name of 4 code units",
         Who::Player,
         "profile.profileHandler.changeUserName",
         {{"userName", "abcd"}},
         0,
         {{"userName", "abcd"}},
         nullptr},
        {"name of 24 code units",
         Who::Player,
         "profile.profileHandler.changeUserName",
         {{"userName", std::string(24, 'x')}},
         0,
         {{"userName", std::string(24, 'x')}},
         nullptr},
        {"name of 25 code units",
         Who::Player,
         "profile.profileHandler.changeUserName",
         {{"userName", std::string(25, 'x')}},
         400,
         nullptr,
         nullptr},
        {"an emoji counts as two",
         Who::Player,
         "profile.profileHandler.changeUserName",
         {{"userName", std::string(23, 'x') + emoji}},
         400,
         nullptr,
         nullptr},
        {"an emoji in 24 units",
         Who::Player,
         "profile.profileHandler.changeUserName",
         {{"userName", std::string(22, 'x') + emoji}},
         0,
         {{"userName", std::string(22, 'x') + emoji}},
         nullptr},
        {"a control character",
         Who::Player,
         "profile.profileHandler.changeUserName",
         {{"userName", "ab\tcd"}},
         400,
         nullptr,
         nullptr},
        {"name not a string",
         Who::Player,
         "profile.profileHandler.changeUserName",
         {{"userName", 5}},
         400,
         nullptr,
         nullptr},
        {"name missing", Who::Player, "profile.profileHandler.changeUserName", Json::object(), 400, nullptr, nullptr},
        {"name not logged in",
         Who::Anonymous,
         "profile.profileHandler.changeUserName",
         {{"userName", "Speedy"}},
         401,
         nullptr,
         nullptr},
        {"name banned",
         Who::Banned,
         "profile.profileHandler.changeUserName",
         {{"userName", "Speedy"}},
         403,
         nullptr,
         nullptr},
        {"free avatar",
         Who::Player,
         "profile.profileHandler.changeUserAvatar",
         {{"item", "avatar_free"}},
         0,
         {{"userAvatar", "avatar_free"}},
         nullptr},
        {"avatar of price 0",
         Who::Player,
         "profile.profileHandler.changeUserAvatar",
         {{"item", "avatar_zero"}},
         0,
         {{"userAvatar", "avatar_zero"}},
         nullptr},
        {"paid avatar not owned",
         Who::Player,
         "profile.profileHandler.changeUserAvatar",
         {{"item", "avatar_paid"}},
         403,
         nullptr,
         nullptr},
        {"paid avatar bought",
         Who::Player,
         "profile.profileHandler.changeUserAvatar",
         {{"item", "avatar_paid"}},
         0,
         {{"userAvatar", "avatar_paid"}},
         {{"avatar_paid@bought", true}}},
        {"paid avatar bought through the purchase command",
         Who::Player,
         "profile.profileHandler.changeUserAvatar",
         {{"item", "avatar_paid"}},
         0,
         {{"userAvatar", "avatar_paid"}},
         {{"avatar_paid@isBought", true}}},
        {"unknown avatar",
         Who::Player,
         "profile.profileHandler.changeUserAvatar",
         {{"item", "nothing"}},
         404,
         nullptr,
         nullptr},
        {"an item of another kind",
         Who::Player,
         "profile.profileHandler.changeUserAvatar",
         {{"item", "background_free"}},
         404,
         nullptr,
         nullptr},
        {"an item type outside the catalogue",
         Who::Player,
         "profile.profileHandler.changeUserAvatar",
         {{"item", "bike"}},
         404,
         nullptr,
         nullptr},
        {"item not a string",
         Who::Player,
         "profile.profileHandler.changeUserAvatar",
         {{"item", true}},
         400,
         nullptr,
         nullptr},
        {"avatar banned",
         Who::Banned,
         "profile.profileHandler.changeUserAvatar",
         {{"item", "avatar_free"}},
         403,
         nullptr,
         nullptr},
        {"background",
         Who::Player,
         "profile.profileHandler.changeUserBackground",
         {{"item", "background_free"}},
         0,
         {{"userBackground", "background_free"}},
         nullptr},
        {"background not logged in",
         Who::Anonymous,
         "profile.profileHandler.changeUserBackground",
         {{"item", "background_free"}},
         401,
         nullptr,
         nullptr},
        {"paid animation not owned",
         Who::Player,
         "profile.profileHandler.changeUserAnimation",
         {{"item", "animation_paid"}},
         403,
         nullptr,
         nullptr},
        {"paid animation bought",
         Who::Player,
         "profile.profileHandler.changeUserAnimation",
         {{"item", "animation_paid"}},
         0,
         {{"userAnimation", "animation_paid"}},
         {{"animation_paid@bought", true}}},
        {"a bought mark must be true",
         Who::Player,
         "profile.profileHandler.changeUserAnimation",
         {{"item", "animation_paid"}},
         403,
         nullptr,
         {{"animation_paid@bought", "yes"}}},
        {"smile pack",
         Who::Player,
         "profile.profileHandler.changeUserSmilePack",
         {{"item", "smiles_free"}},
         0,
         {{"userSmiles", "smiles_free"}},
         nullptr},
        {"token not logged in", Who::Anonymous, "profile.profileHandler.getToken", Json::object(), 401, nullptr,
         nullptr},
        {"token banned", Who::Banned, "profile.profileHandler.getToken", Json::object(), 403, nullptr, nullptr},
        {"sync not logged in",
         Who::Anonymous,
         "profile.profileHandler.syncWithToken",
         {{"token", "ABCDEFGHJK"}},
         401,
         nullptr,
         nullptr},
        {"sync banned",
         Who::Banned,
         "profile.profileHandler.syncWithToken",
         {{"token", "ABCDEFGHJK"}},
         403,
         nullptr,
         nullptr},
        {"sync without a token", Who::Player, "profile.profileHandler.syncWithToken", Json::object(), 400, nullptr,
         nullptr},
        {"server time anonymous", Who::Anonymous, "connector.entryHandler.getServerTime", Json::object(), 0, nullptr,
         nullptr},
        {"server time banned", Who::Banned, "connector.entryHandler.getServerTime", Json::object(), 0, nullptr,
         nullptr},
        {"online users anonymous", Who::Anonymous, "connector.entryHandler.getOnlineUsers", Json::object(), 401,
         nullptr, nullptr},
        {"online users banned", Who::Banned, "connector.entryHandler.getOnlineUsers", Json::object(), 403, nullptr,
         nullptr},
        {"the gate route on the connector", Who::Anonymous, "gate.gateHandler.queryEntry", Json::object(), 404, nullptr,
         nullptr},
        {"unknown route", Who::Player, "profile.profileHandler.noSuchCommand", Json::object(), 404, nullptr, nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string token = "device-" + std::to_string(index++);
        Client& client = Connect();
        std::string id;
        Json before;
        if (c.who != Who::Anonymous) {
            const auto login = client.Login(token);
            ASSERT_EQ(ErrorCode(login), 0);
            id = (*login)["id"];
            if (c.who == Who::Banned) {
                ASSERT_TRUE(host_->SetBanned(id, true));
            }
            if (!c.owned.is_null()) {
                // Bought marks come from other commands; a test route writes them here.
                for (const auto& [key, value] : c.owned.items()) Own(id, key, value);
                ASSERT_EQ(ErrorCode(client.Request("test.own", Json::object())), 0);
            }
            before = (*client.Login(token, false))["profileData"];
        }
        const auto reply = client.Request(c.route, c.body);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(ErrorCode(reply), c.code) << reply->dump();
        if (c.code == 0) {
            EXPECT_EQ(reply->value("changes", Json()), c.changes);
        } else {
            EXPECT_TRUE((*reply)["error"].is_string());
            EXPECT_FALSE(reply->contains("changes"));
        }
        if (c.who != Who::Anonymous) {
            // What the reply said is what was stored; a refusal changed nothing.
            Json expected = before;
            if (c.code == 0 && c.changes.is_object()) {
                for (const auto& [key, value] : c.changes.items()) expected[key] = value;
            }
            EXPECT_EQ((*client.Login(token, false))["profileData"], expected);
        }
    }
}

// A command that fails after writing leaves nothing behind, and its reply says 500 only.
TEST_F(GameServerCommands, FailedCommandChangesNothing) {
    Client& client = LoggedIn("throwing");
    for (const char* kind : {"runtime", "json"}) {
        SCOPED_TRACE(kind);
        const auto reply = client.Request("test.writeThenThrow", {{"fail", kind}});
        EXPECT_EQ(ErrorCode(reply), 500);
        EXPECT_EQ((*reply)["error"], "Internal error");
        EXPECT_EQ((*client.Login("throwing", false))["profileData"]["userName"], "Rider");
    }
    EXPECT_TRUE(log_.Contains("test.writeThenThrow raised an internal error: handler bug"));
    EXPECT_TRUE(log_.Contains("test.writeThenThrow raised JSON error 403"));
}

TEST_F(GameServerCommands, GateAnswersOnlyTheGateRoute) {
    Client gate;
    ASSERT_TRUE(gate.Open(host_->gatePort()));
    const auto entry = gate.Request("gate.gateHandler.queryEntry", {{"platform", "Android"}});
    ASSERT_EQ(ErrorCode(entry), 0);
    EXPECT_EQ((*entry)["host"], "127.0.0.1");
    EXPECT_EQ((*entry)["port"], host_->connectorPort());
    EXPECT_EQ(ErrorCode(gate.Login("gate-token")), 404);
    EXPECT_EQ(ErrorCode(gate.Request("connector.entryHandler.getServerTime")), 404);
}

TEST_F(GameServerCommands, OnlineUsersCountsLoggedInSessions) {
    Client& first = LoggedIn("online-1");
    Connect();  // connected, not logged in
    LoggedIn("online-2");
    const auto reply = first.Request("connector.entryHandler.getOnlineUsers");
    ASSERT_EQ(ErrorCode(reply), 0);
    EXPECT_EQ((*reply)["onlineUsersCount"], 2);
}

}  // namespace ProfileCommandsTests
}  // namespace GameServerTest
