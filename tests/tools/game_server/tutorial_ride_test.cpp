/*
 * Checks when a profile may start a tutorial level and what finishing one brings. The tests start
 * Tutorial1, report a finish for it, and then look at the reply, at the next start request or at
 * the next login. A finish with a positive position completes the level, which closes Tutorial1
 * and opens Tutorial2; a position of -1 leaves both as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/game_server/game_server_fixture.h"

namespace GameServerTest {
namespace TutorialRideTests {

constexpr const char* kStartRide = "ride.rideHandler.startRide";
constexpr const char* kFinishRide = "ride.rideHandler.finishRide";

// Two tutorial levels around a ranked one: the tutorial's order is the table's order among
// tutorial levels.
class TutorialRide : public ServerFixture {
protected:
    // Starting balances and quests are emptied so that they cannot mix with the level's own
    // reward, which is compared exactly. Only Tutorial2 is added here, though the tests also
    // depend on Tutorial1 and TestLevel.
    void Configure(GameServerConfig& config) override {
        config.startingBalances = Json::object();
        config.quests["templates"] = Json::array();
        config.quests["tutorialGroups"] = Json::array();
        const Json second = {{"scene", "TestRace"}, {"roomType", "Offline"}, {"track", "Start|Flat|Finish"},
                             {"minTime", 5},        {"botsCount", 1},        {"botDifficults", {0.2}},
                             {"tutorial", true}};
        config.rideLevels["Tutorial2"] = second;
    }

    // Reports a finish of Tutorial1, which the callers have started beforehand. Code 0 is expected
    // for an unfinished ride too, and a missing reply becomes an empty object, so that later
    // lookups fail as expectations.
    Json Finish(Client& client, int64_t position, double time) {
        const auto reply = client.Request(kFinishRide, {{"item", "Tutorial1"}, {"position", position}, {"time", time}});
        EXPECT_EQ(ErrorCode(reply), 0);
        return reply.value_or(Json::object());
    }
};

TEST_F(TutorialRide, TutorialLevelsStartInOrderOnceEachAndAFinishCompletesThemWithTheirOwnRewards) {
    struct Case {
        const char* name;
        // Finishes of Tutorial1 before the request: {position, time}; position 0 for none.
        int64_t position;
        double time;
        const char* level;
        int32_t code;
    };
    // In the last tutorial case, position 2 makes the loop start and finish Tutorial1 first, after
    // which Tutorial2 answers 0. With position 0 that step is skipped and the same request gets
    // 409.
    const Case cases[] = {
        {"Tutorial1 on a new profile", 0, 0, "Tutorial1", 0},
        {"Tutorial2 before Tutorial1 is completed", 0, 0, "Tutorial2", 409},
        {"Tutorial1 left unfinished, raced again", -1, -1, "Tutorial1", 0},
        {"Tutorial2 after an unfinished Tutorial1", -1, -1, "Tutorial2", 409},
        {"Tutorial1 after completing it", 2, 30, "Tutorial1", 409},
        {"Tutorial2 after completing Tutorial1", 2, 30, "Tutorial2", 0},
        {"a ranked level is never refused", 2, 30, "TestLevel", 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case, tutorial-1 to tutorial-7, gives it a profile without earlier
        // completions.
        Client& client = LoggedIn("tutorial-" + std::to_string(++index));
        if (c.position != 0) {
            ASSERT_EQ(ErrorCode(client.Request(kStartRide, {{"item", "Tutorial1"}})), 0);
            const Json finished = Finish(client, c.position, c.time);
            const Json changes = finished.value("changes", Json::object());
            if (c.position > 0) {
                // The default is a null Json, so a missing key fails the comparison just as a
                // false one does.
                EXPECT_EQ(changes.value("Tutorial1@isCompleted", Json()), Json(true)) << finished.dump();
                // The level's own small reward, not the ranked table's.
                EXPECT_EQ(finished.value("rewardCurrencies", Json()),
                          Json::array({{{"gameResource", "Coins"}, {"count", 20}}}))
                    << finished.dump();
                EXPECT_EQ(finished.value("ratingDelta", Json()), Json(0));
            } else {
                EXPECT_FALSE(changes.contains("Tutorial1@isCompleted")) << finished.dump();
            }
        }
        const auto reply = client.Request(kStartRide, {{"item", c.level}});
        ASSERT_EQ(ErrorCode(reply), c.code) << (reply ? reply->dump() : "no reply");
        if (c.code == 409) {
            // The message tells this refusal apart from any other that might share the code 409.
            EXPECT_NE(reply->dump().find("Tutorial level not available"), std::string::npos);
        }
    }
}

TEST_F(TutorialRide, TheCompletionIsInTheProfileAtTheNextLogin) {
    Client& client = LoggedIn("tutorial-login");
    ASSERT_EQ(ErrorCode(client.Request(kStartRide, {{"item", "Tutorial1"}})), 0);
    Finish(client, 1, 20);
    // A second connection reads the completion back from the server, not from the reply to the
    // finish.
    const auto login = Connect().Login("tutorial-login");
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->value("profileData", Json::object()).value("Tutorial1@isCompleted", Json()), Json(true));
}

}  // namespace TutorialRideTests
}  // namespace GameServerTest
