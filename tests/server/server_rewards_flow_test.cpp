// The rewards the server holds for the player, listed and claimed by the game against the
// embedded local game server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/app_modules.h"
#include "app/settings/setting_info.h"
#include "economy/rewards/profile_rewards.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/rewards.h"
#include "engine/core/log_entry.h"
#include "engine/core/routine_handle.h"
#include "server/profile.h"
#include "server/profile_data.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"

namespace ServerRewardsFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::ProfileRewards;
using Corvel::Brolt::ServerProfile;
using Json = Tools::GameServer::Json;

class ServerRewardsFlowTest : public ServerTests::GameStartTest {
protected:
    // The server's catalogue reads the game's own items, as the embedded one does.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
    }
    void SetUp() override {
        GameStartTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
        ASSERT_TRUE(AppModules::GetInstance<ServerProfile>()->isLoggedIn());
        rewards_ = AppModules::GetInstance<ProfileRewards>();
        ASSERT_NE(rewards_, nullptr);
    }
    std::string Add(const Json& reward) {
        const std::optional<std::string> id =
            host_->AddServerReward(AppModules::GetInstance<ServerProfile>()->serverId(), reward);
        EXPECT_TRUE(id.has_value());
        return id.value_or("");
    }
    bool Run(Engine::RoutineHandle routine) {
        return StepUntil([&routine] { return routine.isDone(); });
    }
    static int32_t Coins() { return AppModules::GetInstance<ServerProfile>()->profileData().GetInt32("Coins@count"); }
    int32_t Logged(Engine::LogType type, const std::string& part) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            count += entry.type == type && entry.message.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    ProfileRewards* rewards_ = nullptr;
};

TEST_F(ServerRewardsFlowTest, TheListedRewardIsWhatTheClaimGrantsOnce) {
    const std::string first =
        Add({{"type", "Gift"},
             {"texts", {{"English", "A gift"}, {"Russian", "Podarok"}}},
             {"reward", Json::array({{{"item", "Coins"}, {"count", 30}},
                                     {{"type", "Blueprint"}, {"item", "FixtureFrameBlueprint"}, {"count", 2}}})}});
    ASSERT_TRUE(Run(rewards_->LoadServerRewards()));
    ASSERT_EQ(rewards_->currentServerRewards().size(), 1u);
    const auto& listed = *rewards_->currentServerRewards()[0];
    EXPECT_EQ(listed.id, first);
    EXPECT_EQ(listed.type, "Gift");
    // The profile's language setting reads "English".
    EXPECT_EQ(listed.text, "A gift");
    ASSERT_EQ(listed.rewardData->items.size(), 2u);
    EXPECT_EQ(listed.rewardData->items[0]->count(), 30);
    EXPECT_EQ(listed.rewardData->items[1]->rewardInfo()->name(), "FixtureFrameBlueprint");
    EXPECT_EQ(Logged(Engine::LogType::Warning, "Unknown reward item type"), 0);

    // A second reward and a failed load (a language the server refuses): the list stays.
    Add({{"reward", Json::array({{{"item", "Gems"}, {"count", 1}}})}});
    Corvel::Brolt::SettingInfo& language = *AppModules::GetInstance<Corvel::Brolt::Profile>()->languageSettingInfo;
    language.set_text(std::string(129, 'x'));
    ASSERT_TRUE(Run(rewards_->LoadServerRewards()));
    EXPECT_EQ(rewards_->currentServerRewards().size(), 1u);
    language.set_text("English");
    const int32_t coins = Coins();
    ASSERT_TRUE(Run(rewards_->ClaimServerReward(first)));
    EXPECT_EQ(Coins(), coins + 30);
    EXPECT_EQ(AppModules::GetInstance<ServerProfile>()->profileData().GetInt32("FixtureFrameBlueprint@count"), 2);
    EXPECT_TRUE(rewards_->currentServerRewards().empty());

    // Claimed already: refused, nothing more granted.
    ASSERT_TRUE(Run(rewards_->ClaimServerReward(first)));
    EXPECT_EQ(Coins(), coins + 30);
    ASSERT_TRUE(Run(rewards_->LoadServerRewards()));
    ASSERT_EQ(rewards_->currentServerRewards().size(), 1u);
    EXPECT_NE(rewards_->currentServerRewards()[0]->id, first);
}

}  // namespace ServerRewardsFlowTests
