/*
 * Checks how the waits, timed updates and routine starters of BehaviourUtils behave frame by frame
 * on a Host. A test builds a TestPlayer first and then a Host on a new scene node. It calls a
 * helper, which runs a routine on that host, and then moves time on with player.Step. Callbacks
 * record frame numbers, counts or reported values in locals, so the assertions can tell work done
 * inside the starting call from work done in a later step. The last test does the same for the
 * WaitForRealtimeSeconds instruction.
 */
#include "core/jobs/behaviour_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/jobs/routine_host.h"
#include "core/jobs/wait_for_realtime_seconds.h"
#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace BehaviourUtilsTests {

using Corvel::Utils::BehaviourUtils;
using JobsTest::Host;
using Strings = std::vector<std::string>;

// At 30 ms a frame, a 0.1 s limit falls between frames (0.09 s after three, 0.12 s after four), so
// small float errors cannot move the frame in which a wait ends.
constexpr float kFrame = 0.03f;

TEST(BehaviourUtils, WaitsWithNothingToWaitForCallBackInsideTheStart) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    int calls = 0;
    const BehaviourUtils::Action count([&] { ++calls; });
    // Zero and negative lengths both count as already over, so the callback has run by the time
    // the call returns.
    BehaviourUtils::WaitFrames(host, 0, count);
    BehaviourUtils::WaitTime(host, 0, count);
    BehaviourUtils::WaitTime(host, -1, count);
    BehaviourUtils::WaitRealTime(host, 0, count);
    // The condition is false when first asked, which ends this wait inside the start as well and
    // brings the total to five.
    BehaviourUtils::WaitWhile<Host>(host, Engine::Delegate<bool(Host&)>([](Host&) { return false; }), count);
    EXPECT_EQ(calls, 5);
    // A wait that ends in its start leaves no routine behind on the host.
    EXPECT_EQ(host.runningRoutineCount(), 0);
    // Missing callbacks are skipped.
    BehaviourUtils::WaitFrames(host, 0, {});
    BehaviourUtils::WaitTime(host, 0, {});
}

TEST(BehaviourUtils, WaitFramesEndsInTheFrameCounted) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    // No frame is numbered -1, so this value means the callback has not run.
    int endedInFrame = -1;
    BehaviourUtils::WaitFrames(host, 2, BehaviourUtils::Action([&] { endedInFrame = Engine::Time::frameCount(); }));
    // No step lies between the start of the wait and this read, so this is still the frame the
    // wait began in. With 2 frames to wait, startFrame + 1 passes silently and startFrame + 2
    // calls back.
    const int startFrame = Engine::Time::frameCount();
    player.Step(kFrame);
    EXPECT_EQ(endedInFrame, -1);
    player.Step(kFrame);
    EXPECT_EQ(endedInFrame, startFrame + 2);
}

TEST(BehaviourUtils, WaitWhileAsksEachFrame) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    int asked = 0;
    bool ended = false;
    BehaviourUtils::WaitWhile<Host>(host, Engine::Delegate<bool(Host&)>([&](Host& h) {
                                        ++asked;
                                        // Host::value starts at 0, so the condition holds until
                                        // the test raises it to 2.
                                        return h.value < 2;
                                    }),
                                    BehaviourUtils::Action([&] { ended = true; }));
    EXPECT_EQ(asked, 1);  // the first ask is inside the start
    player.Step(kFrame);
    host.value = 2;
    // Changing the value ends nothing by itself; the wait notices it when the next step asks
    // again. That makes three asks: one in the start and one in each of the two steps.
    EXPECT_FALSE(ended);
    player.Step(kFrame);
    EXPECT_TRUE(ended);
    EXPECT_EQ(asked, 3);
}

TEST(BehaviourUtils, WaitTimeFollowsScaledTimeAndRealTimeDoesNot) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    // At half speed a frame adds 0.015 s of game time: 0.09 s after six frames and 0.105 s after
    // seven. The real clock still gains 0.03 s a frame.
    Engine::Time::set_timeScale(0.5f);
    int gameEnd = 0;
    int realEnd = 0;
    BehaviourUtils::WaitTime(host, 0.1f, BehaviourUtils::Action([&] { gameEnd = Engine::Time::frameCount(); }));
    BehaviourUtils::WaitRealTime(host, 0.1f, BehaviourUtils::Action([&] { realEnd = Engine::Time::frameCount(); }));
    // Ten steps run past both expected ends. Frame numbers equal step counts here because both
    // waits start in frame 0.
    for (int i = 0; i < 10; ++i) player.Step(kFrame);
    // 30 ms frames: real time passes 0.1 s in the fourth frame; half-speed game time in the seventh.
    EXPECT_EQ(realEnd, 4);
    EXPECT_EQ(gameEnd, 7);
}

TEST(BehaviourUtils, WaitForEndOfFrameCallsAfterLateUpdate) {
    Engine::TestPlayer player;
    Strings trace;
    Host& host = Host::Make();
    host.trace = &trace;
    // A full frame is run and its trace thrown away, so that the trace checked below covers just
    // the frame in which the wait ends.
    player.Step(kFrame);
    trace.clear();
    BehaviourUtils::WaitForEndOfFrame(host, BehaviourUtils::Action([&] { trace.push_back("callback"); }));
    // Unlike the waits of zero length, an end-of-frame wait does not call back inside the start.
    EXPECT_TRUE(trace.empty());
    player.Step(kFrame);
    EXPECT_EQ(trace, (Strings{"Update", "LateUpdate", "callback"}));
}

TEST(BehaviourUtils, WaitRoutineAndParallelRoutines) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    Strings log;
    // Steps writes its first step inside StartRoutine and its end one step after its last yield,
    // so "a" ends in the first step and "b" in the third.
    const Engine::RoutineHandle shorter = host.StartRoutine(JobsTest::Steps(&log, "a", 1));
    const Engine::RoutineHandle longer = host.StartRoutine(JobsTest::Steps(&log, "b", 3));
    bool waited = false;
    BehaviourUtils::WaitRoutine(host, shorter, BehaviourUtils::Action([&] { waited = true; }));
    // The combined handle is done when the slowest of its routines is, here with "b".
    const Engine::RoutineHandle both = BehaviourUtils::ParallelRoutines(host, {shorter, longer});
    bool bothDone = false;
    BehaviourUtils::WaitRoutine(host, both, BehaviourUtils::Action([&] { bothDone = true; }));

    player.Step(kFrame);
    EXPECT_TRUE(waited);
    EXPECT_FALSE(bothDone);
    player.Step(kFrame);
    EXPECT_FALSE(bothDone);
    // The end of "b" passes through the combined routine to the waiting callback within this one
    // step; a frame lost at either link would fail the checks below.
    player.Step(kFrame);
    EXPECT_TRUE(both.isDone());
    EXPECT_TRUE(bothDone);
    EXPECT_EQ(log.back(), "b end");

    // Finished routines cost no wait.
    bool again = false;
    BehaviourUtils::WaitRoutine(host, longer, BehaviourUtils::Action([&] { again = true; }));
    EXPECT_TRUE(again);
    // With no routines to wait for, the combined routine is done when it is returned.
    EXPECT_TRUE(BehaviourUtils::ParallelRoutines(host, {}).isDone());
}

TEST(BehaviourUtils, GameTimeUpdateReportsOncePerFrame) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    std::vector<float> reported;
    const auto handle = BehaviourUtils::StartGameTimeUpdate(
        host, 0.1f, Engine::Delegate<void(float)>([&](float t) { reported.push_back(t); }));
    // The start gives the first report and the next five steps give the rest. The sixth step shows
    // that nothing is reported after the end.
    for (int i = 0; i < 6; ++i) player.Step(kFrame);
    // 0 at the start, then 0.3, 0.6, 0.9; the frame that passes the end reports 1 and
    // the next reports 1 once more and ends.
    const std::vector<float> expected = {0, 0.3f, 0.6f, 0.9f, 1, 1};
    // The loop below indexes both vectors, so a size mismatch has to stop the test here.
    ASSERT_EQ(reported.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(reported[i], expected[i], 1e-4f) << i;
    EXPECT_TRUE(handle.isDone());
}

TEST(BehaviourUtils, TimedUpdateOfNoLengthEndsAtOnce) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    std::vector<float> reported;
    const Engine::Delegate<void(float)> update([&](float t) { reported.push_back(t); });
    // Without a length there is no 0 report: the update gets a single 1 and the handle comes back
    // done. A negative length acts the same.
    EXPECT_TRUE(BehaviourUtils::StartGameTimeUpdate(host, 0, update).isDone());
    EXPECT_TRUE(BehaviourUtils::StartRealTimeUpdate(host, -2, update).isDone());
    EXPECT_EQ(reported, (std::vector<float>{1, 1}));
}

TEST(BehaviourUtils, RealTimeUpdateIgnoresTheTimeScale) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    // Game time stands still at scale 0, so progress can come from the real clock alone: 0.03 /
    // 0.06 gives 0.5, the second step reaches 1 and the third repeats it.
    Engine::Time::set_timeScale(0.0f);
    std::vector<float> reported;
    BehaviourUtils::StartRealTimeUpdate(host, 0.06f,
                                        Engine::Delegate<void(float)>([&](float t) { reported.push_back(t); }));
    for (int i = 0; i < 5; ++i) player.Step(kFrame);
    const std::vector<float> expected = {0, 0.5f, 1, 1};
    ASSERT_EQ(reported.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(reported[i], expected[i], 1e-4f) << i;
}

TEST(BehaviourUtils, DestroyingTheScriptEndsWaitsWithoutCallbacks) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    int calls = 0;
    const BehaviourUtils::Action count([&] { ++calls; });
    BehaviourUtils::WaitFrames(host, 3, count);
    BehaviourUtils::WaitTime(host, 1, count);
    BehaviourUtils::StartGameTimeUpdate(host, 1, Engine::Delegate<void(float)>([&](float) { ++calls; }));
    // The two waits have not called back, so this one call belongs to the timed update.
    EXPECT_EQ(calls, 1);  // the timed update's first report
    // The update reports a second time, while one frame is too short for the 3-frame and the 1 s
    // wait. The count stands at 2 when the node is destroyed.
    player.Step(kFrame);
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&host.sceneNode()));
    // 60 frames are 1.8 s, past the end of all three routines had they lived on.
    for (int i = 0; i < 60; ++i) player.Step(kFrame);
    EXPECT_EQ(calls, 2);
}

TEST(BehaviourUtils, StartsRoutineMethodsWithAndWithoutAnArgument) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    // C_Count raises value before it yields, so the start makes it 1, the first step makes it 2
    // and the second step lets the loop end.
    const Engine::RoutineHandle counting = BehaviourUtils::StartRoutine(host, &Host::C_Count, 2);
    EXPECT_EQ(host.value, 1);
    player.Step(kFrame);
    player.Step(kFrame);
    EXPECT_EQ(host.value, 2);
    EXPECT_TRUE(counting.isDone());

    const Engine::RoutineHandle forever = BehaviourUtils::StartRoutine(host, &Host::C_Forever);
    EXPECT_TRUE(forever.isRunning());
    EXPECT_EQ(host.value, 3);
    // No C_Count is running at this point, so the restart has nothing to stop and acts as a plain
    // start.
    const Engine::RoutineHandle restarted = BehaviourUtils::RestartRoutine(host, &Host::C_Count, 1);
    EXPECT_TRUE(restarted.isRunning());
}

// Routine methods are started and stopped under their registered names.
void RegisterHost() {
    // The class below names Engine::Behaviour as its base, so the engine's own types are
    // registered ahead of it.
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("behaviour utils tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("JobsTests");
        Engine::ComponentClass<Host>(module, "JobsTest.Host")
            .Base<Engine::Behaviour>()
            .Method("C_Count", &Host::C_Count)
            .Method("C_Forever", &Host::C_Forever);
    });
}

TEST(BehaviourUtils, StopAndRestartByRegisteredName) {
    RegisterHost();
    Engine::TestPlayer player;
    Host& host = Host::Make();
    BehaviourUtils::StartRoutine(host, &Host::C_Forever);
    // The same method is started twice on purpose: stopping by name must end both, taking the
    // count from 4 to 2.
    BehaviourUtils::StartRoutine(host, &Host::C_Forever);
    // 100 frames are far more than the test steps through, so this routine can end only by being
    // stopped.
    const Engine::RoutineHandle counting = BehaviourUtils::StartRoutine(host, &Host::C_Count, 100);
    // A routine started as an object carries no name and is never stopped by one.
    const Engine::RoutineHandle anonymous = host.StartRoutine(host.C_Forever());
    EXPECT_EQ(host.runningRoutineCount(), 4);

    BehaviourUtils::StopRoutine(host, &Host::C_Forever);
    EXPECT_EQ(host.runningRoutineCount(), 2);
    EXPECT_TRUE(counting.isRunning());
    EXPECT_TRUE(anonymous.isRunning());

    const Engine::RoutineHandle restarted = BehaviourUtils::RestartRoutine(host, &Host::C_Count, 1);
    EXPECT_FALSE(counting.isRunning());
    EXPECT_TRUE(restarted.isRunning());
    // One C_Count was stopped and one started, so the count stays at 2 along with the anonymous
    // routine.
    EXPECT_EQ(host.runningRoutineCount(), 2);
    player.Step(kFrame);
    EXPECT_TRUE(restarted.isDone());
}

TEST(WaitForRealtimeSeconds, WaitsOnTheRealClock) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    Engine::Time::set_timeScale(0.0f);
    bool done = false;
    // The flag comes in as a parameter, not a capture: parameters are copied into the coroutine's
    // own frame, while captures would live in this temporary lambda, which is gone before the
    // routine resumes.
    host.StartRoutine([](bool* flag) -> Engine::Routine {
        co_yield std::make_shared<Corvel::Utils::WaitForRealtimeSeconds>(0.05f);
        *flag = true;
    }(&done));
    // The first step brings the real clock to 0.03 s, short of 0.05 s; the second brings it to
    // 0.06 s.
    player.Step(kFrame);
    EXPECT_FALSE(done);
    player.Step(kFrame);
    EXPECT_TRUE(done);

    Corvel::Utils::WaitForRealtimeSeconds wait(1.0f);
    // The end time is fixed when the wait is built. The clock does not move between that line and
    // this one, so both readings agree.
    EXPECT_FLOAT_EQ(wait.endAt, Engine::Time::realtimeSinceStartup() + 1.0f);
    EXPECT_TRUE(wait.keepWaiting());
}

}  // namespace BehaviourUtilsTests
