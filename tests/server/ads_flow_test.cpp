// A rewarded advert of the game against the embedded local game server: the placeholder advert
// over the server's advert network, the grant of its target's command once, and the refusals
// of a view the network did not complete or that is not the network's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/json_values_utils.h"
#include "economy/rewards/rewards.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/device/device_services.h"
#include "engine/device/local_advert_service.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_module.h"
#include "services/ads/ads_types.h"
#include "services/ads/game_ads.h"
#include "tools/game_server/game_server_host.h"

namespace AdsFlowTests {

namespace Ads = Corvel::Brolt::Ads;
using Corvel::Brolt::AppModules;

// The shipped data with the views of the embedded server's network; `minViewSeconds` is the
// network's least view time.
class AdsFlowTest : public ServerTests::GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        config.adsMinViewSeconds = minViewSeconds_;
    }
    void SetUp() override {
        GameStartTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
        UseNetwork();
        ads_ = Ads::GameAds::instance();
        ASSERT_NE(ads_, nullptr);
        Ads::AdsModule::adsShowed.Add([this](const Ads::AdsResult& result) { token_ = result.viewToken; });
    }
    void TearDown() override {
        if (host_) host_->SetClockOffset(std::chrono::seconds(0));
        Ads::AdsModule::ResetEvents();
        Ads::GameAds::ResetEvents();
        GameStartTest::TearDown();
    }
    void UseNetwork() {
        auto* adverts = dynamic_cast<Engine::LocalAdvertService*>(&player.context().device().advertService());
        ASSERT_NE(adverts, nullptr);
        adverts->set_viewSource(
            std::make_unique<Engine::HttpAdViewSource>("http://127.0.0.1:" + std::to_string(host_->httpPort())));
    }
    static Engine::Ref<Ads::AdsTargetInfo> Target(const char* name) {
        return Corvel::DB::DBList::GetItem<Ads::AdsTargetInfo>(name);
    }
    // The target's command with {"item": target}, its callback showing the reply's rewards.
    Corvel::Server::ServerCommandPtr Command(const char* target, bool* ended = nullptr) {
        auto command = Corvel::Brolt::GameServer::instance()->CreateCommand(*Target(target)->commandInfo);
        command->data->SetValue("item", Engine::Any(std::string(target)));
        std::weak_ptr<Corvel::Server::ServerCommand> weak = command;
        command->callback = [weak, ended] {
            if (ended != nullptr) *ended = true;
            if (const auto finished = weak.lock()) {
                if (auto* rewards = AppModules::GetInstance<Corvel::Brolt::Rewards>())
                    rewards->ShowRewardDataFromCommand(finished);
            }
        };
        return command;
    }
    // Steps until the advert routine has ended.
    bool WaitForAdvert() {
        return StepUntil([this] { return !ads_->showing(); });
    }
    int32_t Profile(const char* key) {
        return AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->profileData().GetInt32(key);
    }
    // Sends the command as it is and steps until its reply; its error code (0 for a true result).
    int32_t Send(const Corvel::Server::ServerCommandPtr& command) {
        command->start();
        StepUntil([&] { return command->finished; });
        return command->result ? Corvel::Json::JsonValuesUtils::GetInt32(*command->result, "errorCode", 0) : -1;
    }

    int64_t minViewSeconds_ = 0;
    Ads::GameAds* ads_ = nullptr;
    std::string token_;
};

TEST_F(AdsFlowTest, AWatchedAdvertGrantsItsTargetsRewardOnce) {
    const int32_t coins = Profile("Coins@count");
    bool ended = false;
    ads_->ShowAds(Target("AdsCoins"), Command("AdsCoins", &ended));
    ASSERT_TRUE(ads_->showing());
    ASSERT_TRUE(WaitForAdvert());
    EXPECT_TRUE(ended);
    ASSERT_EQ(token_.size(), 32u);
    EXPECT_EQ(Profile("Coins@count"), coins + 50);
    // The counter and the last use follow the reply.
    const Ads::AdsTargetEntry* entry = ads_->adsManager()->GetTargetEnrty(Target("AdsCoins").get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->attempts(), 4);
    EXPECT_GT(entry->cooldownLeft(), 25);
    EXPECT_NE(entry->lastUsage, Engine::DateTime::MinValue);
    auto* rewards = AppModules::GetInstance<Corvel::Brolt::Rewards>();
    ASSERT_NE(rewards, nullptr);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Log, "RewardedVideoAdRewardedEvent event received"));

    // The same token again, in a command of its own, buys nothing.
    host_->SetClockOffset(std::chrono::seconds(31));
    auto replay = Command("AdsCoins");
    replay->data->SetValue("adsViewToken", Engine::Any(token_));
    EXPECT_EQ(Send(replay), 409);
    EXPECT_EQ(Profile("Coins@count"), coins + 50);
}

TEST_F(AdsFlowTest, AViewOfTheMemorySourceIsNoNetworksAndGrantsNothing) {
    auto* adverts = dynamic_cast<Engine::LocalAdvertService*>(&player.context().device().advertService());
    ASSERT_NE(adverts, nullptr);
    adverts->set_viewSource(std::make_unique<Engine::MemoryAdViewSource>());
    const int32_t coins = Profile("Coins@count");
    ads_->ShowAds(Target("AdsCoins"), Command("AdsCoins"));
    ASSERT_TRUE(WaitForAdvert());
    EXPECT_EQ(token_.rfind("local-view-", 0), 0u);
    EXPECT_EQ(Profile("Coins@count"), coins);
    EXPECT_EQ(ads_->adsManager()->GetTargetEnrty(Target("AdsCoins").get())->attempts(), 5);
}

class AdsFlowTimedTest : public AdsFlowTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        minViewSeconds_ = 5;
        AdsFlowTest::Configure(config);
    }
};

TEST_F(AdsFlowTimedTest, AViewEndedTooEarlyIsNotRewarded) {
    const int32_t coins = Profile("Coins@count");
    bool ended = false;
    ads_->ShowAds(Target("AdsCoins"), Command("AdsCoins", &ended));
    ASSERT_TRUE(WaitForAdvert());
    EXPECT_FALSE(ended);
    EXPECT_TRUE(token_.empty());
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Log, "Ads canceled"));
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "Advert view not completed: HTTP 409 Too early"));
    EXPECT_EQ(Profile("Coins@count"), coins);
}

}  // namespace AdsFlowTests
