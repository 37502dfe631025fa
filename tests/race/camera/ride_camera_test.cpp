/*
 * Checks how split-screen race cameras are built, handed out and moved. The module tests write a
 * scene, a rig and a camera template as JSON, then drive the module through SetPlayers and the
 * respawn event to cover layout, reuse of rigs, reported gaps in the setup and retargeting. The
 * rig tests build single rigs by hand on bare nodes, give them a target with a physics body and
 * compare one eased or immediate update with a position worked out from the offsets. Those updates
 * are called directly, while the field of view test relies on player.Step to run the component.
 */
#include "race/camera/ride_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_services.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "race/camera/camera_fov.h"
#include "race/ride_camera_module.h"
#include "race/support/race_test_support.h"

namespace RideCameraTests {

using Corvel::Brolt::CameraFOV;
using Corvel::Brolt::PhysicalRideCamera;
using Corvel::Brolt::RideCamera;
using Corvel::Brolt::RideCamera2;
using Corvel::Brolt::RideCameraModule;
using Corvel::Brolt::RideCameraViaRaycast;
using Engine::LogType;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

// A race scene item "Desert" whose "Camera" reference names a raycast rig with a "Mount"
// child, and a camera template "Cameras/View".
class RideCameraTest : public RaceTests::RaceTest {
protected:
    // The reference is a raw piece of JSON spliced into the item's fields, so a case can name the
    // rig, hold a null target or, with nullptr, leave the whole Camera item unwritten.
    void WriteScene(const char* reference) {
        WriteItem("Scenes/Desert", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", "Desert");
        if (reference != nullptr) {
            Write("Scenes/Desert@Camera.json",
                  std::string(R"([{"type": "Corvel.Brolt.ObjectRefInfo,Corvel.Brolt", "name": "Camera", "fields": {)") +
                      reference + "}}]");
        }
        Write("Cameras/Rig.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Rig",
            "components": [{"type": "Corvel.Brolt.RideCameraViaRaycast,Corvel.Brolt",
                            "fields": {"cameraTransform": {"node": "Mount"}, "maxTargetSpeed": 10}}],
            "children": [{"name": "Mount"}]}])");
        Write("Cameras/View.json", R"([{"type": "Engine.SceneNode,Engine", "name": "View",
            "components": [{"type": "Engine.Camera,Engine"}]}])");
        listed_.push_back("Scenes/Desert");
        WriteItems();
    }
    // The template is loaded from the files WriteScene writes, so WriteScene has to run first.
    // Without a camera the template stays unset, which is one of the reported cases.
    RideCameraModule& MakeModule(bool withCamera = true) {
        auto& module = SceneNode::Create("Cameras").AddComponent<RideCameraModule>();
        if (withCamera) module.cameraTemplate = Engine::Resources::Load<SceneNode>("Cameras/View");
        return module;
    }
    static std::vector<std::shared_ptr<Corvel::Brolt::IRidePlayer>> Players(int32_t count) {
        std::vector<std::shared_ptr<Corvel::Brolt::IRidePlayer>> players;
        for (int32_t i = 0; i < count; ++i) players.push_back(Player("p" + std::to_string(i)));
        return players;
    }
};

TEST_F(RideCameraTest, SplitScreenLayoutsWithOneMainCameraTopLeft) {
    WriteScene(R"("target": "Cameras/Rig")");
    RideCameraModule& module = MakeModule();
    struct Rect {
        float x, y, w, h;
    };
    // Rects are shares of the screen with y growing upwards, so y 0.5 is the upper half. Row n - 1
    // holds the layout for n racers in racer order; with three, the lower right quarter stays
    // empty.
    const std::vector<std::vector<Rect>> layouts = {
        {{0, 0, 1, 1}},
        {{0, 0.5f, 1, 0.5f}, {0, 0, 1, 0.5f}},
        {{0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}},
        {{0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}},
    };
    // The same module serves each count, so the passes also check growing by one racer at a time,
    // with the layout of the earlier rigs redone.
    for (size_t n = 1; n <= layouts.size(); ++n) {
        SCOPED_TRACE(n);
        const auto players = Players(static_cast<int32_t>(n));
        module.SetPlayers(players);
        ASSERT_EQ(module.rideCameras.size(), n);
        ASSERT_EQ(module.cameras().size(), n);
        int32_t mains = 0;
        for (size_t i = 0; i < n; ++i) {
            const Engine::Camera& camera = *module.cameras()[i];
            const Rect& want = layouts[n - 1][i];
            EXPECT_FLOAT_EQ(camera.rect().x, want.x) << i;
            EXPECT_FLOAT_EQ(camera.rect().y, want.y) << i;
            EXPECT_FLOAT_EQ(camera.rect().width, want.w) << i;
            EXPECT_FLOAT_EQ(camera.rect().height, want.h) << i;
            mains += camera.sceneNode().CompareTag("MainCamera") ? 1 : 0;
            // Each racer has its own rig, under the module, with the camera on its mount.
            EXPECT_EQ(module.GetCamera(players[i].get()), module.rideCameras[i].get());
            EXPECT_EQ(camera.transform().parent(), module.rideCameras[i]->cameraTransform().get());
        }
        EXPECT_EQ(mains, 1);
        EXPECT_EQ(Engine::Camera::main(), module.cameras()[0].get());
    }
    // Three to one: the first two rigs go, the last one stays and takes the full screen.
    module.SetPlayers(Players(3));
    // A copy of the references, since SetPlayers changes the module's own list and the removed
    // rigs must still be checked afterwards.
    const std::vector<Ref<RideCamera>> before = module.rideCameras;
    const auto alone = Players(1);
    module.SetPlayers(alone);
    ASSERT_EQ(module.rideCameras.size(), 1u);
    EXPECT_EQ(module.rideCameras[0].get(), before[2].get());
    EXPECT_EQ(module.GetCamera(alone[0].get()), before[2].get());
    EXPECT_FLOAT_EQ(module.cameras()[0]->rect().width, 1.0f);
    // The removed rigs are looked at after a frame step, which gives a delayed destruction time to
    // happen. A reference to a destroyed object then tests false.
    player.Step(0.0f);
    EXPECT_FALSE(before[0]);
    EXPECT_FALSE(before[1]);
    EXPECT_TRUE(before[2]);
}

// One gap in the setup: the scene reference, whether there is a camera template, the error
// expected exactly once, and how many rigs exist afterwards.
struct MissingCase {
    const char* reference;
    bool withCamera;
    const char* error;
    size_t rigs;
};

class RideCameraMissingTest : public RideCameraTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(RideCameraMissingTest, IsReportedAndTheRaceGoesOn) {
    const MissingCase& c = GetParam();
    WriteScene(c.reference);
    RideCameraModule& module = MakeModule(c.withCamera);
    module.SetPlayers(Players(1));
    EXPECT_EQ(Count(LogType::Error, c.error), 1);
    EXPECT_EQ(module.rideCameras.size(), c.rigs);
    EXPECT_TRUE(module.cameras().empty());
}

// The first two cases stop before a rig exists. In the third the rig is made and kept although it
// gets no camera, hence one rig but an empty camera list.
INSTANTIATE_TEST_SUITE_P(Cases, RideCameraMissingTest,
                         testing::Values(MissingCase{nullptr, true, "No scene camera reference", 0},
                                         MissingCase{R"("target": null)", true, "Scene camera reference empty", 0},
                                         MissingCase{R"("target": "Cameras/Rig")", false, "No camera in rideCamera",
                                                     1}));

TEST_F(RideCameraTest, ARespawnRetargetsAndJumpsTheRacersRigOthersAreIgnored) {
    WriteScene(R"("target": "Cameras/Rig")");
    RideCameraModule& module = MakeModule();
    const auto players = Players(1);
    module.SetPlayers(players);
    auto* rig = dynamic_cast<RideCameraViaRaycast*>(module.rideCameras[0].get());
    ASSERT_NE(rig, nullptr);
    // Equal offsets at rest and at full speed take the bike's speed out of the result, so the
    // expected position depends on the bike's position alone.
    rig->minMoveAtDelta = rig->maxMoveAtDelta = {0, 3, -5};

    auto& unit = SceneNode::Create("Unit").AddComponent<Corvel::Brolt::RideUnit>();
    auto& bike = SceneNode::Create("Bike").AddComponent<Corvel::Brolt::BikeConstructor>();
    bike.transform().set_position({10, 20, 30});
    unit.set_bike(&bike);
    for (const auto& racer : {players[0], std::static_pointer_cast<Corvel::Brolt::IRidePlayer>(Player("stranger"))}) {
        auto* test = static_cast<RaceTests::TestRidePlayer*>(racer.get());
        test->unit_ = Ref<Corvel::Brolt::RideUnit>(&unit);
    }
    // This racer was not handed to SetPlayers, so the event must leave the rig alone. The check
    // also shows that SetPlayers by itself had not given the rig a target.
    Corvel::Brolt::Ride::playerRespawn.Invoke(Player("stranger"));
    EXPECT_FALSE(rig->hasTarget());
    Corvel::Brolt::Ride::playerRespawn.Invoke(players[0]);
    ASSERT_TRUE(rig->hasTarget());
    EXPECT_EQ(rig->target().get(), &bike.transform());
    // The bike's (10, 20, 30) plus the offset (0, 3, -5), reached within the event itself: the rig
    // jumps there instead of easing.
    EXPECT_TRUE(rig->transform().position() == Vector3(10, 23, 25));
}

// ---- rigs

TEST(RideCameraSpring, ShareOfTheWayClosedInWholeMilliseconds) {
    struct Case {
        float strength, dt, expected;
    };
    // Strength is the share closed per millisecond in thousandths. For 500 over 0.02 s that is 20
    // steps that each halve the rest, so 1 - 0.5^20 is closed. Time is capped at one second, which
    // makes 5 s equal to 1 s, and 0.4 ms rounds down to no step at all.
    for (const Case& c :
         {Case{0, 0.02f, 0}, Case{500, 0.02f, 1 - std::pow(0.5f, 20.0f)}, Case{1000, 0.02f, 1}, Case{500, 0, 0},
          Case{1, 1, 1 - std::pow(0.999f, 1000.0f)}, Case{1, 5, 1 - std::pow(0.999f, 1000.0f)}, Case{1, 0.0004f, 0}}) {
        SCOPED_TRACE(testing::Message() << c.strength << " over " << c.dt);
        EXPECT_NEAR(RideCamera::SpringFactor(c.strength, c.dt), c.expected, 1e-5f);
    }
}

class RigTest : public RaceTests::RaceTest {
protected:
    // A target with a free body (no gravity) at `position` moving at `velocity`.
    static Engine::Transform& Target(const Vector3& position, const Vector3& velocity = Vector3::zero) {
        SceneNode& node = SceneNode::Create("Target");
        node.transform().set_position(position);
        auto& body = node.AddComponent<Engine::Rigidbody>();
        body.set_useGravity(false);
        body.set_velocity(velocity);
        return node.transform();
    }
    // Builds a rig of the given type with a mount below it. The mount is assigned after the
    // component has been added, so code that T runs on being added does not find it yet.
    template <typename T>
    static T& Rig(const Vector3& position) {
        SceneNode& node = SceneNode::Create("Rig");
        node.transform().set_position(position);
        SceneNode& mount = SceneNode::Create("Mount");
        mount.transform().SetParent(&node.transform(), false);
        T& rig = node.AddComponent<T>();
        rig.cameraTransform_ = Ref<Engine::Transform>(&mount.transform());
        return rig;
    }
};

// The offsets are blended by speed over maxTargetSpeed. Half speed gives a height of 1 + 2 × 0.5 =
// 2 and so y 12. Speed 20 on a scale of 10 still counts as full speed, with an offset of 3 and not
// 5. With ground below, the result is one unit higher: 10 + 1 + 1 = 12 at rest and 10 + 3 + 1 = 14
// at full speed.
TEST_F(RigTest, RaycastRigKeepsItsHeightOverGroundAndFollowsTheSpeed) {
    struct Case {
        const char* name;
        bool ground;
        float speed;
        float maxTargetSpeed;
        float expectedY;
    };
    float x = 0;
    int32_t warned = 0;
    // Target at y 10; offsets (0, 1, -4) at rest and (0, 3, -6) at full speed; ground top at 9.
    for (const Case& c : {Case{"gap at rest", false, 0, 10, 11}, Case{"gap at half speed", false, 5, 10, 12},
                          Case{"ground at rest", true, 0, 10, 12}, Case{"ground at full speed", true, 20, 10, 14},
                          Case{"no speed scale", false, 0, 0, 13}}) {
        SCOPED_TRACE(c.name);
        // Each case on a strip of its own.
        x += 100;
        if (c.ground) {
            SceneNode& ground = SceneNode::Create("Ground");
            ground.transform().set_position({x, 8.5f, 0});
            ground.AddComponent<Engine::BoxCollider>().set_size({10, 1, 100});
        }
        // The rig starts far above its goal, so reaching the expected height within one update
        // shows that the move was not eased.
        auto& rig = Rig<RideCameraViaRaycast>({x, 50, 0});
        rig.maxTargetSpeed = c.maxTargetSpeed;
        rig.minMoveAtDelta = {0, 1, -4};
        rig.maxMoveAtDelta = {0, 3, -6};
        rig.minLookAtDelta = {0, 0, 2};
        rig.maxLookAtDelta = {0, 0, 2};
        Engine::Transform& target = Target({x, 10, 0}, {0, 0, c.speed});
        rig.SetTarget(&target);
        rig.UpdateImmediate();
        const Vector3 at = rig.transform().position();
        EXPECT_NEAR(at.y, c.expectedY, 1e-4f);
        // The distance behind follows the same factor as the height: -4 at rest, -5 at half speed,
        // -6 at full speed.
        const float z = -4 - 2 * rig.speedFactor;
        EXPECT_NEAR(at.z, z, 1e-4f);
        // An immediate update also turns the camera fully towards its aim.
        const Engine::Quaternion aim =
            Engine::Quaternion::LookRotation(target.position() + Vector3(0, 0, 2) - rig.cameraTransform()->position());
        EXPECT_NEAR(Engine::Quaternion::Angle(rig.cameraTransform()->rotation(), aim), 0.0f, 0.1f);
        // Without a speed scale the offsets stay at their maximum, with one warning.
        rig.UpdateImmediate();
        // Count covers the whole log of the test, so each case is judged by what it added. Two
        // updates have run by now, and the case without a speed scale may still add just one
        // warning.
        const int32_t warnings =
            Count(LogType::Warning, "maxTargetSpeed of Rig is not positive; its offsets stay at their maximum");
        EXPECT_EQ(warnings - warned, c.maxTargetSpeed > 0 ? 0 : 1);
        warned = warnings;
        EXPECT_TRUE(std::isfinite(at.y));
    }
}

// Unlike UpdateImmediate, UpdateCamera closes just a share of the way. No move offsets are set
// here, so the goal is the target's own position.
TEST_F(RigTest, RaycastRigEasesTowardsItsGoalBySpringSteps) {
    auto& rig = Rig<RideCameraViaRaycast>({0, 0, 0});
    rig.maxTargetSpeed = 10;
    rig.moveSpeed = 500;
    Engine::Transform& target = Target({0, 0, 10});
    rig.SetTarget(&target);
    rig.UpdateCamera();
    // From the origin towards (0, 0, 10) by the spring share of one physics step.
    EXPECT_NEAR(rig.transform().position().z, 10 * RideCamera::SpringFactor(500, 0.02f), 1e-4f);
}

TEST_F(RigTest, SecondRigNormalisesEasesItsDistanceAndShakes) {
    // A fixed seed makes the shake repeatable from run to run.
    Engine::Random::InitState(7);
    auto& rig = Rig<RideCamera2>({0, 0, 0});
    EXPECT_NEAR(rig.direction.magnitude(), 1.0f, 1e-6f);
    EXPECT_NEAR(rig.direction.y / rig.direction.x, 0.3f, 1e-6f);

    SceneNode& flat = SceneNode::Create("Flat");
    // The node is inactive while the component is added, so the direction can be zeroed before
    // activation runs the start-up code that normalises it. A zero vector has no length to divide
    // by and must come out as zero, not as NaN.
    flat.SetActive(false);
    auto& zero = flat.AddComponent<RideCamera2>();
    zero.direction = Vector3::zero;
    flat.SetActive(true);
    EXPECT_TRUE(zero.direction == Vector3::zero);
    EXPECT_FALSE(std::isnan(zero.direction.x));

    Engine::Transform& target = Target({0, 0, 0}, {0, 0, 40});
    rig.SetTarget(&target);
    // With a step of 0.02 s the share is 0.04, so the distance goes from 8 to 8 + 3 × 0.04 = 8.12.
    rig.UpdateCamera();
    // Fast: the distance eases towards maxDistance by 2 × the step.
    EXPECT_NEAR(rig.distance, 8 + (11 - 8) * 0.04f, 1e-5f);
    // The shake has to move the aim, yet by no more than 0.02 in length; the extra 1e-6 allows for
    // rounding.
    EXPECT_GT(rig.targetError.magnitude(), 0.0f);
    EXPECT_LE(rig.targetError.magnitude(), 0.02f + 1e-6f);
}

TEST_F(RigTest, PhysicalRigIsPushedByItsErrorAndSleepsWhereAnImmediateUpdatePutsIt) {
    auto& rig = Rig<PhysicalRideCamera>({0, 0, 0});
    auto& body = rig.sceneNode().AddComponent<Engine::Rigidbody>();
    body.set_useGravity(false);
    // The body was added after the rig, so Init is called by hand, at a point where the body
    // exists.
    rig.Init();
    rig.deltaPosition = {0, 2, 4};
    Engine::Transform& target = Target({0, 0, 0});
    // A kinematic target is not moved by the physics step below, so the error comes from the rig
    // alone.
    target.GetComponent<Engine::Rigidbody>()->set_isKinematic(true);
    rig.SetTarget(&target);
    // Goal (0, 2, 4); at game time 0 the error is (0, 2, 0): an acceleration of 0.3 × 2 × (0, 2, 0).
    rig.UpdateCamera();
    EXPECT_TRUE(rig.oldPosition == Vector3(0, 2, 4));
    // UpdateCamera sets up the push, and the physics step turns it into speed: an acceleration of
    // 0.3 × 2 × 2 = 1.2 over 0.02 s gives 0.024 upwards and nothing along z.
    Engine::PhysicsWorld::Of(player.context()).Step();
    EXPECT_NEAR(body.velocity().y, 1.2f * 0.02f, 1e-4f);
    EXPECT_NEAR(body.velocity().z, 0.0f, 1e-5f);

    rig.transform().set_position({7, 0, 0});
    target.set_position({1, 5, 9});
    rig.UpdateImmediate();
    EXPECT_TRUE(body.IsSleeping());
    // x keeps the rig's own 7, y is the target's 5 plus the offset 2, and z is the target's 9
    // without the offset 4, matching the error at game time 0 above.
    EXPECT_TRUE(rig.transform().position() == Vector3(7, 7, 9));
}

// ---- field of view

TEST_F(RigTest, FieldOfViewWidensWithTheScreenUpTo16By9) {
    struct Case {
        int32_t width, height;
        float minAspect, maxAspect;
        float expected;
    };
    auto& info = player.context().device().info();
    // The angle runs from 40 at minAspect to 50 at maxAspect and is held at both ends. 14000 by
    // 9000 is 1.5556, halfway between 1.3333 and 1.7778, hence 45; 2520 by 1080 is wider than the
    // range and stays at 50. Equal limits leave a range of zero width, which must give 40 and not
    // a division by zero.
    for (const Case& c : {Case{1024, 768, 1.3333334f, 1.7777778f, 40}, Case{1920, 1080, 1.3333334f, 1.7777778f, 50},
                          Case{2520, 1080, 1.3333334f, 1.7777778f, 50}, Case{1200, 1000, 1.2f, 1.2f, 40},
                          Case{14000, 9000, 1.3333334f, 1.7777778f, 45}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        info.screenWidth = c.width;
        info.screenHeight = c.height;
        SceneNode& node = SceneNode::Create("View");
        auto& camera = node.AddComponent<Engine::Camera>();
        auto& fit = node.AddComponent<CameraFOV>();
        fit.minAspect = c.minAspect;
        fit.maxAspect = c.maxAspect;
        player.Step(0.0f);
        EXPECT_NEAR(camera.fieldOfView(), c.expected, 1e-3f);
        // Removed at once so that the next case starts without this view. The references to its
        // node and components must not be used after this.
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&node));
    }
    // A screen change refits.
    info.screenWidth = 1024;
    info.screenHeight = 768;
    SceneNode& node = SceneNode::Create("View");
    auto& camera = node.AddComponent<Engine::Camera>();
    // The aspect limits are left at their defaults here, which have to give the same 40 and 50 as
    // the explicit ones above.
    node.AddComponent<CameraFOV>();
    player.Step(0.0f);
    EXPECT_NEAR(camera.fieldOfView(), 40, 1e-3f);
    info.screenWidth = 1920;
    info.screenHeight = 1080;
    // The new size is allowed two steps to take effect before the angle is checked.
    player.Step(0.0f);
    player.Step(0.0f);
    EXPECT_NEAR(camera.fieldOfView(), 50, 1e-3f);
}

}  // namespace RideCameraTests
