// The flow steps around a race against the embedded local game server: the reward wait, the
// progress wait, the level check and the loading screen step.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "economy/counters/game_counter_info.h"
#include "economy/counters/game_counters.h"
#include "economy/global_ranked_levels.h"
#include "economy/ranks/player_rank_utils.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_popup_info.h"
#include "race/finish/ride_global_ranked_level_module.h"
#include "race/finish/ride_reward.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "screens/app_action.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/economy_steps.h"
#include "screens/flow/race/race_check_steps.h"
#include "screens/race/gui_view_ride_global_ranked_level_module.h"
#include "screens/race/ride_loading.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile.h"
#include "server/server_command.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "server/support/test_ride.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/session.h"

namespace RaceCheckStepsTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::IPlayableInfo;
using Corvel::Brolt::IRidePlayer;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerStateData;
using Corvel::Brolt::RidePlayerType;
using Corvel::Brolt::RideReward;
using ServerTests::Racer;
using ServerTests::TestRide;
namespace Actions = Corvel::Brolt::Actions;
using Json = Tools::GameServer::Json;
using Tools::GameServer::Reply;
using Tools::GameServer::Session;

// The scripted handler, the close mode and the host's request count must all name the same route.
constexpr const char* kFinishRoute = "ride.rideHandler.finishRide";

// A step the checks start: once started, running while `busy` (set from `hold`).
class Target : public Corvel::Brolt::AppAction {
public:
    // Read only at the start: setting it on a target that has already started does not keep that
    // target running.
    bool hold = false;
    // A test clears it to end the target's run.
    bool busy = false;
    int32_t starts = 0;
    bool executing() const override { return busy; }

protected:
    // With `hold` off the target counts its start and is already over when the call returns.
    void OnStartAction() override {
        ++starts;
        busy = hold;
    }
};

// What the scripted finish route saw and answers.
struct Script {
    // The handler holds it for its whole answer, and Requests() while it reads the count.
    std::mutex mutex;
    int32_t requests = 0;
    // Profile changes by key, such as "PlayerLevel@count" to 4, passed on with each accepted
    // finish. It begins as an empty object, so by default none are sent.
    Json changes = Json::object();
    bool fail = false;
};

class RaceCheckStepsTest : public ServerTests::GameStartTest {
protected:
    // Puts the scripted answer on the finish route before the server starts. The handler holds its
    // own share of the script, so the script lives as long as the handler does.
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        if (!scripted_) return;
        host.handlers().Add(kFinishRoute, [script = script_](Session&, const Json&, Reply& reply) {
            std::lock_guard lock(script->mutex);
            // Counted before the refusal is decided, so refused finishes are in the count too.
            ++script->requests;
            if (script->fail) {
                reply.Fail(403, "Finish refused");
                return;
            }
            reply.body()["ratingDelta"] = 3;
            for (const auto& [key, value] : script->changes.items()) reply.Change(key, value);
        });
    }
    // The flows are switched off before the game starts, and the ranked level is read only after
    // the login. The asserts in between stop the setup at the first step that failed.
    void SetUp() override {
        GameStartTest::SetUp();
        Reset();
        // The test drives the flows' steps itself.
        for (const char* flow : {"Startup", "RaceFinished", "RaceContinue", "BackToMenu"}) {
            const auto item = Corvel::DB::DBList::GetItem<Corvel::Brolt::AppActionInfo>(flow);
            ASSERT_TRUE(item) << flow;
            // A flow left enabled could run steps of its own, and their finish requests or popups
            // would mix with the ones a test counts.
            item->enabled = false;
        }
        StartGame();
        ASSERT_TRUE(Reconnect());
        ASSERT_TRUE(AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->isLoggedIn());
        auto* ranked = AppModules::GetInstance<Corvel::Brolt::GlobalRankedLevels>();
        ASSERT_NE(ranked, nullptr);
        ASSERT_FALSE(ranked->items().empty());
        // Borrowed from the ranked levels' own list, so it is good only while that module keeps
        // the item.
        level_ = ranked->items().front().get();
    }
    void TearDown() override {
        Reset();
        GameStartTest::TearDown();
    }
    // These events and the loading state are static and would carry over into the next test. It
    // therefore runs both before and after each one.
    static void Reset() {
        RideReward::ResetEvents();
        Corvel::Brolt::RideLoading::ResetState();
        Ride::clearState.Clear();
        Ride::rideStart.Clear();
    }
    // The race of "me" and "bot-1" on the ranked level; with a reward module unless told.
    TestRide& MakeRide(bool withReward = true) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Ride");
        // Kept inactive until the reward module hangs under it, so the ride first becomes active
        // with its tree complete.
        node.SetActive(false);
        TestRide& ride = node.AddComponent<TestRide>();
        if (withReward) {
            Engine::SceneNode& rewards = Engine::SceneNode::Create("Reward");
            rewards.transform().SetParent(&node.transform(), false);
            reward_ = &rewards.AddComponent<RideReward>();
        }
        node.SetActive(true);
        // Level and participants have to be set before CreateUnits and InitModules, which work
        // from them.
        ride.level = level_;
        ride.participants = {me_, bot_};
        ride.CreateUnits();
        // A race of no kind: no module of the data, and the module search open.
        ride.InitModules(true);
        EXPECT_TRUE(ride.hasRideModules());
        return ride;
    }
    template <typename T>
    T& MakeStep() {
        return Engine::SceneNode::Create("Step").AddComponent<T>();
    }
    Target& MakeTarget() { return Engine::SceneNode::Create("Target").AddComponent<Target>(); }
    // Counts only what the scripted route saw. With the server's own route it stays 0, and the
    // host's requestsCount is the one to ask.
    int32_t Requests() {
        std::lock_guard lock(script_->mutex);
        return script_->requests;
    }
    // Both the type and the whole message must match. Entries count from the last time the log was
    // cleared.
    int32_t Logged(Engine::LogType type, const std::string& text) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            count += entry.type == type && entry.message == text ? 1 : 0;
        return count;
    }
    // Marks the local player first after 30 seconds, in the race's state alone. Nothing is sent to
    // the server here.
    void Finish() {
        RidePlayerStateData& state = Ride::EditStateData(*me_);
        state.finished = true;
        state.rideResultPosition = 1;
        state.set_rideTime(30.0f);
    }
    // Runs the reward module's finish command to its end.
    bool GetRewards() {
        // Needs a ride made with its reward module, since reward_ is null before that. True means
        // only that the command ended: a refused finish ends it as well, so callers check what the
        // reply changed.
        const Engine::RoutineHandle routine = reward_->GetRewards();
        return StepUntil([&] { return !routine.isRunning(); });
    }

    // Off: the server's own finish route answers.
    bool scripted_ = true;
    // Shared with the route handler, so a change made here shapes the next answer.
    std::shared_ptr<Script> script_ = std::make_shared<Script>();
    const IPlayableInfo* level_ = nullptr;
    RideReward* reward_ = nullptr;
    // The same two racers take part in every ride a test makes, so a test with several rides must
    // set their state back itself.
    std::shared_ptr<Racer> me_ = std::make_shared<Racer>("me", RidePlayerType::LocalPlayer);
    std::shared_ptr<Racer> bot_ = std::make_shared<Racer>("bot-1", RidePlayerType::Bot);
};

// Five refusals give five requests but a single error at the end. With no attempts allowed the
// error comes without any request, and a reward already there needs neither.
TEST_F(RaceCheckStepsTest, RewardWaitSendsAtMostItsAttemptsOneAfterAnother) {
    struct Case {
        const char* name;
        bool rewardThere;
        bool refuse;
        int32_t maxAttempts;
        int32_t requests;
        bool error;
    };
    const Case cases[] = {
        {"the reward already there", true, false, 5, 0, false},
        {"every finish refused", false, true, 5, 5, true},
        {"no attempts and no reward", false, false, 0, 0, true},
        {"the first finish answered", false, false, 5, 1, false},
    };
    MakeRide();
    Finish();
    auto& step = MakeStep<Actions::RideActionWaitForRewards>();
    EXPECT_EQ(step.maxAttempts, 5) << "the default";
    // All rows share one ride and one step, so each row sets the reward, the script and the log
    // afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reward_->hasReward = c.rewardThere;
        {
            std::lock_guard lock(script_->mutex);
            script_->requests = 0;
            script_->fail = c.refuse;
        }
        // Two rows in succession log the same error; without this the second of them would count
        // 2.
        player.log().Clear();
        step.maxAttempts = c.maxAttempts;
        ASSERT_TRUE(step.StartAction());
        ASSERT_TRUE(StepUntil([&] { return !step.executing(); }));
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(Logged(Engine::LogType::Error, "Could not take ride reward"), c.error ? 1 : 0);
        // The reward is there at the end exactly when no error was logged, set by hand in the
        // first row and by the reply in the last.
        EXPECT_EQ(reward_->hasReward, !c.error);
    }
}

TEST_F(RaceCheckStepsTest, TwoRewardWaitsAtOnceSendOneFinishAndBothEndWithTheReward) {
    // The finish flow's wait and the continue flow's, when the player goes on before the reply.
    MakeRide();
    Finish();
    auto& first = MakeStep<Actions::RideActionWaitForRewards>();
    auto& second = MakeStep<Actions::RideActionWaitForRewards>();
    // No frame is stepped between the two starts, so the second wait begins before the first has
    // been seen to end. It must share that finish: a request of its own would make the count 2.
    ASSERT_TRUE(first.StartAction());
    ASSERT_TRUE(second.StartAction());
    ASSERT_TRUE(StepUntil([&] { return !first.executing() && !second.executing(); }));
    EXPECT_EQ(Requests(), 1);
    EXPECT_TRUE(reward_->hasReward);
    EXPECT_EQ(Logged(Engine::LogType::Error, "Could not take ride reward"), 0);
}

TEST_F(RaceCheckStepsTest, RewardWaitEndsAtOnceWithoutARewardModule) {
    MakeRide(false);
    auto& step = MakeStep<Actions::RideActionWaitForRewards>();
    ASSERT_TRUE(step.StartAction());
    // Checked without stepping a frame, so the step has to end within StartAction itself. A
    // missing module is no failure, hence no error in the log.
    EXPECT_FALSE(step.executing());
    EXPECT_EQ(Requests(), 0);
    EXPECT_EQ(Logged(Engine::LogType::Error, "Could not take ride reward"), 0);
}

// The server's own finish route, which answers a repeat of a finish with the reply it stored.
class ServerRewardWaitTest : public RaceCheckStepsTest {
protected:
    // Set in the constructor because BeforeStart reads it while the fixture is being set up; in
    // the test body it would be too late.
    ServerRewardWaitTest() { scripted_ = false; }
};

// The session closes after the first finish is committed, before its reply; the reward wait's
// next attempt waits for the login, which the test brings back as the login screen's button
// does, and gets the stored reply.
TEST_F(ServerRewardWaitTest, AFinishCommittedBeforeTheSessionClosedIsAnsweredAgainAfterTheReconnect) {
    // The server's own route answers here, so the race is also started on the server, on the level
    // "TestLevel", before it is finished.
    const auto start = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>("startRide");
    ASSERT_TRUE(start);
    const Corvel::Server::ServerCommandPtr started = Corvel::Brolt::GameServer::instance()->CreateCommand(*start);
    started->data->SetValue("item", Engine::Any(std::string("TestLevel")));
    started->start();
    ASSERT_TRUE(StepUntil([&] { return started->finished; }));
    MakeRide();
    Finish();
    auto* serverProfile = AppModules::GetInstance<Corvel::Brolt::ServerProfile>();
    auto* profile = AppModules::GetInstance<Corvel::Brolt::Profile>();
    // Taken before the finish is sent, so the check at the end sees everything the two requests
    // added.
    const int32_t ratingBefore = profile->rating();

    // Has to be in place before the step starts, since the step sends its finish on its own.
    host_->SetCloseMode(kFinishRoute, Tools::GameServer::GameServerHost::CloseMode::AfterCommit);
    auto& step = MakeStep<Actions::RideActionWaitForRewards>();
    ASSERT_TRUE(step.StartAction());
    ASSERT_TRUE(StepUntil([&] { return !serverProfile->isLoggedIn(); }));
    // Put back before the reconnect; otherwise the second answer would be cut off like the first.
    host_->SetCloseMode(kFinishRoute, Tools::GameServer::GameServerHost::CloseMode::None);
    // A few frames give an attempt sent too early the chance to show; the count must still be 1
    // after them.
    player.Frames(5);
    EXPECT_TRUE(step.executing()) << "the next attempt waits for the login";
    EXPECT_EQ(host_->requestsCount(kFinishRoute), 1u);
    EXPECT_FALSE(reward_->hasReward);

    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(serverProfile->isLoggedIn());
    ASSERT_TRUE(StepUntil([&] { return !step.executing(); }));
    // Two requests reached the route, so the reward came from the repeat and not from a late first
    // reply.
    EXPECT_EQ(host_->requestsCount(kFinishRoute), 2u);
    EXPECT_TRUE(reward_->hasReward);
    EXPECT_EQ(Logged(Engine::LogType::Error, "Could not take ride reward"), 0);
    // The placeholder table's first place, granted once.
    EXPECT_EQ(reward_->ratingDelta, 15);
    // A repeat that was paid out anew would make this 30.
    EXPECT_EQ(profile->rating(), ratingBefore + 15);
}

// The wait has three ways to end: the progress is reached, the player finishes, or the race is
// quit. The first two start the target and the wait then lasts as long as the target runs;
// quitting ends it with no start.
TEST_F(RaceCheckStepsTest, ProgressWaitStartsItsTargetAtTheProgressOrTheFinish) {
    auto& step = MakeStep<Actions::RideActionWaitLocalPlayerProgress>();
    Target& target = MakeTarget();
    step.targetAction = Engine::Ref<Corvel::Brolt::AppAction>(&target);
    step.target = 0.5f;
    // Outside a race: nothing to wait for.
    ASSERT_TRUE(step.StartAction());
    EXPECT_FALSE(step.executing());
    EXPECT_EQ(target.starts, 0);

    enum class End { Progress, Finish, Quit };
    for (const End end : {End::Progress, End::Finish, End::Quit}) {
        SCOPED_TRACE(static_cast<int>(end));
        TestRide& ride = MakeRide(false);
        RidePlayerStateData& state = Ride::EditStateData(*me_);
        // The racer is shared by the three rides, so the finish and the progress of the previous
        // pass are taken back.
        state.finished = false;
        state.rideProgress = 0.2f;
        target.starts = 0;
        ASSERT_TRUE(step.StartAction());
        player.Frames(3);
        EXPECT_TRUE(step.executing()) << "the race has not started";
        // Until this call the step waits whatever the progress is; afterwards it waits for the
        // progress.
        ride.StartRide(ride.timer());
        player.Frames(3);
        EXPECT_TRUE(step.executing());
        EXPECT_EQ(target.starts, 0);
        // 0.49 must not start the target and exactly 0.5 must, so the limit itself counts as
        // reached.
        state.rideProgress = 0.49f;
        player.Step();
        EXPECT_EQ(target.starts, 0) << "below the target";
        if (end == End::Progress) state.rideProgress = 0.5f;
        if (end == End::Finish) state.finished = true;
        if (end == End::Quit) ride.set_isRideQuited(true);
        // Set before the frame that starts the target, because the target reads it only at its
        // start.
        target.hold = true;
        player.Step();
        EXPECT_EQ(target.starts, end == End::Quit ? 0 : 1);
        EXPECT_EQ(step.executing(), end != End::Quit) << "running while the target runs";
        // Ends the target; the wait must notice within one frame.
        target.busy = false;
        player.Step();
        EXPECT_FALSE(step.executing());
        // Removed at once and not at the end of the test, so the next pass does not begin with two
        // races in the scene.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&ride.sceneNode()));
    }
}

TEST_F(RaceCheckStepsTest, LevelCheckStartsItsTargetOnlyAfterARiseSinceTheCountdown) {
    const auto level = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameCounterInfo>("PlayerLevel");
    ASSERT_TRUE(level);
    auto& step = MakeStep<Actions::RideActionCheckLevel>();
    Target& target = MakeTarget();
    step.targetAction = Engine::Ref<Corvel::Brolt::AppAction>(&target);
    step.counterInfo = level;
    TestRide& ride = MakeRide();
    Finish();

    // The counter at 4 before any countdown was seen: no earlier count to compare with.
    script_->changes = {{"PlayerLevel@count", 4}};
    ASSERT_TRUE(GetRewards());
    ASSERT_EQ(Corvel::Brolt::GameCountersUtils::GetCount(level.get()), 4);
    ASSERT_TRUE(step.StartAction());
    EXPECT_FALSE(step.executing());
    EXPECT_EQ(target.starts, 0);

    struct Case {
        const char* name;
        int32_t after;
        int32_t starts;
    };
    const Case cases[] = {{"4 to 5", 5, 1}, {"no rise", 5, 0}};
    // The rows build on each other: the counter stands at 4 from above, the first row raises it to
    // 5, and the second finds 5 and leaves it there. Swapped, they would expect the wrong starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row runs the race anew, so the count to compare with is the one before this row's
        // reward: 4 in the first row, 5 in the second.
        ride.ClearRideState();
        ride.StartRide(ride.timer());
        // Drops the reward of the previous finish, so this row's count comes from a new answer.
        reward_->hasReward = false;
        script_->changes = {{"PlayerLevel@count", c.after}};
        ASSERT_TRUE(GetRewards());
        ASSERT_EQ(Corvel::Brolt::GameCountersUtils::GetCount(level.get()), c.after);
        target.starts = 0;
        target.hold = true;
        ASSERT_TRUE(step.StartAction());
        EXPECT_EQ(target.starts, c.starts);
        // The step runs exactly as long as a target it started. Without a rise it is over when
        // StartAction returns.
        EXPECT_EQ(step.executing(), c.starts == 1);
        target.busy = false;
        player.Step();
        EXPECT_FALSE(step.executing());
    }
}

TEST_F(RaceCheckStepsTest, LoadingStepShowsOrHidesTheModelUnderTheRace) {
    auto& step = MakeStep<Actions::RideActionLoading>();
    // All flags are on, so the step's debug settings do not hold back the warning expected below.
    Corvel::DebugSettings all{true, true, true};
    struct Gate : Corvel::IDebuggable {
        Corvel::DebugSettings settings;
        Corvel::DebugSettings debugSettings() const override { return settings; }
    } gate;
    gate.settings = all;
    step.SetDebug(&gate);
    TestRide& ride = MakeRide(false);
    // The race has no loading model yet: the step still starts and only logs a warning.
    ASSERT_TRUE(step.StartAction());
    EXPECT_EQ(Logged(Engine::LogType::Warning, "No loading module"), 1);

    Engine::SceneNode& node = Engine::SceneNode::Create("Loading");
    // Placed under the race, which is where the step looks for the model.
    node.transform().SetParent(&ride.transform(), false);
    auto& loading = node.AddComponent<Corvel::Brolt::RideLoading>();
    std::vector<std::string> events;
    Corvel::Brolt::RideLoading::rideLoadingShowed.Add([&] { events.push_back("showed"); });
    Corvel::Brolt::RideLoading::rideLoadingHided.Add([&] { events.push_back("hided"); });
    struct Case {
        bool show, hide;
        bool showed;
        const char* event;
    };
    const Case cases[] = {{true, false, true, "showed"}, {false, true, false, "hided"}, {true, true, true, "showed"}};
    // The order matters, as each row begins with the state the last one left: shown, hidden, shown
    // again. With both flags set, showing wins and exactly one event is raised.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        events.clear();
        step.show = c.show;
        step.hide = c.hide;
        ASSERT_TRUE(step.StartAction());
        EXPECT_EQ(loading._showed, c.showed);
        EXPECT_EQ(events, std::vector<std::string>{c.event});
    }
}

// The placeholder divisions: Bronze from 0 (by 100s), Silver from 300.
TEST_F(RaceCheckStepsTest, RankCheckOpensThePopupOfTheDivisionReachedOrLost) {
    // Without divisions the rows that expect no popup would pass for the wrong reason.
    ASSERT_TRUE(Corvel::Brolt::PlayerRankUtils::GetDivision(0)) << "the season's divisions are loaded";
    auto& step = MakeStep<Actions::RideActionCheckRank>();
    // Two different popups, so that a division reached can be told from a division lost.
    step.earnDivisionPopupInfo = Corvel::DB::DBList::GetItem<Corvel::GUIPopupInfo>("Confirm");
    step.loseDivisionPopupInfo = Corvel::DB::DBList::GetItem<Corvel::GUIPopupInfo>("Warning");
    TestRide& ride = MakeRide();
    auto& ranked = ride.sceneNode().AddComponent<Corvel::Brolt::RideGlobalRankedLevelModule>();
    // A popup that was never opened has no record, and a closed one may have a record in state
    // None; both count as not shown.
    auto shown = [](const char* popup) {
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>(popup);
        const Corvel::Forms::GUIFormRecordPtr record =
            Corvel::Forms::GUIFormManagerUtils::FindRecord(Engine::Ref<Corvel::Forms::IGUIFormInfo>(info));
        return record != nullptr && record->formState() != Corvel::Forms::GUILayerFormState::None;
    };
    struct Case {
        int32_t start;
        int32_t finish;
        bool finishKnown;
        const char* popup;
    };
    // First the rewards that never arrived: the module's finish rating, once taken, stays known.
    const Case cases[] = {{1500, 0, false, nullptr},
                          {290, 310, true, "Confirm"},
                          {150, 120, true, nullptr},
                          {210, 190, true, "Warning"},
                          {400, 400, true, nullptr}};
    // 290 to 310 passes 300 into Silver and opens "Confirm". 210 to 190 falls below 200 and opens
    // "Warning". 150 to 120 stays within 100 to 200, so a loss alone opens nothing. With the
    // finish unknown, 1500 must not be read as a fall to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.finish));
        ranked.set_myRatingAtStart(c.start);
        if (c.finishKnown) ranked.set_myRatingAtFinish(c.finish);
        ASSERT_TRUE(step.StartAction());
        // The popup is looked for one frame after the step starts.
        player.Step();
        EXPECT_EQ(shown("Confirm"), c.popup != nullptr && std::string(c.popup) == "Confirm");
        EXPECT_EQ(shown("Warning"), c.popup != nullptr && std::string(c.popup) == "Warning");
        EXPECT_EQ(step.executing(), c.popup != nullptr) << "the step waits for its popup";
        if (c.popup != nullptr) {
            // Closing the popup is what lets the step end. It also clears the way for the next
            // row, which checks both popups again.
            Corvel::Forms::GUIFormManagerUtils::SimpleClose(
                Engine::Ref<Corvel::Forms::IGUIFormInfo>(
                    Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>(c.popup)),
                true);
            ASSERT_TRUE(StepUntil([&] { return !step.executing(); }));
        }
    }
}

// The finish screen's ranked block over the placeholder leagues (Bronze from 0, Silver from 300).
TEST_F(RaceCheckStepsTest, RankedBlockShowsTheChangeFromStartToFinishAndNoneWhileTheFinishIsUnknown) {
    ASSERT_TRUE(Corvel::Brolt::PlayerRankUtils::GetDivision(0)) << "the season's divisions are loaded";
    TestRide& ride = MakeRide();
    auto& ranked = ride.sceneNode().AddComponent<Corvel::Brolt::RideGlobalRankedLevelModule>();
    auto& view = Engine::SceneNode::Create("Block").AddComponent<Corvel::Brolt::GUIViewRideGlobalRankedLevelModule>();
    // The view takes its module from the race at this moment, so the ranked module must already
    // have been added.
    view.Show();
    ASSERT_EQ(view.module.get(), &ranked) << "taken from the race when shown";
    struct Case {
        int32_t start;
        int32_t finish;
        bool finishKnown;
        // `rankChanged` and `earnRank` speak of the leagues, the division flags of the 100-point
        // parts within them. 210 to 190 loses a division but stays in Bronze, so only the division
        // flags are set.
        bool hasDelta, lose, earn, rankChanged, earnRank, divisionChanged, loseDivision;
        float rankProgressAtFinish;  // < 0: not checked
        // Measured within the division held at the start and kept between 0 and 1. From 150 to 120
        // it is (120 - 100) / 100 = 0.2; 190 lies below the starting 200 and gives 0; 310 lies
        // past the end at 300 and gives 1.
        float divisionProgressAtFinish;
    };
    // First the rewards that never arrived: the module's finish rating, once taken, stays known.
    const Case cases[] = {
        {1500, 0, false, false, false, false, false, false, false, false, -1, -1},
        {290, 310, true, true, false, true, true, true, true, false, 1.0f, 1.0f},
        {150, 120, true, true, true, false, false, false, false, false, -1, 0.2f},
        {210, 190, true, true, true, false, false, false, true, true, -1, 0.0f},
        {400, 400, true, false, false, false, false, false, false, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.finish));
        ranked.set_myRatingAtStart(c.start);
        if (c.finishKnown) ranked.set_myRatingAtFinish(c.finish);
        // While the finish is unknown the view repeats the start rating, so the first row shows
        // 1500 and a change of 0, not a loss of 1500.
        EXPECT_EQ(view.myRatingAtFinish(), c.finishKnown ? c.finish : c.start);
        EXPECT_EQ(view.deltaRating(), c.finishKnown ? c.finish - c.start : 0);
        EXPECT_EQ(view.hasDeltaRating(), c.hasDelta);
        EXPECT_EQ(view.loseRating(), c.lose);
        EXPECT_EQ(view.earnRating(), c.earn);
        EXPECT_EQ(view.rankChanged(), c.rankChanged);
        EXPECT_EQ(view.earnRank(), c.earnRank);
        // No row falls from 300 or more to below it, so a league is never lost here.
        EXPECT_FALSE(view.loseRank());
        EXPECT_EQ(view.divisionChanged(), c.divisionChanged);
        EXPECT_EQ(view.loseDivision(), c.loseDivision);
        // A changed division that was not lost was earned: true for 290 to 310, false for 210 to
        // 190.
        EXPECT_EQ(view.earnDivision(), c.divisionChanged && !c.loseDivision);
        if (c.rankProgressAtFinish >= 0) {
            EXPECT_NEAR(view.rankProgressAtFinish(), c.rankProgressAtFinish, 0.01f);
        }
        if (c.divisionProgressAtFinish >= 0) {
            EXPECT_NEAR(view.divisionProgressAtFinish(), c.divisionProgressAtFinish, 0.01f);
        }
    }
    // An unknown start position sets no position flag, whatever the finish position.
    for (const int32_t finish : {-1, 0, 3, 10}) {
        // -1 stands for an unknown position. The finishes tried include another unknown, 0 and
        // real places, and none of them may count as a change.
        ranked.set_myPositionAtStart(-1);
        ranked.set_myPositionAtFinish(finish);
        EXPECT_FALSE(view.hasPositionChange() || view.losePositon() || view.earnPostion()) << finish;
    }
    // A smaller position is better, the reverse of ratings: 5 to 3 is a gain.
    ranked.set_myPositionAtStart(5);
    ranked.set_myPositionAtFinish(3);
    EXPECT_TRUE(view.hasPositionChange() && view.earnPostion() && !view.losePositon());
}

}  // namespace RaceCheckStepsTests
