// The loot-case slots of the game against the embedded local game server, as a new player
// meets them: a won race's case in the first slot, a free unlock claimed after the timer, a
// case bought open, and no case when every slot is full.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "economy/cases/game_cases.h"
#include "economy/rewards/rewards.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "server/support/server_test_support.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/session.h"

namespace CaseFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameCases;
using Corvel::Brolt::GameCaseSlotEntry;
using Corvel::Brolt::GameCaseSlotInfo;
using Json = Tools::GameServer::Json;

class CaseFlowTest : public ServerTests::GameStartTest {
protected:
    // The exact case won is asserted below, so the random seed is fixed. The data folder is found
    // under CORVEL_SOURCE_DIR, or under the working directory when that is not set.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        config.randomSeed = 3;
    }
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        // Adds a route that writes each key of its body into the profile as a change, so a test
        // can set a value such as "Gems@count" directly.
        host.handlers().Add("test.set",
                            [](Tools::GameServer::Session&, const Json& body, Tools::GameServer::Reply& reply) {
                                for (const auto& [key, value] : body.items()) reply.Change(key, value);
                            });
    }
    void SetUp() override {
        GameStartTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
        cases_ = AppModules::GetInstance<GameCases>();
        ASSERT_NE(cases_, nullptr);
    }
    // The clock offset is put back while the host still exists. The null check covers a set-up
    // that ended before there was a host.
    void TearDown() override {
        if (host_) host_->SetClockOffset(std::chrono::seconds(0));
        GameStartTest::TearDown();
    }
    std::string LocalId() { return AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->serverId(); }
    // A won race of the local player, straight through the server's dispatch.
    Json Race() {
        const std::string id = LocalId();
        // The start must come before the finish, which reports first place in 60 seconds. The
        // parse does not throw on bad text, and a missing reply gives a null Json.
        EXPECT_TRUE(host_->DispatchAs(id, "ride.rideHandler.startRide", R"({"item": "TestLevel"})"));
        const std::optional<std::string> reply =
            host_->DispatchAs(id, "ride.rideHandler.finishRide", R"({"item": "TestLevel", "position": 1, "time": 60})");
        return reply ? Json::parse(*reply, nullptr, false) : Json();
    }
    GameCaseSlotEntry& Slot(const char* name) {
        return *cases_->GetSlotEntry(Corvel::DB::DBList::GetItem<GameCaseSlotInfo>(name).get());
    }
    // Runs `act`, then steps until the command of `item` has been answered and has ended.
    bool Run(const char* item, const std::string& route, const std::function<void()>& act) {
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>(item);
        if (!info) return false;
        // The count is read before `act`, so a request already made on this route cannot pass for
        // the new one. An answered request is not enough: the command must also have stopped
        // executing, and three further steps follow before the caller looks at the result.
        const uint64_t before = host_->requestsCount(route);
        act();
        const bool done = StepUntil([&] {
            return host_->requestsCount(route) > before &&
                   !Corvel::Brolt::GameServer::instance()->IsCommandExecuted(*info);
        });
        for (int i = 0; i < 3; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
        return done;
    }
    int32_t Gems() {
        return AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->profileData().GetInt32("Gems@count");
    }

    GameCases* cases_ = nullptr;
};

TEST_F(CaseFlowTest, AWonCaseIsUnlockedClaimedBoughtAndRefusedWhenTheSlotsAreFull) {
    const Json won = Race();
    ASSERT_EQ(won.value("gameCase", ""), "WoodenCase");
    // The race went straight to the server, past the game, so the game logs in again before its
    // slots are read.
    ASSERT_TRUE(Reconnect());
    GameCaseSlotEntry& first = Slot("CaseSlot1");
    ASSERT_TRUE(first.hasCase());
    EXPECT_EQ(first.gameCaseInfo->name(), "WoodenCase");
    EXPECT_FALSE(first.unlocking);
    EXPECT_EQ(first.unlockPrice().count, 30);
    EXPECT_EQ(first.unlockPrice().gameResource->name(), "Gems");
    EXPECT_FALSE(Slot("CaseSlot2").hasCase());

    const Engine::Ref<GameCaseSlotInfo> slot1 = Corvel::DB::DBList::GetItem<GameCaseSlotInfo>("CaseSlot1");
    ASSERT_TRUE(Run("startFreeUnlock", "cases.casesHandler.startFreeUnlock", [&] { cases_->StartUnlockSlot(slot1); }));
    EXPECT_TRUE(first.unlocking);
    EXPECT_FALSE(cases_->canStartUnlockSlot());
    // Moves the server's clock on by 901 seconds, so the claim below needs no real waiting.
    host_->SetClockOffset(std::chrono::seconds(901));
    Corvel::Brolt::Rewards* rewards = AppModules::GetInstance<Corvel::Brolt::Rewards>();
    ASSERT_NE(rewards, nullptr);
    ASSERT_NE(rewards->queue(), nullptr);
    auto hold = std::make_shared<ServerTests::HoldJob>();
    // This job occupies the reward queue, so the claimed reward stays waiting in requests(), where
    // it can be examined. The single request counted below is the claimed one, not this job.
    rewards->AddRewardToQueue(Corvel::Brolt::RewardShowRequest{nullptr, hold, nullptr});
    ASSERT_TRUE(Run("claimSlot", "cases.casesHandler.claimSlot", [&] { cases_->ClaimCaseSlotReward(slot1); }));
    // WoodenCase always holds Coins: the case and its contents wait in the reward queue.
    ASSERT_EQ(rewards->queue()->requests().size(), 1u);
    // A reference into the queue's front request, so everything about it is checked before the
    // hold is finished and the queue can move on.
    const auto& shown = rewards->queue()->requests().front().rewardData;
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->gameCaseInfo);
    EXPECT_EQ(shown->gameCaseInfo->name(), "WoodenCase");
    EXPECT_FALSE(shown->items.empty());
    hold->Finish();
    EXPECT_FALSE(first.hasCase());

    // A new profile's 20 Gems are below the price: raised by the test control.
    Race();
    // Exactly the unlock price, so the balance of 0 checked later shows that 30 Gems were taken.
    // The change is made on the server, and the reconnect brings both it and the new case to the
    // game.
    ASSERT_TRUE(host_->DispatchAs(LocalId(), "test.set", R"({"Gems@count": 30})"));
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(Slot("CaseSlot1").hasCase());
    const Engine::Ref<GameCaseSlotInfo> slot = Corvel::DB::DBList::GetItem<GameCaseSlotInfo>("CaseSlot1");
    // No free unlock was started for this case: paying opens it from the locked state.
    ASSERT_TRUE(Run("unlockSlot", "cases.casesHandler.unlockSlot", [&] { cases_->PayAndUnlockSlot(slot); }));
    EXPECT_EQ(Gems(), 0);
    EXPECT_FALSE(Slot("CaseSlot1").hasCase());

    // Both earlier cases are gone by now, so these three wins start from empty slots and fill
    // them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Race().value("gameCase", ""), "WoodenCase") << i;
    const Json full = Race();
    // The fourth race still counts as finished; only the case is left out of its reply.
    EXPECT_TRUE(full.value("result", false));
    EXPECT_FALSE(full.contains("gameCase"));
}

}  // namespace CaseFlowTests
