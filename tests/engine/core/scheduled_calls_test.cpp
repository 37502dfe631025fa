/*
 * Checks calls that a behaviour schedules by method name: delays, repetition, cancelling, order
 * within a frame, and what disabling, destruction or an unfit name does to them. A reflected
 * component logs each call with the game time it ran at, and the tests compare the joined log.
 * Game time moves on only when a test steps its player, so each expected time follows from the
 * number and length of the frames before it.
 */
#include "engine/core/scheduled_calls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace ScheduledCallsTests {

// Records each call as "Name@game time"; `act` runs inside Act.
class Ticker : public Engine::Behaviour {
public:
    std::vector<std::string> calls;
    std::vector<std::string>* journal = nullptr;  // outlives the ticker when set
    std::function<void(Ticker&)> act;

    void Tick() { Record("Tick"); }
    void Tock() { Record("Tock"); }
    // Records before running `act`, so the call is logged even when `act` destroys this ticker.
    // The check is needed because calling an empty std::function throws.
    void Act() {
        Record("Act");
        if (act) {
            act(*this);
        }
    }
    // Registered like the others but needs an argument, so scheduling it by name has to be
    // refused.
    void Take(int32_t) { Record("Take"); }

    std::string Calls() const {
        std::string text;
        for (const auto& call : calls) {
            text += (text.empty() ? "" : " ") + call;
        }
        return text;
    }

private:
    void Record(const char* name) {
        // std::to_string writes six decimals, so the zeros at the end are cut: "0.250000" becomes
        // "0.25", and "1.000000" becomes "1." and then "1". The point stops the cut, so zeros
        // before it survive.
        std::string time = std::to_string(Engine::Time::time());
        time.erase(time.find_last_not_of('0') + 1);
        if (time.back() == '.') {
            time.pop_back();
        }
        calls.push_back(std::string(name) + "@" + time);
        if (journal != nullptr) journal->push_back(calls.back());
    }
};

// SetUp calls this before each test, so it has to stand being run many times in one process.
void Register() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("scheduled call tests", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("ScheduledCallTests");
        Engine::ComponentClass<Ticker>(module, "ScheduledCallTest.Ticker")
            .Base<Engine::Behaviour>()
            .Method("Tick", &Ticker::Tick)
            .Method("Tock", &Ticker::Tock)
            .Method("Act", &Ticker::Act)
            .Method("Take", &Ticker::Take);
    });
}

class ScheduledCallsTest : public ::testing::Test {
protected:
    // The ticker already exists here, as members are built before SetUp. Registration has to come
    // before the first Schedule, which finds a method by its registered name.
    void SetUp() override { Register(); }
    // Frames of 1/8 s of game time, exact in binary.
    void Frames(int32_t count) { player.Frames(count, 0.125f); }
    // Declared before the ticker, because members are built in this order and creating a node
    // needs a running player.
    Engine::TestPlayer player;
    Ticker& ticker = Engine::SceneNode::Create("T").AddComponent<Ticker>();
};

TEST_F(ScheduledCallsTest, OnceFiresAfterItsDelayOnScaledGameTime) {
    Engine::Time::set_timeScale(0.5f);  // 1/16 s of game time a frame
    ticker.Schedule("Tick", 0.25f);
    EXPECT_TRUE(ticker.IsScheduled("Tick"));
    EXPECT_FALSE(ticker.IsScheduled("Tock"));
    // Three frames reach 0.1875 s, short of the 0.25 s delay; the fourth lands on it exactly.
    Frames(3);
    EXPECT_EQ(ticker.Calls(), "");
    Frames(1);
    EXPECT_EQ(ticker.Calls(), "Tick@0.25");
    EXPECT_FALSE(ticker.IsScheduled("Tick"));
    Frames(8);
    EXPECT_EQ(ticker.Calls(), "Tick@0.25");
    // A call that has fired leaves no entry behind.
    EXPECT_EQ(player.context().scheduledCalls().pendingCount(), 0u);
}

TEST_F(ScheduledCallsTest, RepeatingFiresAtMostOnceAFrameAndKeepsItsPhase) {
    ticker.ScheduleRepeating("Tick", 0.25f, 0.25f);
    Frames(4);
    EXPECT_EQ(ticker.Calls(), "Tick@0.25 Tick@0.5");
    ticker.calls.clear();
    // A long frame passes two repetitions and ends between two: one call, and the next
    // stays on the quarter.
    Engine::Time::set_maximumDeltaTime(1.0f);
    // Game time goes from 0.5 to 1.1875, past 0.75 and 1.0, which the raised limit on frame time
    // lets through in one step. The next call is due at 1.25 and so runs in the frame at 1.3125.
    // Counted from the late call it would be due at 1.4375 instead.
    player.Step(0.6875f);
    EXPECT_EQ(ticker.Calls(), "Tick@1.1875");
    Frames(2);
    EXPECT_EQ(ticker.Calls(), "Tick@1.1875 Tick@1.3125");
    EXPECT_TRUE(ticker.IsScheduled("Tick"));

    // Faster than the frames: still one call a frame.
    ticker.CancelScheduled();
    ticker.calls.clear();
    // About twelve repetitions fall within each frame of 0.125 s, yet each frame logs one.
    ticker.ScheduleRepeating("Tock", 0.0f, 0.01f);
    Frames(3);
    EXPECT_EQ(ticker.Calls(), "Tock@1.5625 Tock@1.6875 Tock@1.8125");
}

TEST_F(ScheduledCallsTest, RepeatingWithoutAPositiveRateCallsOnce) {
    // A rate of zero or less cannot repeat, so the call acts as a single one after its delay and
    // is no longer scheduled afterwards.
    for (const float rate : {0.0f, -1.0f}) {
        ticker.calls.clear();
        ticker.ScheduleRepeating("Tick", 0.125f, rate);
        Frames(4);
        EXPECT_EQ(ticker.calls.size(), 1u) << rate;
        EXPECT_FALSE(ticker.IsScheduled("Tick")) << rate;
    }
}

TEST_F(ScheduledCallsTest, CancelStopsAllOrOneName) {
    struct Case {
        const char* what;
        std::function<void(Ticker&)> cancel;
        const char* after;
    };
    const Case cases[] = {
        {"all", [](Ticker& t) { t.CancelScheduled(); }, ""},
        {"one name", [](Ticker& t) { t.CancelScheduled("Tick"); }, "Tock@0.5"},
        {"another name", [](Ticker& t) { t.CancelScheduled("Act"); }, "Tick@0.375 Tick@0.5 Tock@0.5"},
    };
    for (const Case& c : cases) {
        // A fresh player for each case starts game time at zero again, so the expected times hold
        // whatever ran before.
        Engine::TestPlayer local;
        Ticker& t = Engine::SceneNode::Create("T").AddComponent<Ticker>();
        t.ScheduleRepeating("Tick", 0.375f, 0.125f);
        t.Schedule("Tock", 0.5f);
        // Lets one frame pass before the cancel, while both calls are still waiting. The three
        // frames after it end at 0.5, which covers Tick at 0.375 and 0.5 and Tock at 0.5.
        local.Step(0.125f);
        c.cancel(t);
        local.Frames(3, 0.125f);
        EXPECT_EQ(t.Calls(), c.after) << c.what;
    }
}

TEST_F(ScheduledCallsTest, CallsDueTogetherGoEarliestFirstAndOneMadeInAPassWaits) {
    ticker.Schedule("Tock", 0.25f);
    ticker.Schedule("Tick", 0.125f);
    ticker.Schedule("Act", 0.25f);
    // A call with no delay made during the pass is due at once but waits for the next frame, at
    // 0.375. Run in the same pass, a method that reschedules itself like this would never let the
    // frame end.
    ticker.act = [](Ticker& t) { t.Schedule("Tick", 0.0f); };
    // One step of 0.25 makes all three due together. Tick was due at 0.125 and goes first; Tock
    // and Act share 0.25 and keep the order in which they were scheduled.
    player.Step(0.25f);
    EXPECT_EQ(ticker.Calls(), "Tick@0.25 Tock@0.25 Act@0.25");
    Frames(1);
    EXPECT_EQ(ticker.Calls(), "Tick@0.25 Tock@0.25 Act@0.25 Tick@0.375");
}

TEST_F(ScheduledCallsTest, AnInactiveOrDisabledBehaviourGetsNoCall) {
    struct Case {
        const char* what;
        std::function<void(Ticker&, bool)> set;
    };
    const Case cases[] = {
        {"disabled", [](Ticker& t, bool on) { t.set_enabled(on); }},
        {"node inactive", [](Ticker& t, bool on) { t.sceneNode().SetActive(on); }},
    };
    for (const Case& c : cases) {
        Engine::TestPlayer local;
        Ticker& t = Engine::SceneNode::Create("T").AddComponent<Ticker>();
        t.Schedule("Tock", 0.125f);
        t.ScheduleRepeating("Tick", 0.125f, 0.25f);
        // Both calls fall due at 0.125 while the ticker is off. The single one is used up without
        // running, while the repeating one skips that turn, stays scheduled, and runs at its next
        // time, 0.125 + 0.25 = 0.375.
        c.set(t, false);
        local.Frames(2, 0.125f);
        EXPECT_EQ(t.Calls(), "") << c.what;
        EXPECT_FALSE(t.IsScheduled("Tock")) << c.what;
        EXPECT_TRUE(t.IsScheduled("Tick")) << c.what;
        c.set(t, true);
        local.Frames(2, 0.125f);
        EXPECT_EQ(t.Calls(), "Tick@0.375") << c.what;
    }
}

TEST_F(ScheduledCallsTest, DestructionCancelsAndACallMayDestroyItsOwnBehaviour) {
    // Destroyed at the end of this frame, before its call falls due.
    ticker.Schedule("Tick", 0.25f);
    // Destroy takes effect at the end of the frame. That frame ends at 0.125, so the call due at
    // 0.25 must be dropped with its owner.
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(&ticker));
    Frames(1);
    EXPECT_EQ(player.context().scheduledCalls().pendingCount(), 0u);

    // Destroyed by its own call, with another of its calls due in the same pass; and
    // another's repeating call ends with it at the end of the frame.
    Ticker& self = Engine::SceneNode::Create("S").AddComponent<Ticker>();
    Ticker& other = Engine::SceneNode::Create("O").AddComponent<Ticker>();
    std::vector<std::string> otherCalls;
    // The log is kept outside the component, because `other` no longer exists when it is read.
    other.journal = &otherCalls;
    self.act = [&other](Ticker& t) {
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(&other));
        // Takes effect at once, in the middle of the pass, so the second call of `self` that is
        // due now must be skipped and not run on a destroyed object.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&t));
    };
    self.Schedule("Act", 0.125f);
    self.Schedule("Tick", 0.125f);
    other.ScheduleRepeating("Tick", 0.125f, 0.125f);
    Frames(1);
    EXPECT_EQ(player.context().scheduledCalls().pendingCount(), 0u);
    // Taken after the frame in which `other` was destroyed. The test does not fix how many calls
    // it made until then, just that no more follow.
    const size_t made = otherCalls.size();
    Frames(2);
    EXPECT_EQ(otherCalls.size(), made);
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 0u);
}

TEST_F(ScheduledCallsTest, ANameOfNoMethodTakingNoArgumentWarnsOnceAndIsDropped) {
    // One name matches no method at all, the other a registered method that takes an argument.
    for (const char* name : {"Missing", "Take"}) {
        player.log().Clear();
        ticker.Schedule(name, 0.0f);
        ticker.ScheduleRepeating(name, 0.0f, 0.125f);
        EXPECT_FALSE(ticker.IsScheduled(name)) << name;
        // One warning comes from Schedule and one from ScheduleRepeating, at the time of the
        // request. The frames below add none, since nothing was queued.
        EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 2u) << name;
        EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, name)) << name;
    }
    Frames(2);
    EXPECT_EQ(ticker.Calls(), "");
    EXPECT_EQ(player.context().scheduledCalls().pendingCount(), 0u);
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 2u);
}

// Frames of 0.1 s are not exact in binary: a delay of whole frames must still end on the
// same frame whatever game time it was scheduled at.
TEST_F(ScheduledCallsTest, ADelayOfWholeFramesEndsOnTheSameFrameWheneverItWasScheduled) {
    for (int32_t start = 0; start < 40; ++start) {
        SCOPED_TRACE(start);
        // Moves on by one, two or three frames in turn, so the forty rounds schedule from many
        // different game times, each with its own rounding.
        player.Frames(1 + start % 3, 0.1f);
        Ticker& probe = Engine::SceneNode::Create("P").AddComponent<Ticker>();
        probe.Schedule("Tick", 0.3f);
        probe.ScheduleRepeating("Tock", 0.2f, 0.2f);
        std::vector<int32_t> ticks, tocks;
        for (int32_t frame = 1; frame <= 6; ++frame) {
            const size_t seen = probe.calls.size();
            player.Frames(1, 0.1f);
            // Entries from `seen` on were added in this frame. rfind with position 0 tests how the
            // text starts, which tells a Tick from a Tock.
            for (size_t i = seen; i < probe.calls.size(); ++i) {
                (probe.calls[i].rfind("Tick", 0) == 0 ? ticks : tocks).push_back(frame);
            }
        }
        EXPECT_EQ(ticks, std::vector<int32_t>{3});
        EXPECT_EQ(tocks, (std::vector<int32_t>{2, 4, 6}));
        // Stops the repeating Tock of this round, so calls do not pile up over the forty rounds.
        probe.CancelScheduled();
    }
}

}  // namespace ScheduledCallsTests
