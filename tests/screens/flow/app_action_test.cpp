/*
 * Checks how one step decides whether to start, and how the manager, flow roots and event emitters
 * lead to that decision. Tests describe flows with AddFlow, then call CreateManager to clone them,
 * and reach the clones by flow name and node path. Probe steps carry switches such as busy and
 * startable, which tests flip directly, and counters such as starts, which they read back.
 * Outcomes are also read from the player's log and from the shared Journal. Both pile up across
 * actions, so a test clears them before it counts exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "screens/flow/app_action_emitters.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/app_action_trivial_steps.h"
#include "screens/flow/app_actions_manager.h"
#include "screens/flow/flow_test_support.h"

namespace AppActionTests {

using Engine::LogType;
using FlowTestSupport::Journal;
using FlowTestSupport::ProbeStep;
using Strings = std::vector<std::string>;

class AppActionTest : public FlowTestSupport::FlowTest {
protected:
    // Flow "F": a probe "Root" on the root node, a probe at A/B/C.
    void MakeFlow() {
        // A and B carry no component, so the flow has just two steps, and the deep one's path must
        // be built from plain nodes.
        AddFlow("F", {Component(kProbe, R"({"tag": "root"})")},
                {Node("A", {}, {Node("B", {}, {Node("C", {Component(kProbe, R"({"tag": "c"})")})})})});
        CreateManager();
    }
    // Call after MakeFlow: the step lives in the clone, which does not exist until the manager is
    // created.
    ProbeStep& Deep() { return *StepAt<ProbeStep>("F", "A/B/C"); }
};

TEST_F(AppActionTest, StartCheckRefusesOrStartsAsTheStepStandsAndSaysWhy) {
    struct Case {
        const char* name;
        // restartable matters just when busy is true: it turns the refusal of the second row into
        // the start of the third.
        bool switchedOff, busy, restartable, startable;
        bool started;
        LogType type;
        const char* message;  // nullptr: no message of that type
    };
    // One row for each way out of the start check. Refusing a running step is a warning; the other
    // outcomes are plain log lines, so each row names its type as well as its text.
    const Case cases[] = {
        {"own node off", true, false, false, true, false, LogType::Log, "Action F/A/B/C disabled"},
        {"running", false, true, false, true, false, LogType::Warning, "Action F/A/B/C is already executed"},
        {"running, restartable", false, true, true, true, true, LogType::Log, "Start action F/A/B/C"},
        {"cannot start", false, false, false, false, false, LogType::Log, "Cant start action F/A/B/C"},
        {"free", false, false, false, true, true, LogType::Log, "Start action F/A/B/C"},
    };
    MakeFlow();
    ProbeStep& step = Deep();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected counts and the journal are exact for one case, so whatever the previous
        // case left would break them.
        player.log().Clear();
        Journal().clear();
        // Switches the step's own node; A and B above it stay on throughout.
        step.sceneNode().SetActive(!c.switchedOff);
        step.busy = c.busy;
        step.restartable = c.restartable;
        step.startable = c.startable;
        step.starts = 0;
        int32_t preStarts = 0;
        // The handle is kept because the lambda holds a reference to this iteration's preStarts.
        const auto pre = step.actionPreStart.Add([&] {
            Journal().push_back("pre");
            ++preStarts;
        });
        const auto start = step.actionStart.Add([&] { Journal().push_back("start"); });
        EXPECT_EQ(step.StartAction(), c.started);
        EXPECT_EQ(step.starts, c.started ? 1 : 0);
        EXPECT_EQ(Count(c.type, c.message), 1);
        // The pre-start event comes only past the activity and restart tests.
        const bool checked = !c.switchedOff && (!c.busy || c.restartable);
        // In the "cannot start" row the pre-start event is raised once although the step then
        // refuses: startable is asked after it. The "own node off" and "running" rows stop earlier
        // and give 0.
        EXPECT_EQ(preStarts, checked ? 1 : 0);
        if (c.started) {
            // Fixes the order that listeners rely on: both events are raised before the step does
            // its own work.
            EXPECT_EQ(Journal(), (Strings{"pre", "start", "work c"}));
        }
        // Step and events outlive the iteration. A handler left behind would write to a dead
        // preStarts and add a second "pre" to the next case's journal.
        step.actionPreStart.Remove(pre);
        step.actionStart.Remove(start);
    }
}

// Two things can silence a refusal: the manager's debug switches and the argument passed to
// CheckStart. The first half uses a running step, the second one that cannot start, because the
// argument affects them differently.
TEST_F(AppActionTest, RefusalsFollowTheGateAndTheSilentStart) {
    MakeFlow();
    ProbeStep& step = Deep();
    step.busy = true;
    struct Case {
        const char* name;
        bool log, warning;
        bool logged;  // the start check's own argument
        int32_t warnings;
    };
    // "log off" still expects its warning, since each switch covers its own message type. "silent"
    // has both switches open and says nothing because of the argument alone.
    for (const Case& c : {Case{"all on", true, true, true, 1}, Case{"log off", false, true, true, 1},
                          Case{"warning off", true, false, true, 0}, Case{"silent", true, true, false, 0}}) {
        SCOPED_TRACE(c.name);
        player.log().Clear();
        // The clones report through the manager, so changing its settings takes effect on the next
        // check. The third value is not varied in this test.
        manager_->_debugSettings = {c.log, c.warning, true};
        EXPECT_FALSE(step.CheckStart(c.logged));
        EXPECT_EQ(Messages(LogType::Warning).size(), static_cast<size_t>(c.warnings));
        // Holds even with the log switch on: a refusal for running is reported as a warning and
        // leaves no log line.
        EXPECT_TRUE(Messages(LogType::Log).empty());
    }
    // "Cant start" comes whatever the caller asked, but only through an open log switch.
    step.busy = false;
    // With busy cleared, the check gets past the running test and refuses on startable instead.
    step.startable = false;
    for (const bool logSwitch : {true, false}) {
        player.log().Clear();
        manager_->_debugSettings = {logSwitch, true, true};
        EXPECT_FALSE(step.CheckStart(false));
        EXPECT_EQ(Count(LogType::Log, "Cant start action F/A/B/C"), logSwitch ? 1 : 0);
    }
}

TEST_F(AppActionTest, PathsNameTheNodesBelowTheRootAndTheRootStepTwice) {
    MakeFlow();
    EXPECT_EQ(Deep().path(), "A/B/C");
    // An empty path addresses the flow's root node.
    ProbeStep& root = *StepAt<ProbeStep>("F", "");
    EXPECT_EQ(root.path(), "F");
    root.busy = true;
    // Passing false here does not silence the refusal, unlike CheckStart(false) on a running step.
    Root("F")->StartAction(false);
    // Messages are built as flow name, slash, step path. The root step's path is the flow name
    // itself, hence F/F, while the deep step gives F/A/B/C.
    EXPECT_EQ(Count(LogType::Warning, "Action F/F is already executed"), 1);
    // A step three levels down resolves to the very same info object that was registered, not to a
    // copy.
    EXPECT_EQ(Deep().info().get(), Info("F").get());
}

TEST_F(AppActionTest, InitialisationRunsOnceAndNoRootWaitsForAGate) {
    MakeFlow();
    ProbeStep& step = Deep();
    step.StartAction();
    // The probe is not busy, so this second start is free to run; inits must stay at 1 all the
    // same.
    step.StartAction();
    EXPECT_EQ(step.inits, 1);

    player.log().Clear();
    // This step is made by hand, outside any flow, so it has neither a root nor a manager to
    // report through.
    auto& loose = Engine::SceneNode::Create("Loose").AddComponent<ProbeStep>();
    EXPECT_TRUE(loose.StartAction());
    EXPECT_TRUE(player.log().entries().empty()) << "no gate: nothing to say";
    FlowTestSupport::Gate gate;
    loose.SetDebug(&gate);
    loose.StartAction();
    loose.StartAction();
    // The loose step starts three times in all. The first has no gate and reports nothing; of the
    // two with a gate, just one reports the missing root.
    EXPECT_EQ(Count(LogType::Error, "No root"), 1);
    EXPECT_EQ(Count(LogType::Log, "Start action /"), 2) << "no item, no path";
}

TEST_F(AppActionTest, ManagerClonesByPriorityInRegistryOrderAndGatesEveryStep) {
    // Added first but with priority 2, so it must end up behind the two flows of priority 0, which
    // keep the order they were added in.
    AddFlow("Late", {Component(kProbe)}, {}, 2);
    AddFlow("First", {Component(kProbe)}, {Node("Off", {Component(kProbe)}, {}, false)}, 0);
    AddFlow("Second", {Component(kProbe)}, {}, 0);
    AddFlow("Broken", {}, {}, 0, true, false);
    Corvel::Brolt::AppActionsManager& manager = CreateManager();

    Strings order;
    const Engine::Transform& under = manager.transform();
    for (int32_t i = 0; i < under.childCount(); ++i) order.push_back(under.GetChild(i).sceneNode().name());
    EXPECT_EQ(order, (Strings{"First", "Second", "Late"}));
    for (const char* name : {"First", "Second", "Late"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(Root(name), nullptr);
        EXPECT_EQ(Root(name)->info.get(), Info(name).get());
        // The argument true includes inactive nodes, which is needed to reach the probe on the
        // switched-off node "Off".
        for (const ProbeStep* step : Root(name)->sceneNode().GetComponentsInChildren<ProbeStep>(true)) {
            EXPECT_EQ(step->debug(), &manager);
        }
    }
    EXPECT_EQ(StepAt<ProbeStep>("First", "Off")->debug(), &manager) << "switched-off steps too";
    EXPECT_EQ(Root("Broken"), nullptr);
    // Neither an info without a clone nor a null info may bring the manager down; both calls have
    // to pass quietly.
    manager.StartAction(Info("Broken").get(), false);
    manager.StartAction(nullptr, false);
    // Four flows were registered, but "Broken" got no root, so three remain, and the two failed
    // starts added none.
    EXPECT_EQ(manager._actions.Count(), 3);
}

TEST_F(AppActionTest, DisabledFlowTakesStartsOnlyBeforeItsFirstFrame) {
    // The closing false registers the flow as disabled. Its emitter listens for ping, so a start
    // could also come from outside.
    AddFlow("Off",
            {Component(kProbe),
             Component("Corvel.Brolt.AppActionStaticEventEmitter,Corvel.Brolt",
                       R"({"eventDelagate": {"_staticMember": true, "_typeFullName": "FlowTests.Signals,FlowTests",
                                             "_eventName": "ping"}})")},
            {}, 0, false);
    CreateManager();
    ProbeStep& step = *StepAt<ProbeStep>("Off", "");
    EXPECT_TRUE(Root("Off")->StartAction(false)) << "before its first frame";
    // The first frame is what switches the disabled root off; until then its node is still active
    // and accepts starts.
    player.Step();
    EXPECT_FALSE(Root("Off")->sceneNode().activeSelf());
    player.log().Clear();
    EXPECT_FALSE(Root("Off")->StartAction(false));
    EXPECT_EQ(Count(LogType::Log, "Action Off/Off disabled"), 1);
    FlowTestSupport::Signals::ping.Invoke();
    // The 1 is the start made before the frame. Neither the refused start nor the ping adds to it.
    EXPECT_EQ(step.starts, 1);
}

TEST_F(AppActionTest, EmittersStartTheirFlowForTheEventsTheyAccept) {
    AddItem("Listed", "Corvel.DB.DBItem,Corvel.Brolt");
    AddItem("Other", "Corvel.DB.DBItem,Corvel.Brolt");
    const std::string pong =
        R"({"_staticMember": true, "_typeFullName": "FlowTests.Signals,FlowTests", "_eventName": "pong"})";
    const std::string ping =
        R"({"_staticMember": true, "_typeFullName": "FlowTests.Signals,FlowTests", "_eventName": "ping"})";
    const std::string emitter = "Corvel.Brolt.AppActionStaticEventEmitter,Corvel.Brolt";
    AddFlow("Ping", {Component(kProbe), Component(emitter, R"({"eventDelagate": )" + ping + "}")});
    AddFlow("Any", {Component(kProbe), Component(emitter, R"({"eventDelagate": )" + pong + "}")});
    // Listens to the same event as "Any" and differs just in the filter, so one raise compares
    // both behaviours.
    AddFlow("Filtered", {Component(kProbe),
                         Component(emitter, R"({"eventDelagate": )" + pong + R"(, "filterItems": ["Items/Listed"]})")});
    CreateManager();
    auto starts = [this](const char* flow) { return StepAt<ProbeStep>(flow, "")->starts; };

    FlowTestSupport::Signals::ping.Invoke();
    EXPECT_EQ(starts("Ping"), 1);

    const Engine::Ref<Corvel::DB::DBItem> listed = Corvel::DB::DBList::GetItem<Corvel::DB::DBItem>("Listed");
    const Engine::Ref<Corvel::DB::DBItem> other = Corvel::DB::DBList::GetItem<Corvel::DB::DBItem>("Other");
    ASSERT_TRUE(listed && other);
    struct Case {
        const char* name;
        Engine::Any argument;
        int32_t any, filtered;
    };
    // Both items are boxed as plain Engine::Object references, so the filter must recognise an
    // item by the object held. The string row shows that an argument which is no item passes an
    // unfiltered emitter and fails a filtered one.
    const Case cases[] = {{"listed item", Engine::Any(Engine::Ref<Engine::Object>(listed)), 1, 1},
                          {"other item", Engine::Any(Engine::Ref<Engine::Object>(other)), 1, 0},
                          {"no data item", Engine::Any(std::string("racer state")), 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepAt<ProbeStep>("Any", "")->starts = 0;
        StepAt<ProbeStep>("Filtered", "")->starts = 0;
        FlowTestSupport::Signals::pong.Invoke(c.argument);
        EXPECT_EQ(starts("Any"), c.any);
        EXPECT_EQ(starts("Filtered"), c.filtered);
    }

    // Emitters and buttons start silently: a running flow refuses without a word.
    StepAt<ProbeStep>("Ping", "")->busy = true;
    player.log().Clear();
    FlowTestSupport::Signals::ping.Invoke();
    Root("Ping")->SimpleStart();
    EXPECT_TRUE(Messages(LogType::Warning).empty());
    // Still the 1 from the first ping: neither the second ping nor SimpleStart got through.
    EXPECT_EQ(starts("Ping"), 1);
}

// A flow whose start switches another flow's emitter off: the event still reaches every
// handler it had when it was raised, and the next one no longer starts the other flow.
TEST_F(AppActionTest, EmitterSwitchedOffDuringARaiseStillGetsThatRaise) {
    const std::string emitter = "Corvel.Brolt.AppActionStaticEventEmitter,Corvel.Brolt";
    const std::string ping =
        R"({"eventDelagate": {"_staticMember": true, "_typeFullName": "FlowTests.Signals,FlowTests", "_eventName": "ping"}})";
    AddFlow("A", {Component(kProbe), Component(emitter, ping)});
    AddFlow("B", {Component(kProbe), Component(emitter, ping)});
    CreateManager();
    auto* other = Root("B")->sceneNode().GetComponent<Corvel::Brolt::AppActionStaticEventEmitter>();
    ASSERT_NE(other, nullptr);
    // Runs inside A's start, thus in the middle of the raise, while B's emitter is still one of
    // the handlers being served.
    StepAt<ProbeStep>("A", "")->actionStart.Add([other] { other->set_enabled(false); });
    FlowTestSupport::Signals::ping.Invoke();
    EXPECT_EQ(StepAt<ProbeStep>("A", "")->starts, 1);
    EXPECT_EQ(StepAt<ProbeStep>("B", "")->starts, 1);
    FlowTestSupport::Signals::ping.Invoke();
    EXPECT_EQ(StepAt<ProbeStep>("A", "")->starts, 2);
    EXPECT_EQ(StepAt<ProbeStep>("B", "")->starts, 1);
}

TEST_F(AppActionTest, DelayRunsForItsGameTimeAndEmptyStepIsInstant) {
    AddFlow("D", {},
            {Node("Zero", {Component("Corvel.Brolt.AppActionDelay,Corvel.Brolt", R"({"delay": 0})")}),
             Node("Two", {Component("Corvel.Brolt.AppActionDelay,Corvel.Brolt", R"({"delay": 2})")}),
             Node("Empty", {Component("Corvel.Brolt.EmptyAction,Corvel.Brolt")})});
    CreateManager();
    auto* zero = StepAt<Corvel::Brolt::AppActionDelay>("D", "Zero");
    auto* two = StepAt<Corvel::Brolt::AppActionDelay>("D", "Two");
    auto* empty = StepAt<Corvel::Brolt::EmptyAction>("D", "Empty");
    ASSERT_TRUE(zero && two && empty);
    EXPECT_TRUE(empty->StartAction());
    EXPECT_FALSE(empty->executing());

    EXPECT_TRUE(zero->StartAction());
    EXPECT_TRUE(two->StartAction());
    // Even a delay of 0 does not finish inside StartAction; it lasts until the next frame has run.
    EXPECT_TRUE(zero->executing());
    player.Step(0.25f);
    EXPECT_FALSE(zero->executing()) << "to the end of the frame";
    // One step and six frames of 0.25 s make 1.75 s, just short of 2.
    player.Frames(6, 0.25f);
    EXPECT_TRUE(two->executing()) << "1.75 s of 2";
    // The total reaches 2.0 s on the first of these frames and 2.25 s on the second, so the check
    // does not hang on the exact boundary.
    player.Frames(2, 0.25f);
    EXPECT_FALSE(two->executing());

    Engine::Time::set_timeScale(0.0f);
    two->StartAction();
    // Twenty frames of 0.25 s would be 5 s, well past the delay, but at time scale 0 they add no
    // game time.
    player.Frames(20, 0.25f);
    EXPECT_TRUE(two->executing()) << "a paused game holds it";
    // The time scale is global, so leaving it at 0 would freeze delays in later tests. The EXPECT
    // checks above do not return on failure, so this line is still reached.
    Engine::Time::set_timeScale(1.0f);
}

}  // namespace AppActionTests
