/*
 * Checks the forces of the tilt model, and the stats behind it and the suspension, one step at a
 * time. The bike floats freely, its joint leaves all axes free and the test decides whether a
 * wheel is grounded, so a velocity change can be traced to a force and a mass. Most cases go
 * through Step, which hands input to the controller, advances the physics and reports what rider
 * and bike gained. The stat tests instead call CalculateStats directly on small nodes. With a step
 * of 0.02 s, a force F on mass m appears as F × 0.02 / m.
 */
#include "bike/dynamics/bike_dynamic_tilt_test.h"

#include <gtest/gtest.h>

#include <string>

#include "bike/bike_data.h"
#include "bike/dynamics/bike_dynamic_controller.h"
#include "bike/dynamics/bike_dynamic_suspension.h"
#include "bike/dynamics/bike_dynamic_tilt.h"
#include "bike/dynamics/bike_physical_wheel.h"
#include "bike/support/dynamics_parts.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "support/vector_expect.h"

namespace BikeTests {
namespace BikeDynamicTiltTests {

using Corvel::Brolt::BikeData;
using Corvel::Brolt::BikeDynamicController;
using Corvel::Brolt::BikeDynamicInput;
using Corvel::Brolt::BikeDynamicTiltTest;
using Corvel::Brolt::BikePhysicalWheel;
using Engine::Rigidbody;
using Engine::SceneNode;
using Engine::Vector3;

using TestSupport::ExpectNear;

// A wheel whose grounding the test sets.
class HeldWheel : public BikePhysicalWheel {
public:
    // Writes the inherited grounding flag directly, so no ground or collider is needed to put a
    // wheel down.
    void set_grounded(bool value) { _isGrounded = value; }
};

// A floating bike (body of mass 2 heading +z, rider of mass 1 above it, no gravity, no
// angular drag) with the tilt model: tilt powers 3 and 5 (mean 4) and lean forces along
// "Lean", whose forward is `lean`. The wheels are held on or off the ground by the test; the
// rear one sits 0.7 behind the body's centre.
class BikeDynamicTiltTestTest : public DynamicsPartsTest {
protected:
    // Builds the bike, reads its stats and runs one step before returning, so tests measure from a
    // bike that has already been stepped. Passing false for direction leaves _rotationDirection
    // out of the JSON altogether.
    SceneNode& Bike(const std::string& lean = R"({"x": 0, "y": 0, "z": 0})", bool direction = true) {
        // This fragment stops right after the mass key; whoever appends it must add the number and
        // the closing braces, as in R"(2}}".
        const std::string body =
            R"({"type": "Engine.Rigidbody,Engine", "fields": {"useGravity": false, "angularDrag": 0,
                                     "mass": )";
        const std::string dir = direction ? R"(, "_rotationDirection": {"node": "Lean"})" : "";
        SceneNode& bike =
            Spawn(R"({"name": "Bike", "components": [)" + body + R"(2}},
            {"type": "Corvel.Brolt.BikeDynamicController,Corvel.Brolt",
             "fields": {"_frontWheel": {"node": "Front"}, "_rearWheel": {"node": "Rear"}, "_rider": {"node": "Rider"}}},
            {"type": "Engine.ConfigurableJoint,Engine", "fields": {"connectedBody": {"node": "Rider"},
              "xMotion": "Free", "yMotion": "Free", "zMotion": "Free",
              "angularXMotion": "Free", "angularYMotion": "Free", "angularZMotion": "Free"}},
            {"type": "Corvel.Brolt.BikeDynamicTiltTest,Corvel.Brolt", "fields": {
              "leftTiltInfo": ")" +
                  Stat("Left", 3) + R"(", "rightTiltInfo": ")" + Stat("Right", 5) + R"(", "smoothLeftTiltInfo": ")" +
                  Stat("SmoothLeft", 0.2f) + R"(", "smoothRightTiltInfo": ")" + Stat("SmoothRight", 0.3f) +
                  R"(", "accelerationTiltInfo": ")" + Stat("Acceleration", 1.5f) + R"(", "_riderJoint": {"node": ""})" +
                  dir + R"(}}],
          "children": [{"name": "Rider", "localPosition": {"x": 0, "y": 1, "z": 0}, "components": [)" +
                  body +
                  R"(1}}]},
                       {"name": "Lean", "localEulerAngles": )" +
                  lean + R"(},
                       {"name": "Front", "localPosition": {"x": 0, "y": 0, "z": 0.7}},
                       {"name": "Rear", "localPosition": {"x": 0, "y": 0, "z": -0.7}}]})");
        controller_ = bike.GetComponent<BikeDynamicController>();
        tilt_ = bike.GetComponent<BikeDynamicTiltTest>();
        body_ = bike.GetComponent<Rigidbody>();
        rider_ = Child(bike, "Rider").GetComponent<Rigidbody>();
        // The wheels are added in code after the spawn, so the controller's Front and Rear fields
        // refer to nodes that had no wheel when the JSON was read. They are in place before the
        // stats and the first step.
        front_ = &Child(bike, "Front").AddComponent<HeldWheel>();
        rear_ = &Child(bike, "Rear").AddComponent<HeldWheel>();
        controller_->CalculateStats(BikeData());
        Steps(1);
        return bike;
    }
    // Hands `input` to the bike and runs one step; the velocities the bodies gained.
    void Step(const BikeDynamicInput& input, Vector3& rider, Vector3& bike) {
        const Vector3 riderBefore = rider_->velocity();
        const Vector3 bikeBefore = body_->velocity();
        controller_->UpdateInput(input);
        Steps(1);
        rider = rider_->velocity() - riderBefore;
        bike = body_->velocity() - bikeBefore;
    }

    // These point into the bike built last. They dangle once it is destroyed, until Bike() sets
    // them again.
    BikeDynamicController* controller_ = nullptr;
    BikeDynamicTiltTest* tilt_ = nullptr;
    Rigidbody* body_ = nullptr;
    Rigidbody* rider_ = nullptr;
    HeldWheel* front_ = nullptr;
    HeldWheel* rear_ = nullptr;
};

// Uses five different stat values, so two fields read from each other's stat would fail. The drag
// belongs to the node that carries the model; the rider's stays at zero.
TEST_F(BikeDynamicTiltTestTest, ReadsItsStatsAndSetsTheDragOfItsNode) {
    Bike();
    EXPECT_FLOAT_EQ(tilt_->leftTiltPower, 3);
    EXPECT_FLOAT_EQ(tilt_->rightTiltPower, 5);
    EXPECT_FLOAT_EQ(tilt_->smoothLeftTiltTime, 0.2f);
    EXPECT_FLOAT_EQ(tilt_->smoothRightTiltTime, 0.3f);
    EXPECT_FLOAT_EQ(tilt_->accelerationTilt, 1.5f);
    EXPECT_FLOAT_EQ(body_->drag(), 0.1f);
    EXPECT_FLOAT_EQ(rider_->drag(), 0);
}

TEST_F(BikeDynamicTiltTestTest, WithoutTiltOnlyTheTurningOfBothBodiesIsDamped) {
    Bike();
    // Takes away the drag that the model put on the body, leaving its own torques as the influence
    // under test.
    body_->set_drag(0);
    rider_->set_angularVelocity(Vector3(1, 0, 0));
    body_->set_angularVelocity(Vector3(1, 0, 0));
    Vector3 rider, bike;
    Step({0, 0, 0, 0}, rider, bike);
    EXPECT_EQ(rider, Vector3::zero);
    EXPECT_EQ(bike, Vector3::zero);
    // Torques −20 ω on the rider (inertia 1) and −10 ω on the bike (inertia 5 about x).
    EXPECT_NEAR(rider_->angularVelocity().x, 1 - 20 * kStep, 1e-5f);
    // With the 0.02 s step the rider slows from 1 to 0.6 and the bike from 1 to 0.96.
    EXPECT_NEAR(body_->angularVelocity().x, 1 - 10.0f / 5 * kStep, 1e-5f);
}

TEST_F(BikeDynamicTiltTestTest, LeaningPushesRiderAndBikeApartAlongTheLeanDirection) {
    Bike(R"({"x": -30, "y": 0, "z": 0})");
    body_->set_drag(0);
    // The +z axis turned by -30 about x, which is where the Lean node's forward points while the
    // bike is unturned.
    const Vector3 lean(0, 0.5f, 0.8660254f);
    Vector3 rider, bike;
    Step({0, 1, 0, 0}, rider, bike);
    // 4 × 7 = 28 N each way: on 1 kg and on 2 kg.
    ExpectNear(rider, lean * (28 * kStep), 1e-4f);
    ExpectNear(bike, lean * (-28 * kStep / 2), 1e-4f);
    // Half the input the other way gives 4 × 7 × 0.5 = 14 N backwards. The mean power of 4 applies
    // here too; a power picked by side would give another number for one of the two leans.
    Step({0, -0.5f, 0, 0}, rider, bike);
    ExpectNear(rider, lean * (-14 * kStep), 1e-4f);
}

// Holds the speed before the gain of 0.2, the input, and the z velocity the rider should gain in
// one step.
struct FeedbackCase {
    const char* name;
    float speed;
    BikeDynamicInput input;
    float gain;
};

// The expected gains come to 0.32 for throttle, 0.16 for throttle at speed, 0.4 for brakes and
// 0.72 for both, as the two factors add up. The second case starts at 7.9 but is judged at 8.1, so
// it falls on the halved side.
TEST_F(BikeDynamicTiltTestTest, TheRiderFeelsTheBikesAccelerationWhileTheRearWheelIsDown) {
    // The bike gains 0.2 m/s along +z within one step: an acceleration of 10.
    const FeedbackCase cases[] = {
        {"throttle below 8 m/s", 5, {0, 0, 1, 0}, 1.6f * 10 * kStep},
        {"throttle from 8 m/s on halves", 7.9f, {0, 0, 1, 0}, 0.8f * 10 * kStep},
        {"brakes", 5, {0, 0, 0, 1}, 2 * 10 * kStep},
        {"throttle and brakes", 5, {0, 0, 1, 1}, (1.6f + 2) * 10 * kStep},
        {"nothing", 5, {0, 0, 0, 0}, 0},
    };
    for (const FeedbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneNode& bike = Bike();
        rear_->set_grounded(true);
        body_->set_velocity(Vector3(0, 0, c.speed));
        // The acceleration is the velocity change between two UpdateInput calls. This one notes
        // the lower speed and the one inside Step sees 0.2 more, so 0.2 / 0.02 = 10. Without it
        // the difference would be taken from the velocity noted earlier, when the bike stood
        // still.
        controller_->UpdateInput({0, 0, 0, 0});
        body_->set_velocity(Vector3(0, 0, c.speed + 0.2f));
        Vector3 rider, unused;
        Step(c.input, rider, unused);
        EXPECT_NEAR(rider.z, c.gain, 1e-4f);
        EXPECT_NEAR(tilt_->acceleration().z, 10, 1e-3f);
        // The same input with the rear wheel lifted must give exactly nothing, which ties the
        // feedback to the wheel and not to the controls.
        rear_->set_grounded(false);
        Step(c.input, rider, unused);
        EXPECT_EQ(rider, Vector3::zero);
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&bike));
    }
}

// Separates two downward forces: 30 N for throttle with the rear wheel down, and 70 N more when
// leaning forward with both wheels down.
TEST_F(BikeDynamicTiltTestTest, ThrottleWithTheRearWheelDownPressesTheBikeDown) {
    Bike();
    body_->set_drag(0);
    rear_->set_grounded(true);
    Vector3 rider, bike;
    Step({0, 0, 1, 0}, rider, bike);
    // 30 N on 2 kg for 0.02 s gives -0.3 m/s. The unchanged angular velocity below shows that this
    // force acts without a lever arm.
    ExpectNear(bike, Vector3(0, -30 * kStep / 2, 0), 1e-5f);
    EXPECT_EQ(body_->angularVelocity(), Vector3::zero);

    // Leaning forward with both wheels down adds 70 more at the rear wheel, turning the bike
    // about x: (0, 0, -0.7) × (0, -70, 0) = (-49, 0, 0) on an inertia of 5.
    front_->set_grounded(true);
    body_->set_velocity(Vector3::zero);
    Step({0, 1, 1, 0}, rider, bike);
    // 30 + 70 = 100 N gives -1 m/s, and the 49 Nm from the rear wheel gives -49 / 5 × 0.02 =
    // -0.196 rad/s.
    EXPECT_NEAR(bike.y, -100 * kStep / 2, 1e-4f);
    EXPECT_NEAR(body_->angularVelocity().x, -49.0f / 5 * kStep, 1e-4f);

    // With the front wheel up the extra 70 N must go, although lean and throttle are the same as
    // before.
    front_->set_grounded(false);
    body_->set_velocity(Vector3::zero);
    body_->set_angularVelocity(Vector3::zero);
    // The last step turned the bike by about 0.004 rad. Left in place, that would tip the 28 N
    // lean force slightly into y, adding about 0.001 m/s, ten times the tolerance below.
    body_->transform().set_rotation(Engine::Quaternion::identity);
    Step({0, 1, 1, 0}, rider, bike);
    EXPECT_NEAR(bike.y, -30 * kStep / 2, 1e-4f);
}

// Without the direction the whole model stands still: the rider's spin stays at exactly 1, so even
// the damping is skipped. Bike() has run a step of its own, so three steps must leave a single
// message.
TEST_F(BikeDynamicTiltTestTest, AMissingLeanDirectionIsReportedOnceAndNothingIsApplied) {
    Bike(R"({"x": 0, "y": 0, "z": 0})", false);
    rider_->set_angularVelocity(Vector3(1, 0, 0));
    Vector3 rider, bike;
    Step({0, 1, 1, 1}, rider, bike);
    Step({0, 1, 1, 1}, rider, bike);
    EXPECT_EQ(rider, Vector3::zero);
    EXPECT_FLOAT_EQ(rider_->angularVelocity().x, 1);
    EXPECT_EQ(Count(Engine::LogType::Error, "BikeDynamicTiltTest: _rotationDirection is not set"), 1);
}

TEST_F(BikeDynamicTiltTestTest, AWheelNodeWithoutWheelCountsAsOffTheGround) {
    SceneNode& bike = Bike();
    // Destroys the wheel component but leaves its node, so the controller's field still refers to
    // an existing node. From here on rear_ must not be used.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(rear_));
    (void)bike;
    Vector3 rider, unused;
    Step({0, 0, 1, 1}, rider, unused);
    EXPECT_EQ(rider, Vector3::zero);
}

// The stats are read without a controller or a Rigidbody on the node. A missing left stat gives
// zero and one error naming the field, and does not keep the right stat from being read.
TEST_F(BikeDynamicTiltTestTest, AMissingStatReadsAsZero) {
    SceneNode& bike = Spawn(R"({"name": "Bike", "components": [
        {"type": "Corvel.Brolt.BikeDynamicTiltTest,Corvel.Brolt", "fields": {"rightTiltInfo": ")" +
                            Stat("Right", 5) + R"("}}]})");
    auto& tilt = *bike.GetComponent<BikeDynamicTiltTest>();
    tilt.CalculateStats(BikeData());
    EXPECT_EQ(tilt.leftTiltPower, 0);
    EXPECT_FLOAT_EQ(tilt.rightTiltPower, 5);
    EXPECT_EQ(Count(Engine::LogType::Error, "BikeDynamicTiltTest: leftTiltInfo is not set"), 1);
}

// BikeDynamicTilt takes a single stat and sets a drag of 0.01, a tenth of what BikeDynamicTiltTest
// sets on its node.
TEST_F(BikeDynamicTiltTestTest, TheStatOnlyTiltReadsItsStatAndSetsDrag) {
    SceneNode& bike = Spawn(R"({"name": "Bike", "components": [{"type": "Engine.Rigidbody,Engine"},
        {"type": "Corvel.Brolt.BikeDynamicTilt,Corvel.Brolt", "fields": {"tiltAttribute": ")" +
                            Stat("Tilt", 6) + R"("}}]})");
    auto& tilt = *bike.GetComponent<Corvel::Brolt::BikeDynamicTilt>();
    tilt.CalculateStats(BikeData());
    EXPECT_FLOAT_EQ(tilt.tiltPower, 6);
    EXPECT_FLOAT_EQ(bike.GetComponent<Rigidbody>()->drag(), 0.01f);
}

// The two springs are the values expected on the joint afterwards; 11 marks a spring that must
// keep what the JSON gave it.
struct SuspensionCase {
    const char* stat;
    const char* type;
    float value;
    float angularSpring;
    float linearSpring;
};

TEST_F(BikeDynamicTiltTestTest, SuspensionSpringsComeFromTheStat) {
    // A rear stat of 200 sets the angular spring to half of it, 100; a front stat of 200 sets the
    // linear spring to three quarters, 150. The last case shows that a stat of zero is written as
    // zero and not taken as absent.
    const SuspensionCase cases[] = {
        {"RearSpring", "Rear", 200, 100, 11}, {"FrontSpring", "Front", 200, 11, 150}, {"NoSpring", "Front", 0, 11, 0}};
    for (const SuspensionCase& c : cases) {
        SCOPED_TRACE(c.stat);
        // Three different numbers, so the checks on damper and force below would notice if a drive
        // were replaced as a whole instead of having its spring changed.
        const std::string drive = R"({"positionSpring": 11, "positionDamper": 7, "maximumForce": 99})";
        SceneNode& node = Spawn(R"({"name": "Suspension", "components": [{"type": "Engine.Rigidbody,Engine"},
            {"type": "Engine.ConfigurableJoint,Engine", "fields": {"angularXDrive": )" +
                                drive + R"(, "yDrive": )" + drive + R"(}},
            {"type": "Corvel.Brolt.BikeDynamicSuspension,Corvel.Brolt", "fields": {"suspensionType": ")" +
                                c.type + R"(", "suspensionAttribute": ")" + Stat(c.stat, c.value) + R"("}}]})");
        auto& suspension = *node.GetComponent<Corvel::Brolt::BikeDynamicSuspension>();
        suspension.CalculateStats(BikeData());
        // The springs are checked after both calls, CalculateStats first, because the joint's
        // spring depends on the value read there.
        suspension.ReleaseStats();
        const auto& joint = *node.GetComponent<Engine::ConfigurableJoint>();
        EXPECT_FLOAT_EQ(suspension.suspensionValue, c.value);
        EXPECT_FLOAT_EQ(joint.angularXDrive().positionSpring, c.angularSpring);
        EXPECT_FLOAT_EQ(joint.yDrive().positionSpring, c.linearSpring);
        for (const Engine::JointDrive& d : {joint.angularXDrive(), joint.yDrive()}) {
            EXPECT_EQ(d.positionDamper, 7);
            EXPECT_EQ(d.maximumForce, 99);
        }
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&node));
    }
}

// The node has no joint at all. The stat can still be read, and calling ReleaseStats twice must
// neither fail nor repeat the error.
TEST_F(BikeDynamicTiltTestTest, ASuspensionWithoutJointIsReportedOnce) {
    SceneNode& node = Spawn(R"({"name": "Suspension", "components": [
        {"type": "Corvel.Brolt.BikeDynamicSuspension,Corvel.Brolt", "fields": {"suspensionAttribute": ")" +
                            Stat("Suspension", 200) + R"("}}]})");
    auto& suspension = *node.GetComponent<Corvel::Brolt::BikeDynamicSuspension>();
    suspension.CalculateStats(BikeData());
    suspension.ReleaseStats();
    suspension.ReleaseStats();
    EXPECT_EQ(Count(Engine::LogType::Error, "BikeDynamicSuspension: _joint is not set"), 1);
}

}  // namespace BikeDynamicTiltTests
}  // namespace BikeTests
