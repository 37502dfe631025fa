/*
 * Drives the bike turntable, the view that drags it and the purchase effects one simulated frame
 * at a time, with the frame length chosen by each test. Hangar() and View() build bare scene
 * nodes, and the view reaches the turntable without being handed it, so the hangar's shared
 * instance is reset around each test. Several expectations depend on a returning turntable making
 * its first step inside the call that starts it, using the length of the frame before. The effects
 * test adds flows from the flow fixture and follows their order in a shared journal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/lang/any.h"
#include "engine/math/vector2.h"
#include "engine/widgets/widget_root.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/flow_test_support.h"
#include "screens/garage/bike_hangar.h"

namespace GarageHangarTests {

namespace Brolt = Corvel::Brolt;

// Builds its objects on request, so a test can leave the hangar out and see how the view copes
// without one.
class GarageHangarTest : public FlowTestSupport::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The instance is static and outlives a test. It is reset after the base set-up and again
        // before the base teardown, so no test starts with the hangar of another.
        Brolt::BikeCustomizationHangar::ResetInstance();
    }
    void TearDown() override {
        Brolt::BikeCustomizationHangar::ResetInstance();
        FlowTest::TearDown();
    }

    Brolt::BikeCustomizationHangar& Hangar(float yaw, float rotateSpeed) {
        Engine::SceneNode& turntable = Engine::SceneNode::Create("BikeTurntable");
        // The yaw is set before the component is added, so the hangar finds the turntable already
        // turned.
        turntable.transform().set_eulerAngles({0, yaw, 0});
        auto& hangar = turntable.AddComponent<Brolt::BikeCustomizationHangar>();
        // The model root is the hangar's own node, so rotation() reads back the yaw set above. The
        // speed is in degrees per second.
        hangar.modelRoot = Engine::Ref<Engine::Transform>(&turntable.transform());
        hangar.rotateSpeed = rotateSpeed;
        return hangar;
    }
    // A drag view under a widget root of height 1080 on a 720-pixel screen: 1.5 widget
    // units per screen pixel.
    Brolt::GUIViewBikeCustomizationHangar& View() {
        Engine::DeviceInfo& device = player.context().device().info();
        device.screenWidth = 1280;
        device.screenHeight = 720;
        auto& root = Engine::SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
        root.set_scalingStyle(Engine::WidgetRoot::Scaling::Constrained);
        root.set_manualWidth(1920);
        root.set_manualHeight(1080);
        root.set_fitHeight(true);
        Engine::SceneNode& node = Engine::SceneNode::Create("DragArea");
        node.transform().SetParent(&root.transform(), false);
        return node.AddComponent<Brolt::GUIViewBikeCustomizationHangar>();
    }
};

TEST_F(GarageHangarTest, TheReturnToZeroTakesTheShortWayAtItsSpeed) {
    struct Case {
        const char* name;
        float yaw;
        float speed;
        std::vector<float> yaws;  // after the start call, then after each frame while running
    };
    // At 90 degrees per second a frame of 1/30 s turns 3 degrees: 10 goes to 7, 4, 1 and then
    // stops at 0 instead of passing it to -2. From 350 the short way is up, over 359 to 0. With
    // speed 0 the yaw stays at 10 and the routine keeps running.
    const Case cases[] = {
        {"10 at 90 per second", 10, 90, {7, 4, 1, 0}},
        {"359.95 goes onto 0", 359.95f, 90, {0}},
        {"350 turns up", 350, 90, {353, 356, 359, 0}},
        {"speed 0 stays", 10, 0, {10, 10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        auto& hangar = Hangar(c.yaw, c.speed);
        // One frame runs first so that the step made inside ResetRotation() has a frame length of
        // 1/30 s to work with.
        player.Frames(1, 1.0f / 30.0f);
        const Engine::RoutineHandle handle = hangar.ResetRotation();
        for (size_t i = 0; i < c.yaws.size(); ++i) {
            if (i > 0) player.Frames(1, 1.0f / 30.0f);
            // A yaw a rounding error below 360 counts as just under 0, so 359.9999 compares as
            // -0.0001 and matches 0. The start value 359.95 would become -0.05 and still fail, so
            // the second case does prove a move.
            EXPECT_NEAR(hangar.rotation() > 359.9f ? hangar.rotation() - 360 : hangar.rotation(), c.yaws[i], 1e-3)
                << c.name << " step " << i;
            EXPECT_TRUE(handle.isRunning()) << c.name << " step " << i;
        }
        // The routine is still running on the frame that reaches 0 and is found ended one frame
        // later. Only the case with speed 0 is running here.
        player.Frames(1, 1.0f / 30.0f);
        EXPECT_EQ(handle.isRunning(), c.speed == 0) << c.name << ": ends one frame after reaching 0";
        // The hangar goes before the next case creates its own, so two never stand in the scene
        // together.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&hangar.sceneNode()));
    }
}

TEST_F(GarageHangarTest, TransitionsRaiseTheirEventsWithBothFlagsDownAndActivateTwiceDoesNothing) {
    auto& hangar = Hangar(0, 90);
    std::vector<std::string> events;
    // Both listeners read the flags at the moment of the event, which shows that the events come
    // before the new state is set.
    hangar.activation.Add([&] {
        events.push_back(std::string("activation ") + (hangar.activated || hangar.deactivated ? "flagged" : "clear"));
    });
    hangar.deactivation.Add([&] {
        events.push_back(std::string("deactivation ") + (hangar.activated || hangar.deactivated ? "flagged" : "clear"));
    });
    hangar.Deactivate();  // right after creation: a whole transition
    EXPECT_FALSE(hangar.deactivated) << "in transition";
    player.Frames(2);
    EXPECT_TRUE(hangar.deactivated);
    EXPECT_FALSE(hangar.activated);
    hangar.Activate();
    player.Frames(2);
    EXPECT_TRUE(hangar.activated);
    // Activating an active hangar must neither start a routine nor raise a second event, so the
    // list below holds one entry for each direction.
    hangar.Activate();
    EXPECT_EQ(hangar.runningRoutineCount(), 0) << "nothing restarted";
    EXPECT_EQ(events, (std::vector<std::string>{"deactivation clear", "activation clear"}));
}

TEST_F(GarageHangarTest, ActivateDuringADeactivationTurnsBackFromWhereTheTurntableStands) {
    auto& hangar = Hangar(30, 90);
    // Frames of 0.1 s make a step 9 degrees: 30 becomes 21 inside Deactivate(), 12 after a frame
    // and 3 inside Activate(). The three frames that follow cover the last step to 0 and the end
    // of the transition.
    player.Frames(1, 0.1f);
    hangar.Deactivate();
    EXPECT_NEAR(hangar.rotation(), 21, 1e-3);
    player.Frames(1, 0.1f);
    EXPECT_NEAR(hangar.rotation(), 12, 1e-3);
    hangar.Activate();
    EXPECT_NEAR(hangar.rotation(), 3, 1e-3) << "the new return goes on from 12";
    player.Frames(3, 0.1f);
    EXPECT_TRUE(hangar.activated);
    EXPECT_FALSE(hangar.deactivated) << "the deactivation never finished";
}

TEST_F(GarageHangarTest, TheAsyncResetOnlyRunsOutsideATransition) {
    // With speed 0 the turntable never gets from 90 to 0, so the transition stays open for as long
    // as the test needs it.
    auto& hangar = Hangar(90, 0);
    hangar.Activate();
    EXPECT_FALSE(hangar.ResetRotationAsync()) << "in transition";
    EXPECT_TRUE(hangar.ResetRotation().isRunning()) << "always starts";
    hangar.rotateSpeed = 90;
    hangar.Deactivate();  // the speed-0 transition waited until now
    // At 9 degrees a step, 90 degrees take ten steps, so 20 frames leave room for the transition
    // to end.
    player.Frames(20, 0.1f);
    EXPECT_TRUE(hangar.deactivated);
    hangar.set_rotation(45);
    EXPECT_TRUE(hangar.ResetRotationAsync().isRunning());
}

TEST_F(GarageHangarTest, ADragTurnsByScreenPixelsInWidgetUnitsAndIgnoresTheVertical) {
    auto& hangar = Hangar(0, 90);
    auto& view = View();
    view.speed = 0.5f;
    view.Show();
    // The widget package's messages, as its drags send them to the dragged node.
    Engine::SceneNode& area = view.sceneNode();
    area.SendMessage("OnDragStart");
    EXPECT_TRUE(view.dragging());
    // 100 pixels are 150 widget units, and speed 0.5 makes them 75 degrees. The 40 pixels of
    // vertical movement add nothing.
    area.SendMessage("OnDrag", Engine::Any(Engine::Vector2(100, 40)));
    area.SendMessage("OnDragEnd");
    EXPECT_FALSE(view.dragging());
    EXPECT_NEAR(hangar.rotation(), 75, 1e-3);
    EXPECT_NEAR(view.rotation(), 75, 1e-3);
    hangar.rotationLocked = true;
    // 20 pixels give 20 * 1.5 * 0.5 = 15 degrees more, from 75 to 90, although the rotation is
    // locked.
    view.OnDrag({20, 0});
    EXPECT_NEAR(hangar.rotation(), 90, 1e-3) << "the lock does not stop dragging";
    EXPECT_TRUE(view.rotationLocked());
    view.Hide();
}

TEST_F(GarageHangarTest, TheIdleTurnResumesAtTheDelayPerFrameAndNotWhileHiddenOrLocked) {
    auto& hangar = Hangar(0, 90);
    auto& view = View();
    view.speed = 1;
    view.autoRotationSpeed = 2;
    view.autoRotationAfterDragDelay = 0.5f;
    // Frame lengths of 0.25 and 0.125 are exact in binary, so two quarters add up to exactly the
    // delay of 0.5 and the boundary can be tested.
    player.Frames(1, 0.25f);
    view.OnDrag({10, 0});  // hidden: only the time moves
    EXPECT_FLOAT_EQ(hangar.rotation(), 0);
    EXPECT_FLOAT_EQ(view.lastDragTime(), Engine::Time::time());
    view.Show();
    player.Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(hangar.rotation(), 0) << "0.25 s after the drag";
    player.Frames(1, 0.25f);
    EXPECT_NEAR(hangar.rotation(), 2, 1e-3) << "exactly the delay counts";
    // Four frames add 2 degrees each, from 2 to 10, though together they last only 0.5 s.
    player.Frames(4, 0.125f);
    EXPECT_NEAR(hangar.rotation(), 10, 1e-3) << "per frame: twice as fast at twice the rate";
    hangar.rotationLocked = true;
    player.Frames(3, 0.125f);
    EXPECT_NEAR(hangar.rotation(), 10, 1e-3);
    hangar.rotationLocked = false;
    view.OnDragStart();
    // Ten frames are 1.25 s, well past the delay, so only the unfinished drag can be holding the
    // turn back. The same count after Hide() shows it for the hidden view.
    player.Frames(10, 0.125f);
    EXPECT_NEAR(hangar.rotation(), 10, 1e-3) << "not during a drag";
    view.Hide();
    view.OnDragEnd();
    player.Frames(10, 0.125f);
    EXPECT_NEAR(hangar.rotation(), 10, 1e-3) << "not while hidden";
}

TEST_F(GarageHangarTest, WithoutAHangarTheViewWarnsOncePerShowAndChangesNothing) {
    auto& view = View();
    view.autoRotationSpeed = 5;
    // Each round sets a rotation, drags and runs three frames, yet two rounds may log only two
    // warnings.
    for (int show = 0; show < 2; ++show) {
        view.Show();
        view.set_rotation(40);
        view.OnDrag({100, 0});
        player.Frames(3);
        EXPECT_EQ(view.rotation(), 0);
        EXPECT_FALSE(view.rotationLocked());
        view.Hide();
    }
    EXPECT_EQ(Count(Engine::LogType::Warning, "No bike hangar in the scene"), 2);
}

TEST_F(GarageHangarTest, EffectsRaiseTheirEventsAndWaitForTheirFlows) {
    // The step holds its flow open until the test clears `hold`, and its tag is what the journal
    // shows when it starts.
    AddFlow("UpgradeStart", {Component(kHold, R"({"hold": true, "tag": "prepare"})")});
    AddFlow("UpgradeFinish", {Component(kHold, R"({"tag": "finish"})")});
    CreateManager();
    Engine::SceneNode& node = Engine::SceneNode::Create("Effects");
    auto& effects = node.AddComponent<Brolt::BikeCustomizationEffects>();
    effects.partStartAction = Info("UpgradeStart");
    effects.partFinishAction = Info("UpgradeFinish");
    std::vector<std::string>& journal = FlowTestSupport::Journal();
    effects.startEffect.Add([&] { journal.push_back("startEffect"); });
    effects.endEffect.Add([&] { journal.push_back("endEffect"); });

    const Engine::RoutineHandle prepare = effects.PrepareUpgardePurchaseEffect();
    EXPECT_TRUE(prepare.isRunning());
    // The event comes before the flow starts, and both happen inside the call, before any frame
    // has run.
    EXPECT_EQ(journal, (std::vector<std::string>{"startEffect", "start prepare"}));
    player.Frames(3);
    EXPECT_TRUE(prepare.isRunning()) << "while the flow runs";
    StepAt<FlowTestSupport::HoldStep>("UpgradeStart", "")->hold = false;
    int frames = 0;
    // The limit of five frames turns a routine that never ends into a failed check instead of a
    // hang.
    while (prepare.isRunning() && frames < 5) {
        player.Frames(1);
        ++frames;
    }
    EXPECT_FALSE(prepare.isRunning());
    EXPECT_LE(frames, 2) << "the frame after the flow ends";

    journal.clear();
    effects.ClearUpgradePurchaseEffect();
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "endEffect");
    EXPECT_EQ(journal[1], "start finish");
    EXPECT_FALSE(effects.ShowUpgardeEffect().isRunning()) << "no flow item: ends at once";
}

}  // namespace GarageHangarTests
