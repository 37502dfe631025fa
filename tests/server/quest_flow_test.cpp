// The profile quests of the game against the embedded local game server, as a new player meets
// them: a won race's progress after the profile sync, a claim whose reward waits in the reward
// queue, and the quest replacing it that starts later.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "economy/quests/gui_view_quests.h"
#include "economy/quests/profile_quests.h"
#include "economy/quests/quest_data.h"
#include "economy/rewards/rewards.h"
#include "engine/core/scene_node.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_profile.h"
#include "server/support/clan_game_test.h"
#include "server/support/server_test_support.h"
#include "tools/game_server/game_server_host.h"

namespace QuestFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::ProfileQuestData;
using Corvel::Brolt::ProfileQuests;
using Json = Tools::GameServer::Json;

// No tutorial groups: a new profile draws its quests at once, each done by one won race.
class QuestFlowTest : public ServerTests::ClanGameTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        ClanGameTest::Configure(config);
        config.randomSeed = 3;
        config.quests["tutorialGroups"] = Json::array();
        config.quests["templates"] = Json::parse(R"([
            {"questType": "RaceQuest", "totalSteps": 1, "canSkip": true, "reward": {"item": "Coins", "count": 40}},
            {"questType": "WinQuest", "totalSteps": 1, "canSkip": true, "reward": {"item": "Coins", "count": 60}}])");
    }
    void SetUp() override {
        ClanGameTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
        quests_ = AppModules::GetInstance<ProfileQuests>();
        ASSERT_NE(quests_, nullptr);
    }
    // A won race of the local player, straight through the server's dispatch.
    void Race() {
        const std::string id = LocalId();
        EXPECT_TRUE(host_->DispatchAs(id, "ride.rideHandler.startRide", R"({"item": "TestLevel"})"));
        EXPECT_TRUE(host_->DispatchAs(id, "ride.rideHandler.finishRide",
                                      R"({"item": "TestLevel", "position": 1, "time": 60})"));
    }
    ProfileQuests* quests_ = nullptr;
};

TEST_F(QuestFlowTest, ARacesProgressIsSyncedAClaimShowsItsRewardAndItsReplacementStartsLater) {
    ASSERT_EQ(ProfileQuests::quests().size(), 3u);
    for (const auto& quest : ProfileQuests::quests()) {
        EXPECT_EQ(quest->currentSteps(), 0);
        EXPECT_TRUE(Corvel::Brolt::QuestUtils::IsStarted(*quest));
    }
    Race();
    ASSERT_TRUE(Reconnect());
    ASSERT_EQ(ProfileQuests::quests().size(), 3u);
    for (const auto& quest : ProfileQuests::quests()) EXPECT_TRUE(quest->completed()) << quest->id();

    Corvel::Brolt::Rewards* rewards = AppModules::GetInstance<Corvel::Brolt::Rewards>();
    ASSERT_NE(rewards, nullptr);
    ASSERT_NE(rewards->queue(), nullptr);
    auto hold = std::make_shared<ServerTests::HoldJob>();
    rewards->AddRewardToQueue(Corvel::Brolt::RewardShowRequest{nullptr, hold, nullptr});
    const std::shared_ptr<ProfileQuestData> claimed = ProfileQuests::quests()[1];
    const int32_t coins = claimed->rewardData()->count();
    ASSERT_TRUE(Run("claimQuest", "quests.questsHandler.claimQuest", [&] { quests_->ClaimReward(claimed); }));
    ASSERT_EQ(rewards->queue()->requests().size(), 1u);
    const auto& shown = rewards->queue()->requests().front().rewardData;
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->items.size(), 1u);
    EXPECT_EQ(shown->items[0]->count(), coins);
    hold->Finish();

    // The reply's profile change put a new quest in the claimed one's place, 600 s ahead.
    ASSERT_EQ(ProfileQuests::quests().size(), 3u);
    const std::shared_ptr<ProfileQuestData> later = ProfileQuests::quests()[1];
    EXPECT_NE(later->id(), claimed->id());
    EXPECT_FALSE(claimed->exists);
    Engine::SceneNode& node = Engine::SceneNode::Create("Quests");
    const Corvel::Brolt::GUIViewQuests& view = node.AddComponent<Corvel::Brolt::GUIViewQuests>();
    EXPECT_EQ(view.nextQuest(), later);
    EXPECT_TRUE(view.waitForNextQuest());
    EXPECT_NEAR(view.secondsBeforeNextQuest(), 600, 5);
}

}  // namespace QuestFlowTests
