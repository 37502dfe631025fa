#include <gtest/gtest.h>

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

    const auto login = Connect().Login("owner", false);
    ASSERT_EQ(ErrorCode(login), 0);
    ASSERT_EQ((*login)["bikeParts"].size(), 3u);
    EXPECT_EQ((*login)["bikeParts"][0]["id"], "f1");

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
    EXPECT_EQ((*Connect().Login("owner", false))["bikeParts"].size(), 3u);
}

TEST_F(BikeCommands, EachCommandAnswersWithItsChangeSets) {
    Client& client = LoggedIn("rider");
    ASSERT_EQ(ErrorCode(client.Request("test.giveParts",
                                       {{"parts", {Part("f1", "Frame"), Part("w1", "Wheel"), Part("f2", "Frame")}},
                                        {"profile", {{"BP_Frame@count", 4}}}})),
              0);

    const auto equip = client.Request("bike.bikeHandler.equipBikeParts", {{"partIds", {"f2", "w1"}}});
    ASSERT_EQ(ErrorCode(equip), 0);
    EXPECT_EQ((*equip)["changes"]["currentBikeData"], Json({{"Frame", "f2"}, {"Wheel", "w1"}}));
    const auto again = client.Request("bike.bikeHandler.equipBikeParts", {{"partIds", {"f1"}}});
    EXPECT_EQ((*again)["changes"]["currentBikeData"], Json({{"Frame", "f1"}, {"Wheel", "w1"}}));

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
    const auto many = client.Request("bike.bikeHandler.disassembleBikeParts", {{"partIds", {"f1", "f2"}}});
    ASSERT_EQ(ErrorCode(many), 0);
    EXPECT_EQ((*many)["customChanges"]["removedBikeParts"], Json({"f1", "f2"}));
    EXPECT_EQ((*many)["rewardList"].size(), 2u);
    EXPECT_TRUE((*Connect().Login("rider", false))["bikeParts"].empty());
}

}  // namespace BikeCommandsTests
}  // namespace GameServerTest
