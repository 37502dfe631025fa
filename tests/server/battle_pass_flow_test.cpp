// The battle pass of the game against the embedded local game server, as a new player meets it:
// races add points through the finish's custom change, and a completed level's free reward is
// claimed into the reward queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "economy/battle_pass/battle_pass_feature.h"
#include "economy/battle_pass/battle_pass_item_models.h"
#include "economy/rewards/rewards.h"
#include "engine/core/scene_node.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/support/game_start_test.h"
#include "server/support/server_test_support.h"
#include "tools/game_server/game_server_host.h"

namespace BattlePassFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::BattlePass::BattlePassFeature;
using Corvel::Kalv::BattlePass::ItemModelBattlePassLevelReward;
using Corvel::Kalv::BattlePass::ItemModelBattlePassSeason;
using Corvel::Kalv::BattlePass::ItemModelBattlePassSeasonLevel;

// Plays the season from the client's side: ride commands go to the embedded server, and the
// points, level and reward that come back are read through item models bound to the season's
// objects. Each command is stepped until its routine ends, so the next step sees its result. The
// order in the test matters: the models are bound before the first race so that their change
// events are counted, and the reward queue is blocked before the claim so that the reward can
// still be inspected.
class BattlePassFlowTest : public ServerTests::GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        // A fixed seed keeps the server's random draws the same from run to run.
        config.randomSeed = 5;
    }
    void SetUp() override {
        GameStartTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
        feature_ = AppModules::GetInstance<BattlePassFeature>();
        ASSERT_NE(feature_, nullptr);
    }
    // Starts the command item's command with `data`, then steps until it has ended.
    bool Send(const char* item, const std::function<void(Corvel::Server::ServerCommand&)>& data) {
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>(item);
        Corvel::Brolt::GameServer* server = Corvel::Brolt::GameServer::instance();
        if (!info || server == nullptr) return false;
        const Corvel::Server::ServerCommandPtr command = server->CreateCommand(*info);
        // Filled in before start(), so the values are there whenever the routine sends them.
        data(*command);
        const Engine::RoutineHandle running = command->start();
        // True means only that the routine ended, not that the server accepted the command;
        // callers check the effect themselves.
        return StepUntil([&running] { return !running.isRunning(); });
    }
    // A first place through the game's own commands, so its reply reaches the modules.
    bool Race() {
        const auto level = [](Corvel::Server::ServerCommand& command) {
            command.data->SetValue("item", Engine::Any(std::string("TestLevel")));
        };
        // Both commands name the same level, and the finish is not sent when the start fails.
        return Send("startRide", level) && Send("finishRide", [&level](Corvel::Server::ServerCommand& command) {
                   level(command);
                   command.data->SetValue("position", Engine::Any(int32_t{1}));
                   command.data->SetValue("time", Engine::Any(60.0));
               });
    }
    template <typename T>
    T& Model(const Engine::Any& item) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Model");
        // The node stays inactive while the component is added and given its item, so the model
        // first becomes active with its item already set.
        node.SetActive(false);
        T& model = node.AddComponent<T>();
        model.set_item(item);
        node.SetActive(true);
        return model;
    }

    // Not owned; looked up once the game has logged in.
    BattlePassFeature* feature_ = nullptr;
};

TEST_F(BattlePassFlowTest, RacesAdvanceTheSeasonAndACompletedLevelsFreeRewardIsClaimedOnce) {
    const auto season = feature_->currentSeason();
    ASSERT_NE(season, nullptr);
    ASSERT_GT(season->timeLeft(), 0);
    ASSERT_EQ(season->maxLevel(), 10);
    EXPECT_EQ(season->level(), 0);
    EXPECT_EQ(season->points(), 0);
    ASSERT_NE(season->passPrice(), nullptr);

    auto& seasonModel = Model<ItemModelBattlePassSeason>(Engine::Any(season));
    auto& levelModel = Model<ItemModelBattlePassSeasonLevel>(Engine::Any(season->levels()[0]));
    auto& rewardModel = Model<ItemModelBattlePassLevelReward>(Engine::Any(season->levels()[0]->freeReward()));
    int redraws = 0;
    // The casts give the three different model types one common pointer type, which the braced
    // list needs.
    for (auto* model : {static_cast<Corvel::Forms::Binding::ItemModelIChangeable*>(&seasonModel),
                        static_cast<Corvel::Forms::Binding::ItemModelIChangeable*>(&levelModel),
                        static_cast<Corvel::Forms::Binding::ItemModelIChangeable*>(&rewardModel)}) {
        model->itemStateChanged.Add([&redraws] { ++redraws; });
    }
    ASSERT_TRUE(Race());
    // The first place's 30 points came with the finish's custom change, into the same season.
    EXPECT_EQ(feature_->currentSeason(), season);
    // Read through the model bound before the race, so it also shows that the change reached an
    // existing binding.
    EXPECT_EQ(seasonModel.points(), 30);
    // Three models, one change each: the race's two commands together redraw a model once.
    EXPECT_EQ(redraws, 3);
    EXPECT_FALSE(rewardModel.canClaim());

    for (int race = 0; race < 3; ++race) ASSERT_TRUE(Race()) << race;
    // Four races at 30 points make 120; the first level takes 100 of them, which leaves level 1
    // with 20 points.
    EXPECT_EQ(seasonModel.level(), 1);
    EXPECT_EQ(seasonModel.points(), 20);
    EXPECT_TRUE(levelModel.completed());
    ASSERT_TRUE(rewardModel.canClaim());

    Corvel::Brolt::Rewards* rewards = AppModules::GetInstance<Corvel::Brolt::Rewards>();
    ASSERT_NE(rewards, nullptr);
    ASSERT_NE(rewards->queue(), nullptr);
    // The held job keeps the queue busy, so the claimed reward waits in requests() instead of
    // being shown and removed before the checks below.
    auto hold = std::make_shared<ServerTests::HoldJob>();
    rewards->AddRewardToQueue(Corvel::Brolt::RewardShowRequest{nullptr, hold, nullptr});
    const uint64_t before = host_->requestsCount("battlePass.battlePassHandler.claimLevelReward");
    rewardModel.Claim();
    // Waits for all three effects, the request at the server, the reward in the queue and the
    // model's claimed state, as they need not come in the same frame.
    ASSERT_TRUE(StepUntil([&] {
        return host_->requestsCount("battlePass.battlePassHandler.claimLevelReward") > before &&
               !rewards->queue()->requests().empty() && rewardModel.claimed();
    }));
    // Level 1's free reward: the placeholder's Coins.
    const auto& shown = rewards->queue()->requests().front().rewardData;
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->items.size(), 1u);
    EXPECT_EQ(shown->items[0]->count(), 50);
    EXPECT_FALSE(rewardModel.canClaim());
    // Released last, because `shown` refers into the queue's front request, which may leave the
    // queue once the job ends.
    hold->Finish();
}

}  // namespace BattlePassFlowTests
