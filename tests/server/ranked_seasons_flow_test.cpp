// The ranked-season module and the rank lookups of the game against the embedded local game
// server and its placeholder season schedule.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "core/jobs/async_job.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "economy/ranks/player_rank_utils.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/reward_items.h"
#include "economy/rewards/rewards.h"
#include "economy/seasons/ranked_seasons.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/time.h"
#include "engine/lang/date_time.h"
#include "server/profile.h"
#include "server/profile_data.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "server/support/server_test_support.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/season_schedule.h"
#include "tools/game_server/session.h"

namespace RankedSeasonsFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::PlayerRankUtils;
using Corvel::Brolt::RankedSeasons;
using Corvel::Brolt::ServerProfile;
using Json = Tools::GameServer::Json;

// Request names as the host counts them. The tests compare requestsCount for these before and
// after a step to show that a request was sent or held back.
constexpr const char* kUpdate = "seasons.seasonsHandler.updateSeason";
constexpr const char* kClaim = "seasons.seasonsHandler.claimSeasonReward";

using ServerTests::HoldJob;

// Each test starts with a client that has logged in to the embedded server and holds the season
// the login brought. The tests then move up to three separate clocks: the server's through
// SetClockOffset, the client's view of server time through SyncTime, and the client's real time by
// stepping frames. Moving one leaves the others where they are, and several tests depend on that
// difference.
class RankedSeasonsFlowTest : public ServerTests::GameStartTest {
protected:
    // The server's catalogue reads the game's own items, as the embedded one does.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        // Without the environment variable the data folder is looked up under the working
        // directory, so the run then has to start where "data" lies.
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        ConfigureSeasons(config);
    }
    // Called last in Configure, with dataPath already set, so a derived fixture can change the
    // season schedule and keep the rest of the configuration.
    virtual void ConfigureSeasons(Tools::GameServer::GameServerConfig&) {}
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        // Gives SetOnServer its command: every key of the request body becomes a change in the
        // reply, so a test can put the profile into a state without playing up to it.
        host.handlers().Add("test.set",
                            [](Tools::GameServer::Session&, const Json& body, Tools::GameServer::Reply& reply) {
                                for (const auto& [key, value] : body.items()) reply.Change(key, value);
                            });
    }
    void SetUp() override {
        GameStartTest::SetUp();
        PlayerRankUtils::Reset();
        RankedSeasons::ResetEvents();
        StartGame();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use seasons_
        // without checking it for null.
        ASSERT_TRUE(Reconnect());
        ASSERT_TRUE(AppModules::GetInstance<ServerProfile>()->isLoggedIn());
        seasons_ = AppModules::GetInstance<RankedSeasons>();
        ASSERT_NE(seasons_, nullptr);
    }
    void TearDown() override {
        // Tests add gotSeasonResult handlers that capture a local counter by reference and never
        // remove them. That local is gone once the body returns, so the events are reset before
        // the base teardown can run any more game code.
        RankedSeasons::ResetEvents();
        PlayerRankUtils::Reset();
        GameStartTest::TearDown();
    }

    static std::string ProfileId() { return AppModules::GetInstance<ServerProfile>()->serverId(); }
    // Writes profile keys on the server, as a command's changes would.
    void SetOnServer(const Json& values) {
        // The ASSERT leaves only this helper, so a failed write is reported while the calling test
        // goes on. Tests that need the client to see the new values reconnect afterwards.
        ASSERT_TRUE(host_->DispatchAs(ProfileId(), "test.set", values.dump()).has_value());
    }
    // Works from the real system clock and ignores any offset given to the host: after
    // IntoNextSeason it still names the season the test began in. With no season running it
    // returns a default Season.
    Tools::GameServer::Season Current() const {
        return Tools::GameServer::CurrentSeason(config_.seasons, std::chrono::system_clock::now())
            .value_or(Tools::GameServer::Season{});
    }
    void IntoNextSeason() {
        const auto left = Current().finishedAt - std::chrono::system_clock::now();
        // The time left is rounded up to whole seconds and a minute is added, so the server lands
        // clearly past the boundary. With 10.4 s left the offset is 71 s, which is 60.6 s after
        // finishedAt.
        host_->SetClockOffset(std::chrono::ceil<std::chrono::seconds>(left) + std::chrono::seconds(60));
    }
    // Frames of one second each until the player's real time reaches `seconds`.
    void StepTo(float seconds) {
        while (Engine::Time::realtimeSinceStartup() < seconds) player.Step(1.0f);
    }
    static std::string Name(const Engine::Ref<Corvel::DB::DBItem>& item) { return item ? item->name() : "none"; }
    static int32_t Coins() { return AppModules::GetInstance<ServerProfile>()->profileData().GetInt32("Coins@count"); }
    // Counts entries whose type and whole text both match; a message that merely contains the text
    // is not counted.
    int32_t Logged(Engine::LogType type, const std::string& message) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            count += entry.type == type && entry.message == message ? 1 : 0;
        return count;
    }

    RankedSeasons* seasons_ = nullptr;
};

TEST_F(RankedSeasonsFlowTest, TheLoginLoadsTheSeasonAndTheRanksAnswerItsDivisions) {
    ASSERT_TRUE(seasons_->hasSeasonData());
    EXPECT_EQ(seasons_->currentSeasonData()->index, Current().number);
    EXPECT_GT(seasons_->currentSeasonData()->secondBeforeNextStart(), 0.0f);
    EXPECT_FALSE(seasons_->IsNeedUpdateSeasonData());
    EXPECT_EQ(seasons_->currentSeasonData()->divisions.size(), 9u);

    // Rating 480 serves as the sample throughout. Silver2 has index 4 overall, after Bronze1 to
    // Bronze3 (0 to 2) and Silver1 (3), but local index 1 because that count restarts in each
    // league.
    const auto silver2 = PlayerRankUtils::GetDivision(480);
    EXPECT_EQ(Name(Engine::Ref<Corvel::DB::DBItem>(silver2.get())), "Silver2");
    EXPECT_EQ(Name(Engine::Ref<Corvel::DB::DBItem>(PlayerRankUtils::GetLeague(480).get())), "Silver");
    EXPECT_EQ(PlayerRankUtils::GetDropRating(silver2), 300);
    EXPECT_EQ(PlayerRankUtils::GetIndex(silver2), 4);
    EXPECT_EQ(PlayerRankUtils::GetLocalIndex(silver2), 1);
    // The points list puts each league directly before its own divisions: 3 leagues and 9
    // divisions give 12 entries.
    std::vector<std::string> points;
    for (const auto& point : PlayerRankUtils::seasonPoints()) points.push_back(Name(point));
    EXPECT_EQ(points, (std::vector<std::string>{"Bronze", "Bronze1", "Bronze2", "Bronze3", "Silver", "Silver1",
                                                "Silver2", "Silver3", "Gold", "Gold1", "Gold2", "Gold3"}));
    EXPECT_EQ(PlayerRankUtils::GetEndRating(PlayerRankUtils::sortedLeagues().back()), 1250);
    const auto reward = PlayerRankUtils::GetDivisionReward(silver2);
    ASSERT_EQ(reward->items.size(), 2u);
    EXPECT_EQ(reward->items[0].rewardItem()->name(), "Coins");
    EXPECT_EQ(reward->items[0].maxCount(), 250);
    EXPECT_EQ(reward->items[1].rewardItem()->name(), "WoodenCase");
    // A new profile starts with no result.
    EXPECT_FALSE(seasons_->hasSeasonResult());
}

TEST_F(RankedSeasonsFlowTest, ANewSeasonBringsTheResultAndTheClaimShowsItsRewards) {
    const int32_t before = seasons_->currentSeasonData()->index;
    // The rating has to be on the server before its clock moves, because the result of the ending
    // season is worked out from it: 480 is Silver2, which drops to 300 and earns 250 Coins.
    SetOnServer({{"globalRating", 480}, {"maxRating", 480}});
    int32_t raised = 0;
    RankedSeasons::gotSeasonResult.Add([&raised] { ++raised; });
    IntoNextSeason();
    ASSERT_TRUE(Reconnect());
    // At least one, since the test does not fix how often a reconnect reloads the profile.
    EXPECT_GE(raised, 1);
    EXPECT_EQ(seasons_->currentSeasonData()->index, before + 1);
    ASSERT_EQ(seasons_->seasonResults().size(), 1u);
    const auto& result = *seasons_->seasonResults()[0];
    EXPECT_EQ(result.index, before);
    EXPECT_EQ(result.rating, 480);
    EXPECT_EQ(result.dropRating, 300);
    ASSERT_EQ(result.rewardDescription->items.size(), 2u);
    EXPECT_EQ(result.rewardDescription->items[0].maxCount(), 250);
    // The drop has reached the profile itself as well as the result: the new season starts from
    // 300.
    EXPECT_EQ(AppModules::GetInstance<Corvel::Brolt::Profile>()->rating(), 300);

    auto* rewards = AppModules::GetInstance<Corvel::Brolt::Rewards>();
    ASSERT_NE(rewards, nullptr);
    Corvel::Brolt::RewardQueue* queue = rewards->queue();
    ASSERT_NE(queue, nullptr);
    auto hold = std::make_shared<HoldJob>();
    // The held job keeps the reward queue busy, so the claimed reward stays in requests() where it
    // can be examined. The job being run is not in that list, which is why the claim's entry is
    // the only one.
    rewards->AddRewardToQueue(Corvel::Brolt::RewardShowRequest{nullptr, hold, nullptr});
    const int32_t coins = Coins();
    const Engine::RoutineHandle claim = seasons_->ClaimSeasonReward();
    ASSERT_TRUE(StepUntil([&claim] { return claim.isDone(); }));
    ASSERT_EQ(queue->requests().size(), 1u);
    const std::shared_ptr<Corvel::Brolt::RewardData> shown = queue->requests()[0].rewardData;
    ASSERT_NE(shown, nullptr);
    // The result's description names two items, yet the queued reward carries one, the Coins that
    // were granted.
    ASSERT_EQ(shown->items.size(), 1u);
    EXPECT_EQ(shown->items[0]->rewardInfo()->name(), "Coins");
    EXPECT_EQ(shown->items[0]->count(), 250);
    EXPECT_EQ(Coins(), coins + 250);
    EXPECT_FALSE(seasons_->hasSeasonResult());

    // Nothing left to claim: a warning and no request.
    const uint64_t claims = host_->requestsCount(kClaim);
    EXPECT_TRUE(seasons_->ClaimSeasonReward().isDone());
    EXPECT_EQ(Logged(Engine::LogType::Warning, "No season rewards"), 1);
    // One frame passes before the count is compared, so a request sent with the next frame would
    // show up too.
    player.Step();
    EXPECT_EQ(host_->requestsCount(kClaim), claims);
    hold->Finish();
}

// Season 7 stands before season 3 in the profile. The claim pays the 5 Coins of the first entry,
// not the 9 of the lower number, and leaves the other in place.
TEST_F(RankedSeasonsFlowTest, TheFirstResultInProfileOrderIsClaimedWhateverItsNumber) {
    int32_t raised = 0;
    RankedSeasons::gotSeasonResult.Add([&raised] { ++raised; });
    SetOnServer({{"seasonResults",
                  {{{"id", "later"}, {"seasonNumber", 7}, {"rewards", {{{"item", "Coins"}, {"count", 5}}}}},
                   {{"id", "earlier"}, {"seasonNumber", 3}, {"rewards", {{{"item", "Coins"}, {"count", 9}}}}}}}});
    ASSERT_TRUE(Reconnect());
    EXPECT_GE(raised, 1);
    ASSERT_EQ(seasons_->seasonResults().size(), 2u);
    EXPECT_EQ(seasons_->seasonResults()[0]->id(), "later");
    EXPECT_EQ(seasons_->seasonResults()[0]->index, 7);
    const int32_t coins = Coins();
    const Engine::RoutineHandle claim = seasons_->ClaimSeasonReward();
    ASSERT_TRUE(StepUntil([&claim] { return claim.isDone(); }));
    EXPECT_EQ(Coins(), coins + 5);
    ASSERT_EQ(seasons_->seasonResults().size(), 1u);
    EXPECT_EQ(seasons_->seasonResults()[0]->id(), "earlier");

    // A reload without results raises nothing; keys left out read their defaults.
    raised = 0;
    // Reload is called directly from here on, so each profile is exactly the JSON given and the
    // handler added above counts exact raises.
    seasons_->Reload(
        false, Corvel::Brolt::ServerProfileData(Corvel::Json::Hash::FromString(R"({"seasonResults": []})"), "player"));
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(seasons_->hasSeasonResult());
    seasons_->Reload(false, Corvel::Brolt::ServerProfileData(
                                Corvel::Json::Hash::FromString(R"({"seasonResults": [{"id": "bare"}]})"), "player"));
    EXPECT_EQ(raised, 1);
    ASSERT_EQ(seasons_->seasonResults().size(), 1u);
    EXPECT_EQ(seasons_->seasonResults()[0]->index, -1);
    EXPECT_EQ(seasons_->seasonResults()[0]->rating, 0);
    EXPECT_TRUE(seasons_->seasonResults()[0]->rewardDescription->items.empty());
}

TEST_F(RankedSeasonsFlowTest, SeasonDataWithoutNumberReadsMinusOne) {
    seasons_->ReloadSeason(Corvel::Json::Hash::FromString(R"({"divisions": []})"));
    EXPECT_TRUE(seasons_->hasSeasonData());
    EXPECT_EQ(seasons_->currentSeasonData()->index, -1);
    EXPECT_EQ(seasons_->currentSeasonData()->closedAt, Engine::DateTime());
    EXPECT_FALSE(seasons_->currentSeasonData()->seasonIsActive());
    EXPECT_TRUE(seasons_->IsNeedUpdateSeasonData());
    EXPECT_TRUE(PlayerRankUtils::divisions().empty());
    // Null season data clears hasSeasonData, but currentSeasonData can still be read and gives
    // index -1, so callers need the flag to tell the two cases apart.
    seasons_->ReloadSeason(nullptr);
    EXPECT_FALSE(seasons_->hasSeasonData());
    EXPECT_EQ(seasons_->currentSeasonData()->index, -1);
}

// Season data whose next start has passed on the client's server clock: one update per
// cooldown; once a season whose next start lies ahead arrives, the wait ends.
TEST_F(RankedSeasonsFlowTest, APassedNextStartAsksOncePerCooldownUntilASeasonIsAhead) {
    const Engine::DateTime next = seasons_->currentSeasonData()->finishedAt;
    // Only the client's clock moves. The server still answers with the season it is in, whose next
    // start is already past for the client, so the need for an update remains after each answer.
    Corvel::SyncTime::serverTimer().Sync(next.AddDays(30));
    ASSERT_TRUE(seasons_->IsNeedUpdateSeasonData());
    StepTo(299);
    // Zero also shows that the login delivers its season without this request.
    EXPECT_EQ(host_->requestsCount(kUpdate), 0u);
    ASSERT_TRUE(StepUntil([&] { return seasons_->lastUpdateAt() > 0; }, 1.0f));
    EXPECT_EQ(host_->requestsCount(kUpdate), 1u);
    EXPECT_GE(seasons_->lastUpdateAt(), 300.0f);
    const float first = seasons_->lastUpdateAt();
    // The second wait is measured from the first update's own time, not from a multiple of 300, as
    // one-second frames can overshoot the limit.
    StepTo(first + 299);
    EXPECT_EQ(host_->requestsCount(kUpdate), 1u);
    ASSERT_TRUE(StepUntil([&] { return seasons_->lastUpdateAt() > first; }, 1.0f));
    EXPECT_EQ(host_->requestsCount(kUpdate), 2u);

    // The server's next answer is a season whose next start lies ahead of the client's clock.
    host_->SetClockOffset(std::chrono::hours(24 * 60));
    const float second = seasons_->lastUpdateAt();
    ASSERT_TRUE(StepUntil([&] { return seasons_->lastUpdateAt() > second; }, 1.0f));
    EXPECT_EQ(host_->requestsCount(kUpdate), 3u);
    EXPECT_FALSE(seasons_->IsNeedUpdateSeasonData());
    // While that season's next start lies ahead, nothing more is asked; once it falls due, the
    // wait that the received season restarted asks again after the cooldown.
    const float third = seasons_->lastUpdateAt();
    // 900 s is three cooldowns long, enough for three more requests if the wait were still running
    // out.
    StepTo(third + 900);
    EXPECT_EQ(host_->requestsCount(kUpdate), 3u);
    Corvel::SyncTime::serverTimer().Sync(next.AddDays(365));
    ASSERT_TRUE(seasons_->IsNeedUpdateSeasonData());
    ASSERT_TRUE(StepUntil([&] { return seasons_->lastUpdateAt() > third; }, 1.0f));
    EXPECT_EQ(host_->requestsCount(kUpdate), 4u);
}

// A schedule that has not begun: the login has no season.
class RankedSeasonsBeforeTheFirstSeasonTest : public RankedSeasonsFlowTest {
protected:
    void ConfigureSeasons(Tools::GameServer::GameServerConfig& config) override {
        // The start is set 30 days after the moment of configuration, so the schedule stays
        // unstarted however long the test runs.
        config.seasons["firstStartAt"] =
            Tools::GameServer::FormatUtc(std::chrono::system_clock::now() + std::chrono::hours(24 * 30));
    }
};

TEST_F(RankedSeasonsBeforeTheFirstSeasonTest, NoSeasonAsksOncePerCooldownOfRealTime) {
    EXPECT_FALSE(seasons_->hasSeasonData());
    EXPECT_TRUE(PlayerRankUtils::divisions().empty());
    // With no divisions loaded, the rating that gives Silver2 during a season gives a null
    // reference.
    EXPECT_EQ(PlayerRankUtils::GetDivision(480), Engine::Ref<Corvel::Brolt::GameDivisionInfo>());
    for (uint64_t update = 1; update <= 3; ++update) {
        SCOPED_TRACE(update);
        // An answer without a season still moves lastUpdateAt, so the cooldown holds for it too.
        // In pass 2 the count is still 1 at last + 299 and becomes 2 only once the time moves on,
        // at last + 300 or later.
        const float last = seasons_->lastUpdateAt();
        StepTo(last + 299);
        EXPECT_EQ(host_->requestsCount(kUpdate), update - 1);
        ASSERT_TRUE(StepUntil([&] { return seasons_->lastUpdateAt() > last; }, 1.0f));
        EXPECT_EQ(host_->requestsCount(kUpdate), update);
        EXPECT_GE(seasons_->lastUpdateAt(), last + 300);
        EXPECT_FALSE(seasons_->hasSeasonData());
    }
}

}  // namespace RankedSeasonsFlowTests
