/*
 * Checks the bike's wheel components, the body fixers and the pure motor formulas against a small
 * physics scene built in code. The hinge tests build a rig whose wheel node is inactive, add the
 * component, set its fields and only then activate the node, because activation is when the
 * component finds its joint and sets up the body. Inputs then reach the hinge motor in one of two
 * ways: BikePhysicalWheelHingeJoint picks up its input fields as frames run, while
 * BikeDynamicWheel and BikeWheelCollider are handed a BikeDynamicInput through DynamicUpdate.
 * Results are read back from the joint, collider or body, and from the player's log for missing
 * references.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bike/bike_data.h"
#include "bike/single/bike_dynamic_wheel.h"
#include "bike/single/bike_physical_wheel_hinge_joint.h"
#include "bike/single/bike_wheel_collider.h"
#include "bike/single/center_of_mass.h"
#include "bike/single/fix_joint_position.h"
#include "bike/single/joint_wheel_motor.h"
#include "bike/single/single_body_fixture.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/physics/joint.h"
#include "engine/physics/wheel_collider.h"

namespace SingleBodyTests {
namespace JointWheelsTests {

using Corvel::Brolt::BikeDynamicInput;
using Corvel::Brolt::BikeDynamicWheel;
using Corvel::Brolt::BikePhysicalWheelHingeJoint;
using Engine::HingeJoint;
using Engine::JointMotor;
using Engine::Quaternion;

// A weightless wheel (sphere, radius 0.5, mass 1) on a hinge about x to a still, kinematic
// bike body above it, the wheel resting on the ground when `grounded`.
class JointWheelTest : public SingleBodyTest {
protected:
    // Plain pointers into the scene; the nodes own the components, so a Rig is cheap to copy and
    // frees nothing.
    struct Rig {
        Rigidbody* bike = nullptr;
        Rigidbody* wheel = nullptr;
        HingeJoint* hinge = nullptr;
    };

    // The wheel node is left inactive for the test to add its wheel component and set it up.
    Rig Make(const Vector3& at, bool grounded = false) {
        Rig rig;
        SceneNode& bike = SceneNode::Create("Bike");
        // The bike sits one unit above the wheel, so a connected anchor of (0, -1, 0) in bike
        // space is the wheel's starting centre.
        bike.transform().set_position(at + Vector3(0, 1, 0));
        rig.bike = &bike.AddComponent<Rigidbody>();
        rig.bike->set_isKinematic(true);
        rig.wheel = &Sphere("Wheel", at);
        rig.wheel->set_useGravity(grounded);
        // Without drag a wheel that nothing drives keeps its speed, which the roll-on checks
        // depend on. BikeDynamicWheel writes its own drag over this when activated.
        rig.wheel->set_angularDrag(0.0f);
        SceneNode& node = rig.wheel->sceneNode();
        rig.hinge = &node.AddComponent<HingeJoint>();
        rig.hinge->set_connectedBody(rig.bike);
        node.SetActive(false);
        // The slab's top lies 0.5 below the wheel's centre, which is the default radius of Sphere,
        // so the two just touch.
        if (grounded) Slope(at - Vector3(0, 0.5f, 0), Quaternion::identity);
        return rig;
    }
};

// The drive a hinge wheel writes before each step, at a 0.02 s step: brake first, then
// throttle with free spin, else off.
TEST_F(JointWheelTest, HingeWheelTurnsItsInputsIntoTheMotor) {
    // `expected` is compared only when useMotor is true, so the cases that switch the motor off
    // leave it empty. Its members are target velocity, force and free spin, in that order.
    struct Case {
        const char* what;
        float brake, motor;
        bool useMotor;
        JointMotor expected;
    };
    // brakeForce 100, brakeFactor 3, motorForce 50, motorFactor 2, maxSpeed 720.
    const Case cases[] = {
        {"full brake: 100 × 0.02 × factor", 1.0f, 0.0f, true, {0.0f, 6.0f, false}},
        {"brake wins over the throttle", 0.5f, 1.0f, true, {0.0f, 3.0f, false}},
        {"throttle spins up freely", 0.0f, 1.0f, true, {720.0f, 100.0f, true}},
        {"half throttle", 0.0f, 0.5f, true, {720.0f, 50.0f, true}},
        {"reverse asks nothing of a hinge", 0.0f, -1.0f, false, {}},
        {"no input: off", 0.0f, 0.0f, false, {}},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // Rigs from earlier cases stay in the scene, so each new one is placed 5 further along x
        // to keep the wheels apart.
        Rig rig = Make(Vector3(x += 5.0f, 3, 0));
        auto& wheel = rig.wheel->sceneNode().AddComponent<BikePhysicalWheelHingeJoint>();
        wheel.brakeForce = 100.0f;
        wheel.brakeFactor = 3.0f;
        wheel.motorForce = 50.0f;
        wheel.motorFactor = 2.0f;
        wheel.maxSpeed = 720.0f;
        rig.wheel->sceneNode().SetActive(true);
        EXPECT_EQ(wheel.joint(), rig.hinge);
        // maxSpeed is in degrees per second, and one rpm is 6 degrees per second: 720 / 6 = 120.
        EXPECT_EQ(wheel.maxRpm(), 120.0f);
        // Starts the motor in the opposite state, so the check below passes only if the wheel
        // really wrote the flag.
        rig.hinge->set_useMotor(!c.useMotor);
        wheel.brakeInput = c.brake;
        wheel.motorInput = c.motor;
        Frames(2);
        EXPECT_EQ(rig.hinge->useMotor(), c.useMotor) << c.what;
        if (c.useMotor) {
            EXPECT_NEAR(rig.hinge->motor().force, c.expected.force, 1e-5f) << c.what;
            EXPECT_EQ(rig.hinge->motor().targetVelocity, c.expected.targetVelocity) << c.what;
            EXPECT_EQ(rig.hinge->motor().freeSpin, c.expected.freeSpin) << c.what;
        }
        // The reported torques leave out the factors that the motor force includes: full brake
        // reads 100 × 0.02 = 2 although the motor gets 6. The throttle keeps its sign here, so
        // reverse reads -50 even though the hinge motor is off.
        EXPECT_NEAR(wheel.brakeTorque(), c.brake * 2.0f, 1e-6f) << c.what;
        EXPECT_EQ(wheel.motorTorque(), c.motor * 50.0f) << c.what;
    }
    // A long frame time counts as at most one second.
    const auto drive = Corvel::Brolt::HingeWheelDrive(1.0f, 100.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f);
    // With a 3 s step the brake force is 1 × 100 × 1 = 100; without the cap it would be 300.
    EXPECT_EQ(drive.motor.force, 100.0f);
}

// One wheel goes through four phases in order, each starting from the speed the last one left:
// driven, pushed past the target, coasting, braked.
TEST_F(JointWheelTest, HingeWheelSpinsUpToMaxSpeedAndRollsOnWhenOff) {
    Rig rig = Make(Vector3(0, 3, 0));
    auto& wheel = rig.wheel->sceneNode().AddComponent<BikePhysicalWheelHingeJoint>();
    wheel.motorForce = 50.0f;
    wheel.motorFactor = 1.0f;
    wheel.maxSpeed = 360.0f;
    rig.wheel->sceneNode().SetActive(true);
    // No limit was set here, so this is the component's default. It has to lie well above the
    // tested speeds, or the body's own cap would hide what the motor does.
    EXPECT_EQ(rig.wheel->maxAngularVelocity(), 10000.0f);
    wheel.motorInput = 1.0f;
    Frames(50);
    // 360 degrees per second is one turn per second, hence 60 rpm below.
    EXPECT_NEAR(rig.hinge->velocity(), 360.0f, 1.0f);
    EXPECT_NEAR(wheel.rpm(), 60.0f, 0.2f);
    // Free spin: a wheel already faster than the target is not held back.
    rig.wheel->set_angularVelocity(Vector3(20, 0, 0));
    // 20 rad/s is about 1146 degrees per second, over three times maxSpeed. A motor without free
    // spin would pull the wheel back towards 360.
    Frames(10);
    EXPECT_NEAR(rig.wheel->angularVelocity().x, 20.0f, 1e-2f);
    wheel.motorInput = 0.0f;
    Frames(10);
    EXPECT_FALSE(rig.hinge->useMotor());
    EXPECT_NEAR(rig.wheel->angularVelocity().x, 20.0f, 1e-2f);
    // Braked to rest.
    wheel.brakeInput = 1.0f;
    wheel.brakeForce = 100.0f;
    wheel.brakeFactor = 50.0f;
    // The brake force is now 1 × 100 × 0.02 × 50 = 100, enough to stop a wheel of mass 1 within
    // these 20 steps.
    Frames(20);
    EXPECT_NEAR(rig.hinge->velocity(), 0.0f, 0.5f);
}

// Runs the same misplaced wheel twice: once corrected by a single FixPosition call, once by the
// automatic correction alone.
TEST_F(JointWheelTest, FixPositionBringsTheWheelBackToItsAnchor) {
    for (const bool automatic : {false, true}) {
        Rig rig = Make(Vector3(automatic ? 10.0f : 0.0f, 3, 0));
        // The anchor has to stay as written; automatic configuration would derive it from the
        // current poses and leave nothing to correct.
        rig.hinge->set_autoConfigureConnectedAnchor(false);
        rig.hinge->set_connectedAnchor(Vector3(0, -1, 0.5f));
        auto& wheel = rig.wheel->sceneNode().AddComponent<BikePhysicalWheelHingeJoint>();
        wheel._autoFixPosition = automatic;
        rig.wheel->sceneNode().SetActive(true);
        // The bike is at height 4, so the anchor lies at height 3 and z 0.5, while the wheel
        // starts at z 0.
        const Vector3 anchor = rig.bike->transform().TransformPoint(Vector3(0, -1, 0.5f));
        if (!automatic) wheel.FixPosition();
        Frames(2);
        ExpectNear(rig.wheel->position(), anchor, 1e-3f, automatic ? "every step" : "on call");
    }
}

TEST_F(JointWheelTest, HingeWheelWithoutItsJointLogsOnceAndDoesNothing) {
    Rigidbody& body = Sphere("Wheel", Vector3(0, 3, 0));
    body.sceneNode().SetActive(false);
    auto& wheel = body.sceneNode().AddComponent<BikePhysicalWheelHingeJoint>();
    wheel._autoFixPosition = true;
    wheel.motorInput = 1.0f;
    body.sceneNode().SetActive(true);
    Frames(3);
    wheel.FixPosition();
    // Three frames with automatic fixing and one direct call all meet the missing joint, yet the
    // message appears once. The total on the next line also rules out errors with any other text.
    EXPECT_EQ(Count(Engine::LogType::Error, "BikePhysicalWheelHingeJoint: _joint is not set"), 1);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u);
}

// The expected force is maxPower × (1 + 10 / v⁴), with |v| taken as at least 1. That floor keeps
// the division finite at rest: 200 becomes 200 × 11 = 2200 for speeds of 0, 0.5 and 1 alike. At 3
// the factor is 1 + 10/81, about 224.7 in all, and the sign of the speed makes no difference.
TEST(JointWheelMotor, BrakingForceStaysFiniteAtRest) {
    struct Case {
        float velocity;  // degrees per second
        float factor;    // × maxPower
    };
    const Case cases[] = {
        {0.0f, 11.0f},
        {0.5f, 11.0f},
        {-0.5f, 11.0f},
        {1.0f, 11.0f},
        {3.0f, 1.0f + 10.0f / 81.0f},
        {-3.0f, 1.0f + 10.0f / 81.0f},
        {10.0f, 1.001f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Corvel::Brolt::BrakingMotorForce(200.0f, c.velocity), 200.0f * c.factor, 1e-3f) << c.velocity;
    }
    EXPECT_EQ(Corvel::Brolt::BrakingMotorForce(0.0f, 0.0f), 0.0f);
    // A maximum speed of 0 gives a fraction of 0 instead of a division by zero. The other results
    // are held between 0 and 1, so they can be used as a time on the momentum curve.
    EXPECT_EQ(Corvel::Brolt::DriveSpeedFraction(100.0f, 0.0f), 0.0f);
    EXPECT_EQ(Corvel::Brolt::DriveSpeedFraction(-10.0f, 100.0f), 0.0f);
    EXPECT_EQ(Corvel::Brolt::DriveSpeedFraction(50.0f, 100.0f), 0.5f);
    EXPECT_EQ(Corvel::Brolt::DriveSpeedFraction(150.0f, 100.0f), 1.0f);
}

class DynamicWheelTest : public JointWheelTest {
protected:
    // Fills in the fields and activates the node last. Anything a test wants present at
    // activation, such as a motor on the hinge, has to be set before this call.
    BikeDynamicWheel& AddWheel(Rig& rig) {
        auto& wheel = rig.wheel->sceneNode().AddComponent<BikeDynamicWheel>();
        wheel.maxPower = 40.0f;
        wheel.maxSpeed = 500.0f;
        wheel._useMotor = true;
        // The curve falls from 1 at standstill to 0.5 at maxSpeed, so the available force halves
        // from 40 to 20 over the speed range.
        wheel._momentum = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.5f);
        rig.wheel->sceneNode().SetActive(true);
        return wheel;
    }
};

TEST_F(DynamicWheelTest, CreationSetsUpTheBodyAndCopiesTheMotor) {
    Rig rig = Make(Vector3(0, 3, 0));
    // Constraints and drag get values that differ from the expected ones, which shows that
    // activation overwrites them.
    rig.wheel->set_constraints(Engine::RigidbodyConstraints::FreezeRotationY);
    rig.wheel->set_angularDrag(1.0f);
    rig.hinge->set_motor(JointMotor{12.0f, 3.0f, true});
    BikeDynamicWheel& wheel = AddWheel(rig);
    EXPECT_EQ(rig.wheel->maxAngularVelocity(), 5000.0f);
    EXPECT_EQ(rig.wheel->constraints(), Engine::RigidbodyConstraints::None);
    EXPECT_EQ(rig.wheel->angularDrag(), 0.05f);
    EXPECT_EQ(wheel.motor().targetVelocity, 12.0f);
    EXPECT_EQ(wheel.motor().force, 3.0f);
    EXPECT_EQ(wheel.inertiaTensor(), rig.wheel->inertiaTensor());
    EXPECT_FALSE(wheel.isGrounded());
}

TEST_F(DynamicWheelTest, ThrottleDrivesWithTheMomentumShareAndBrakeHolds) {
    Rig rig = Make(Vector3(0, 3, 0));
    BikeDynamicWheel& wheel = AddWheel(rig);
    // The third input value is the throttle and the fourth the brake.
    wheel.DynamicUpdate(BikeDynamicInput{0, 0, 1, 0});
    EXPECT_TRUE(rig.hinge->useMotor());
    EXPECT_EQ(rig.hinge->motor().targetVelocity, 500.0f);
    EXPECT_TRUE(rig.hinge->motor().freeSpin);
    EXPECT_NEAR(rig.hinge->motor().force, 40.0f, 1e-5f);  // standing: the curve at 0
    Frames(200);
    // At top speed the share is the curve's end.
    wheel.DynamicUpdate(BikeDynamicInput{0, 0, 1, 0});
    EXPECT_NEAR(rig.hinge->velocity(), 500.0f, 2.0f);
    EXPECT_NEAR(rig.hinge->motor().force, 20.0f, 0.1f);

    // Throttle and brake are both full here. The brake wins: the target becomes 0 and free spin
    // goes off, since a freely spinning motor would not slow the wheel.
    wheel.DynamicUpdate(BikeDynamicInput{0, 0, 1, 1});
    EXPECT_TRUE(rig.hinge->useMotor());
    EXPECT_EQ(rig.hinge->motor().targetVelocity, 0.0f);
    EXPECT_FALSE(rig.hinge->motor().freeSpin);
    const float v = rig.hinge->velocity();
    // At about 500 degrees per second the extra term is vanishingly small, so the force is
    // practically maxPower; it matters only near rest.
    EXPECT_NEAR(rig.hinge->motor().force, 40.0f + 40.0f * 10.0f / (v * v * v * v), 1e-4f);
    EXPECT_EQ(wheel.fixedJoint().get(), nullptr) << "a fast wheel is not locked";

    // With _useMotor off, full throttle leaves the hinge motor disabled.
    wheel._useMotor = false;
    wheel.DynamicUpdate(BikeDynamicInput{0, 0, 1, 0});
    EXPECT_FALSE(rig.hinge->useMotor());
}

TEST_F(DynamicWheelTest, SlowGroundedBrakingWheelIsLockedUntilAStepWithoutBrake) {
    Rig rig = Make(Vector3(0, 3, 0), true);
    BikeDynamicWheel& wheel = AddWheel(rig);
    // A small downward push makes sure a contact is reported within the next steps; locking
    // depends on it.
    rig.wheel->set_velocity(Vector3(0, -2, 0));
    Frames(3);
    ASSERT_TRUE(wheel.isGrounded());
    EXPECT_GT(wheel.lastCollisionTime(), 0.0f);

    wheel.DynamicUpdate(BikeDynamicInput{0, 0, 0, 1});
    Engine::FixedJoint* fixed = wheel.fixedJoint().get();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->connectedBody().get(), rig.bike);
    // The speed counts as at least 1, so the force is 40 + 40 × 10 = 440.
    EXPECT_NEAR(rig.hinge->motor().force, 40.0f * 11.0f, 1e-2f) << "at rest the brake holds with 11 × power";
    // Braking again keeps the same joint.
    Frames();
    wheel.DynamicUpdate(BikeDynamicInput{0, 0, 0, 0.5f});
    EXPECT_EQ(wheel.fixedJoint().get(), fixed);
    // An unchanged pointer alone would not reveal a second joint added beside the first, so the
    // joints on the node are counted too.
    std::vector<Engine::FixedJoint*> joints;
    rig.wheel->sceneNode().GetComponents(joints);
    EXPECT_EQ(joints.size(), 1u);

    wheel.DynamicUpdate(BikeDynamicInput{0, 0, 0, 0});
    EXPECT_EQ(wheel.fixedJoint().get(), nullptr);
    // No frame runs after the update without brake, so the joint must already be gone from the
    // node when that call returns.
    rig.wheel->sceneNode().GetComponents(joints);
    EXPECT_TRUE(joints.empty());
    EXPECT_FALSE(rig.hinge->useMotor());

    // In the air a braking wheel is not locked.
    Rig air = Make(Vector3(10, 3, 0));
    BikeDynamicWheel& airborne = AddWheel(air);
    airborne.DynamicUpdate(BikeDynamicInput{0, 0, 0, 1});
    EXPECT_EQ(airborne.fixedJoint().get(), nullptr);
}

TEST_F(DynamicWheelTest, ContactsSetAndClearTheCurrentOne) {
    Rig rig = Make(Vector3(0, 3, 0), true);
    BikeDynamicWheel& wheel = AddWheel(rig);
    rig.wheel->set_velocity(Vector3(0, -2, 0));
    Frames(3);
    // The lift below tests nothing unless there was a contact first, so the test stops here
    // without one.
    ASSERT_TRUE(wheel.currentCollision().has_value());
    const float touched = wheel.lastCollisionTime();
    rig.wheel->set_position(Vector3(0, 6, 0));
    // Gravity goes off so that the lifted wheel does not drop back towards the slab.
    rig.wheel->set_useGravity(false);
    Frames(2);
    EXPECT_FALSE(wheel.isGrounded());
    // Losing contact clears the current collision but must not reset the time of the last one.
    EXPECT_GE(wheel.lastCollisionTime(), touched);
    rig.wheel->set_angularVelocity(Vector3(6.2831855f, 0, 0));
    // 2π rad/s is one turn per second, or 60 rpm. It is read straight from the body, with no step
    // in between.
    EXPECT_NEAR(wheel.rpm(), 60.0f, 1e-3f);
}

TEST_F(DynamicWheelTest, MissingStatsLogOnceAndReadAsZero) {
    Rig rig = Make(Vector3(0, 3, 0));
    BikeDynamicWheel& wheel = AddWheel(rig);
    Corvel::Brolt::BikeData data;
    // The data is empty, so both stats become 0 in place of the 500 and 40 from AddWheel. The
    // second call checks that each message is logged only once.
    wheel.CalculateStats(data);
    wheel.CalculateStats(data);
    EXPECT_EQ(wheel.maxSpeed, 0.0f);
    EXPECT_EQ(wheel.maxPower, 0.0f);
    for (const char* field : {"speedAttribute", "powerAttribute", "smoothBackTorqueTimeInfo"}) {
        EXPECT_EQ(Count(Engine::LogType::Error, std::string("BikeDynamicWheel: ") + field + " is not set"), 1) << field;
    }
    // A braking wheel at rest with no power: a force of 0, never NaN.
    wheel.DynamicUpdate(BikeDynamicInput{0, 0, 0, 1});
    EXPECT_EQ(rig.hinge->motor().force, 0.0f);
}

TEST_F(SingleBodyTest, BikeWheelColliderDrivesItsColliderAndPlacesTheVisibleWheel) {
    SceneNode& bike = SceneNode::Create("Bike");
    bike.transform().set_position(Vector3(0, 0.9f, 0));
    Rigidbody& body = bike.AddComponent<Rigidbody>();
    body.set_mass(100.0f);
    bike.AddComponent<Engine::BoxCollider>().set_size(Vector3(0.4f, 0.4f, 2.0f));
    SceneNode& node = SceneNode::Create("Rear");
    // Kept inactive until the collider, the visual and the tuning are in place, because the wheel
    // looks up its collider on activation.
    node.SetActive(false);
    node.transform().SetParent(&bike.transform(), false);
    node.transform().set_localPosition(Vector3(0, -0.2f, -0.8f));
    auto& collider = node.AddComponent<Engine::WheelCollider>();
    auto& wheel = node.AddComponent<Corvel::Brolt::BikeWheelCollider>();
    SceneNode& visual = SceneNode::Create("RearVisual");
    wheel.visualRoot = &visual.transform();
    wheel.motorForce = 10.0f;
    wheel.motorFactor = 2.0f;
    wheel.brakeForce = 4.0f;
    wheel.brakeFactor = 1.0f;
    wheel.maxAnagularVelocity = 123.0f;
    node.SetActive(true);
    EXPECT_EQ(wheel.wheel(), &collider);
    EXPECT_EQ(wheel.rigidbody(), nullptr) << "no body of its own is looked up";
    // A plain second wheel collider holds up the front, so the bike can stand on both ends once it
    // lands.
    SceneNode& front = SceneNode::Create("Front");
    front.transform().SetParent(&bike.transform(), false);
    front.transform().set_localPosition(Vector3(0, -0.2f, 0.8f));
    front.AddComponent<Engine::WheelCollider>();
    Slope(Vector3::zero, Quaternion::identity);

    // A throttle of 3 is stored as given but counts as 1 for the torque: 10 × 2 × 1 = 20, not 60.
    // The brake gives 4 × 1 × 0.5 = 2.
    wheel.DynamicUpdate(BikeDynamicInput{0, 0, 3.0f, 0.5f});
    EXPECT_EQ(wheel.motorInput, 3.0f);
    EXPECT_EQ(collider.motorTorque(), 20.0f);
    EXPECT_EQ(collider.brakeTorque(), 2.0f);
    wheel.DynamicUpdate(BikeDynamicInput{0, 0, 1.0f, 0.0f});
    Frames(29);  // landed, the driven wheel turning forward
    // This update copies the collider's pose to the visual. No step runs before the pose is read
    // again, so the two can be compared exactly.
    wheel.DynamicUpdate(BikeDynamicInput{0, 0, 1.0f, 0.0f});
    Vector3 position;
    Quaternion rotation;
    collider.GetWorldPose(position, rotation);
    EXPECT_EQ(visual.transform().position(), position);
    EXPECT_EQ(visual.transform().rotation(), rotation);
    EXPECT_GT(collider.rpm(), 0.0f);
    EXPECT_EQ(wheel.rpm(), collider.rpm());
    // Turns per minute become radians per second through 2π / 60.
    EXPECT_NEAR(wheel.curentAngularSpeed(), collider.rpm() * 6.2831855f / 60.0f, 1e-5f);
}

TEST_F(SingleBodyTest, CenterOfMassFollowsItsMarker) {
    SceneNode& node = SceneNode::Create("Body");
    node.SetActive(false);
    node.transform().set_position(Vector3(3, 2, 1));
    // Moving and tilting the body makes local and world coordinates differ, so using the marker's
    // world position as the centre of mass would fail.
    node.transform().set_rotation(Quaternion::AngleAxis(30.0f, Vector3::right));
    Rigidbody& body = node.AddComponent<Rigidbody>();
    node.AddComponent<Engine::BoxCollider>();
    SceneNode& marker = SceneNode::Create("Marker");
    marker.transform().SetParent(&node.transform(), false);
    marker.transform().set_localPosition(Vector3(0, -0.3f, 0.2f));
    auto& center = node.AddComponent<Corvel::Brolt::CenterOfMass>();
    center._centerOfMass = &marker.transform();
    node.SetActive(true);
    ExpectNear(body.centerOfMass(), Vector3(0, -0.3f, 0.2f), 1e-5f);
    marker.transform().set_position(node.transform().TransformPoint(Vector3(0.1f, 0.2f, 0)));
    // The first centre was set on activation; after the marker moves, the test asks for a new one
    // explicitly.
    center.UpdateCenterOfMass();
    ExpectNear(body.centerOfMass(), Vector3(0.1f, 0.2f, 0), 1e-5f);

    SceneNode& bare = SceneNode::Create("Bare");
    bare.SetActive(false);
    bare.AddComponent<Rigidbody>();
    auto& unset = bare.AddComponent<Corvel::Brolt::CenterOfMass>();
    bare.SetActive(true);
    // Both activation and this call meet the missing marker, but only one error is logged.
    unset.UpdateCenterOfMass();
    EXPECT_EQ(Count(Engine::LogType::Error, "CenterOfMass: _centerOfMass is not set"), 1);
}

TEST_F(SingleBodyTest, FixJointPositionKeepsTheBodyOnTheConnectedAnchor) {
    SceneNode& anchorNode = SceneNode::Create("Frame");
    anchorNode.transform().set_position(Vector3(0, 3, 0));
    Rigidbody& frame = anchorNode.AddComponent<Rigidbody>();
    frame.set_isKinematic(true);
    Rigidbody& body = Sphere("Wheel", Vector3(0, 2, 0.3f));
    body.set_useGravity(false);
    SceneNode& node = body.sceneNode();
    node.SetActive(false);
    auto& hinge = node.AddComponent<HingeJoint>();
    hinge.set_connectedBody(&frame);
    hinge.set_autoConfigureConnectedAnchor(false);
    // The frame is at height 3, so the anchor lies at (0, 2, 0.5); the body starts 0.2 short of it
    // in z.
    hinge.set_connectedAnchor(Vector3(0, -1, 0.5f));
    auto& fixer = node.AddComponent<Corvel::Brolt::FixJointPosition>();
    node.SetActive(true);
    // Neither reference was assigned: the fixer finds the hinge on its own node and takes the
    // connected body from it.
    EXPECT_EQ(fixer._joint.get(), &hinge);
    EXPECT_EQ(fixer._connectedBody.get(), &frame.transform());
    Frames();
    ExpectNear(body.position(), Vector3(0, 2, 0.5f), 1e-3f);
    body.set_velocity(Vector3(0, 0, 5));
    Frames(3);
    // At 5 units per second a free body would move 0.1 per step and be 0.3 away after three. The
    // tolerance of 0.15 allows about one step of drift, so the body must be brought back
    // repeatedly.
    ExpectNear(body.position(), Vector3(0, 2, 0.5f), 0.15f);

    SceneNode& loose = SceneNode::Create("Loose");
    loose.AddComponent<Rigidbody>();
    loose.AddComponent<Corvel::Brolt::FixJointPosition>();
    Frames(2);
    EXPECT_EQ(Count(Engine::LogType::Error, "FixJointPosition: _joint is not set"), 1);
}

}  // namespace JointWheelsTests
}  // namespace SingleBodyTests
