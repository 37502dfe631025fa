/*
 * Checks RoutineSingleton, which runs one main routine at a time on a behaviour, along with child
 * routines, and raises stateChanged as it starts and stops. The routines, callbacks and state
 * handlers write into one log, so comparing that log checks the order of events as well as their
 * presence. Tests start the singleton on a Host, move frames with player.Step, and then stop,
 * restart or destroy one side to see what is still raised.
 */
#include "core/jobs/routine_singleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/jobs/routine_host.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/test_player.h"

namespace RoutineSingletonTests {

using Corvel::Utils::RoutineSingleton;
using JobsTest::Host;
using JobsTest::Steps;
using Strings = std::vector<std::string>;

constexpr float kFrame = 0.03f;

// Writes every state change of the singleton, with its state then.
void Watch(RoutineSingleton& singleton, Strings& log) {
    singleton.stateChanged.Add(
        [&singleton, &log] { log.push_back(singleton.inProcess() ? "changed: running" : "changed: idle"); });
}

Engine::Delegate<void()> Note(Strings& log, std::string text) {
    // The text is copied because the parameter is gone by the time the delegate runs; the log is
    // shared by reference so that its entries mix with those of the routine.
    return Engine::Delegate<void()>([&log, text] { log.push_back(text); });
}

TEST(RoutineSingleton, RunsToItsEndThroughTheStates) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    RoutineSingleton singleton;
    Strings log;
    Watch(singleton, log);

    singleton.Start(host, Steps(&log, "main", 2), Note(log, "callback"));
    EXPECT_TRUE(singleton.inProcess());
    // The routine's first step runs inside Start, before the change to running is raised.
    EXPECT_EQ(log, (Strings{"main step 0", "changed: running"}));

    // Ignored while running: nothing restarts, nothing is raised.
    singleton.Start(host, Steps(&log, "other", 1), Note(log, "other callback"));
    EXPECT_EQ(log.size(), 2u);

    player.Step(kFrame);
    EXPECT_EQ(log.back(), "main step 1");
    player.Step(kFrame);
    // At a natural end the routine finishes first, then the callback runs, and the change to idle
    // comes last.
    EXPECT_EQ(log,
              (Strings{"main step 0", "changed: running", "main step 1", "main end", "callback", "changed: idle"}));
    EXPECT_FALSE(singleton.inProcess());

    // Stopping when idle raises nothing.
    singleton.Stop();
    EXPECT_EQ(log.size(), 6u);
}

TEST(RoutineSingleton, StopEndsEverythingWithoutTheCallback) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    RoutineSingleton singleton;
    Strings log;
    Watch(singleton, log);
    singleton.Start(host, Steps(&log, "main", 5), Note(log, "callback"));
    const Engine::RoutineHandle child = singleton.StartChild(Steps(&log, "child", 5));
    EXPECT_TRUE(child.isRunning());
    player.Step(kFrame);
    // Clearing here leaves only what Stop and the later frames write.
    log.clear();

    singleton.Stop();
    EXPECT_EQ(log, (Strings{"changed: idle"}));
    EXPECT_FALSE(singleton.inProcess());
    // Stop ends the child together with the main routine.
    EXPECT_TRUE(child.isDone());
    // Six steps are more than either five-frame routine still needed, so a survivor would have
    // written to the log.
    for (int i = 0; i < 6; ++i) player.Step(kFrame);
    EXPECT_EQ(log, (Strings{"changed: idle"}));
    EXPECT_EQ(host.runningRoutineCount(), 0);
}

TEST(RoutineSingleton, RestartRaisesOnlyTheNewStart) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    RoutineSingleton singleton;
    Strings log;
    Watch(singleton, log);
    singleton.Start(host, Steps(&log, "first", 5), Note(log, "first callback"));
    log.clear();

    singleton.Restart(host, Steps(&log, "second", 1));
    // The first routine was still running, yet its stop raises no change to idle: handlers see one
    // change, to running.
    EXPECT_EQ(log, (Strings{"second step 0", "changed: running"}));
    player.Step(kFrame);
    // The second routine ends in the first of these steps; this one shows that nothing follows.
    player.Step(kFrame);
    // The first routine never ran again, and the restart took no callback.
    EXPECT_EQ(log, (Strings{"second step 0", "changed: running", "second end", "changed: idle"}));
}

TEST(RoutineSingleton, ChildrenOutliveANaturalEnd) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    RoutineSingleton singleton;
    // The refused routine never runs its body, so the null log is not touched. The handle returned
    // is false.
    EXPECT_FALSE(singleton.StartChild(Steps(nullptr, "never", 1)));
    EXPECT_TRUE(player.log().Has(Engine::LogType::Warning, "Parent coroutine not in process"));

    Strings log;
    singleton.Start(host, Steps(&log, "main", 1));
    const Engine::RoutineHandle child = singleton.StartChild(Steps(&log, "child", 3));
    // The main routine yields once and ends in this step, while the child has two more steps to
    // go.
    player.Step(kFrame);
    EXPECT_FALSE(singleton.inProcess());
    EXPECT_TRUE(child.isRunning());
    singleton.Stop();  // idle: leaves the child alone
    for (int i = 0; i < 3; ++i) player.Step(kFrame);
    EXPECT_EQ(log.back(), "child end");
}

TEST(RoutineSingleton, RoutineEndingInItsFirstStep) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    RoutineSingleton singleton;
    Strings log;
    Watch(singleton, log);
    singleton.Start(host, Steps(&log, "quick", 0), Note(log, "callback"));
    EXPECT_FALSE(singleton.inProcess());
    // The routine is over before Start returns, so a change to running is not raised at all. The
    // callback and the change to idle still come, in the usual order.
    EXPECT_EQ(log, (Strings{"quick end", "callback", "changed: idle"}));
}

TEST(RoutineSingleton, RoutineStoppingItsSingletonInTheFirstStep) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    RoutineSingleton singleton;
    Strings log;
    Watch(singleton, log);
    // The singleton and log are passed as parameters, which the coroutine keeps in its own frame
    // across the yield.
    const auto stopper = [](RoutineSingleton* owner, Strings* trace) -> Engine::Routine {
        // This runs while Start is still on the stack. Stop cannot cut off code that is executing,
        // so the routine goes on to its next yield and is not resumed after it.
        owner->Stop();
        trace->push_back("stopped");
        co_yield nullptr;
        trace->push_back("ran on");
    };
    singleton.Start(host, stopper(&singleton, &log), Note(log, "callback"));
    EXPECT_FALSE(singleton.inProcess());
    for (int i = 0; i < 3; ++i) player.Step(kFrame);
    // One change (the stop); the routine that stopped it ends and no callback runs.
    EXPECT_EQ(log, (Strings{"changed: idle", "stopped"}));
    EXPECT_EQ(host.runningRoutineCount(), 0);
}

TEST(RoutineSingleton, IsAWaitForItsRoutine) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    // The waiting routine below yields the singleton as a wait instruction through a shared_ptr,
    // so it is not a plain local here.
    auto singleton = std::make_shared<RoutineSingleton>();
    Strings log;
    singleton->Start(host, Steps(&log, "main", 2));
    host.StartRoutine([](std::shared_ptr<RoutineSingleton> wait, Strings* trace) -> Engine::Routine {
        co_yield wait;
        trace->push_back("waited");
    }(singleton, &log));
    player.Step(kFrame);
    player.Step(kFrame);
    // The main routine ends in the second step; the third leaves time for the waiting routine to
    // resume after it.
    player.Step(kFrame);
    EXPECT_EQ(log, (Strings{"main step 0", "main step 1", "main end", "waited"}));
}

TEST(RoutineSingleton, StopAfterTheBehaviourIsGoneOnlyClears) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    RoutineSingleton singleton;
    Strings log;
    Watch(singleton, log);
    singleton.Start(host, Steps(&log, "main", 5), Note(log, "callback"));
    log.clear();
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&host.sceneNode()));
    player.Step(kFrame);
    EXPECT_TRUE(singleton.inProcess());  // its routine ended with the behaviour, not by itself
    // The routine is already gone with its behaviour, so this resets the state and raises the
    // change to idle, without the callback.
    singleton.Stop();
    EXPECT_FALSE(singleton.inProcess());
    EXPECT_EQ(log, (Strings{"changed: idle"}));
}

TEST(RoutineSingleton, DestroyingTheSingletonStopsItsRoutines) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    Strings log;
    {
        RoutineSingleton singleton;
        // The inner scope destroys the singleton while both routines have frames left to run.
        singleton.Start(host, Steps(&log, "main", 5), Note(log, "callback"));
        singleton.StartChild(Steps(&log, "child", 5));
    }
    // Steps written while the singleton was alive are dropped, so an entry after this point would
    // come from a routine that survived it.
    log.clear();
    player.Step(kFrame);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(host.runningRoutineCount(), 0);
}

}  // namespace RoutineSingletonTests

namespace RoutineSingletonTests {

TEST(RoutineSingleton, AStartOnAnInactiveBehaviourFailsAndLeavesItIdle) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    // The engine refuses to start routines on an inactive node, which makes the Start below fail.
    host.sceneNode().SetActive(false);
    RoutineSingleton singleton;
    Strings log;
    Watch(singleton, log);

    EXPECT_FALSE(singleton.Start(host, Steps(&log, "main", 1), Note(log, "callback")));
    EXPECT_FALSE(singleton.inProcess());
    // A failed start must not look like a running one, or a routine yielding this singleton would
    // wait for something that never began.
    EXPECT_FALSE(singleton.keepWaiting());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u);  // the engine's refusal

    host.sceneNode().SetActive(true);
    // The refusal leaves nothing behind: the same singleton starts normally once the node is
    // active again.
    EXPECT_TRUE(singleton.Start(host, Steps(&log, "main", 1)));
    EXPECT_TRUE(singleton.inProcess());
}

}  // namespace RoutineSingletonTests
