// The race's finish step against the embedded local game server: the reward module's
// request and what it reads back, the ranked module's ratings, and player reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/settings/setting_info.h"
#include "app/stores/db_store.h"
#include "bike/assembly/bike_constructor.h"
#include "core/json/hash.h"
#include "core/json/json_utils.h"
#include "economy/global_ranked_levels.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/device/event_journal.h"
#include "online/base_ride_network.h"
#include "race/finish/ride_global_ranked_level_module.h"
#include "race/finish/ride_quest_steps.h"
#include "race/finish/ride_reports_module.h"
#include "race/finish/ride_reward.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"
#include "screens/flow/app_action_info.h"
#include "screens/race/ride_loading.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "server/support/test_ride.h"
#include "services/analytics/data_consent_utils.h"
#include "services/analytics/ride_analytics_manager.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"

namespace RideFinishFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::IPlayableInfo;
using Corvel::Brolt::IRidePlayer;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RideGlobalRankedLevelModule;
using Corvel::Brolt::RidePlayerStateData;
using Corvel::Brolt::RidePlayerType;
using Corvel::Brolt::RideQuestStepsHandlerUseNitro;
using Corvel::Brolt::RideReportsModule;
using Corvel::Brolt::RideReward;
using ServerTests::Racer;
using ServerTests::TestRide;
using Json = Tools::GameServer::Json;
using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kFinishRoute = "ride.rideHandler.finishRide";
constexpr const char* kReportRoute = "ride.rideHandler.reportPlayer";

// What the scripted finish route saw and answers.
struct Script {
    // Held by the scripted handler from recording a request to filling its reply, and by
    // Requests() while it copies the list.
    std::mutex mutex;
    // In order of arrival and without their message ids. A refused request is recorded too, since
    // the handler looks at `fail` afterwards.
    std::vector<Json> requests;
    // The reply's keys and profile changes; a failure when `fail`.
    Json reply = Json::object();
    // Passed to reply.Change one key at a time instead of being written to the body; the ranked
    // module's test uses "globalRating" here to move the profile's rating to 1,500.
    Json changes = Json::object();
    bool fail = false;
};

// Starts the game against the embedded server and, by default, logs in before the test body runs.
// A derived fixture picks its variant by setting `scripted_` or `connect_` in its constructor,
// which runs before SetUp. Results are announced through static events, so Reset drops their
// handlers before and after a test.
class FinishFlowTest : public ServerTests::GameStartTest {
protected:
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        if (!scripted_) return;
        // The lambda holds its own share of the script, so the script lives at least as long as
        // the handler does.
        host.handlers().Add(kFinishRoute, [script = script_](Session&, const Json& body, Reply& reply) {
            std::lock_guard lock(script->mutex);
            Json request = body;
            // Dropped because the expected requests are compared as whole texts and have no such
            // key.
            request.erase("messageGuid");
            script->requests.push_back(request);
            if (script->fail) {
                reply.Fail(403, "Finish refused");
                return;
            }
            for (const auto& [key, value] : script->reply.items()) reply.body()[key] = value;
            for (const auto& [key, value] : script->changes.items()) reply.Change(key, value);
        });
    }
    void SetUp() override {
        GameStartTest::SetUp();
        Reset();
        if (!connect_) {
            // Else the start-up flow logs in by itself at the game's start.
            const auto startup = Corvel::DB::DBList::GetItem<Corvel::Brolt::AppActionInfo>("Startup");
            ASSERT_TRUE(startup);
            // Has to be set before StartGame, or the start-up flow would already be on its way to
            // a login.
            startup->enabled = false;
        }
        StartGame();
        if (connect_) {
            ASSERT_TRUE(Reconnect());
            ASSERT_TRUE(AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->isLoggedIn());
        }
        auto* ranked = AppModules::GetInstance<Corvel::Brolt::GlobalRankedLevels>();
        ASSERT_NE(ranked, nullptr);
        ASSERT_FALSE(ranked->items().empty());
        // The front item of the ranked list, which the requests name as "TestLevel". The pointer
        // is borrowed from the list, not owned here.
        level_ = ranked->items().front().get();
    }
    void TearDown() override {
        // Comes before the base's teardown, because some handlers refer to locals of a test body
        // that has already returned.
        Reset();
        GameStartTest::TearDown();
    }
    static void Reset() {
        RideReward::ResetEvents();
        RideReportsModule::ResetEvents();
        Ride::clearState.Clear();
        Ride::rideStart.Clear();
    }

    // A race on the ranked level with the local racer "me" and "bot-1", its reward module
    // (and whatever else `addModules` puts on the controller's node) under it.
    template <typename TRide = TestRide>
    TRide& MakeRide() {
        Engine::SceneNode& node = Engine::SceneNode::Create("Ride");
        // Kept inactive while it is put together, so that the ride and its reward module go active
        // with the score infos already set.
        node.SetActive(false);
        TRide& ride = node.AddComponent<TRide>();
        Engine::SceneNode& rewards = Engine::SceneNode::Create("Reward");
        rewards.transform().SetParent(&node.transform(), false);
        reward_ = &rewards.AddComponent<RideReward>();
        reward_->ratingScoreInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::RideRewardScoreInfo>("RatingScore");
        reward_->placeScoreInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::RideRewardScoreInfo>("PlaceScore");
        node.SetActive(true);
        return ride;
    }
    TestRide& MakeTestRide() {
        // Level, racers and units are set here, after MakeRide has switched the node on. The tests
        // of a networked race call MakeRide alone and go without them.
        TestRide& ride = MakeRide<TestRide>();
        ride.level = level_;
        ride.participants = {me_, bot_};
        ride.CreateUnits();
        return ride;
    }
    // Runs the finish routine to its end.
    bool GetRewards() {
        // The counter adds up over a whole test, so the end is told by growth past this value. The
        // event comes after a refused finish too; false therefore means that it did not come
        // before StepUntil gave up, not that the server said no.
        int32_t before = rewardsRead_;
        const auto handler = RideReward::localPlayerGetRewards.Add([this] { ++rewardsRead_; });
        reward_->GetRewards();
        const bool ended = StepUntil([&] { return rewardsRead_ > before; });
        RideReward::localPlayerGetRewards.Remove(handler);
        return ended;
    }
    void Finish(int32_t position, float time) {
        // Changes just the state that the request is built from and raises no event; GetRewards
        // still has to be called to send it.
        RidePlayerStateData& state = Ride::EditStateData(*me_);
        state.finished = true;
        state.rideResultPosition = position;
        state.set_rideTime(time);
    }
    std::vector<Json> Requests() {
        std::lock_guard lock(script_->mutex);
        return script_->requests;
    }
    int32_t Logged(const std::string& text) {
        int32_t count = 0;
        // Whole messages are compared and the log is read from its first entry, so an expected 1
        // covers everything logged so far and not just the last step.
        for (const Engine::LogEntry& entry : player.log().entries()) count += entry.message == text ? 1 : 0;
        return count;
    }
    int32_t ProfileRating() { return AppModules::GetInstance<Corvel::Brolt::Profile>()->rating(); }
    // Sends a command of the game's data with `data`, and steps until it has ended.
    bool Command(const std::string& item, const Json& data) {
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>(item);
        if (!info) return false;
        Corvel::Server::ServerCommandPtr command = Corvel::Brolt::GameServer::instance()->CreateCommand(*info);
        // Copies string values alone into the command; a value of another kind is left out
        // silently. The true returned below means that the command has ended, not that the server
        // accepted it.
        for (const auto& [key, value] : data.items()) {
            if (value.is_string()) command->data->SetValue(key, Engine::Any(value.get<std::string>()));
        }
        command->start();
        return StepUntil([&] { return command->finished; });
    }

    bool scripted_ = true;
    bool connect_ = true;
    std::shared_ptr<Script> script_ = std::make_shared<Script>();
    const IPlayableInfo* level_ = nullptr;
    RideReward* reward_ = nullptr;
    int32_t rewardsRead_ = 0;
    // The same object that the ride gets as a participant, so Finish edits the state of the racer
    // who is in the race.
    std::shared_ptr<Racer> me_ = std::make_shared<Racer>("me", RidePlayerType::LocalPlayer);
    std::shared_ptr<Racer> bot_ = std::make_shared<Racer>("bot-1", RidePlayerType::Bot);
};

// In the expected texts the counter on the controller's own node leads, although it is added last.
// The repeated "nitro" keeps its early place but takes the later count, 5 instead of 3, and the
// level, place and time follow the counters.
TEST_F(FinishFlowTest, TheRequestCarriesTheCountersThenTheLevelPlaceAndTime) {
    TestRide& ride = MakeTestRide();
    // Two counters under one key: the last one's count; a third on the controller's node.
    Engine::SceneNode& counters = Engine::SceneNode::Create("Counters");
    counters.transform().SetParent(&ride.transform(), false);
    for (const auto& [key, count] :
         std::vector<std::pair<std::string, int32_t>>{{"nitro", 3}, {"flips", 1}, {"nitro", 5}}) {
        auto& counter = counters.AddComponent<RideQuestStepsHandlerUseNitro>();
        counter.resultKey = key;
        counter.counter = count;
    }
    // Its count is not set, so it is sent as 0 rather than left out.
    ride.sceneNode().AddComponent<RideQuestStepsHandlerUseNitro>().resultKey = "first";

    struct Case {
        const char* name;
        bool finished;
        Json request;
    };
    const Case cases[] = {
        {"finished", true,
         Json::parse(R"({"first": 0, "nitro": 5, "flips": 1, "item": "TestLevel", "position": 2, "time": 31.25})")},
        {"left before the finish", false,
         Json::parse(R"({"first": 0, "nitro": 5, "flips": 1, "item": "TestLevel", "position": -1, "time": -1})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one racer, so the place and time of the first must be gone before the
        // second, where an unfinished racer is sent with -1 for both.
        Ride::EditStateData(*me_).Reset();
        Ride::EditStateData(*me_).finished = false;
        // 31.25 has an exact float form, so no rounding digits show up in the text.
        if (c.finished) Finish(2, 31.25f);
        script_->requests.clear();
        ASSERT_TRUE(GetRewards());
        ASSERT_EQ(Requests().size(), 1u);
        EXPECT_EQ(Requests()[0].dump(), c.request.dump());
    }
}

// The crash-point module beside a race without track pieces: a local racer without a bike is
// not counted; a crash on no piece is logged but stays out of the finish data.
class BikedRacer : public Racer {
public:
    using Racer::Racer;
    // Null until a test fills `unit_`, which is the same as a racer without a unit.
    Corvel::Brolt::RideUnit* unit() const override { return unit_.get(); }

    Engine::Ref<Corvel::Brolt::RideUnit> unit_;
};

// A crash can be left out in two ways. Without a bike it is not recorded at all; on no track piece
// it is recorded in crashPoints(), but the finish data still gets an empty array.
TEST_F(FinishFlowTest, CrashesWithoutABikeOrOnNoTrackPieceAddNothingToTheFinishData) {
    MakeTestRide();
    Engine::SceneNode& node = Engine::SceneNode::Create("RideAnalytics");
    auto& analytics = node.AddComponent<Corvel::Brolt::Analytics::RideAnalyticsManager>();
    auto crashPoints = [&analytics] {
        Corvel::Json::Hash data;
        analytics.FillFinishData(data);
        return Corvel::Json::JsonUtils::ToString(data);
    };
    // The test's racer has no unit, so no bike to place the crash.
    Ride::playerDie.Invoke(me_);
    EXPECT_EQ(Logged("Local player crash without a bike: not counted"), 1);
    EXPECT_TRUE(analytics.crashPoints().empty());

    // Has the id and type of `me_`, so it passes as the local player and differs just in having a
    // unit with a bike.
    auto biked = std::make_shared<BikedRacer>("me", RidePlayerType::LocalPlayer);
    Engine::SceneNode& unitNode = Engine::SceneNode::Create("Unit");
    biked->unit_ = Engine::Ref<Corvel::Brolt::RideUnit>(&unitNode.AddComponent<Corvel::Brolt::RideUnit>());
    Engine::SceneNode& bikeNode = Engine::SceneNode::Create("Bike");
    biked->unit_->set_bike(&bikeNode.AddComponent<Corvel::Brolt::BikeConstructor>());
    Ride::playerDie.Invoke(biked);
    EXPECT_EQ(Logged("No track piece 0 for a crash point"), 1);
    EXPECT_EQ(Logged("Local player die on: "), 1);
    ASSERT_EQ(analytics.crashPoints().size(), 1u);
    EXPECT_EQ(crashPoints(), R"({"crashPoints":[]})");
    // The message counts the recorded crash, although the list in the finish data has none.
    EXPECT_EQ(Logged("Crash points: : 1"), 1);
}

// The rating line is there in all five cases, with 0 when the finish is refused, and the place
// line is added when the reply has place points. Of the three currency entries the Coins of count
// 0 and the unknown one are dropped, which leaves the single entry of 100.
TEST_F(FinishFlowTest, RepliesFillTheScoreLinesAndTheValuesWhateverTheResult) {
    MakeTestRide();
    Finish(1, 20.0f);
    const auto coins = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameCurrencyInfo>("Coins");
    const auto wooden = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameCaseInfo>("WoodenCase");
    ASSERT_TRUE(coins);
    // A missing case item would make the comparison in the loop one of null with null, which
    // passes.
    ASSERT_TRUE(wooden);
    struct Case {
        const char* name;
        Json reply;
        bool fail;
        bool hasReward;
        std::vector<int32_t> scores;
        int32_t coinCount;
        bool gameCase;
        int32_t serverPosition = 0;
    };
    const Case cases[] = {
        {"rating 0, no place points", {{"ratingDelta", 0}}, false, true, {0}, 0, false},
        {"place points 12", {{"ratingDelta", -4}, {"placePoints", 12}}, false, true, {-4, 12}, 0, false},
        {"a currency of count 0 and an unknown one dropped",
         {{"ratingDelta", 15},
          {"rewardCurrencies",
           {{{"gameResource", "Coins"}, {"count", 0}},
            {{"gameResource", "NoSuchCurrency"}, {"count", 5}},
            {{"gameResource", "Coins"}, {"count", 100}}}},
          {"gameCase", "WoodenCase"}},
         false,
         true,
         {15},
         100,
         true},
        {"the server's place in a room of several humans",
         {{"ratingDelta", 5}, {"position", 2}},
         false,
         true,
         {5},
         0,
         false,
         2},
        {"a failed command", Json::object(), true, false, {0}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Locked in a scope of its own: the handler needs the same mutex to answer, so it must
            // be free again before GetRewards waits for the reply.
            std::lock_guard lock(script_->mutex);
            script_->reply = c.reply;
            script_->fail = c.fail;
        }
        // Each run starts from a cleared race state, as the next race would.
        Ride::clearState.Invoke();
        ASSERT_TRUE(GetRewards());
        EXPECT_EQ(reward_->hasReward, c.hasReward);
        EXPECT_FALSE(reward_->gettingRewards);
        std::vector<int32_t> values;
        for (const Corvel::Brolt::RideRewardScore& score : reward_->scores) values.push_back(score.scoreValue);
        EXPECT_EQ(values, c.scores);
        ASSERT_FALSE(reward_->scores.empty());
        EXPECT_EQ(reward_->scores[0].scoreInfo, reward_->ratingScoreInfo);
        if (reward_->scores.size() > 1) {
            EXPECT_EQ(reward_->scores[1].scoreInfo, reward_->placeScoreInfo);
        }
        EXPECT_EQ(reward_->ratingDelta, c.scores[0]);
        EXPECT_EQ(reward_->placePoints, c.scores.size() > 1 ? c.scores[1] : 0);
        if (c.coinCount > 0) {
            ASSERT_EQ(reward_->rewardCurrencies.size(), 1u);
            EXPECT_EQ(reward_->rewardCurrencies[0].gameResource.get(), coins.get());
            EXPECT_EQ(reward_->rewardCurrencies[0].count, c.coinCount);
        } else {
            EXPECT_TRUE(reward_->rewardCurrencies.empty());
        }
        // Null is expected where the reply names no case, so a case left over from an earlier run
        // would show here.
        EXPECT_EQ(reward_->gameCaseInfo.get(), c.gameCase ? wooden.get() : nullptr);
        EXPECT_EQ(reward_->serverPosition, c.serverPosition);
    }
}

// Started, not yet logged in.
class LoginWaitFlowTest : public FinishFlowTest {
protected:
    LoginWaitFlowTest() { connect_ = false; }
};

// Follows the routine through two interruptions. First it waits for a login and then completes
// once; later it is cut off while its reply is held at the server, and the late reply must not
// touch the reset values.
TEST_F(LoginWaitFlowTest, TheRoutineWaitsForTheLoginRaisesBothEventsAndClearingStopsIt) {
    MakeTestRide();
    Finish(1, 20.0f);
    std::vector<const IPlayableInfo*> finished;
    RideReward::finishRide.Add([&](const IPlayableInfo* level) { finished.push_back(level); });
    int32_t read = 0;
    RideReward::localPlayerGetRewards.Add([&] { ++read; });

    // Not logged in: the routine waits, however long, and sends nothing.
    ASSERT_FALSE(AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->isLoggedIn());
    reward_->GetRewards();
    EXPECT_TRUE(reward_->gettingRewards);
    // 300 steps of 0.1 add up to a wait of 30, during which the routine must neither give up nor
    // send.
    for (int32_t i = 0; i < 300; ++i) player.Step(0.1f);
    EXPECT_TRUE(reward_->gettingRewards);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(read, 0);
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(StepUntil([&] { return read == 1; }));
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(finished, std::vector<const IPlayableInfo*>({level_}));
    EXPECT_TRUE(reward_->hasReward);
    EXPECT_FALSE(reward_->scores.empty());

    // A running request is stopped by a cleared race state, and every value reset.
    host_->SetReplyMode(kFinishRoute, Tools::GameServer::GameServerHost::ReplyMode::Hold);
    {
        std::lock_guard lock(script_->mutex);
        // Values other than 0, so that a late reply taken in after the clearing would show in
        // ratingDelta and the scores.
        script_->reply = {{"ratingDelta", 9}, {"placePoints", 3}};
    }
    reward_->GetRewards();
    // Waits until the server has the request, so that the clearing hits a request under way and
    // not one still unsent.
    ASSERT_TRUE(StepUntil([&] { return Requests().size() == 2; }));
    EXPECT_TRUE(reward_->gettingRewards);
    Ride::clearState.Invoke();
    EXPECT_FALSE(reward_->gettingRewards);
    EXPECT_FALSE(reward_->hasReward);
    EXPECT_TRUE(reward_->scores.empty());
    EXPECT_EQ(reward_->ratingDelta, 0);
    // Released after the clearing; the 60 frames give the reply time to arrive, and the counts of
    // both events must stay at 1.
    host_->ReleaseHeldReplies(kFinishRoute);
    for (int32_t i = 0; i < 60; ++i) player.Step();
    EXPECT_EQ(read, 1);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_TRUE(reward_->scores.empty());
    EXPECT_EQ(reward_->ratingDelta, 0);
}

// The real finish route: the server's own rewards.
class ServerFinishFlowTest : public FinishFlowTest {
protected:
    ServerFinishFlowTest() { scripted_ = false; }
};

TEST_F(ServerFinishFlowTest, TheGrantReachesTheProfileAndTheRankedModuleTakesBothRatings) {
    // Opens the race on the server, while MakeTestRide builds the game's side of it.
    ASSERT_TRUE(Command("startRide", {{"item", "TestLevel"}}));
    TestRide& ride = MakeTestRide();
    RideGlobalRankedLevelModule& ranked = ride.sceneNode().AddComponent<RideGlobalRankedLevelModule>();
    ASSERT_EQ(ProfileRating(), 0);
    // Gives the module a frame to take its starting rating before the finish raises the profile's
    // from 0 to 15.
    player.Step();
    EXPECT_EQ(ranked.myRatingAtStart(), 0);
    Finish(1, 20.0f);
    ASSERT_TRUE(GetRewards());
    ASSERT_TRUE(reward_->hasReward);
    // The placeholder table: first place +15, 10 place points, 100 coins and a case.
    EXPECT_EQ(reward_->ratingDelta, 15);
    EXPECT_EQ(reward_->placePoints, 10);
    EXPECT_EQ(ProfileRating(), 15);
    EXPECT_EQ(ranked.myRatingAtFinish(), 15);
    EXPECT_EQ(ranked.deltaRating(), 15);
    EXPECT_TRUE(ranked.hasDeltaRating());
    EXPECT_FALSE(ranked.hasPositionChange());

    // The same finish again, as after a reply lost on its way: the stored reply, and nothing
    // granted twice.
    reward_->hasReward = false;
    ASSERT_TRUE(GetRewards());
    EXPECT_TRUE(reward_->hasReward);
    EXPECT_EQ(reward_->ratingDelta, 15);
    // A second grant would have made it 30.
    EXPECT_EQ(ProfileRating(), 15);
    // Another finish of the finished race is refused and grants nothing.
    Finish(2, 21.0f);
    ASSERT_TRUE(GetRewards());
    EXPECT_FALSE(reward_->hasReward);
    EXPECT_EQ(ProfileRating(), 15);
}

// The server knows the game's currencies, as the game's embedded one does, so that a finish
// reports the currencies it moves.
class CataloguedFinishFlowTest : public ServerFinishFlowTest {
protected:
    // The server reads the game's data from the folder named by the variable, or from "data" under
    // the working directory when it is unset. The null check matters, as a path cannot be made
    // from a null pointer.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
    }
};

// The game's own sinks over the embedded server: with consent, the login reply's analytics
// keys reach the product sink and the dimension, and the finish's Coins the product service.
TEST_F(CataloguedFinishFlowTest, TheLoginsAnalyticsKeysAndTheFinishsCoinsReachTheProductService) {
    // SetUp has logged in once already. Consent is switched on here and a second login follows, so
    // that its analytics keys arrive with consent given.
    Corvel::DB::DBList::GetItem<Corvel::Brolt::SettingInfo>(Corvel::Brolt::DataConsentUtils::kSettingName)
        ->set_boolean(true);
    ASSERT_TRUE(Reconnect());
    // Reads the journal afresh at each call, so rows written by the finish are seen later in the
    // test.
    auto records = [] {
        std::vector<std::string> texts;
        for (const Engine::EventJournal::Row& row : Engine::Device::eventJournal().Read("productAnalytics"))
            texts.push_back(row.text);
        return texts;
    };
    // Looks for a piece of the raw row text, so key order and spacing in the expected pieces must
    // match what is written.
    auto has = [&](const std::string& part) {
        for (const std::string& text : records())
            if (text.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(R"({"op":"Initialize"})"));
    EXPECT_TRUE(has(R"({"op":"SetCustomDimension01","value":"local"})"));
    const auto settings =
        Corvel::DB::DBSettingsUtils::GetSettings(Corvel::DB::DBList::GetItem("ProductAnalytics").get());
    ASSERT_NE(settings, nullptr);
    Corvel::Json::Hash lists;
    for (const char* key : {"analyticCurrencies", "analyticResourceEvents"}) {
        const Engine::Any* value = settings->Get(key);
        ASSERT_NE(value, nullptr) << key;
        lists.SetValue(key, *value);
    }
    // The "finishRide" in this list is also the item type of the Coins row checked at the end.
    EXPECT_EQ(Json::parse(lists.ToString())["analyticResourceEvents"], Json::array({"finishRide", "buyItem"}));
    EXPECT_FALSE(Json::parse(lists.ToString())["analyticCurrencies"].empty());

    ASSERT_TRUE(Command("startRide", {{"item", "TestLevel"}}));
    MakeTestRide();
    player.Step();
    Finish(1, 20.0f);
    ASSERT_TRUE(GetRewards());
    ASSERT_TRUE(reward_->hasReward);
    std::string all;
    for (const std::string& text : records()) all += text + "\n";
    // The 100 Coins of a first place, recorded as a Source row with the command's name as its item
    // type.
    EXPECT_TRUE(has(R"("flow":"Source","currency":"Coins","amount":100,"itemType":"finishRide")")) << all;
}

// Before the finish rating is read it stands at 0, and a plain 0 - 1,500 would show a drop of
// 1,500. Until then the module must answer a delta of 0 and no change.
TEST_F(FinishFlowTest, UntilTheRewardsAreReadTheRankedModuleShowsNoChange) {
    TestRide& ride = MakeTestRide();
    // A rating of 1,500 from an earlier finish's profile changes.
    script_->changes = {{"globalRating", 1500}};
    ASSERT_TRUE(GetRewards());
    ASSERT_EQ(ProfileRating(), 1500);
    // Emptied so that the later finish does not set the rating again.
    script_->changes = Json::object();

    RideGlobalRankedLevelModule& ranked = ride.sceneNode().AddComponent<RideGlobalRankedLevelModule>();
    player.Step();
    EXPECT_EQ(ranked.myRatingAtStart(), 1500);
    EXPECT_EQ(ranked.myRatingAtFinish(), 0);
    EXPECT_EQ(ranked.deltaRating(), 0);
    EXPECT_FALSE(ranked.hasDeltaRating());
    EXPECT_FALSE(ranked.hasPositionChange());
    // The positions are handed in by the caller, and 4 to 2 counts as a change even though the
    // rating has none.
    ranked.set_myPositionAtStart(4);
    ranked.set_myPositionAtFinish(2);
    EXPECT_TRUE(ranked.hasPositionChange());

    // A failed finish still reads the (unchanged) rating: no change either.
    script_->fail = true;
    Finish(1, 20.0f);
    ASSERT_TRUE(GetRewards());
    EXPECT_EQ(ranked.myRatingAtFinish(), 1500);
    EXPECT_EQ(ranked.deltaRating(), 0);
    EXPECT_FALSE(ranked.hasDeltaRating());
}

// Reports, on a networked race controller (never set up: the test hands it the racers).
class ReportsFlowTest : public FinishFlowTest {
protected:
    ReportsFlowTest() { scripted_ = false; }
};

// A report is recorded when the server accepts it, not when it is sent. The stranger is refused
// and stays unreported; "bot-1" is accepted, stored as a row and forgotten at the next rideStart.
TEST_F(ReportsFlowTest, AReportSendsTheRacerAndRecordsOnlyASuccessAndTheNextStartForgetsIt) {
    ASSERT_TRUE(Command("startRide", {{"item", "TestLevel"}}));
    Corvel::Brolt::BaseRideNetwork& ride = MakeRide<Corvel::Brolt::BaseRideNetwork>();
    RideReportsModule& reports = ride.sceneNode().AddComponent<RideReportsModule>();
    reports.reportCommand = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>("reportPlayer");
    ASSERT_TRUE(reports.reportCommand);
    int32_t reported = 0;
    RideReportsModule::somePlayerReported.Add([&] { ++reported; });
    const auto stranger = std::make_shared<Racer>("bot-9", RidePlayerType::Bot);

    // Not a racer of the server's race: refused, nothing recorded.
    reports.ReportPlayer(stranger);
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kReportRoute) == 1; }));
    // The request count rises when the server gets the report; 30 more frames leave time for the
    // refusal to come back before the checks.
    for (int32_t i = 0; i < 30; ++i) player.Step();
    EXPECT_FALSE(reports.PlayerReported(stranger));
    EXPECT_EQ(reported, 0);

    // No comment typed: null; a bot reported as "Bot".
    EXPECT_FALSE(reports.GetComment(bot_).has_value());
    reports.ReportPlayer(bot_);
    ASSERT_TRUE(StepUntil([&] { return reported == 1; }));
    EXPECT_TRUE(reports.PlayerReported(bot_));
    const std::string id = AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->serverId();
    Tools::GameServer::ProfileStore store;
    std::string error;
    // Opens the database the server writes to, so the row is checked as stored and not as
    // answered.
    ASSERT_TRUE(store.Open(config_.databasePath, error)) << error;
    const auto rows = store.Reports(id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].playerId, "bot-1");
    EXPECT_EQ(rows[0].playerType, "Bot");
    EXPECT_TRUE(rows[0].data["comment"].is_null());

    reports.SetComment(bot_, "again");
    EXPECT_EQ(reports.GetComment(bot_), "again");
    // Clears both records, the report and the comment typed after it.
    Ride::rideStart.Invoke();
    EXPECT_FALSE(reports.PlayerReported(bot_));
    EXPECT_FALSE(reports.GetComment(bot_).has_value());
}

TEST_F(ReportsFlowTest, OutsideANetworkedRaceNothingIsSent) {
    TestRide& ride = MakeTestRide();
    RideReportsModule& reports = ride.sceneNode().AddComponent<RideReportsModule>();
    reports.reportCommand = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>("reportPlayer");
    // TestRide is a race but not a networked one, so the module logs that and stops before
    // sending.
    reports.ReportPlayer(bot_);
    for (int32_t i = 0; i < 30; ++i) player.Step();
    EXPECT_EQ(Logged("No network ride"), 1);
    EXPECT_EQ(host_->requestsCount(kReportRoute), 0u);
}

TEST_F(ReportsFlowTest, TheReportViewSendsTheCommentAndShowsOnlyAnAcceptedReport) {
    ASSERT_TRUE(Command("startRide", {{"item", "TestLevel"}}));
    Corvel::Brolt::BaseRideNetwork& ride = MakeRide<Corvel::Brolt::BaseRideNetwork>();
    RideReportsModule& reports = ride.sceneNode().AddComponent<RideReportsModule>();
    reports.reportCommand = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>("reportPlayer");
    Engine::SceneNode& node = Engine::SceneNode::Create("Report");
    auto& view = node.AddComponent<Corvel::Brolt::GUIItemViewRidePlayerReport>();
    // The race was never set up, so its module search finds nothing: the view is handed it.
    view.module = Engine::Ref<RideReportsModule>(&reports);
    view.Show();
    view.SetItem(Engine::Any(std::shared_ptr<IRidePlayer>(bot_)));
    // The empty comment goes first; the text set last stays and is what Report sends.
    for (const char* comment : {"", "cuts across my lane"}) {
        view.set_comment(comment);
        EXPECT_EQ(view.comment(), comment);
        EXPECT_EQ(view.hasComment(), std::string(comment).size() > 0);
    }
    int32_t accepted = 0;
    RideReportsModule::somePlayerReported.Add([&] { ++accepted; });
    EXPECT_FALSE(view.reported());
    view.Report();
    ASSERT_TRUE(StepUntil([&] { return view.reported(); }));
    const std::string id = AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->serverId();
    Tools::GameServer::ProfileStore store;
    std::string error;
    ASSERT_TRUE(store.Open(config_.databasePath, error)) << error;
    ASSERT_EQ(store.Reports(id).size(), 1u);
    EXPECT_EQ(store.Reports(id)[0].data["comment"], "cuts across my lane");

    // A second report of the same racer: the server refuses it and nothing changes.
    view.Report();
    // The second request has to reach the server for the unchanged counts to mean anything, since
    // a view that sent nothing would pass those checks too.
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kReportRoute) == 2; }));
    for (int32_t i = 0; i < 30; ++i) player.Step();
    EXPECT_EQ(accepted, 1);
    // A refusal does not take back the earlier success.
    EXPECT_TRUE(view.reported());
    EXPECT_EQ(store.Reports(id).size(), 1u);
}

}  // namespace RideFinishFlowTests
