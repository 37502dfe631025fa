/*
 * Drives the garage's orbit camera, its smoothed camera and the camera modes through simulated
 * frames, and compares angles, positions and logged warnings with values worked out by hand. The
 * fixture builds small scenes in code; a test then changes targets or angles, advances time with
 * player.Frames and reads the result. The modes write targets into the smoothed camera, which
 * eases towards them or cuts to them. The mode manager is one shared instance that activations and
 * views find on their own, so it is reset around each test. Settings read on waking or at a
 * routine's start have to be in place before that moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "bike/bike_items.h"
#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "screens/garage/camera_modes.h"
#include "screens/garage/customization_camera.h"
#include "support/item_data_test.h"

namespace GarageCameraTests {

using Engine::Vector3;
namespace Brolt = Corvel::Brolt;

class GarageCameraTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        // Activations look the manager up by themselves, so one left over from an earlier test
        // would be switched by this one, and the case without a manager could not be tested.
        Brolt::CameraModeManager::ResetInstance();
    }
    void TearDown() override {
        // Reversed order of SetUp: the manager goes before the base class takes down what it was
        // built on.
        Brolt::CameraModeManager::ResetInstance();
        ItemDataTest::TearDown();
    }

    // A point at `position` with the yaw and the second angle given.
    Engine::Ref<Brolt::CustomizationCameraPoint> Point(const Vector3& position, float yaw, float z, float distance) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Point");
        node.transform().set_position(position);
        // Yaw is the turn about y and comes back as the orbit camera's x; the second angle is the
        // turn about z and comes back as its y.
        node.transform().set_eulerAngles({0.0f, yaw, z});
        auto& point = node.AddComponent<Brolt::CustomizationCameraPoint>();
        point.distance = distance;
        return Engine::Ref<Brolt::CustomizationCameraPoint>(&point);
    }
    // An orbit camera made on an inactive node, so its fields are set before it wakes.
    Brolt::CustomizationCamera& Orbit(const Engine::Ref<Brolt::CustomizationCameraPoint>& defaultPoint = {}) {
        Engine::SceneNode& pivot = Engine::SceneNode::Create("Pivot");
        pivot.SetActive(false);
        Engine::SceneNode& cameraNode = Engine::SceneNode::Create("Camera");
        cameraNode.transform().SetParent(&pivot.transform(), false);
        auto& camera = pivot.AddComponent<Brolt::CustomizationCamera>();
        camera.cameraTransform = Engine::Ref<Engine::Transform>(&cameraNode.transform());
        // The limits are a full turn for x and 90 degrees either way for y, so clamping stays out
        // of the way unless a test narrows them.
        camera.minX = -180;
        camera.maxX = 180;
        camera.minY = -90;
        camera.maxY = 90;
        camera.defaultCameraPosition = defaultPoint;
        // The camera wakes here, so a default point is already applied when Orbit returns, before
        // a frame has run.
        pivot.SetActive(true);
        return camera;
    }
    // A smoothed camera on a camera node at the origin, field of view 60.
    Brolt::SmoothCamera& Smooth() {
        Engine::SceneNode& node = Engine::SceneNode::Create("MainCamera");
        // The Camera goes on first, because a SmoothCamera on a node without one just warns and
        // does nothing.
        node.AddComponent<Engine::Camera>();
        return node.AddComponent<Brolt::SmoothCamera>();
    }
    // A mode node; the activation is added when `activation` is set.
    template <typename Mode>
    Mode& MakeMode(const std::string& name, const Vector3& position, bool withActivation = false,
                   bool immediate = false, Engine::Transform* parent = nullptr) {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        if (parent != nullptr) node.transform().SetParent(parent, false);
        // This is a world position set after the parent, so a child mode stands at the given point
        // whatever its parent's place.
        node.transform().set_position(position);
        Mode& mode = node.template AddComponent<Mode>();
        // Adding the activation switches nothing yet; a test calls Activate on it. Its immediate
        // flag asks for a cut instead of easing, and is separate from a mode's own
        // immediateUpdate.
        if (withActivation) node.AddComponent<Brolt::CameraModeActivation>().immediate = immediate;
        return mode;
    }
    // The new manager becomes the instance that activations and views find, so callers may ignore
    // the result. A null camera is allowed and gives a manager that can switch modes but moves
    // nothing.
    Brolt::CameraModeManager& Manager(Brolt::SmoothCamera* camera) {
        auto& manager = Engine::SceneNode::Create("Modes").AddComponent<Brolt::CameraModeManager>();
        manager.smoothCamera = Engine::Ref<Brolt::SmoothCamera>(camera);
        return manager;
    }
    // Part types FixtureEngine and FixtureFork, in that order.
    void LoadPartTypes() {
        WriteItem("Items/FixtureEngine", "Corvel.Brolt.BikePartType,Corvel.Brolt", "FixtureEngine");
        WriteItem("Items/FixtureFork", "Corvel.Brolt.BikePartType,Corvel.Brolt", "FixtureFork");
        // Tests index a part mode's points by this order: 0 is the engine, 1 is the fork.
        WriteLoader(R"([{"name": "FixtureEngine", "path": "Items/FixtureEngine", "guid": "gEngine"},
                        {"name": "FixtureFork", "path": "Items/FixtureFork", "guid": "gFork"}])");
    }
    Engine::Ref<Corvel::Brolt::BikePartType> Type(const char* name) {
        return Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartType>(name, true);
    }
};

TEST_F(GarageCameraTest, ATransitionOfTimeZeroEndsInsideTheCallOnThePoint) {
    auto& camera = Orbit();
    const auto point = Point({1, 2, 3}, 30, 10, 4);
    camera.SetPoint(point, 0.0f);
    EXPECT_FALSE(camera.blocked);
    EXPECT_NEAR(camera.x, 30, 1e-3);
    EXPECT_NEAR(camera.y, 10, 1e-3);
    EXPECT_FLOAT_EQ(camera.distance, 4);
    // The pivot takes the point's position, while the camera node below it carries just the
    // distance as a local offset.
    EXPECT_NEAR((camera.transform().position() - Vector3(1, 2, 3)).magnitude(), 0, 1e-4) << "placed at once";
    // The camera looks along the axis (-1, 0, 0) from 4 units back.
    EXPECT_NEAR((camera.cameraTransform->localPosition() - Vector3(4, 0, 0)).magnitude(), 0, 1e-4);
}

TEST_F(GarageCameraTest, ATransitionTakesTheShortTurnAndBlocksDragsUntilItEnds) {
    auto& camera = Orbit();
    camera.x = 170;
    Engine::SceneNode& viewNode = Engine::SceneNode::Create("View");
    auto& view = viewNode.AddComponent<Brolt::GUIViewCustomizationCamera>();
    // With no delay, an unblocked idle turn would add 10 × 0.1 = 1 degree in each frame and spoil
    // the values below.
    view.autoSpeed = {10, 0};
    view.autoRotationDelay = 0;
    view.Show();
    camera.SetPoint(Point({}, -170, 0, 2), 1.0f);
    EXPECT_TRUE(camera.blocked);
    std::vector<float> seen;
    for (int frame = 0; frame < 5; ++frame) {
        player.Frames(1, 0.1f);
        seen.push_back(camera.x);
        view.OnDrag({100, 100});  // ignored while blocked, and so is the idle turn
    }
    // Stopped before the transition ends, because the idle turn would resume once the camera is
    // unblocked and push x past -170.
    view.autoSpeed = {0, 0};
    // The turn is linear: from 170 over 20 degrees in one second, two frames give 170 + 20 × 0.2 =
    // 174 and five give 180.
    EXPECT_NEAR(seen[1], 174, 1e-3) << "the second tenth of a second";
    EXPECT_NEAR(seen[4], 180, 1e-3) << "halfway passes 180: 20 degrees, not 340";
    // With the five frames above this makes eleven tenths of a second, one more than needed, so
    // rounding in the summed time cannot leave the transition running.
    player.Frames(6, 0.1f);
    EXPECT_FALSE(camera.blocked);
    EXPECT_NEAR(camera.x, -170, 1e-3);
    // The drags of 100 during the transition had a vertical part too; y at 0 shows that they were
    // dropped and not saved up.
    EXPECT_NEAR(camera.y, 0, 1e-3);
    view.Hide();
}

TEST_F(GarageCameraTest, TheIdleTurnStartsOnlyStrictlyAfterTheDelay) {
    auto& camera = Orbit();
    Engine::SceneNode& viewNode = Engine::SceneNode::Create("View");
    auto& view = viewNode.AddComponent<Brolt::GUIViewCustomizationCamera>();
    view.autoSpeed = {10, 0};
    view.autoRotationDelay = 0.5f;
    view.speed = {2, 3};
    player.Frames(1, 0.25f);
    view.Show();
    view.OnDrag({1, 1});
    // A drag is multiplied by the speed per axis: (1, 1) × (2, 3) adds 2 to x and 3 to y.
    EXPECT_FLOAT_EQ(camera.x, 2);
    EXPECT_FLOAT_EQ(camera.y, 3);
    EXPECT_FLOAT_EQ(view.touchTime(), Engine::Time::time());
    // 0.25 and 0.5 are exact in binary, so the elapsed time equals the delay exactly and the check
    // really tells "after" from "at or after".
    player.Frames(2, 0.25f);  // exactly the delay since the drag: no turn yet
    EXPECT_FLOAT_EQ(camera.x, 2);
    player.Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(camera.x, 4.5f) << "10 degrees per second for a quarter second";
    view.Hide();
}

TEST_F(GarageCameraTest, AnglesAreNormalisedThenClampedAtTheNextFrame) {
    auto& camera = Orbit();
    camera.minX = -90;
    camera.maxX = 90;
    // The order matters: clamping first would turn 200 into 90 and 380 into 90, instead of -90 and
    // 20.
    camera.x = 200;
    camera.y = 380;
    player.Frames(1);
    EXPECT_FLOAT_EQ(camera.x, -90) << "200 normalises to -160, below the minimum";
    EXPECT_FLOAT_EQ(camera.y, 20);
}

TEST_F(GarageCameraTest, ImmediateSetStopsATransitionAndResetDoesNot) {
    const auto home = Point({0, 1, 0}, 45, 0, 3);
    auto& camera = Orbit(home);
    EXPECT_NEAR(camera.x, 45, 1e-3) << "on its default point before its first frame";
    EXPECT_FLOAT_EQ(camera.distance, 3);
    EXPECT_FALSE(camera.blocked);

    camera.SetPoint(Point({}, 90, 0, 5), 1.0f);
    player.Frames(2, 0.1f);
    camera.Reset();
    EXPECT_TRUE(camera.blocked) << "Reset leaves the transition running";
    EXPECT_NEAR(camera.x, 45, 1e-3);
    player.Frames(1, 0.1f);
    // Reset put x back on 45, so a larger value can come only from the transition towards 90,
    // which is still stepping.
    EXPECT_GT(camera.x, 45.0f) << "and the transition moves on";

    camera.SetPointImmidiate(Point({}, 300, 10, 7));
    EXPECT_FALSE(camera.blocked);
    EXPECT_NEAR(camera.x, 300, 1e-3) << "not normalised until the frame";
    EXPECT_FLOAT_EQ(camera.distance, 7);
    // Two seconds are longer than the one-second transition that was cut off; had it survived, x
    // would have gone to 90.
    player.Frames(20, 0.1f);
    // The frame normalises 300 to 300 - 360 = -60, which lies inside the limits.
    EXPECT_NEAR(camera.x, -60, 1e-3) << "the stopped transition never comes back";
}

TEST_F(GarageCameraTest, AZeroAxisKeepsTheCameraPoseWithOneWarning) {
    auto& camera = Orbit();
    camera.cameraAxis = Vector3::zero;
    camera.cameraTransform->set_localPosition({1, 2, 3});
    // With a usable axis this distance would move the camera node, so the unchanged pose below
    // shows that placement is skipped.
    camera.distance = 5;
    // Several frames, so that a warning repeated per frame would be counted more than once.
    player.Frames(3);
    EXPECT_EQ(camera.cameraTransform->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(Count(Engine::LogType::Warning, "Camera axis is zero"), 1);
}

TEST_F(GarageCameraTest, TheSpringFractionSteps) {
    struct Case {
        float dt;
        int32_t n;
    };
    // The step count is the time in milliseconds, capped at one second and rounded with halves
    // going to the even number: 16.67 gives 17, 0.5 gives 0, 1.5 and 2.5 both give 2, and two
    // seconds give 1000.
    const Case cases[] = {{1.0f / 60.0f, 17}, {0.0005f, 0}, {0.0015f, 2}, {0.0025f, 2}, {2.0f, 1000}, {1.0f, 1000}};
    for (const Case& c : cases) {
        EXPECT_EQ(Brolt::SmoothCamera::SpringSteps(c.dt), c.n) << c.dt;
        // Strength 8 closes 8 thousandths of the remaining way per step, so 0.992 of it is left
        // after one step and 0.992 to the power n after n steps.
        const float expected = c.n == 0 ? 0.0f : 1.0f - std::pow(0.992f, static_cast<float>(c.n));
        EXPECT_NEAR(Brolt::SmoothCamera::SpringFraction(8, c.dt), expected, 1e-5) << c.dt;
    }
    EXPECT_NEAR(Brolt::SmoothCamera::SpringFraction(8, 1.0f / 60.0f), 0.128f, 1e-3);
    EXPECT_FLOAT_EQ(Brolt::SmoothCamera::SpringFraction(1000, 0.001f), 1.0f);
    // Strengths above 1000 count as 1000; unlimited, 5000 would give 1 - (1 - 5) = 5 and overshoot
    // the target.
    EXPECT_FLOAT_EQ(Brolt::SmoothCamera::SpringFraction(5000, 0.001f), 1.0f);
}

TEST_F(GarageCameraTest, TheSmoothedCameraEasesEveryTargetByTheSameFraction) {
    auto& camera = Smooth();
    camera.targetPosition = {10, 0, 0};
    camera.targetRotation = {0, 90, 0};
    camera.targetScale = {2, 2, 2};
    camera.targetFOV = 40;
    camera.UpdateCamera(1.0f / 60.0f);
    // No strength is set here, so this also pins the default at 8. The fraction is about 0.128,
    // which puts position at 1.28, scale at 1.128, field of view at 57.4 and yaw at 11.5.
    const float f = 1.0f - std::pow(0.992f, 17.0f);
    const Engine::Transform& node = camera.transform();
    EXPECT_NEAR(node.position().x, 10 * f, 1e-4);
    EXPECT_NEAR(node.localScale().x, 1 + f, 1e-4);
    EXPECT_NEAR(camera.camera->fieldOfView(), 60 - 20 * f, 1e-4);
    EXPECT_NEAR(node.eulerAngles().y, 90 * f, 1e-2);
    camera.UpdateCamera(0.0005f);
    EXPECT_NEAR(node.position().x, 10 * f, 1e-4) << "n = 0 moves nothing";
    camera.moveStrength = 1000;
    // One millisecond is one step, the shortest time that moves the camera; at strength 1000 that
    // step covers the whole way.
    camera.UpdateCamera(0.001f);
    EXPECT_NEAR(node.position().x, 10, 1e-4) << "strength 1000 reaches the target in one step";
}

TEST_F(GarageCameraTest, TheRoutineStepsByItsModeAndClock) {
    struct Case {
        const char* name;
        Corvel::UpdateMode mode;
        bool unscaled;
        bool immediate;
        float timeScale;
        bool moves;
        bool reaches;
    };
    // A time scale of 0 makes the scaled frame time zero, so no step is taken unless the camera
    // runs on unscaled time. The immediate case skips the easing and lands on the target in one
    // frame.
    const Case cases[] = {
        {"frame", Corvel::UpdateMode::Frame, false, false, 1, true, false},
        {"frame, paused", Corvel::UpdateMode::Frame, false, false, 0, false, false},
        {"frame, paused, unscaled", Corvel::UpdateMode::Frame, true, false, 0, true, false},
        {"immediate", Corvel::UpdateMode::Frame, false, true, 1, true, true},
        {"fixed step", Corvel::UpdateMode::FixedStep, false, false, 1, true, false},
    };
    for (const Case& c : cases) {
        Engine::Time::set_timeScale(c.timeScale);
        auto& camera = Smooth();
        camera.updateMode = c.mode;
        camera.unscaledTime = c.unscaled;
        camera.immediateMode = c.immediate;
        camera.set_enabled(false);
        camera.set_enabled(true);  // restarts the routine with the case's settings
        camera.targetPosition = {10, 0, 0};
        // 50 milliseconds are 50 steps and bring an eased camera to about 3.3 of 10, clearly
        // neither at the start nor at the target. The frame must also be long enough to hold a
        // fixed step for the last case.
        player.Frames(1, 0.05f);
        const float x = camera.transform().position().x;
        EXPECT_EQ(x > 0.0f, c.moves) << c.name;
        EXPECT_EQ(std::fabs(x - 10) < 1e-4f, c.reaches) << c.name;
        // Removed at once, so that cameras of earlier cases do not keep running beside the next
        // one.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&camera.sceneNode()));
    }
    // The time scale belongs to the engine and not to this scene, so it has to be put back after
    // the loop.
    Engine::Time::set_timeScale(1);
}

TEST_F(GarageCameraTest, ACameraNodeWithoutCameraWarnsOnceAndDoesNothing) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Lonely");
    auto& camera = node.AddComponent<Brolt::SmoothCamera>();
    camera.targetPosition = {5, 0, 0};
    player.Frames(3);
    // The direct call takes the same early way out as the frames and shares their single warning.
    camera.UpdateCameraImmediate();
    EXPECT_EQ(node.transform().position(), Vector3::zero);
    EXPECT_EQ(Count(Engine::LogType::Warning, "No camera for Lonely"), 1);
}

TEST_F(GarageCameraTest, AnOrbitModeTurnsItsRadiusAndOffsetByItsAngles) {
    auto& camera = Smooth();
    auto& mode = MakeMode<Brolt::CameraModeRotateAround>("Menu", Vector3::zero);
    mode.radius = 5;
    mode.x = 90;
    mode.fov = 35;
    mode.UpdateCamera(camera);
    // The radius lies along the mode's z axis; a yaw of 90 turns (0, 0, 5) into (5, 0, 0). With
    // the offset below, (0, 0, 1) is turned likewise and gives (6, 0, 0).
    EXPECT_NEAR((camera.targetPosition - Vector3(5, 0, 0)).magnitude(), 0, 1e-4);
    EXPECT_NEAR((camera.targetRotation - Vector3(0, 90, 0)).magnitude(), 0, 1e-3);
    EXPECT_FLOAT_EQ(camera.targetFOV, 35);
    mode.deltaPosition = {0, 0, 1};
    mode.UpdateCamera(camera);
    EXPECT_NEAR((camera.targetPosition - Vector3(6, 0, 0)).magnitude(), 0, 1e-4) << "the offset turns too";
    mode.ResetRotation();
    EXPECT_EQ(mode.x, 0);
}

TEST_F(GarageCameraTest, ActivationCutsToAndFromImmediateModesAndEasesOtherwise) {
    struct Case {
        const char* name;
        bool fromImmediate;
        bool toImmediate;
        bool toImmediateUpdate;
        bool cut;
    };
    // An immediate activation on either side of the switch is enough for a cut: the mode being
    // left counts as much as the one being entered.
    const Case cases[] = {
        {"immediate to plain", true, false, false, true},
        {"plain to immediate", false, true, false, true},
        {"plain to plain", false, false, false, false},
    };
    for (const Case& c : cases) {
        Brolt::CameraModeManager::ResetInstance();
        auto& camera = Smooth();
        auto& from = MakeMode<Brolt::CameraModePoint>("From", Vector3::zero, true, c.fromImmediate);
        auto& to = MakeMode<Brolt::CameraModePoint>("To", {10, 0, 0}, true, c.toImmediate);
        to.immediateUpdate = c.toImmediateUpdate;
        auto& manager = Manager(&camera);
        // Set directly and not through Activate, so that leaving this mode is the only switch
        // tested and the camera has not been moved beforehand.
        manager.currentMode = Engine::Ref<Brolt::CameraMode>(&from);
        to.sceneNode().GetComponent<Brolt::CameraModeActivation>()->Activate();
        EXPECT_EQ(manager.currentMode.get(), &to) << c.name;
        // An exact comparison works because a cut assigns the target; without one, Activate
        // changes the current mode and the camera still stands at 0.
        EXPECT_EQ(camera.transform().position().x == 10.0f, c.cut) << c.name << ": in the same call";
        player.Frames(1, 1.0f / 60.0f);
        const float x = camera.transform().position().x;
        if (!c.cut) {
            // One frame of a sixtieth of a second is 17 steps, so x is about 1.28.
            EXPECT_NEAR(x, 10 * (1.0f - std::pow(0.992f, 17.0f)), 1e-3) << c.name << ": eased";
        }
        // The manager's node is destroyed with the others, so the next case starts with its own
        // manager, camera and modes alone.
        for (Engine::Object* object : std::vector<Engine::Object*>{&camera.sceneNode(), &from.sceneNode(),
                                                                   &to.sceneNode(), &manager.sceneNode()}) {
            Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(object));
        }
    }
}

TEST_F(GarageCameraTest, AModeWithImmediateUpdateIsAppliedInEveryFrame) {
    auto& camera = Smooth();
    auto& to = MakeMode<Brolt::CameraModePoint>("To", {10, 0, 0}, true, false);
    // This makes each frame jump to the mode's target but leaves the switch itself alone, since
    // the activation was made without its immediate flag.
    to.immediateUpdate = true;
    Manager(&camera);
    to.sceneNode().GetComponent<Brolt::CameraModeActivation>()->Activate();
    EXPECT_EQ(camera.transform().position().x, 0) << "a plain switch does not cut";
    player.Frames(1);
    EXPECT_FLOAT_EQ(camera.transform().position().x, 10);
    // Moving the mode afterwards shows that its position is read anew in the frame, not kept from
    // the activation.
    to.transform().set_position({20, 0, 0});
    player.Frames(1);
    EXPECT_FLOAT_EQ(camera.transform().position().x, 20);
}

TEST_F(GarageCameraTest, ActivationWithoutAManagerWarnsAndWithoutACameraOnlySwitches) {
    auto& mode = MakeMode<Brolt::CameraModePoint>("Lone", Vector3::zero, true, true);
    auto* activation = mode.sceneNode().GetComponent<Brolt::CameraModeActivation>();
    activation->Activate();
    EXPECT_EQ(Count(Engine::LogType::Warning, "No camera mode manager"), 1);
    auto& manager = Manager(nullptr);
    // The activation is immediate and would cut, but there is no camera to move, so just the
    // current mode changes.
    activation->Activate();
    EXPECT_EQ(manager.currentMode.get(), &mode);
    player.Frames(1);  // a manager without a camera does nothing
}

TEST_F(GarageCameraTest, PartTypePointsMatchActiveModesByNameWithoutCase) {
    LoadPartTypes();
    auto& camera = Smooth();
    auto& parts = MakeMode<Brolt::CameraModeBikePart>("Parts", Vector3::zero);
    auto& engine = MakeMode<Brolt::CameraModePoint>("Cam_fixtureengine", {1, 0, 0}, false, false, &parts.transform());
    // Placed before the fork's mode on purpose: its name matches the type too, so a search that
    // ignored the active state would take it first. The x positions 1, 2 and 3 tell which mode was
    // picked.
    auto& hidden = MakeMode<Brolt::CameraModePoint>("Cam_FixtureFork_old", {2, 0, 0}, false, false, &parts.transform());
    hidden.sceneNode().SetActive(false);
    auto& fork = MakeMode<Brolt::CameraModePoint>("Cam_FixtureFork", {3, 0, 0}, false, false, &parts.transform());
    parts.FindPoints();
    ASSERT_EQ(parts.points.size(), 2u);
    EXPECT_EQ(parts.points[0].partType.get(), Type("FixtureEngine").get());
    EXPECT_EQ(parts.points[0].cameraMode.get(), &engine);
    EXPECT_EQ(parts.points[1].cameraMode.get(), &fork) << "the inactive mode is skipped";

    parts.SetCurrentPartType(Type("FixtureFork"));
    parts.UpdateCamera(camera);
    EXPECT_EQ(camera.targetPosition, Vector3(3, 0, 0));
    fork.sceneNode().SetActive(false);
    // Searched again because the fork's mode has just gone inactive; with both fork modes hidden,
    // the type has no match and the current mode becomes empty.
    parts.FindPoints();
    parts.SetCurrentPartType(Type("FixtureFork"));
    EXPECT_FALSE(parts.currentMode);
    parts.UpdateCamera(camera);
    EXPECT_EQ(camera.targetPosition, Vector3(3, 0, 0)) << "a type without a mode leaves the targets";
}

TEST_F(GarageCameraTest, APointNeverTakesThePartModeItselfAndACycleWritesNothing) {
    LoadPartTypes();
    auto& camera = Smooth();
    // The part-type mode's own name matches the type: depth first it would come first.
    auto& parts = MakeMode<Brolt::CameraModeBikePart>("Parts_FixtureEngine", Vector3::zero);
    auto& child = MakeMode<Brolt::CameraModePoint>("Cam_FixtureEngine", {4, 0, 0}, false, false, &parts.transform());
    parts.FindPoints();
    // There is a point for each part type even when no mode matches it; here the fork has none.
    ASSERT_EQ(parts.points.size(), 2u);
    EXPECT_EQ(parts.points[0].cameraMode.get(), &child) << "any mode but the part-type mode itself";
    parts.SetCurrentPartType(Type("FixtureEngine"));
    parts.UpdateCamera(camera);
    EXPECT_EQ(camera.targetPosition, Vector3(4, 0, 0));

    auto& other = MakeMode<Brolt::CameraModeBikePart>("Other", Vector3::zero);
    // The two part modes now lead to each other, so following currentMode would never end by
    // itself.
    parts.currentMode = Engine::Ref<Brolt::CameraMode>(&other);
    other.currentMode = Engine::Ref<Brolt::CameraMode>(&parts);
    // A value no mode here would write, so that a write made before the cycle is noticed would
    // show.
    camera.targetPosition = {9, 9, 9};
    parts.UpdateCamera(camera);
    // The second update meets the same cycle, yet the error is logged once. It names Other, the
    // mode whose link leads back to the one already being updated.
    parts.UpdateCamera(camera);
    EXPECT_EQ(camera.targetPosition, Vector3(9, 9, 9));
    EXPECT_EQ(Count(Engine::LogType::Error, "Camera mode cycle at Other"), 1);
}

TEST_F(GarageCameraTest, TheAroundViewFindsItsModeByExactNameAndTurnsOnlyX) {
    auto& camera = Smooth();
    // Created first, so a search without regard to case would meet this mode before the right one.
    // Part types are matched without case, this view's mode name is not.
    auto& lower = MakeMode<Brolt::CameraModeRotateAround>("menu", Vector3::zero);
    auto& menu = MakeMode<Brolt::CameraModeRotateAround>("Menu", Vector3::zero);
    Engine::SceneNode& viewNode = Engine::SceneNode::Create("View");
    auto& view = viewNode.AddComponent<Brolt::GUIVewCameraAround>();
    view.cameraModeName = "Menu";
    view.speed = {0.5f, 2.0f};
    view.Show();
    EXPECT_FALSE(view.cameraMode()) << "without a manager nothing is found";
    // Dragging with no mode found must be harmless.
    view.OnDrag({10, 10});
    view.Hide();
    Manager(&camera);
    // Shown again now that a manager exists, as the first Show had none to find the mode through.
    view.Show();
    ASSERT_EQ(view.cameraMode().get(), &menu);
    view.OnDrag({10, 3});
    // Both drag directions feed the one angle: 10 × 0.5 + 3 × 2 = 11, and y keeps its 0.
    EXPECT_FLOAT_EQ(menu.x, 11);
    EXPECT_FLOAT_EQ(menu.y, 0);
    EXPECT_FLOAT_EQ(lower.x, 0);
    view.Hide();
    view.OnDrag({10, 3});
    EXPECT_FLOAT_EQ(menu.x, 11) << "a hidden view turns nothing";
}

}  // namespace GarageCameraTests
