#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace BikeCommandsTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

// Parts come from commands this server does not have yet; a test route gives them.
class BikeCommands : public ServerFixture {
protected:
    void Configure(GameServerConfig&) override {
        folder_.Write("items/bike_currencies.json",
                      R"([{"type":"GameCurrencyInfo","name":"Coins","absoluteRatio":1}])");
    }
    void Register(GameServerHost& host) override {
        host.handlers().Add("test.giveParts", [](Session& session, const Json& body, Reply& reply) {
            for (const Json& part : body.at("parts")) {
                session.server().store().SaveBikePart(session.profileId(), part.at("id").get<std::string>(), part);
            }
            if (body.contains("profile")) {
                for (const auto& [key, value] : body["profile"].items()) reply.Change(key, value);
            }
        });
    }

    // The parts every new profile starts with.
    size_t StarterCount() const { return config_.starterBike["parts"].size(); }

    static Json Part(const std::string& id, const std::string& type) {
        return {{"id", id},
                {"partType", type},
                {"level", 1},
                {"stats", {{{"stat", "Speed"}, {"value", 10}}}},
                {"upgradeData",
                 {{"hasUpgrade", true},
                  {"level", 2},
                  {"stats", {{{"stat", "Speed"}, {"value", 12}, {"currentLevelValue", 10}}}},
                  {"blueprints", {{{"blueprint", "BP_Frame"}, {"count", 3}}}}}},
                {"disassembleData", {{"hasReward", true}, {"reward", {{"rewardItems", Json::array()}}}}}};
    }
};

TEST_F(BikeCommands, PartsAreListedAtLoginAndOnlyTheOwnerCanUseThem) {
    Client& owner = LoggedIn("owner");
    ASSERT_EQ(ErrorCode(owner.Request("test.giveParts",
                                      {{"parts", {Part("f1", "Frame"), Part("w1", "Wheel"), Part("f2", "Frame")}},
                                       {"profile", {{"BP_Frame@count", 4}}}})),
              0);
    Client& other = LoggedIn("other");
    ASSERT_EQ(ErrorCode(other.Request("test.giveParts", {{"parts", {Part("x1", "Frame")}}})), 0);

    // The given parts follow the starter parts of the first login.
    const auto login = Connect().Login("owner", false);
    ASSERT_EQ(ErrorCode(login), 0);
    ASSERT_EQ((*login)["bikeParts"].size(), StarterCount() + 3);
    EXPECT_EQ((*login)["bikeParts"][StarterCount()]["id"], "f1");

    struct Case {
        const char* name;
        const char* route;
        Json body;
        int32_t code;
    };
    const Case refusals[] = {
        {"someone else's part", "bike.bikeHandler.equipBikeParts", {{"partIds", {"x1"}}}, 403},
        {"unknown part", "bike.bikeHandler.disassembleBikePart", {{"partId", "nope"}}, 403},
        {"two of one type", "bike.bikeHandler.equipBikeParts", {{"partIds", {"f1", "f2"}}}, 409},
        {"repeated id", "bike.bikeHandler.disassembleBikeParts", {{"partIds", {"f1", "f1"}}}, 400},
        {"not a list", "bike.bikeHandler.disassembleBikeParts", {{"partIds", "f1"}}, 400},
        {"empty list", "bike.bikeHandler.equipBikeParts", {{"partIds", Json::array()}}, 400},
        {"not a text", "bike.bikeHandler.upgradeBikePart", {{"partId", 7}}, 400},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorCode(owner.Request(c.route, c.body)), c.code);
    }
    // Nothing was removed by a refused command.
    EXPECT_EQ((*Connect().Login("owner", false))["bikeParts"].size(), StarterCount() + 3);
}

TEST_F(BikeCommands, EachCommandAnswersWithItsChangeSets) {
    Client& client = Connect();
    const auto first = client.Login("rider");
    ASSERT_EQ(ErrorCode(first), 0);
    const Json starterParts = (*first)["bikeParts"];
    Json bike = (*first)["profileData"]["currentBikeData"];
    ASSERT_EQ(ErrorCode(client.Request("test.giveParts",
                                       {{"parts", {Part("f1", "Frame"), Part("w1", "Wheel"), Part("f2", "Frame")}},
                                        {"profile", {{"BP_Frame@count", 4}}}})),
              0);

    const auto equip = client.Request("bike.bikeHandler.equipBikeParts", {{"partIds", {"f2", "w1"}}});
    ASSERT_EQ(ErrorCode(equip), 0);
    // The equipped types change; the starter parts of the other types stay on the bike.
    bike["Frame"] = "f2";
    bike["Wheel"] = "w1";
    EXPECT_EQ((*equip)["changes"]["currentBikeData"], bike);
    const auto again = client.Request("bike.bikeHandler.equipBikeParts", {{"partIds", {"f1"}}});
    bike["Frame"] = "f1";
    EXPECT_EQ((*again)["changes"]["currentBikeData"], bike);

    const auto upgrade = client.Request("bike.bikeHandler.upgradeBikePart", {{"partId", "f1"}});
    ASSERT_EQ(ErrorCode(upgrade), 0);
    const Json& upgraded = (*upgrade)["customChanges"]["updatedBikeParts"][0];
    EXPECT_EQ(upgraded["level"], 2);
    EXPECT_EQ(upgraded["stats"], Json::parse(R"([{"stat": "Speed", "value": 12}])"));
    EXPECT_FALSE(upgraded.contains("upgradeData"));
    EXPECT_EQ((*upgrade)["changes"]["BP_Frame@count"], 1);
    // One blueprint left: the next part cannot be upgraded, and f1 has no upgrade left.
    EXPECT_EQ(ErrorCode(client.Request("bike.bikeHandler.upgradeBikePart", {{"partId", "f2"}})), 409);
    EXPECT_EQ(ErrorCode(client.Request("bike.bikeHandler.upgradeBikePart", {{"partId", "f1"}})), 409);

    const auto one = client.Request("bike.bikeHandler.disassembleBikePart", {{"partId", "w1"}});
    ASSERT_EQ(ErrorCode(one), 0);
    EXPECT_EQ((*one)["customChanges"]["removedBikeParts"], Json({"w1"}));
    EXPECT_EQ((*one)["reward"], Json({{"rewardItems", Json::array()}}));
    // The equipped wheel leaves the bike on record in the same reply.
    bike.erase("Wheel");
    EXPECT_EQ((*one)["changes"]["currentBikeData"], bike);
    const auto many = client.Request("bike.bikeHandler.disassembleBikeParts", {{"partIds", {"f1", "f2"}}});
    ASSERT_EQ(ErrorCode(many), 0);
    EXPECT_EQ((*many)["customChanges"]["removedBikeParts"], Json({"f1", "f2"}));
    EXPECT_EQ((*many)["rewardList"].size(), 2u);
    bike.erase("Frame");
    EXPECT_EQ((*many)["changes"]["currentBikeData"], bike);
    EXPECT_EQ((*Connect().Login("rider", false))["profileData"]["currentBikeData"], bike);
    EXPECT_EQ((*Connect().Login("rider", false))["bikeParts"], starterParts);
}

TEST_F(BikeCommands, TheUpgradePaysItsPriceWithTheBlueprintsOrNothing) {
    struct Case {
        const char* label;
        int64_t blueprints;
        int64_t coins;
        int32_t code;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"enough of both", 3, 200, 0, ""},
        {"too few coins", 3, 100, 409, "Not enough Coins"},
        {"too few blueprints", 2, 200, 409, "Not enough blueprints"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string token = "upgrader-" + std::to_string(row++);
        Client& client = LoggedIn(token);
        Json part = Part("p1", "Frame");
        part["upgradeData"]["price"] = {{"gameResource", "Coins"}, {"count", 150}};
        ASSERT_EQ(ErrorCode(client.Request(
                      "test.giveParts",
                      {{"parts", {part}}, {"profile", {{"BP_Frame@count", c.blueprints}, {"Coins@count", c.coins}}}})),
                  0);
        const auto reply = client.Request("bike.bikeHandler.upgradeBikePart", {{"partId", "p1"}});
        EXPECT_EQ(ErrorCode(reply), c.code);
        const Json profile = (*Connect().Login(token, false))["profileData"];
        if (c.code == 0) {
            EXPECT_EQ((*reply)["changes"]["BP_Frame@count"], 0);
            EXPECT_EQ((*reply)["changes"]["Coins@count"], 50);
            EXPECT_EQ((*reply)["currenciesChanges"], Json({{"Coins", -150}}));
            EXPECT_EQ(profile["Coins@count"], 50);
            EXPECT_EQ(profile["BP_Frame@count"], 0);
        } else {
            EXPECT_EQ((*reply)["error"], c.error);
            EXPECT_EQ(profile["Coins@count"], c.coins);
            EXPECT_EQ(profile["BP_Frame@count"], c.blueprints);
            EXPECT_EQ((*Connect().Login(token, false))["bikeParts"][StarterCount()]["level"], 1);
        }
    }
}

TEST_F(BikeCommands, AnUpgradePricedInAnUnknownCurrencyIsTheServersFault) {
    Client& client = LoggedIn("unknown-price");
    Json part = Part("p1", "Frame");
    part["upgradeData"]["price"] = {{"item", "Pebbles"}, {"count", 5}};
    ASSERT_EQ(ErrorCode(client.Request("test.giveParts", {{"parts", {part}}, {"profile", {{"BP_Frame@count", 3}}}})),
              0);
    EXPECT_EQ(ErrorCode(client.Request("bike.bikeHandler.upgradeBikePart", {{"partId", "p1"}})), 500);
    EXPECT_TRUE(log_.Contains("bike part p1 has an upgrade price in a currency the catalogue does not know"));
}

// A new profile gets the config's starter bike as parts of its own, equipped; the host's
// control adds parts without equipping them.
class StarterBike : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        config.starterBike = {{"parts",
                               {{{"partType", "FixtureFrame"}, {"part", "FrameModel"}, {"style", "Red"}},
                                {{"partType", "FixtureEngine"}, {"part", "EngineModel"}, {"style", "Red"}},
                                "not a part",
                                {{"part", "NoTypeModel"}}}}};
    }
};

TEST_F(StarterBike, ANewProfileOwnsAndRidesTheStarterPartsAndLaterLoginsAddNone) {
    const auto first = Connect().Login("starter");
    ASSERT_EQ(ErrorCode(first), 0);
    const Json& parts = (*first)["bikeParts"];
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]["partType"], "FixtureFrame");
    EXPECT_EQ(parts[0]["part"], "FrameModel");
    EXPECT_EQ(parts[0]["style"], "Red");
    EXPECT_EQ(parts[1]["partType"], "FixtureEngine");
    const std::string frame = parts[0]["id"];
    const std::string engine = parts[1]["id"];
    EXPECT_FALSE(frame.empty());
    EXPECT_NE(frame, engine);
    EXPECT_EQ((*first)["profileData"]["currentBikeData"], Json({{"FixtureFrame", frame}, {"FixtureEngine", engine}}));

    const auto second = Connect().Login("starter", false);
    ASSERT_EQ(ErrorCode(second), 0);
    EXPECT_EQ((*second)["bikeParts"], parts);
    EXPECT_EQ((*second)["profileData"]["currentBikeData"], (*first)["profileData"]["currentBikeData"]);
    // Another player's starter parts are their own records.
    const auto other = Connect().Login("starter-two");
    ASSERT_EQ((*other)["bikeParts"].size(), 2u);
    EXPECT_NE((*other)["bikeParts"][0]["id"], frame);

    // The starter parts are the caller's to use.
    Client& client = Connect();
    ASSERT_EQ(ErrorCode(client.Login("starter", false)), 0);
    EXPECT_EQ(ErrorCode(client.Request("bike.bikeHandler.equipBikeParts", {{"partIds", {frame, engine}}})), 0);
}

TEST_F(StarterBike, TheHostStoresPartsForAKnownProfileOnly) {
    std::string id;
    LoggedIn("paged", &id);
    Json added = Json::array();
    for (int i = 0; i < 3; ++i) added.push_back({{"partType", "FixtureFork"}, {"level", i + 1}});
    added.push_back({{"level", 9}});
    const auto ids = host_->AddBikeParts(id, added);
    ASSERT_TRUE(ids.has_value());
    ASSERT_EQ(ids->size(), 3u);
    EXPECT_FALSE(host_->AddBikeParts("no-such-profile", added).has_value());

    const auto login = Connect().Login("paged", false);
    const Json& parts = (*login)["bikeParts"];
    ASSERT_EQ(parts.size(), 5u);
    for (size_t i = 0; i < ids->size(); ++i) {
        EXPECT_EQ(parts[2 + i]["id"], (*ids)[i]);
        EXPECT_EQ(parts[2 + i]["level"], static_cast<int>(i) + 1);
    }
    // Owned, not equipped.
    EXPECT_EQ((*login)["profileData"]["currentBikeData"].size(), 2u);
}

}  // namespace BikeCommandsTests
}  // namespace GameServerTest
