/*
 * Checks steps that run over several frames and steps that drive other steps: queues, groups,
 * tables, links, waits and guards. Most flows are built from hold steps, which write "start" and
 * "end" with their tag to the Journal and run for as long as their hold flag is set. A test starts
 * a parent step, clears hold on a child and advances frames with player.Step, then reads the order
 * from the Journal and the state from executing(). The test's own step types must be registered
 * before CreateManager, because flows name components by type string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/delegates/property_delegate.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/culture.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/flow/app_action_routine.h"
#include "screens/flow/composite_steps.h"
#include "screens/flow/flow_test_support.h"

namespace CompositeStepsTests {

using Engine::LogType;
using FlowTestSupport::HoldStep;
using FlowTestSupport::Journal;
using FlowTestSupport::ProbeStep;
using Strings = std::vector<std::string>;
namespace Actions = Corvel::Brolt::Actions;

// A link base over a step the test names, counting its finishes.
class ProbeLinkBase : public Actions::AppActionLinkBase {
public:
    // Set by the test before each start; an empty reference plays the part of a missing target.
    Engine::Ref<Corvel::Brolt::AppAction> link;
    // Counts calls of OnLinkFinish, which tells a target that is already running from one that
    // could not start.
    int32_t finishes = 0;
    Engine::Ref<Corvel::Brolt::AppAction> GetLink() override { return link; }
    void OnLinkFinish() override { ++finishes; }
};

class ProbeLinkExecuter : public Actions::AppActionLinkExecuter {
public:
    // Has no target in any case, which drives the executer into its "No action link" report.
    Engine::Ref<Corvel::Brolt::AppAction> GetActionLink() override { return {}; }
};

class ProbeWhile : public Actions::AppActionWhile {
public:
    bool keep = false;
    // Read by the base step to decide whether to go on waiting. With keep left false the wait ends
    // in the frame it began.
    bool wait() override { return keep; }
};

// Makes the probe types known by name. A flow refers to them as type name, comma, module name, so
// the strings here must match those in the tests. Base links each type to the step class it
// extends.
void RegisterTypes() {
    Engine::Reflect::Registry::RegisterLibrary("composite steps tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("CompositeStepsTests");
        Engine::ComponentClass<ProbeLinkBase>(module, "CompositeStepsTests.ProbeLinkBase")
            .Base<Actions::AppActionLinkBase>();
        Engine::ComponentClass<ProbeLinkExecuter>(module, "CompositeStepsTests.ProbeLinkExecuter")
            .Base<Actions::AppActionLinkExecuter>();
        Engine::ComponentClass<ProbeWhile>(module, "CompositeStepsTests.ProbeWhile").Base<Actions::AppActionWhile>();
    });
}

class CompositeStepsTest : public FlowTestSupport::FlowTest {
protected:
    // The base fixture is set up first; registration then comes before any test body can create a
    // manager.
    void SetUp() override {
        FlowTest::SetUp();
        RegisterTypes();
    }
    // Pastes the tag into JSON as it is, so a tag must not contain quotes or backslashes.
    static std::string Hold(const std::string& tag, bool hold = false) {
        return Component(kHold, R"({"tag": ")" + tag + R"(", "hold": )" + (hold ? "true" : "false") + "}");
    }
    static std::string Queue() { return Component("Corvel.Brolt.Actions.ActionsQueue,Corvel.Brolt"); }
    static std::string Group() { return Component("Corvel.Brolt.Actions.ActionsGroup,Corvel.Brolt"); }
    // The path must lead to a hold step in a flow that has already been cloned; an empty path
    // means the flow's root node.
    HoldStep& HoldAt(const char* flow, const char* path) { return *StepAt<HoldStep>(flow, path); }
};

TEST_F(CompositeStepsTest, RoutineStepRunsItsBodyAndSaysWhenItEnds) {
    // Held open, so the body cannot finish until the test clears the flag.
    AddFlow("R", {}, {Node("x", {Hold("x", true)})});
    CreateManager();
    HoldStep& step = HoldAt("R", "x");
    EXPECT_TRUE(step.StartAction());
    EXPECT_TRUE(step.executing()) << "set before StartAction returns";
    player.Step();
    EXPECT_TRUE(step.executing());
    EXPECT_EQ(Count(LogType::Log, "End action R/x"), 0);

    // A forced start stops the running body and runs a new one.
    step.ForseStart();
    // Two starts and no "end x" between them: the stopped body is dropped where it stood and does
    // not run its closing part.
    EXPECT_EQ(Journal(), (Strings{"start x", "start x"}));
    EXPECT_TRUE(step.executing());
    // The running body reads the flag again as frames pass, so clearing it lets the body end
    // during the next Step.
    step.hold = false;
    player.Step();
    EXPECT_FALSE(step.executing());
    EXPECT_EQ(Journal(), (Strings{"start x", "start x", "end x"}));
    // There were two runs but one end message, since the run cut off by the forced start does not
    // count as ended.
    EXPECT_EQ(Count(LogType::Log, "End action R/x"), 1);
}

TEST_F(CompositeStepsTest, StepStoppedFromOutsideIsIdleAndItsQueueGoesOn) {
    AddFlow("Q", {Queue()}, {Node("1_a", {Hold("a", true)}), Node("2_b", {Hold("b")})});
    AddFlow("P", {}, {Node("off", {Node("x", {Hold("x")})}, {}, false)});
    CreateManager();
    Root("Q")->StartAction(false);
    EXPECT_EQ(Journal(), (Strings{"start a"}));
    // Switching the node off kills the running body from outside. The step must then drop its
    // executing state itself, or the queue would wait for it for ever.
    HoldAt("Q", "1_a").sceneNode().SetActive(false);
    EXPECT_FALSE(HoldAt("Q", "1_a").executing());
    EXPECT_EQ(Count(LogType::Log, "Stop action Q/1_a"), 1);
    // The queue notices the idle child in the next frame, goes on to b, and b starts and ends
    // within that same frame.
    player.Step();
    EXPECT_EQ(Journal(), (Strings{"start a", "start b", "end b"}));
    EXPECT_FALSE(Root("Q")->executing());

    // Started again once back on.
    HoldAt("Q", "1_a").sceneNode().SetActive(true);
    // The earlier stop must leave nothing behind that makes the step look busy.
    EXPECT_TRUE(HoldAt("Q", "1_a").StartAction());
    EXPECT_TRUE(HoldAt("Q", "1_a").executing());
}

// The start check and the body look at different things: the check asks about the step's own node,
// while the body needs the whole chain of parents to be active.
TEST_F(CompositeStepsTest, StepUnderAnInactiveParentStaysIdleWithAWarning) {
    AddFlow("P", {}, {Node("off", {}, {Node("x", {Hold("x")})}, false)});
    CreateManager();
    HoldStep* step = StepAt<HoldStep>("P", "off/x");
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->StartAction()) << "its own node is on";
    EXPECT_FALSE(step->executing());
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Count(LogType::Warning, "Action P/off/x is not active in the hierarchy"), 1);
}

TEST_F(CompositeStepsTest, QueueRunsChildrenByNameOneAfterAnother) {
    // The nodes are declared out of order so that sorting by name shows. "0_none" holds no step
    // and sorts first, so the queue has to pass over it rather than stop there.
    AddFlow("Q", {Queue()},
            {Node("3_c", {Hold("c")}), Node("1_a", {Hold("a", true)}), Node("0_none", {}), Node("2_b", {Hold("b")})});
    CreateManager();
    EXPECT_TRUE(Root("Q")->StartAction(false));
    // The first child is started inside StartAction itself, without waiting for a frame.
    EXPECT_EQ(Journal(), (Strings{"start a"}));
    EXPECT_TRUE(Root("Q")->executing());
    HoldAt("Q", "1_a").hold = false;
    player.Step();
    // A single frame carries the queue from the end of a to the end of c: steps that do not hold
    // are run one after another without a frame between them.
    EXPECT_EQ(Journal(), (Strings{"start a", "end a", "start b", "end b", "start c", "end c"}));
    EXPECT_FALSE(Root("Q")->executing());
    EXPECT_EQ(Count(LogType::Log, "End action Q/Q"), 1);
}

TEST_F(CompositeStepsTest, ChildOrderIsTheSameUnderEveryCultureAndStableForEqualNames) {
    // Under Danish collation "Aa" sorts after "Z"; the flow's order must not follow the
    // device's language.
    Engine::CultureInfo::SetCurrentCulture(Engine::CultureInfo("da-DK", Engine::NumberFormatInfo{}));
    // By character code 'A' is 65, 'B' is 66 and 'x' is 120, which gives Aa_x, B_y, x. The two
    // nodes named x tie and must keep the order they were declared in.
    AddFlow("Q", {Queue()},
            {Node("B_y", {Hold("B_y")}), Node("x", {Hold("first x")}), Node("Aa_x", {Hold("Aa_x")}),
             Node("x", {Hold("second x")})});
    CreateManager();
    Root("Q")->StartAction(false);
    EXPECT_EQ(Journal(), (Strings{"start Aa_x", "end Aa_x", "start B_y", "end B_y", "start first x", "end first x",
                                  "start second x", "end second x"}));
}

// Unlike a queue, a group starts its children together and then waits for all of them, whatever
// order they end in.
TEST_F(CompositeStepsTest, GroupEndsOnceEveryChildHasBeenSeenIdle) {
    AddFlow("Quick", {Group()}, {Node("1", {Hold("a")}), Node("2", {Hold("b")})});
    AddFlow("Slow", {Group()}, {Node("1", {Hold("a", true)}), Node("2", {Hold("b", true)})});
    CreateManager();
    Root("Quick")->StartAction(false);
    EXPECT_FALSE(Root("Quick")->executing()) << "ended in its start frame";

    // The children of "Quick" carry the same tags a and b, so their entries have to go before
    // "Slow" is checked.
    Journal().clear();
    Root("Slow")->StartAction(false);
    EXPECT_EQ(Journal(), (Strings{"start a", "start b"})) << "all started in one frame";
    // Releases the second child first: the group must keep running for the first, which is still
    // held.
    HoldAt("Slow", "2").hold = false;
    player.Step();
    EXPECT_TRUE(Root("Slow")->executing());
    HoldAt("Slow", "1").hold = false;
    player.Step();
    EXPECT_FALSE(Root("Slow")->executing());
}

TEST_F(CompositeStepsTest, TableStartsTheActionsWhoseConditionHoldsAtTheStart) {
    AddFlow(
        "T", {},
        {Node("flags", {Component("FlowTests.Flag,FlowTests")}), Node("a", {Hold("a", true)}),
         Node("b", {Hold("b", true)}), Node("table", {Component("Corvel.Brolt.Actions.AppActionTable,Corvel.Brolt")})});
    CreateManager();
    auto* flag = StepAt<FlowTestSupport::Flag>("T", "flags");
    auto* table = StepAt<Actions::AppActionTable>("T", "table");
    ASSERT_TRUE(flag && table);
    // Builds a table row in code. The property reads the flag through "get" and is initialised for
    // bool before the table evaluates it; inverse flips the value read.
    auto element = [&](bool inverse, const char* target) {
        Actions::AppActionTable::AppActionElement e;
        e.inverse = inverse;
        e.property = Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<FlowTestSupport::Flag>(flag), "get");
        e.action = Engine::Ref<Corvel::Brolt::AppAction>(StepAt<HoldStep>("T", target));
        e.property.Initialize<bool>();
        return e;
    };
    // Both rows read the same flag, one of them inverted, so a given flag value lets exactly one
    // of them start.
    table->elements.push_back(element(false, "a"));
    table->elements.push_back(element(true, "b"));

    flag->value = false;
    EXPECT_TRUE(table->StartAction());
    EXPECT_EQ(Journal(), (Strings{"start b"})) << "the inverse element reads false as true";
    EXPECT_TRUE(table->executing());
    flag->value = true;  // read once per run: a is not started now
    player.Step();
    EXPECT_EQ(Journal(), (Strings{"start b"}));
    HoldAt("T", "b").hold = false;
    player.Step();
    EXPECT_FALSE(table->executing());

    // Every condition false: nothing starts, and the table ends at once.
    Journal().clear();
    // Drops the inverse row. What is left is the plain row for a, whose condition is false once
    // the flag is cleared.
    table->elements.erase(table->elements.begin() + 1);
    flag->value = false;
    EXPECT_TRUE(table->StartAction());
    EXPECT_FALSE(table->executing());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(CompositeStepsTest, CheckOtherRunsItsActionOnlyWhileTheOthersAreIdle) {
    AddFlow("Other", {Hold("other", true)});
    // The null among the others stands for an unset entry. It has to be kept on load and ignored
    // when the step looks for running flows.
    AddFlow("Main",
            {Component("Corvel.Brolt.Actions.AppActionCheckOther,Corvel.Brolt",
                       R"({"others": ["Flows/Other", null], "action": {"node": "act"}})")},
            {Node("act", {Hold("act")})});
    CreateManager();
    auto* check = StepAt<Actions::AppActionCheckOther>("Main", "");
    ASSERT_NE(check, nullptr);
    // The template refers to a node by name. After cloning, the reference must point at the
    // clone's own step, or Main would start the wrong object.
    ASSERT_EQ(check->action.get(), StepAt<HoldStep>("Main", "act")) << "remapped into the clone";
    ASSERT_EQ(check->others.size(), 2u);

    Root("Main")->StartAction(false);
    EXPECT_EQ(Journal(), (Strings{"start act", "end act"}));

    Journal().clear();
    Root("Other")->StartAction(false);
    // Starting "Other" has just written "start other", which would hide whether act ran.
    Journal().clear();
    Root("Main")->StartAction(false);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Count(LogType::Log, "Some other action executing"), 1);
    // A blocked check ends at once; it does not wait for the other flow to finish.
    EXPECT_FALSE(Root("Main")->executing());
}

// A link runs as long as its target does. When the target does not start, the link itself still
// starts and ends at once, and what it reports depends on the reason.
TEST_F(CompositeStepsTest, LinksStandForTheirTargetAndReportTheirCases) {
    AddFlow("Target", {Hold("target", true)});
    AddFlow("L", {},
            {Node("link", {Component("Corvel.Brolt.Actions.AppActionLink,Corvel.Brolt",
                                     R"({"targetActionInfo": "Flows/Target"})")}),
             Node("base", {Component("CompositeStepsTests.ProbeLinkBase,CompositeStepsTests")}),
             Node("exec", {Component("CompositeStepsTests.ProbeLinkExecuter,CompositeStepsTests")}),
             Node("probe", {Component(kProbe)})});
    CreateManager();
    auto* link = StepAt<Actions::AppActionLink>("L", "link");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->StartAction());
    EXPECT_TRUE(link->executing()) << "while its target runs";
    EXPECT_FALSE(link->StartAction());
    EXPECT_EQ(Count(LogType::Warning, "Action L/link is already executed"), 1);

    auto* base = StepAt<ProbeLinkBase>("L", "base");
    ProbeStep* probe = StepAt<ProbeStep>("L", "probe");
    struct Case {
        const char* name;
        bool linked, startable, busy;
        int32_t finishes;
        const char* warning;  // nullptr: none
    };
    // A target that is already running counts as finished for the link, hence 1. One that cannot
    // start gives neither a finish nor a warning, and a missing one gives just the warning.
    for (const Case& c :
         {Case{"cannot start", true, false, false, 0, nullptr}, Case{"already running", true, true, true, 1, nullptr},
          Case{"no link", false, true, false, 0, "No link action"}}) {
        SCOPED_TRACE(c.name);
        player.log().Clear();
        base->finishes = 0;
        base->link = c.linked ? Engine::Ref<Corvel::Brolt::AppAction>(probe) : Engine::Ref<Corvel::Brolt::AppAction>();
        probe->startable = c.startable;
        probe->busy = c.busy;
        probe->starts = 0;
        // True in all three cases: the answer is about the link step itself, not about its target.
        EXPECT_TRUE(base->StartAction());
        EXPECT_FALSE(base->executing());
        EXPECT_EQ(base->finishes, c.finishes);
        // Also holds for the "already running" case: the link does not start its target a second
        // time.
        EXPECT_EQ(probe->starts, 0);
        if (c.warning != nullptr) {
            EXPECT_EQ(Count(LogType::Warning, c.warning), 1);
        }
    }

    player.log().Clear();
    StepAt<ProbeLinkExecuter>("L", "exec")->StartAction();
    EXPECT_EQ(Count(LogType::Log, "No action link"), 1);
}

TEST_F(CompositeStepsTest, WhileStepsWaitAsLongAsTheirConditionHolds) {
    AddFlow("Other", {Hold("other", true)});
    AddFlow("W", {},
            {Node("while", {Component("CompositeStepsTests.ProbeWhile,CompositeStepsTests")}),
             Node("other", {Component("Corvel.Brolt.Actions.AppActionWhileOtherExecuted,Corvel.Brolt",
                                      R"({"linkInfo": "Flows/Other"})")}),
             Node("rootless", {Component("Corvel.Brolt.Actions.AppActionWhileOtherExecuted,Corvel.Brolt")})});
    CreateManager();
    auto* plain = StepAt<ProbeWhile>("W", "while");
    plain->StartAction();
    EXPECT_FALSE(plain->executing()) << "a false wait ends it in its start frame";

    auto* other = StepAt<Actions::AppActionWhileOtherExecuted>("W", "other");
    // First started while the other flow is idle, then started again below once it runs, so the
    // same step shows both outcomes.
    other->StartAction();
    EXPECT_FALSE(other->executing()) << "the other flow is idle";
    Root("Other")->StartAction(false);
    other->StartAction();
    EXPECT_TRUE(other->executing());
    HoldAt("Other", "").hold = false;
    // Two frames, so that the wait is over even if it looks at the other flow before that flow has
    // ended within the first frame.
    player.Frames(2);
    EXPECT_FALSE(other->executing());

    // Its component was given no linkInfo, so the step has no flow to look up and must end instead
    // of waiting.
    auto* rootless = StepAt<Actions::AppActionWhileOtherExecuted>("W", "rootless");
    rootless->StartAction();
    EXPECT_FALSE(rootless->executing()) << "no root to wait for";
}

// The guard puts its property in front of the target's own start check: a false property refuses,
// a true one hands the start on.
TEST_F(CompositeStepsTest, BoolPropertyGuardPassesItsTargetsAnswers) {
    AddFlow("G", {},
            {Node("flags", {Component("FlowTests.Flag,FlowTests")}), Node("target", {Hold("t", true)}),
             Node("guard", {Component("Corvel.Brolt.Actions.AppActionWithBoolProperty,Corvel.Brolt")})});
    CreateManager();
    auto* flag = StepAt<FlowTestSupport::Flag>("G", "flags");
    auto* guard = StepAt<Actions::AppActionWithBoolProperty>("G", "guard");
    guard->property = Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<FlowTestSupport::Flag>(flag), "get");
    guard->property.Initialize<bool>();
    guard->targetAction = Engine::Ref<Corvel::Brolt::AppAction>(StepAt<HoldStep>("G", "target"));

    EXPECT_FALSE(guard->StartAction());
    // The refusal is reported under the guard's path, because the target was not asked to start.
    EXPECT_EQ(Count(LogType::Log, "Cant start action G/guard"), 1);
    EXPECT_TRUE(Journal().empty());
    flag->value = true;
    EXPECT_TRUE(guard->StartAction());
    EXPECT_TRUE(guard->executing()) << "while its target runs";
    // The property is still true, so this refusal comes from the running target, and it is again
    // reported under the guard's own path.
    EXPECT_FALSE(guard->StartAction());
    EXPECT_EQ(Count(LogType::Warning, "Action G/guard is already executed"), 1);
}

}  // namespace CompositeStepsTests
