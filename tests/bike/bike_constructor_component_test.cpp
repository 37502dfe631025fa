/*
 * Runs single assembly steps against a small bike made by hand, and then the follower components
 * on their own. Points go into a shared table by name, a step is placed on a node of its own, and
 * its Init is called with the bike's root and that table, so points must be entered before Init.
 * Results are read back from transforms, colliders, joints and the player's log. Followers are
 * driven by ForceUpdate or by stepping the player, since they act after Init has bound them.
 */
#include "bike/assembly/bike_constructor_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bike/assembly/bike_followers.h"
#include "bike/assembly/bike_wheel_model.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "utility/reflection/corvel_types.h"

namespace BikeConstructorComponentTests {

using namespace Corvel::Brolt;
using Engine::SceneNode;
using Engine::Transform;
using Engine::Vector3;

// Compares by distance, so the tolerance covers the three axes together; the actual vector is
// printed because a bare distance would not show which axis is off.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_LT(Vector3::Distance(actual, expected), 1e-4f) << actual.x << ", " << actual.y << ", " << actual.z;
}

// A bike node with points made by name; the steps run on their own, as the constructor
// would call them.
class BikeStepsTest : public ::testing::Test {
protected:
    // Runs before each test, so the registration has to bear being repeated within one process.
    void SetUp() override { Corvel::RegisterCorvelTypes(); }

    // The position is local to the root. It equals the world position as long as the test leaves
    // the root unmoved, unturned and unscaled.
    Transform& Point(const std::string& name, const Vector3& position) {
        SceneNode& node = SceneNode::Create(name);
        node.transform().SetParent(&root, false);
        node.transform().set_localPosition(position);
        points.Set(name, Engine::Ref<Transform>(&node.transform()));
        return node.transform();
    }
    // The step's node is not entered in the points, so a step can reach another node by name but
    // never itself. Init is left to the test, which first fills in the fields.
    template <typename T>
    T& Step(const Vector3& position = Vector3::zero) {
        SceneNode& node = SceneNode::Create("Step");
        node.transform().SetParent(&root, false);
        node.transform().set_localPosition(position);
        return node.AddComponent<T>();
    }
    // Matches the whole message, so a changed wording counts as zero. Where a test also checks the
    // log's total, it shows that no other error came with the expected one.
    int32_t Errors(std::string_view message) {
        int32_t count = 0;
        for (const auto& entry : player.log().entries()) {
            if (entry.type == Engine::LogType::Error && entry.message == message) ++count;
        }
        return count;
    }

    // Members are built in the order declared: the player exists before the root's node is
    // created, and is destroyed after the members below it.
    Engine::TestPlayer player;
    Transform& root = SceneNode::Create("Bike").transform();
    BikePoints points;
};

TEST_F(BikeStepsTest, AMissingPointIsReportedUnlessSilenced) {
    // The loud pass comes first and the log is not cleared between the two, so a silenced step
    // that still reported would raise the totals below to 2.
    for (const bool ignore : {false, true}) {
        auto& step = Step<BikeConstructorComponentPoint>();
        step.targetName = "Nowhere";
        step.ignoreError = ignore;
        step.Init(root, points);
    }
    EXPECT_EQ(Errors("Bike setup doesnt have point with name \"Nowhere\""), 1);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u);
}

TEST_F(BikeStepsTest, APointTakesTheStepsWorldPoseAndLocalScale) {
    Transform& target = Point("Target", {1, 0, 0});
    auto& step = Step<BikeConstructorComponentPoint>({0, 2, 3});
    step.transform().set_localEulerAngles({0, 45, 0});
    step.transform().set_localScale({2, 3, 4});
    step.targetName = "Target";
    step.Init(root, points);
    ExpectNear(target.position(), {0, 2, 3});
    EXPECT_LT(Engine::Quaternion::Angle(target.rotation(), step.transform().rotation()), 0.01f);
    ExpectNear(target.localScale(), {2, 3, 4});
}

// The point starts away from the step, at (1, 0, 0) against (0, 2, 0). Finding it still there
// shows that the step gives up before moving anything.
TEST_F(BikeStepsTest, ACapsuleStepNeedsACapsuleOnItsTarget) {
    Transform& bare = Point("Bare", {1, 0, 0});
    auto& step = Step<BikeConstructorComponentCapsuleCollider>({0, 2, 0});
    step.targetName = "Bare";
    step.radius = 0.2f;
    step.Init(root, points);
    EXPECT_EQ(Errors("Target does not have a capsule collider Bare"), 1);
    ExpectNear(bare.position(), {1, 0, 0});
}

TEST_F(BikeStepsTest, AJointIsAnchoredAgainstItsConnectedPoint) {
    Transform& hinge = Point("Hinge", {0, 1, 0});
    hinge.set_localEulerAngles({0, 90, 0});
    hinge.sceneNode().AddComponent<Engine::Rigidbody>().set_isKinematic(true);
    auto& joint = hinge.sceneNode().AddComponent<Engine::HingeJoint>();
    // An anchor off the hinge's turning axis makes the rotation matter: turned by the 90 degrees
    // about y it would point along x instead of z.
    joint.set_anchor({0, 0, 1});
    Transform& body = Point("Body", {2, 0, 0});
    body.set_localScale({2, 2, 2});
    auto& step = Step<BikeConstructorComponentJoint>();
    step.jointPointName = "Hinge";
    step.connectedBodyName = "Body";
    step.Init(root, points);
    EXPECT_FALSE(joint.autoConfigureConnectedAnchor());
    // The anchor is added unturned: (0, 1, 1) in the world, whatever the hinge's rotation.
    ExpectNear(joint.connectedAnchor(), body.InverseTransformPoint({0, 1, 1}));
    // Worked out by hand as a check on the line above: (0, 1, 1) less the body's position (2, 0,
    // 0) is (-2, 1, 1), halved by the body's scale of 2.
    ExpectNear(joint.connectedAnchor(), {-1, 0.5f, 0.5f});
}

TEST_F(BikeStepsTest, AJointStepReportsAMissingPointOrJoint) {
    // "Plain" is a point without a joint, so it passes the lookup by name and fails at the next
    // check, while "Missing" fails at the first.
    Point("Plain", {0, 1, 0});
    struct Case {
        const char* point;
        const char* error;
    };
    const Case cases[] = {
        {"Missing", "Bike setup doesnt have point with name \"Missing\""},
        {"Plain", "Bike setup doesnt have joint on point \"Plain\""},
    };
    for (const Case& c : cases) {
        auto& step = Step<BikeConstructorComponentJoint>();
        step.jointPointName = c.point;
        step.Init(root, points);
        EXPECT_EQ(Errors(c.error), 1) << c.point;
    }
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 2u);
}

TEST_F(BikeStepsTest, AWheelSizesItsCollidersAndMovesItsPoint) {
    Transform& axle = Point("Axle", {0, 0, 0});
    auto& sphere = axle.sceneNode().AddComponent<Engine::SphereCollider>();
    Transform& body = Point("Body", {0, 0, 0});
    body.sceneNode().AddComponent<Engine::Rigidbody>();
    Transform& hub = Point("Hub", {0, 0, 0});
    // Moves the hub from the root to the node with the rigidbody. Both parents sit at the origin,
    // so the expected world position is the same as the axle's.
    hub.SetParent(&body, false);
    auto& collider = hub.sceneNode().AddComponent<Engine::WheelCollider>();
    // The same step type serves both targets: one has a sphere collider, the other a wheel
    // collider, and the radius must reach whichever is there.
    for (const char* target : {"Axle", "Hub"}) {
        auto& wheel = Step<BikeWheelModel>({0, 0.4f, 1});
        wheel.targetName = target;
        wheel.radius = 0.3f;
        wheel.Init(root, points);
    }
    EXPECT_FLOAT_EQ(sphere.radius(), 0.3f);
    EXPECT_FLOAT_EQ(collider.radius(), 0.3f);
    ExpectNear(axle.position(), {0, 0.4f, 1});
    ExpectNear(hub.position(), {0, 0.4f, 1});
}

TEST_F(BikeStepsTest, AScaleStepStretchesFromTheLengthItHasAlongItsDirection) {
    Point("Tip", {0, 0, 4});
    auto& step = Step<BikeConstructorComponentScaleTo>();
    // The 2 on z becomes the base length. The tip is 4 away, so the stretch is 4 / 2 = 2 and the
    // scale comes out as it was authored.
    step.transform().set_localScale({1, 1, 2});
    step.targetName = "Tip";
    step.Init(root, points);
    const ScaleTo* scale = step.sceneNode().GetComponent<ScaleTo>();
    ASSERT_NE(scale, nullptr);
    EXPECT_FLOAT_EQ(scale->baseScale, 2);
    EXPECT_EQ(scale->relativeTo.get(), &root);
    ExpectNear(step.transform().localScale(), {1, 1, 2});
}

TEST_F(BikeStepsTest, AVisualSyncStepBindsTheAuthoredSync) {
    Transform& target = Point("Visual", {0, 0, 0});
    auto& step = Step<BikeConstructorComponentVisualSync>({1, 2, 3});
    auto& sync = step.sceneNode().AddComponent<PointVisualSync>();
    sync.syncPosition = true;
    // Starts disabled, so the check after Init proves that the step itself switches the sync on.
    sync.set_enabled(false);
    step.targetName = "Visual";
    step.Init(root, points);
    EXPECT_EQ(sync.target.get(), &target);
    EXPECT_TRUE(sync.enabled());
    player.Step(0.05f);
    ExpectNear(target.position(), {1, 2, 3});
    // Destroyed at once, so the next frame already finds the target gone and the sync turns itself
    // off. The reference must not be used after this.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&target.sceneNode()));
    player.Step(0.05f);
    EXPECT_FALSE(sync.enabled());
}

// ScaleTo: "direction × d + (1, 1, 1) − direction" with d the distance over the base.
TEST_F(BikeStepsTest, ScaleToStretchesAlongItsDirection) {
    struct Case {
        Vector3 direction;
        float baseScale;
        Vector3 tip;
        Vector3 rootScale;
        Vector3 expected;
    };
    // First case: 4 / 2 = 2 on z. Second: the tip lies along y but the stretch goes to x, since
    // only the distance of 3 counts, not where the tip lies. Third: 4 over the root's scale of 2
    // gives 2.
    const Case cases[] = {
        {{0, 0, 1}, 2, {0, 0, 4}, {1, 1, 1}, {1, 1, 2}},
        {{1, 0, 0}, 1, {0, 3, 0}, {1, 1, 1}, {3, 1, 1}},
        // The distance is taken out of the mean world scale of `relativeTo`.
        {{0, 0, 1}, 1, {0, 0, 4}, {2, 2, 2}, {1, 1, 2}},
    };
    for (const Case& c : cases) {
        root.set_localScale(c.rootScale);
        // Not a child of the root, so the root's scale can affect the result only through
        // `relativeTo`.
        SceneNode& node = SceneNode::Create("Stretched");
        SceneNode& tip = SceneNode::Create("Tip");
        tip.transform().set_position(c.tip);
        auto& scale = node.AddComponent<ScaleTo>();
        scale.point = Engine::Ref<Transform>(&tip.transform());
        scale.relativeTo = Engine::Ref<Transform>(&root);
        scale.direction = c.direction;
        scale.baseScale = c.baseScale;
        scale.ForceUpdate();
        ExpectNear(node.transform().localScale(), c.expected);
    }
}

// A zero base (a zero authored length along the direction) would give an infinite stretch
// and NaN on the other axes: the scale is kept, with one warning.
TEST_F(BikeStepsTest, ScaleToKeepsItsScaleWithoutABaseLength) {
    SceneNode& node = SceneNode::Create("Stretched");
    // Three different values, so a reset to ones or a stretch on a single axis would show.
    node.transform().set_localScale({1, 2, 3});
    SceneNode& tip = SceneNode::Create("Tip");
    tip.transform().set_position({0, 0, 4});
    auto& scale = node.AddComponent<ScaleTo>();
    scale.point = Engine::Ref<Transform>(&tip.transform());
    scale.baseScale = 0;
    scale.ForceUpdate();
    // Further frames meet the same zero base; the count of one below shows that the warning is not
    // repeated on each update.
    player.Frames(3);
    ExpectNear(node.transform().localScale(), {1, 2, 3});
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
}

TEST_F(BikeStepsTest, FollowersTrackTheirPointEveryFrame) {
    SceneNode& point = SceneNode::Create("Point");
    SceneNode& mover = SceneNode::Create("Mover");
    auto& move = mover.AddComponent<MoveTo>();
    move.point = Engine::Ref<Transform>(&point.transform());
    move.delta = {0, 1, 0};
    SceneNode& looker = SceneNode::Create("Looker");
    auto& look = looker.AddComponent<LookAt>();
    look.point = Engine::Ref<Transform>(&point.transform());
    look.relativeTo = Engine::Ref<Transform>(&root);
    // Rolls the bike only. The looker is not its child, so the roll reaches it through
    // `relativeTo` alone.
    root.set_localEulerAngles({0, 0, 90});
    point.transform().set_position({0, 0, 5});
    player.Step();
    ExpectNear(mover.transform().position(), {0, 1, 5});
    ExpectNear(looker.transform().forward(), {0, 0, 1});
    // The up direction is `normal` (right) turned by the bike: with the bike rolled 90
    // degrees about forward, that is world up.
    ExpectNear(looker.transform().up(), {0, 1, 0});
    // Moving the point after a frame shows that the followers read it anew: the mover lands at (5,
    // 0, 0) plus its delta, and the looker, still at the origin, turns to face along x.
    point.transform().set_position({5, 0, 0});
    player.Step();
    ExpectNear(mover.transform().position(), {5, 1, 0});
    ExpectNear(looker.transform().forward(), {1, 0, 0});
}

}  // namespace BikeConstructorComponentTests
