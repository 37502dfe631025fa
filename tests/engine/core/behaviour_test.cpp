/*
 * Checks when behaviours receive their lifecycle callbacks and in what order. Probe components
 * write each callback as "node.callback" to a log shared by the tests, and TakeCalls returns the
 * log's text and empties it, so each comparison covers just the calls since the last one. The
 * tests change activity, parents or enabled flags and step the player between comparisons. A
 * probe's `act` hook runs inside a callback, which lets a test throw, disable or create objects in
 * the middle of a frame.
 */
#include "engine/core/behaviour.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/application_state.h"
#include "engine/core/behaviour_schedule.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "probe.h"

namespace BehaviourTests {

using CoreTest::Probe;
using CoreTest::TakeCalls;
using Engine::Object;
using Engine::Ref;
using Engine::SceneNode;

class BehaviourTest : public ::testing::Test {
protected:
    // The log is global and outlives a test, so entries left by an earlier one would spoil the
    // first comparison.
    void SetUp() override { CoreTest::Calls().clear(); }
    Engine::TestPlayer player;
};

TEST_F(BehaviourTest, LifecycleOrderByHowTheBehaviourArrives) {
    struct Case {
        const char* what;
        std::function<void()> arrange;  // before the first frame
        const char* atOnce;             // calls made by arrange itself
        const char* firstFrame;
        const char* secondFrame;
    };
    const Case cases[] = {
        {"created active", [] { SceneNode::Create("A").AddComponent<Probe>(); }, "A.Awake A.OnEnable",
         "A.Start A.Update A.LateUpdate", "A.Update A.LateUpdate"},
        {"created inactive",
         [] {
             SceneNode& n = SceneNode::Create("A");
             // Deactivated before the component is added, so not even Awake runs, now or in the
             // two frames.
             n.SetActive(false);
             n.AddComponent<Probe>();
         },
         "", "", ""},
        {"created disabled", [] { SceneNode::Create("A").AddComponent<Probe>().set_enabled(false); },
         "A.Awake A.OnEnable A.OnDisable", "", ""},
        {"parent and child, parent first",
         [] {
             SceneNode& parent = SceneNode::Create("P");
             // With the parent inactive, both probes can be added without waking. The child's is
             // added first, yet activation wakes the parent first, so the order comes from the
             // hierarchy and not from creation.
             parent.SetActive(false);
             SceneNode& child = SceneNode::Create("C");
             child.transform().SetParent(&parent.transform());
             child.AddComponent<Probe>();
             parent.AddComponent<Probe>();
             parent.SetActive(true);
         },
         "P.Awake P.OnEnable C.Awake C.OnEnable", "P.Start C.Start P.Update C.Update P.LateUpdate C.LateUpdate",
         "P.Update C.Update P.LateUpdate C.LateUpdate"},
    };
    for (const auto& c : cases) {
        // A separate player for each case keeps the nodes of earlier cases out of its frames.
        Engine::TestPlayer local;
        CoreTest::Calls().clear();
        c.arrange();
        EXPECT_EQ(TakeCalls(), c.atOnce) << c.what;
        local.Step();
        EXPECT_EQ(TakeCalls(), c.firstFrame) << c.what;
        local.Step();
        EXPECT_EQ(TakeCalls(), c.secondFrame) << c.what;
    }
}

TEST_F(BehaviourTest, ActivatingLaterWakesInsideTheCall) {
    SceneNode& node = SceneNode::Create("A");
    node.SetActive(false);
    node.AddComponent<Probe>();
    player.Step();
    EXPECT_EQ(TakeCalls(), "");
    // Awake and OnEnable run before SetActive returns, while Start waits for the next frame.
    node.SetActive(true);
    EXPECT_EQ(TakeCalls(), "A.Awake A.OnEnable");
    player.Step();
    EXPECT_EQ(TakeCalls(), "A.Start A.Update A.LateUpdate");
    node.SetActive(false);
    node.SetActive(true);
    EXPECT_EQ(TakeCalls(), "A.OnDisable A.OnEnable");  // Awake and Start never again
    player.Step();
    EXPECT_EQ(TakeCalls(), "A.Update A.LateUpdate");
}

TEST_F(BehaviourTest, AddedDuringAFrameStartsBeforeItsFirstUpdateNextFrame) {
    SceneNode& host = SceneNode::Create("H");
    Probe& probe = host.AddComponent<Probe>();
    player.Step();
    TakeCalls();
    probe.act = [](Probe& self, const std::string& callback) {
        if (callback == "Update") {
            // Removes the hook so that later updates do not create further nodes.
            self.act = nullptr;
            SceneNode::Create("B").AddComponent<Probe>();
        }
    };
    player.Step();
    // B wakes inside H's Update but gets no Start, Update or LateUpdate in this frame.
    EXPECT_EQ(TakeCalls(), "H.Update B.Awake B.OnEnable H.LateUpdate");
    player.Step();
    // B's Start comes ahead of the whole update pass, even before the Update of H, which is the
    // older one.
    EXPECT_EQ(TakeCalls(), "B.Start H.Update B.Update H.LateUpdate B.LateUpdate");
}

TEST_F(BehaviourTest, StartRunsOnceEvenAcrossDisabling) {
    Probe& probe = SceneNode::Create("A").AddComponent<Probe>();
    // Disabled before the first frame, so Start is still due and runs in the first frame after
    // enabling. The second off and on brings OnDisable and OnEnable but no other Start.
    probe.set_enabled(false);
    player.Step();
    EXPECT_EQ(TakeCalls(), "A.Awake A.OnEnable A.OnDisable");
    probe.set_enabled(true);
    player.Step();
    probe.set_enabled(false);
    probe.set_enabled(true);
    player.Step();
    EXPECT_EQ(TakeCalls(), "A.OnEnable A.Start A.Update A.LateUpdate A.OnDisable A.OnEnable A.Update A.LateUpdate");
}

// B re-enabled after A became active follows A, though B started long before A.
TEST_F(BehaviourTest, PassesFollowTheOrderOfBecomingActiveNotOfStarting) {
    Probe& b = SceneNode::Create("B").AddComponent<Probe>();
    player.Step();
    SceneNode::Create("A").AddComponent<Probe>();
    b.set_enabled(false);
    // Enabling again puts B at the end of the order, behind A.
    b.set_enabled(true);
    TakeCalls();
    player.Frames(2);
    EXPECT_EQ(TakeCalls(),
              "A.Start A.Update B.Update A.LateUpdate B.LateUpdate A.Update B.Update A.LateUpdate B.LateUpdate");
}

TEST_F(BehaviourTest, DisablingItselfStopsItsUpdates) {
    Probe& probe = SceneNode::Create("A").AddComponent<Probe>();
    player.Step();
    TakeCalls();
    probe.act = [](Probe& self, const std::string& callback) {
        if (callback == "Update") {
            // Takes effect within the frame: OnDisable runs inside Update, and the LateUpdate of
            // that same frame is already left out.
            self.set_enabled(false);
        }
    };
    player.Frames(3);
    EXPECT_EQ(TakeCalls(), "A.Update A.OnDisable");
    EXPECT_FALSE(probe.isActiveAndEnabled());
}

TEST_F(BehaviourTest, AThrowingUpdateDoesNotStopTheOthers) {
    Probe& first = SceneNode::Create("A").AddComponent<Probe>();
    Probe& second = SceneNode::Create("B").AddComponent<Probe>();
    first.act = [](Probe&, const std::string& callback) {
        if (callback == "Update") {
            throw std::runtime_error("bad update");
        }
    };
    player.Frames(2);
    EXPECT_EQ(second.updates, 2);
    // The failing probe is called again in the second frame: an exception does not disable it, and
    // each one is logged with the behaviour as its context.
    EXPECT_EQ(first.updates, 2);
    ASSERT_EQ(player.log().Count(Engine::LogType::Exception), 2u);
    const auto& entry = player.log().entries().front();
    EXPECT_EQ(entry.message, "bad update");
    EXPECT_EQ(entry.context.get(), &first);
    EXPECT_NE(TakeCalls().find("A.LateUpdate"), std::string::npos);
}

TEST_F(BehaviourTest, AThrowingAwakeStillEnables) {
    SceneNode& node = SceneNode::Create("A");
    // Keeps Awake from running inside AddComponent, before the throwing hook can be attached.
    node.SetActive(false);
    Probe& probe = node.AddComponent<Probe>();
    probe.act = [](Probe&, const std::string& callback) {
        if (callback == "Awake") {
            throw std::runtime_error("bad awake");
        }
    };
    node.SetActive(true);
    EXPECT_EQ(TakeCalls(), "A.Awake A.OnEnable");
    EXPECT_TRUE(player.log().Has(Engine::LogType::Exception, "bad awake"));
}

TEST_F(BehaviourTest, BaseCallbacksTakeTheBehaviourOffTheirPasses) {
    CoreTest::Quiet& quiet = SceneNode::Create("Q").AddComponent<CoreTest::Quiet>();
    player.Frames(3);
    // Three frames leave no update entries, as Quiet drops out of the passes whose callbacks it
    // leaves to the base class. It still counts as active in the schedule.
    EXPECT_EQ(TakeCalls(), "Q.Awake Q.Start");
    EXPECT_TRUE(quiet.isActiveAndEnabled());
    EXPECT_EQ(player.context().schedule().activeCount(), 1u);
}

TEST_F(BehaviourTest, FixedStepsRunBeforeUpdate) {
    SceneNode::Create("A").AddComponent<Probe>();
    TakeCalls();
    // 0.05 s holds two whole steps of 0.02 s, with 0.01 s left over. Start precedes the fixed
    // steps too.
    player.Step(0.05f);  // two fixed steps of 0.02 s
    EXPECT_EQ(TakeCalls(true), "A.Start A.FixedUpdate A.FixedUpdate A.Update A.LateUpdate");
}

TEST_F(BehaviourTest, PauseAndQuitReachActiveBehaviours) {
    SceneNode::Create("A").AddComponent<Probe>();
    SceneNode& off = SceneNode::Create("B");
    off.AddComponent<Probe>();
    off.SetActive(false);
    player.Step();
    TakeCalls();
    player.Pause(true);
    // Pausing while already paused sends nothing, so the three calls give one Pause and one
    // Resume. B is inactive and hears neither.
    player.Pause(true);
    player.Pause(false);
    EXPECT_EQ(TakeCalls(), "A.Pause A.Resume");
    Engine::PlayerContext::Require().application().RequestQuit();
    // Quit is sent at the end of this frame, after LateUpdate. It is sent once, and the next step
    // still runs a normal frame.
    player.Step();
    player.Step();
    EXPECT_EQ(TakeCalls(), "A.Update A.LateUpdate A.Quit A.Update A.LateUpdate");
}

TEST_F(BehaviourTest, HierarchyChangesAreAnnounced) {
    SceneNode& a = SceneNode::Create("A");
    SceneNode& b = SceneNode::Create("B");
    SceneNode& c = SceneNode::Create("C");
    a.AddComponent<Probe>();
    b.AddComponent<Probe>();
    c.AddComponent<Probe>();
    // C is placed under B before the log is emptied, so that moving B later also affects a
    // descendant.
    c.transform().SetParent(&b.transform());
    TakeCalls();
    b.transform().SetParent(&a.transform());
    // The new parent is told first, then the moved node, then its child, although C's direct
    // parent is still B.
    EXPECT_EQ(TakeCalls(), "A.ChildrenChanged B.ParentChanged C.ParentChanged");
    // Detaching announces the change to the old parent, which gives the same sequence as
    // attaching.
    b.transform().SetParent(nullptr);
    EXPECT_EQ(TakeCalls(), "A.ChildrenChanged B.ParentChanged C.ParentChanged");
}

}  // namespace BehaviourTests
