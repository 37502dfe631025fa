// The clan quests of the game against the embedded local game server on the shipped data: the
// quests a new clan runs, a race's steps, a finished quest's reward and its claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "core/security/sync_time.h"
#include "economy/quests/quest_data.h"
#include "economy/rewards/rewards.h"
#include "engine/core/log_entry.h"
#include "server/game_server.h"
#include "server/server_profile.h"
#include "server/support/clan_game_test.h"
#include "server/support/server_test_support.h"
#include "social/clans/clan_data_details.h"
#include "social/clans/clan_quests.h"
#include "social/clans/clans.h"
#include "tools/game_server/clan_quests.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"

namespace ClanQuestFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::ClanQuestData;
using Corvel::Brolt::ClanQuests;
using Corvel::Brolt::Clans;
using Json = Tools::GameServer::Json;

constexpr const char* kCreate = "clan.clanHandler.createClan";
constexpr const char* kLeave = "clan.clanHandler.leaveClan";
constexpr const char* kGet = "clan.clanHandler.getClan";
constexpr const char* kClaim = "clan.clanHandler.claimQuestReward";
constexpr const char* kSteps = "test.questSteps";
constexpr const char* kCoins = "test.coins";

// A dispatched reply's wire text says it succeeded.
bool Succeeded(const std::optional<std::string>& reply) {
    return reply && Json::parse(*reply, nullptr, false).value("result", false);
}

class ClanQuestFlowTest : public ServerTests::ClanGameTest {
protected:
    // Steps for a quest as only a test adds them; a finished quest pushes "clanChanged" to the
    // members after the commit, as a race's would.
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        host.handlers().Add(kSteps,
                            [](Tools::GameServer::Session& session, const Json& body, Tools::GameServer::Reply& reply) {
                                if (!Tools::GameServer::AddClanQuestSteps(session.server(), reply, body.at("clanId"),
                                                                          body.at("questId"), body.at("steps")))
                                    reply.Fail(404, "No such quest");
                            });
        // The balance as the server keeps it: races add to it without the game hearing.
        host.handlers().Add(kCoins,
                            [](Tools::GameServer::Session& session, const Json&, Tools::GameServer::Reply& reply) {
                                Json profile;
                                session.server().store().LoadProfile(session.profileId(), profile);
                                reply.body()["coins"] = profile.value("Coins@count", int64_t{-1});
                            });
    }
    void SetUp() override {
        ClanGameTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
        clans_ = AppModules::GetInstance<Clans>();
        quests_ = AppModules::GetInstance<ClanQuests>();
        rewards_ = AppModules::GetInstance<Corvel::Brolt::Rewards>();
        ASSERT_TRUE(clans_ && quests_ && rewards_ && rewards_->queue());
        Record(ClanQuests::questChanged, "questChanged");
        Record(Clans::reloadClandData, "reloadClandData");
    }
    bool CreateClan() {
        return Run("createClan", kCreate, [&] { clans_->CreateClan(*NewClan("Quest Riders")); }) &&
               clans_->hasCurrentClan();
    }
    std::string ClanId() { return clans_->hasCurrentClan() ? clans_->currentClanData()->id() : std::string(); }
    // The test's steps for one of the clan's quests, as the local player's second session.
    bool AddSteps(const ClanQuestData& quest, int steps) {
        const Json body = {{"clanId", ClanId()}, {"questId", quest.id()}, {"steps", steps}};
        return Succeeded(host_->DispatchAs(LocalId(), kSteps, body.dump()));
    }
    // Finishes the clan's race quest; true once the game's clan data shows its reward.
    bool FinishRaceQuest() {
        if (quests_->quests().empty()) return false;
        const std::shared_ptr<ClanQuestData> quest = quests_->quests()[0];
        return AddSteps(*quest, quest->totalSteps()) && StepUntil([&] { return !quests_->questRewards().empty(); });
    }
    // Holds the reward queue, so that what a claim queues stays there to be read.
    std::shared_ptr<ServerTests::HoldJob> HoldQueue() {
        auto hold = std::make_shared<ServerTests::HoldJob>();
        rewards_->AddRewardToQueue(Corvel::Brolt::RewardShowRequest{nullptr, hold, nullptr});
        return hold;
    }
    int64_t ServerCoins() {
        const std::optional<std::string> reply = host_->DispatchAs(LocalId(), kCoins, "{}");
        return reply ? Json::parse(*reply, nullptr, false).value("coins", int64_t{-2}) : -3;
    }
    int32_t Coins() {
        return AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->profileData().GetInt32("Coins@count");
    }
    int32_t Logged(Engine::LogType type, const std::string& message) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            count += entry.type == type && entry.message == message ? 1 : 0;
        return count;
    }
    // The events recorded, in name order: the module hears reloadClandData before the test does.
    std::vector<std::string> Raised() {
        std::vector<std::string> raised = events;
        std::sort(raised.begin(), raised.end());
        return raised;
    }
    std::vector<std::string> Types() {
        std::vector<std::string> types;
        for (const auto& quest : quests_->quests())
            types.push_back(quest->questType() ? quest->questType()->name() : std::string("none"));
        return types;
    }

    Clans* clans_ = nullptr;
    ClanQuests* quests_ = nullptr;
    Corvel::Brolt::Rewards* rewards_ = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(ClanQuestFlowTest, TheClansQuestsFollowItsDataAndAClaimPaysOnce) {
    EXPECT_TRUE(quests_->clanQuestSlots().empty());
    ASSERT_TRUE(CreateClan());
    // The placeholder templates in their order, their types the shipped items.
    EXPECT_EQ(Types(), (Events{"ClanQuestRaces", "ClanQuestWins", "ClanQuestFlips"}));
    EXPECT_TRUE(quests_->questRewards().empty());
    ASSERT_EQ(quests_->clanQuestSlots().size(), 3u);
    for (const auto& slot : quests_->clanQuestSlots()) EXPECT_FALSE(slot->canClaim());
    const std::shared_ptr<ClanQuestData> race = quests_->quests()[0];
    const std::shared_ptr<ClanQuestData> win = quests_->quests()[1];
    EXPECT_EQ(race->totalSteps(), 50);
    EXPECT_EQ(race->rewardExperience(), 40);
    ASSERT_TRUE(race->rewardData()->item());
    EXPECT_EQ(race->rewardData()->item()->name(), "Coins");
    EXPECT_EQ(race->rewardData()->count(), 100);
    // Made this instant, it starts by the client's estimate of the server's clock, which may
    // trail the server's by a few milliseconds when the sync's answer was slow to come back.
    EXPECT_TRUE(StepUntil([&] { return Corvel::Brolt::QuestUtils::IsStarted(*race); }));
    EXPECT_NEAR(Corvel::Brolt::QuestUtils::GetSecondsBeforeFinish(*race), 24 * 3600, 60);

    // A won race counts for the race and the win quests; the reload shows it on the same records.
    const std::string id = LocalId();
    ASSERT_TRUE(Succeeded(host_->DispatchAs(id, "ride.rideHandler.startRide", R"({"item": "TestLevel"})")));
    ASSERT_TRUE(Succeeded(
        host_->DispatchAs(id, "ride.rideHandler.finishRide", R"({"item": "TestLevel", "position": 1, "time": 60})")));
    const uint64_t reloads = host_->requestsCount(kGet);
    clans_->ReloadCurrentClandData();
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kGet) > reloads && !clans_->currentClanReloading(); }));
    ASSERT_EQ(quests_->quests().size(), 3u);
    EXPECT_EQ(quests_->quests()[0], race);
    EXPECT_EQ(quests_->quests()[1], win);
    EXPECT_EQ(race->currentSteps(), 1);
    EXPECT_EQ(win->currentSteps(), 1);
    EXPECT_EQ(quests_->quests()[2]->currentSteps(), 0);

    // The race quest reaches its total: the server's push brings its reward, first in the slots.
    ASSERT_TRUE(FinishRaceQuest());
    EXPECT_FALSE(race->exists);
    EXPECT_EQ(Types(), (Events{"ClanQuestWins", "ClanQuestFlips", "ClanQuestRaces"}));
    ASSERT_EQ(quests_->clanQuestSlots().size(), 4u);
    const std::shared_ptr<Corvel::Brolt::ClanQuestSlotData> slot = quests_->clanQuestSlots()[0];
    EXPECT_TRUE(slot->canClaim());
    EXPECT_EQ(slot->currentSteps(), 50);
    EXPECT_EQ(clans_->currentClanData()->members().size(), 1u);

    // The claim: the balance from the reply's changes, the reward queued, the reward gone.
    const auto hold = HoldQueue();
    const int64_t coins = ServerCoins();
    ASSERT_GE(coins, 0);
    events.clear();
    ASSERT_TRUE(Run("claimQuestReward", kClaim, [&] { slot->ClaimReward(); }));
    EXPECT_EQ(ServerCoins(), coins + 100);
    EXPECT_EQ(Coins(), coins + 100);
    ASSERT_EQ(rewards_->queue()->requests().size(), 1u);  // behind the hold
    const auto& shown = rewards_->queue()->requests().front().rewardData;
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->items.size(), 1u);
    EXPECT_EQ(shown->items[0]->rewardInfo()->name(), "Coins");
    EXPECT_EQ(shown->items[0]->count(), 100);
    EXPECT_TRUE(quests_->questRewards().empty());
    EXPECT_EQ(quests_->clanQuestSlots().size(), 3u);
    EXPECT_EQ(Raised(), (Events{"questChanged", "reloadClandData"}));
    hold->Finish();

    // Leaving empties the three lists, and says so each time the clan data is set (the leave's
    // own push may bring a reload into no clan after it).
    events.clear();
    ASSERT_TRUE(Run("leaveClan", kLeave, [&] { clans_->LeaveClan(); }));
    ASSERT_TRUE(StepUntil([&] { return !clans_->currentClanReloading(); }));
    EXPECT_TRUE(quests_->quests().empty());
    EXPECT_TRUE(quests_->questRewards().empty());
    EXPECT_TRUE(quests_->clanQuestSlots().empty());
    const auto raised = [&](const char* name) { return std::count(events.begin(), events.end(), name); };
    EXPECT_GE(raised("questChanged"), 1);
    EXPECT_EQ(raised("questChanged"), raised("reloadClandData"));
}

TEST_F(ClanQuestFlowTest, ARefusedClaimChangesNothingAndASlotWithoutARewardSendsNothing) {
    ASSERT_TRUE(CreateClan());
    ASSERT_TRUE(FinishRaceQuest());
    const std::shared_ptr<Corvel::Brolt::ClanQuestRewardData> reward = quests_->questRewards()[0];

    // The player's second session claims it first; the game's claim is refused.
    const Json first = {{"rewardId", reward->id()}};
    ASSERT_TRUE(Succeeded(host_->DispatchAs(LocalId(), kClaim, first.dump())));
    const auto hold = HoldQueue();
    const int32_t coins = Coins();
    const int64_t serverCoins = ServerCoins();
    const auto slots = quests_->clanQuestSlots();
    events.clear();
    ASSERT_TRUE(Run("claimQuestReward", kClaim, [&] { quests_->ClaimReward(reward); }));
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(ServerCoins(), serverCoins);
    EXPECT_TRUE(rewards_->queue()->requests().empty());
    ASSERT_EQ(quests_->questRewards().size(), 1u);
    EXPECT_EQ(quests_->questRewards()[0], reward);
    EXPECT_EQ(quests_->clanQuestSlots(), slots);
    EXPECT_EQ(events, Events{});
    hold->Finish();

    // A quest's slot holds no reward: a warning, and no request.
    const uint64_t claims = host_->requestsCount(kClaim);
    const std::shared_ptr<Corvel::Brolt::ClanQuestSlotData> quest = quests_->clanQuestSlots().back();
    ASSERT_FALSE(quest->canClaim());
    quest->ClaimReward();
    Frames(5);
    EXPECT_EQ(host_->requestsCount(kClaim), claims);
    EXPECT_EQ(Logged(Engine::LogType::Warning, "No reward in this slot"), 1);
}

}  // namespace ClanQuestFlowTests
