/*
 * Runs race steps inside the race fixture and checks how they treat the current race: choosing a
 * step by the type of its level, quitting it, and pausing it. Set-up writes two level items and a
 * clock module, so that a test can make a ride with a level and a running timer. Counting steps
 * are used as the steps to choose from, so a test learns from their counters which one was
 * started. The current race and the time scale are static state shared between tests and cases,
 * which is why both get reset here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "race/actions/ride_action_by_level_type.h"
#include "race/actions/ride_action_exit.h"
#include "race/actions/ride_action_pause.h"
#include "race/ride.h"
#include "race/support/race_test_support.h"

namespace RideActionsTests {

using Corvel::Brolt::Ride;
using Corvel::Brolt::RideActionByLevelType;
using Corvel::Brolt::RideActionExit;
using Corvel::Brolt::RideActionPause;
using Engine::LogType;
using RaceTests::CountingAction;

// Counts its physics steps and ends a wait of 0.1 game seconds.
class StepCounter : public Engine::Behaviour {
public:
    void FixedUpdate() override { ++fixedSteps; }
    Engine::Routine C_Wait() {
        // The wait runs on scaled time: at time scale 0 it makes no progress, and waited stays
        // false.
        co_yield Engine::Yield::Seconds(0.1f);
        waited = true;
    }
    int32_t fixedSteps = 0;
    bool waited = false;
};

class RideActionsTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        WriteItem("Levels/Base", "RaceTests.BaseLevel,RaceTests", "Base");
        WriteItem("Levels/Ranked", "RaceTests.RankedLevel,RaceTests", "Ranked");
        // The assignment replaces whatever the list held. A new item needs its path here as well
        // as its WriteItem call, before WriteItems runs.
        listed_ = {"Levels/Base", "Levels/Ranked"};
        AddModule("Clock", "Corvel.Brolt.LocalRideTimer,Corvel.Brolt");
        WriteItems();
    }
    void TearDown() override {
        // A pause sets the static time scale to 0; putting back 1 keeps a test that ends while
        // paused from freezing the next one.
        Engine::Time::set_timeScale(1.0f);
        RaceTest::TearDown();
    }
    template <typename T>
    static T& Step() {
        // A node for each step, so several steps of one class can exist side by side.
        return Engine::SceneNode::Create("Step").AddComponent<T>();
    }
};

TEST_F(RideActionsTest, LevelTypeStartsTheFirstEntryTheLevelIsAssignableTo) {
    auto& missing = Step<CountingAction>();
    auto& ranked = Step<CountingAction>();
    auto& base = Step<CountingAction>();
    auto& fallback = Step<CountingAction>();
    auto& chooser = Step<RideActionByLevelType>();
    // Order matters. A ranked level is also a base level, so with the base entry ahead of the
    // ranked one it would start the base step. The first entry names a type that doesn't exist and
    // has to be passed over without ending the search.
    chooser.actionsData = {{Engine::Ref<Corvel::Brolt::AppAction>(&missing), "RaceTests.NoSuchLevel,RaceTests"},
                           {Engine::Ref<Corvel::Brolt::AppAction>(&ranked), "RaceTests.RankedLevel,RaceTests"},
                           {Engine::Ref<Corvel::Brolt::AppAction>(&base), "RaceTests.BaseLevel,RaceTests"}};
    chooser.defaultAction = Engine::Ref<Corvel::Brolt::AppAction>(&fallback);
    chooser._debugSettings.log = true;

    struct Case {
        const char* name;
        bool race;
        const char* level;            // nullptr: none
        std::vector<int32_t> starts;  // missing, ranked, base, fallback
    };
    for (const Case& c :
         {Case{"no race", false, nullptr, {0, 0, 0, 1}}, Case{"no level", true, nullptr, {0, 0, 0, 1}},
          Case{"ranked level", true, "Ranked", {0, 1, 0, 0}}, Case{"base level", true, "Base", {0, 0, 1, 0}}}) {
        SCOPED_TRACE(c.name);
        player.log().Clear();
        // Drops the ride of the case before, so each case sees only the race it makes itself, or
        // none.
        Ride::ResetStatics();
        for (CountingAction* a : {&missing, &ranked, &base, &fallback}) a->starts = 0;
        if (c.race) {
            RaceTests::TestRide& ride = MakeRide();
            if (c.level != nullptr) ride.level = Corvel::DB::DBList::GetItem<RaceTests::BaseLevel>(c.level).get();
        }
        EXPECT_TRUE(chooser.StartAction());
        EXPECT_EQ((std::vector<int32_t>{missing.starts, ranked.starts, base.starts, fallback.starts}), c.starts);
        // The message comes exactly when the default step runs: once for "no race" and "no level",
        // not at all when an entry matched.
        EXPECT_EQ(Count(LogType::Log, "Invoke default action"), c.starts[3]);
    }
    // The gate is the step's own: closed, the default still runs, silently.
    Ride::ResetStatics();
    player.log().Clear();
    chooser._debugSettings.log = false;
    chooser.StartAction();
    // The last case, "base level", left this counter at 0, so the 1 comes from this start alone.
    EXPECT_EQ(fallback.starts, 1);
    EXPECT_EQ(Count(LogType::Log, "Invoke default action"), 0);
}

TEST_F(RideActionsTest, LevelTypeExecutesWhileAnyOfItsStepsDoes) {
    auto& first = Step<CountingAction>();
    auto& second = Step<CountingAction>();
    auto& fallback = Step<CountingAction>();
    auto& chooser = Step<RideActionByLevelType>();
    EXPECT_FALSE(chooser.executing());
    // "A" and "B" name no level type; executing asks the steps themselves, whatever the entries'
    // type names are.
    chooser.actionsData = {{Engine::Ref<Corvel::Brolt::AppAction>(&first), "A"},
                           {Engine::Ref<Corvel::Brolt::AppAction>(&second), "B"}};
    EXPECT_FALSE(chooser.executing());
    // Only the second entry is busy, so a check that stopped at the first would answer false.
    second.busy = true;
    EXPECT_TRUE(chooser.executing());
    second.busy = false;
    chooser.defaultAction = Engine::Ref<Corvel::Brolt::AppAction>(&fallback);
    EXPECT_FALSE(chooser.executing());
    fallback.busy = true;
    EXPECT_TRUE(chooser.executing());
}

TEST_F(RideActionsTest, ExitLeavesTheRaceOnceAndNotWhileRestarting) {
    auto& exit = Step<RideActionExit>();
    EXPECT_TRUE(exit.StartAction());  // outside a race: nothing
    int32_t quits = 0;
    // The handler refers to a local counter, so the event must not be raised once this test body
    // has returned.
    Ride::rideQuit.Add([&] { ++quits; });

    RaceTests::TestRide& restarting = MakeRide();
    restarting.set_isRiderRestarted(true);
    exit.StartAction();
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(restarting.isRideQuited());

    restarting.set_isRiderRestarted(false);
    exit.StartAction();
    exit.StartAction();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(restarting.isRideQuited());
    // The second start held back by itself: had it tried to quit again, the ride would have logged
    // this warning.
    EXPECT_EQ(Count(LogType::Warning, "Already quited"), 0);
}

TEST_F(RideActionsTest, PauseStopsEverythingOnGameTimeAndResumeRestartsIt) {
    RaceTests::TestRide& ride = MakeRide();
    ride.InitModules(true);
    auto& counter = Step<StepCounter>();
    auto& pause = Step<RideActionPause>();
    pause.pause = true;
    // The flag keeps its default here, which makes the same class resume instead of pause.
    auto& resume = Step<RideActionPause>();

    player.Frames(2, 0.05f);
    const int32_t stepsBefore = counter.fixedSteps;
    EXPECT_GT(stepsBefore, 0);
    counter.StartRoutine(counter.C_Wait());
    pause.StartAction();
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    const double clock = ride.timer();
    // Ten frames of 0.05 s would be 0.5 s, five times the wait, yet at time scale 0 neither the
    // clock, the physics steps nor the routine moves.
    player.Frames(10, 0.05f);
    EXPECT_EQ(ride.timer(), clock);
    EXPECT_EQ(counter.fixedSteps, stepsBefore);
    EXPECT_FALSE(counter.waited);

    resume.StartAction();
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    // Four frames give 0.2 s of game time, enough for the 0.1 s wait to end.
    player.Frames(4, 0.05f);
    EXPECT_GT(ride.timer(), clock);
    EXPECT_GT(counter.fixedSteps, stepsBefore);
    EXPECT_TRUE(counter.waited);
}

}  // namespace RideActionsTests
