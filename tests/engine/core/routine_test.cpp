#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/frame_time.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"

namespace RoutineTests {

using Engine::Routine;
using Engine::RoutineHandle;
using Engine::SceneNode;
using Engine::Yield;

std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

std::string TakeTrace() {
    std::string text;
    for (const auto& t : Trace()) {
        text += (text.empty() ? "" : " ") + t;
    }
    Trace().clear();
    return text;
}

void Mark(const std::string& what) { Trace().push_back(what + "@" + std::to_string(Engine::Time::frameCount())); }

class Host : public Engine::Behaviour {
public:
    static Routine Frames(std::string tag, int count) {
        Mark(tag + ".begin");
        for (int i = 0; i < count; ++i) {
            co_yield nullptr;
            Mark(tag + "." + std::to_string(i + 1));
        }
    }
    static Routine Wait(std::string tag, Yield step) {
        Mark(tag + ".begin");
        co_yield std::move(step);
        Mark(tag + ".end");
    }
    static Routine Nested(std::string tag) {
        Mark(tag + ".begin");
        co_yield Frames(tag + ".inner", 2);
        Mark(tag + ".after");
        co_yield Frames(tag + ".empty", 0);  // ends at once: no frame
        Mark(tag + ".end");
    }
    static Routine Throws() {
        Mark("throws.begin");
        co_yield nullptr;
        throw std::runtime_error("routine failed");
    }

protected:
    void Update() override { Mark("Update"); }
    void LateUpdate() override { Mark("LateUpdate"); }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace().clear();
        host = &SceneNode::Create("H").AddComponent<Host>();
    }
    Engine::TestPlayer player;
    Host* host = nullptr;
};

TEST_F(RoutineTest, TheFirstStepRunsInsideTheStartCall) {
    RoutineHandle handle = host->StartRoutine(Host::Frames("r", 2));
    EXPECT_EQ(TakeTrace(), "r.begin@0");
    EXPECT_TRUE(handle.isRunning());
    player.Frames(3);
    EXPECT_EQ(TakeTrace(), "Update@1 r.1@1 LateUpdate@1 Update@2 r.2@2 LateUpdate@2 Update@3 LateUpdate@3");
    EXPECT_TRUE(handle.isDone());
    EXPECT_EQ(host->runningRoutineCount(), 0);
}

TEST_F(RoutineTest, ARoutineStartedInUpdateWaitsForTheNextFrame) {
    player.Step();
    TakeTrace();
    struct Starter : Engine::Behaviour {
        Host* host = nullptr;
        void Update() override {
            host->StartRoutine(Host::Frames("late", 1));
            set_enabled(false);
        }
    };
    SceneNode::Create("S").AddComponent<Starter>().host = host;
    player.Frames(2);
    EXPECT_EQ(TakeTrace(), "Update@2 late.begin@2 LateUpdate@2 Update@3 late.1@3 LateUpdate@3");
}

TEST_F(RoutineTest, SecondsOfScaledTime) {
    struct Case {
        float timeScale;
        int framesOfTenth;
        bool ended;
    };
    const Case cases[] = {{1.0f, 4, false}, {1.0f, 5, true}, {0.5f, 9, false}, {0.5f, 10, true}, {0.0f, 50, false}};
    for (const auto& c : cases) {
        Engine::TestPlayer local;
        Host& h = SceneNode::Create("H").AddComponent<Host>();
        Engine::Time::set_timeScale(c.timeScale);
        RoutineHandle handle = h.StartRoutine(Host::Wait("w", Engine::WaitForSeconds(0.5f)));
        local.Frames(c.framesOfTenth, 0.1f);
        EXPECT_EQ(handle.isDone(), c.ended) << "scale " << c.timeScale << " frames " << c.framesOfTenth;
    }
}

TEST_F(RoutineTest, SecondsOfRealTimeIgnoreTheTimeScale) {
    Engine::Time::set_timeScale(0.0f);
    RoutineHandle handle = host->StartRoutine(Host::Wait("w", Engine::WaitForSecondsRealtime(0.3f)));
    player.Frames(2, 0.1f);
    EXPECT_TRUE(handle.isRunning());
    player.Step(0.1f);
    EXPECT_TRUE(handle.isDone());
}

TEST_F(RoutineTest, ANestedRoutineRunsInlineAndAnEmptyOneCostsNoFrame) {
    RoutineHandle handle = host->StartRoutine(Host::Nested("n"));
    EXPECT_EQ(TakeTrace(), "n.begin@0 n.inner.begin@0");
    player.Frames(3);
    EXPECT_EQ(TakeTrace(),
              "Update@1 n.inner.1@1 LateUpdate@1 "
              "Update@2 n.inner.2@2 n.after@2 n.empty.begin@2 n.end@2 LateUpdate@2 "
              "Update@3 LateUpdate@3");
    EXPECT_TRUE(handle.isDone());
}

TEST_F(RoutineTest, WaitingOnAHandleResumesWhenItEnds) {
    RoutineHandle inner = host->StartRoutine(Host::Frames("inner", 2));
    host->StartRoutine(Host::Wait("outer", inner));
    player.Frames(3);
    EXPECT_EQ(TakeTrace(),
              "inner.begin@0 outer.begin@0 Update@1 inner.1@1 LateUpdate@1 "
              "Update@2 inner.2@2 outer.end@2 LateUpdate@2 Update@3 LateUpdate@3");
    // A finished routine's handle costs no frame.
    host->StartRoutine(Host::Wait("again", inner));
    EXPECT_EQ(TakeTrace(), "again.begin@3 again.end@3");
}

TEST_F(RoutineTest, WaitingOnAStoppedRoutineResumesInTheNextPass) {
    RoutineHandle inner = host->StartRoutine(Host::Frames("inner", 5));
    RoutineHandle outer = host->StartRoutine(Host::Wait("outer", inner));
    host->StopRoutine(inner);
    EXPECT_TRUE(outer.isRunning());
    player.Step();
    EXPECT_TRUE(outer.isDone());
    EXPECT_EQ(TakeTrace(), "inner.begin@0 outer.begin@0 Update@1 outer.end@1 LateUpdate@1");
}

TEST_F(RoutineTest, StopAllStopsEveryRoutine) {
    RoutineHandle a = host->StartRoutine(Host::Frames("a", 5));
    RoutineHandle b = host->StartRoutine(Host::Frames("b", 5));
    // Named starts go through the registry; by object they carry no name.
    EXPECT_EQ(a.name(), "");
    host->StopRoutine(std::string_view("nothing"));
    EXPECT_TRUE(a.isRunning());
    host->StopAllRoutines();
    EXPECT_TRUE(a.isDone());
    EXPECT_TRUE(b.isDone());
}

TEST_F(RoutineTest, RoutinesEndWhenTheNodeIsDeactivatedOrDestroyed) {
    RoutineHandle first = host->StartRoutine(Host::Frames("a", 5));
    host->set_enabled(false);  // disabling alone keeps routines
    player.Step();
    EXPECT_TRUE(first.isRunning());
    host->sceneNode().SetActive(false);
    EXPECT_TRUE(first.isDone());
    host->sceneNode().SetActive(true);
    host->set_enabled(true);
    RoutineHandle second = host->StartRoutine(Host::Frames("b", 5));
    Engine::Object::DestroyImmediate(Engine::Ref<SceneNode>(&host->sceneNode()));
    EXPECT_TRUE(second.isDone());
    player.Frames(3);
    EXPECT_EQ(TakeTrace(), "a.begin@0 a.1@1 b.begin@1");
}

TEST_F(RoutineTest, StartingOnAnInactiveNodeIsRefused) {
    host->sceneNode().SetActive(false);
    RoutineHandle handle = host->StartRoutine(Host::Frames("r", 1));
    EXPECT_FALSE(handle);
    EXPECT_TRUE(handle.isDone());
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "is inactive"));
    EXPECT_EQ(TakeTrace(), "");
}

TEST_F(RoutineTest, AThrowingRoutineEndsAloneAndIsLogged) {
    RoutineHandle bad = host->StartRoutine(Host::Throws());
    RoutineHandle good = host->StartRoutine(Host::Frames("good", 2));
    player.Frames(2);
    EXPECT_TRUE(bad.isDone());
    EXPECT_TRUE(good.isDone());
    EXPECT_TRUE(player.log().Has(Engine::LogType::Exception, "routine failed"));
    EXPECT_EQ(player.log().entries().front().context.get(), host);
}

TEST_F(RoutineTest, AWaitInstructionIsAskedOncePerFrame) {
    struct Countdown : Engine::WaitInstruction {
        int left;
        int asked = 0;
        explicit Countdown(int n) : left(n) {}
        bool keepWaiting() override {
            ++asked;
            return left-- > 0;
        }
    };
    auto wait = std::make_shared<Countdown>(2);
    RoutineHandle handle = host->StartRoutine(Host::Wait("w", wait));
    EXPECT_EQ(wait->asked, 1);
    player.Step();
    EXPECT_EQ(wait->asked, 2);
    EXPECT_TRUE(handle.isRunning());
    player.Step();
    EXPECT_EQ(wait->asked, 3);
    EXPECT_TRUE(handle.isDone());
    // A wait that is over when yielded costs no frame.
    auto done = std::make_shared<Countdown>(0);
    EXPECT_TRUE(host->StartRoutine(Host::Wait("d", done)).isDone());
}

// A pass keeps the routines that go on waiting in their order, and a routine queued anew
// (here one that waits a frame again) takes its place among them: the next pass resumes
// them in the order they were queued, whether or not anything was queued in between, and a
// routine stopped while waiting drops out without moving the others.
TEST_F(RoutineTest, WaitingRoutinesResumeInTheOrderTheyWereQueued) {
    struct Gate : Engine::WaitInstruction {
        bool open = false;
        bool keepWaiting() override { return !open; }
    };
    const auto first = std::make_shared<Gate>();
    const auto last = std::make_shared<Gate>();
    const auto stopped = std::make_shared<Gate>();
    host->StartRoutine(Host::Wait("first", first));
    host->StartRoutine(Host::Frames("frames", 2));
    const RoutineHandle dropped = host->StartRoutine(Host::Wait("stopped", stopped));
    host->StartRoutine(Host::Wait("last", last));
    EXPECT_EQ(TakeTrace(), "first.begin@0 frames.begin@0 stopped.begin@0 last.begin@0");
    player.Step();
    EXPECT_EQ(TakeTrace(), "Update@1 frames.1@1 LateUpdate@1");
    last->open = true;
    player.Step();
    EXPECT_EQ(TakeTrace(), "Update@2 frames.2@2 last.end@2 LateUpdate@2");
    // Nothing is ready, nothing queued.
    player.Step();
    host->StopRoutine(dropped);
    player.Step();
    EXPECT_EQ(TakeTrace(), "Update@3 LateUpdate@3 Update@4 LateUpdate@4");
    stopped->open = true;
    first->open = true;
    player.Step();
    EXPECT_EQ(TakeTrace(), "Update@5 first.end@5 LateUpdate@5");
    EXPECT_EQ(player.context().routines().waitingCount(), 0u);
}

// The order of a pass under what its own calls do: routines started inside a step or inside a
// wait's question go where the order of queueing puts them (before the routine that started
// them when it is queued after them), routines stopped from inside drop out wherever they are,
// and a wait may end its own routine or its owner's node. Every wait marks when asked, so the
// trace shows the order of the whole list in each frame.
class RoutinePassOrderTest : public ::testing::Test {
protected:
    struct Asked : Engine::WaitInstruction {
        explicit Asked(std::string t) : tag(std::move(t)) {}
        std::string tag;
        std::function<void()> once;  // run inside the next question
        bool keepWaiting() override {
            Mark(tag + "?");
            if (once) std::exchange(once, nullptr)();
            return true;
        }
    };
    struct Quiet : Engine::Behaviour {};
    // Waits a frame before each call, marking each step.
    static Routine Calls(std::string tag, std::vector<std::function<void()>> steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            co_yield nullptr;
            Mark(tag + "." + std::to_string(i + 1));
            if (steps[i]) steps[i]();
        }
    }
    static Routine Ask(std::shared_ptr<Asked> wait) { co_yield std::move(wait); }

    void SetUp() override { Trace().clear(); }
    std::string Frame() {
        player.Step();
        return TakeTrace();
    }
    RoutineHandle StartAsked(Engine::Behaviour& on, const std::string& tag) {
        auto wait = std::make_shared<Asked>(tag);
        waits[tag] = wait;
        return on.StartRoutine(Ask(wait));
    }
    Engine::TestPlayer player;
    Quiet& a = SceneNode::Create("A").AddComponent<Quiet>();
    Quiet& b = SceneNode::Create("B").AddComponent<Quiet>();
    std::map<std::string, std::shared_ptr<Asked>> waits;
};

TEST_F(RoutinePassOrderTest, RoutinesQueuedFromInsideThePassTakeTheirPlace) {
    StartAsked(a, "p");
    a.StartRoutine(Calls("s", {
                                  // Three started inside one step, all queued before the
                                  // starter itself waits again.
                                  [&] {
                                      a.StartRoutine(Calls("x", {nullptr}));
                                      a.StartRoutine(Calls("y", {nullptr}));
                                      StartAsked(a, "z");
                                  },
                                  nullptr,
                                  nullptr,
                              }));
    StartAsked(a, "q");
    EXPECT_EQ(TakeTrace(), "p?@0 q?@0");
    EXPECT_EQ(Frame(), "p?@1 s.1@1 z?@1 q?@1");
    // Started inside a question: queued before the asked one, which is kept after the call.
    waits["q"]->once = [&] { a.StartRoutine(Calls("w", {nullptr, nullptr})); };
    EXPECT_EQ(Frame(), "p?@2 x.1@2 y.1@2 z?@2 s.2@2 q?@2");
    EXPECT_EQ(Frame(), "p?@3 z?@3 s.3@3 w.1@3 q?@3");
    EXPECT_EQ(Frame(), "p?@4 z?@4 w.2@4 q?@4");
    EXPECT_EQ(player.context().routines().waitingCount(), 3u);
}

TEST_F(RoutinePassOrderTest, RoutinesStoppedFromInsideThePassDropOut) {
    const RoutineHandle behind = StartAsked(a, "behind");
    RoutineHandle ahead;
    RoutineHandle self;
    a.StartRoutine(Calls("stopper", {[&] {
                                         a.StopRoutine(behind);  // already asked this frame
                                         a.StopRoutine(ahead);   // not yet asked
                                     },
                                     nullptr}));
    ahead = StartAsked(a, "ahead");
    self = StartAsked(a, "self");
    StartAsked(a, "next");
    const RoutineHandle last = StartAsked(a, "last");
    TakeTrace();
    // A question that stops its own routine, then one that stops the routine after it.
    waits["self"]->once = [&] { a.StopRoutine(self); };
    EXPECT_EQ(Frame(), "behind?@1 stopper.1@1 self?@1 next?@1 last?@1");
    waits["next"]->once = [&] { a.StopRoutine(last); };
    EXPECT_EQ(Frame(), "stopper.2@2 next?@2");
    EXPECT_EQ(Frame(), "next?@3");
    EXPECT_FALSE(behind.isRunning());
    EXPECT_FALSE(ahead.isRunning());
    EXPECT_FALSE(self.isRunning());
    EXPECT_FALSE(last.isRunning());
    EXPECT_EQ(player.context().routines().waitingCount(), 1u);
}

TEST_F(RoutinePassOrderTest, AQuestionMayDestroyItsOwnNode) {
    StartAsked(b, "b1");
    StartAsked(a, "a1");
    a.StartRoutine(Calls("a2", {nullptr, nullptr}));
    StartAsked(b, "b2");
    StartAsked(a, "a3");
    TakeTrace();
    waits["a1"]->once = [&] { Engine::Object::DestroyImmediate(Engine::Ref<SceneNode>(&a.sceneNode())); };
    EXPECT_EQ(Frame(), "b1?@1 a1?@1 b2?@1");
    // The asked one and those after it were dropped in the same pass.
    EXPECT_EQ(player.context().routines().waitingCount(), 2u);
    EXPECT_EQ(Frame(), "b1?@2 b2?@2");
}

// A wait that only its routine holds, whose question stops that routine and then goes on
// with its own members: the wait, and the routine's frames that hold it, stay until the
// question returns, whether it is asked when the routine yields it or in a later pass.
TEST_F(RoutinePassOrderTest, AQuestionThatStopsItsOwnRoutineFinishesFirst) {
    struct Ending : Engine::WaitInstruction {
        Engine::Behaviour* on = nullptr;
        std::string tag;
        int asksBeforeStop = 0;
        ~Ending() override { Mark("gone"); }  // which must come after the question's mark
        bool keepWaiting() override {
            if (asksBeforeStop-- == 0) on->StopAllRoutines();
            Mark(tag + "?");  // after the stop: its own members must still be there
            return true;
        }
    };
    const auto ask = [](std::shared_ptr<Ending> wait) -> Routine { co_yield std::move(wait); };
    for (const int asks : {1, 0}) {
        SCOPED_TRACE(asks);
        RoutineHandle self;
        auto wait = std::make_shared<Ending>();
        wait->on = &a;
        wait->tag = asks == 0 ? "at-yield" : "in-pass";
        wait->asksBeforeStop = asks;
        std::weak_ptr<Ending> watch = wait;
        self = a.StartRoutine(ask(std::move(wait)));
        if (asks == 1) {
            EXPECT_EQ(Frame(), "in-pass?@0 in-pass?@1 gone@1");
        }
        EXPECT_EQ(TakeTrace(), asks == 0 ? "at-yield?@2 gone@2" : "");
        EXPECT_FALSE(self.isRunning());
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(Frame(), "");
    }
}

TEST_F(RoutineTest, EndOfFrameAndFixedStepWaits) {
    host->StartRoutine(Host::Wait("eof", Engine::WaitForEndOfFrame()));
    host->StartRoutine(Host::Wait("fixed", Engine::WaitForFixedUpdate()));
    player.Step(0.01f);  // no fixed step yet
    player.Step(0.01f);
    EXPECT_EQ(TakeTrace(),
              "eof.begin@0 fixed.begin@0 Update@1 LateUpdate@1 eof.end@1 fixed.end@2 Update@2 LateUpdate@2");
}

TEST_F(RoutineTest, StoppingItselfInsideAStep) {
    struct SelfStop : Engine::Behaviour {
        Routine Run() {
            Mark("self.begin");
            co_yield nullptr;
            StopAllRoutines();
            Mark("self.after-stop");  // the step still finishes
            co_yield nullptr;
            Mark("self.never");
        }
    };
    auto& stopper = SceneNode::Create("S").AddComponent<SelfStop>();
    RoutineHandle handle = stopper.StartRoutine(stopper.Run());
    player.Frames(3);
    EXPECT_TRUE(handle.isDone());
    EXPECT_EQ(TakeTrace().find("self.never"), std::string::npos);
}

TEST_F(RoutineTest, ARoutineCanBeSteppedByHand) {
    Routine routine = Host::Frames("hand", 2);
    int steps = 0;
    while (routine.MoveNext()) {
        EXPECT_TRUE(routine.Current().IsNull());
        ++steps;
    }
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(routine.IsOpen());
    EXPECT_EQ(TakeTrace(), "hand.begin@0 hand.1@0 hand.2@0");
}

}  // namespace RoutineTests

namespace RoutineTests {

Routine Values() {
    co_yield 0;
    co_yield std::string("text");
    co_yield nullptr;
}

TEST(Yield, PlainValuesAreNextFrameStepsThatKeepTheirValue) {
    Routine routine = Values();
    ASSERT_TRUE(routine.MoveNext());
    EXPECT_EQ(routine.Current().kind(), Yield::Kind::Next);
    EXPECT_FALSE(routine.Current().IsNull());
    EXPECT_EQ(routine.Current().value().As<int32_t>(), 0);
    ASSERT_TRUE(routine.MoveNext());
    EXPECT_EQ(routine.Current().value().As<std::string>(), "text");
    ASSERT_TRUE(routine.MoveNext());
    EXPECT_TRUE(routine.Current().IsNull());
    EXPECT_FALSE(routine.MoveNext());
}

TEST_F(RoutineTest, PlainValuesWaitOneFrame) {
    RoutineHandle handle = host->StartRoutine(Values());
    player.Frames(2);
    EXPECT_TRUE(handle.isRunning());
    player.Step();
    EXPECT_TRUE(handle.isDone());
}

}  // namespace RoutineTests
