/*
 * Takes one wheel from stats and driver input through to the contact model and checks the numbers
 * at each stage. Stats reach the feeder, which hands top speed and motor force to the wheel;
 * DynamicUpdate then turns torque and brake into motorInput and brakeInput, and UpdateWheel scales
 * these by the two curves into the contact model's _throttle and _brake. Tests that use the
 * fixture's pointers call Make() first, since it spawns the node and loads the stats. The last
 * test puts two such wheels under a controller and kills one.
 */
#include "bike/dynamics/bike_wheel_cmp.h"

#include <gtest/gtest.h>

#include <string>

#include "bike/bike_data.h"
#include "bike/dynamics/bike_dynamic_controller.h"
#include "bike/dynamics/bike_dynamic_wheel_cmp.h"
#include "bike/dynamics/moto_wheel_custom.h"
#include "bike/support/dynamics_parts.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/physics/rigidbody.h"

namespace BikeTests {
namespace BikeWheelCmpTests {

using Corvel::Brolt::BikeData;
using Corvel::Brolt::BikeDynamicWheelCMP;
using Corvel::Brolt::BikeWheelCMP;
using Corvel::MotoPhysics::MotoWheelCustom;
using Engine::Vector3;

// A contact-model wheel with its feeder: speed 10, power 40 and a reverse ramp of
// `backTorque` seconds from stats; the drive loses 0.25 + 0.75 q of itself at the speed
// fraction q, the brake always half.
class BikeWheelCMPTest : public DynamicsPartsTest {
protected:
    // The JSON object of a wheel node named `name`.
    std::string WheelNode(const std::string& name, float backTorque = 1, bool withPower = true) {
        // The entry carries its own trailing comma, so leaving it out still gives valid JSON: the
        // back torque entry after it is always written.
        const std::string power = withPower ? R"("powerAttribute": ")" + Stat("Power", 40) + R"(", )" : "";
        return R"({"name": ")" + name + R"(", "components": [
            {"type": "Engine.Rigidbody,Engine", "fields": {"useGravity": false}},
            {"type": "Corvel.MotoPhysics.MotoWheelCustom,Corvel.Brolt"},
            {"type": "Corvel.Brolt.BikeWheelCMP,Corvel.Brolt", "fields": {
              "motorFactor": 1, "brakeFactor": 1, "brakeForce": 10, "dragForce": 0.7, "slideForce": 0.3,
              "powerAttenuationCurve": {"keys": [{"time": 0, "value": 0.25, "inTangent": 0.75, "outTangent": 0.75},
                                                 {"time": 1, "value": 1, "inTangent": 0.75, "outTangent": 0.75}]},
              "brakeAttenuationCurve": {"keys": [{"time": 0, "value": 0.5, "inTangent": 0, "outTangent": 0},
                                                 {"time": 1, "value": 0.5, "inTangent": 0, "outTangent": 0}]}}},
            {"type": "Corvel.Brolt.BikeDynamicWheelCMP,Corvel.Brolt", "fields": {
              "speedAttribute": ")" +
               Stat("Speed", 10) + R"(", )" + power + R"("smoothBackTorqueTimeInfo": ")" +
               Stat("BackTorque", backTorque) + R"("}}]})";
    }
    // The stats are released right after the calculation; the figures taken from them stay in the
    // feeder and the wheel, where the tests read them.
    void Make(float backTorque = 1, bool withPower = true) {
        Engine::SceneNode& node = Spawn(WheelNode("Wheel", backTorque, withPower));
        wheel_ = node.GetComponent<BikeWheelCMP>();
        feeder_ = node.GetComponent<BikeDynamicWheelCMP>();
        contact_ = node.GetComponent<MotoWheelCustom>();
        body_ = node.GetComponent<Engine::Rigidbody>();
        feeder_->CalculateStats(BikeData());
        feeder_->ReleaseStats();
    }
    // Calls the feeder without stepping the physics, so the ramp advances by one fixed step per
    // call: 25 calls make 0.5 s, or 0.02 s each.
    void Hold(float torque, int32_t steps) {
        for (int32_t i = 0; i < steps; ++i) feeder_->DynamicUpdate({0, 0, torque, 0});
    }

    // Null until Make() fills them; they point into the spawned node and own nothing.
    BikeWheelCMP* wheel_ = nullptr;
    BikeDynamicWheelCMP* feeder_ = nullptr;
    MotoWheelCustom* contact_ = nullptr;
    Engine::Rigidbody* body_ = nullptr;
};

TEST_F(BikeWheelCMPTest, StatsSetTheWheelsSpeedAndPower) {
    Make();
    EXPECT_FLOAT_EQ(feeder_->maxSpeed, 10);
    EXPECT_FLOAT_EQ(feeder_->maxPower, 40);
    EXPECT_FLOAT_EQ(feeder_->smoothBackTorqueTime, 1);
    EXPECT_FLOAT_EQ(wheel_->maxSpeed, 10);
    EXPECT_FLOAT_EQ(wheel_->motorForce, 40);
    EXPECT_EQ(wheel_->wheel(), contact_);
    EXPECT_EQ(wheel_->rpm(), contact_->rpm());
}

TEST_F(BikeWheelCMPTest, ReverseRampsInOverTheRampTimeWhateverTheNegativeTorque) {
    Make();
    // A ramp of 1 s held for 25 * 0.02 = 0.5 s gives -0.5; the size of the torque, -0.2, plays no
    // part.
    Hold(-0.2f, 25);
    EXPECT_NEAR(wheel_->motorInput, -0.5f, 1e-5f);
    EXPECT_NEAR(feeder_->backTorqueTime(), 0.5f, 1e-5f);
    // The total of 1.5 s is past the ramp's end, so the input stays at -1.
    Hold(-0.2f, 50);
    EXPECT_FLOAT_EQ(wheel_->motorInput, -1);
    // Forward torque passes straight through and clears the ramp time, so the next reverse starts
    // over at one step, -0.02, even for a torque of -5.
    Hold(0.7f, 1);
    EXPECT_FLOAT_EQ(wheel_->motorInput, 0.7f);
    EXPECT_EQ(feeder_->backTorqueTime(), 0);
    Hold(-5, 1);
    EXPECT_NEAR(wheel_->motorInput, -0.02f, 1e-6f);
}

TEST_F(BikeWheelCMPTest, AReverseRampOfNoLengthIsFullReverseAtOnce) {
    Make(0);
    // With a ramp length of 0 there is no fraction to work out, so the first call must already
    // give -1. At a standstill the drive still loses 0.25: -1 * 40 * (1 - 0.25) = -30.
    Hold(-0.2f, 1);
    EXPECT_EQ(wheel_->motorInput, -1);
    EXPECT_EQ(contact_->_throttle, -0.75f * 40);
}

struct WheelCase {
    const char* name;
    // The first four numbers are set on the wheel and its body; the two below are the results
    // expected in the contact model.
    float maxSpeed, speed, motor, brake;
    float throttle, wheelBrake;
};

TEST_F(BikeWheelCMPTest, DriveAndBrakeAreTakenDownByTheSpeedFraction) {
    Make();
    // Half speed backwards: q = |-5| / 10 = 0.5, the loss is 0.25 + 0.75 * 0.5 = 0.625, and 0.375
    // of 40 leaves 15. At speed 20 the fraction counts as 1, so the whole drive is lost. Motor
    // input is held to -1..1, and a brake below 0 counts as 0.
    const WheelCase cases[] = {
        {"standing", 10, 0, 1, 1, 0.75f * 40, 0.5f * 10},
        {"no top speed reads the curves at 0", 0, 5, 1, 1, 0.75f * 40, 0.5f * 10},
        {"half speed backwards", 10, -5, 1, 0, 0.375f * 40, 0},
        {"at and above top speed", 10, 20, 1, 0, 0, 0},
        {"throttle clamped", 10, 0, 3, 0, 0.75f * 40, 0},
        {"reverse clamped", 10, 0, -3, 0, -0.75f * 40, 0},
        {"negative brake", 10, 0, 0, -1, 0, 0},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The inputs are written directly and UpdateWheel is called by hand, because the feeder's
        // DynamicUpdate would overwrite motorInput and brakeInput.
        wheel_->maxSpeed = c.maxSpeed;
        wheel_->motorInput = c.motor;
        wheel_->brakeInput = c.brake;
        body_->set_velocity(Vector3(0, 0, c.speed));
        wheel_->UpdateWheel();
        EXPECT_NEAR(contact_->_throttle, c.throttle, 1e-4f);
        EXPECT_NEAR(contact_->_brake, c.wheelBrake, 1e-4f);
        // Drag and slide reach the contact model as authored in every case, whatever the speed and
        // input.
        EXPECT_FLOAT_EQ(contact_->_drag, 0.7f);
        EXPECT_FLOAT_EQ(contact_->_slide, 0.3f);
    }
}

TEST_F(BikeWheelCMPTest, TheDriversInputReachesTheContactModel) {
    Make();
    // One call covers the whole path, with no separate UpdateWheel. The brake comes to 0.5 input *
    // 10 force * 0.5 left by the curve = 2.5.
    feeder_->DynamicUpdate({0, 0, 1, 0.5f});
    EXPECT_EQ(wheel_->motorInput, 1);
    EXPECT_EQ(wheel_->brakeInput, 0.5f);
    EXPECT_NEAR(contact_->_throttle, 0.75f * 40, 1e-4f);
    EXPECT_NEAR(contact_->_brake, 0.5f * 10 * 0.5f, 1e-4f);
}

TEST_F(BikeWheelCMPTest, AMissingStatIsReportedOnceAndReadsAsZero) {
    Make(1, false);
    // Make() has already calculated once, so this second pass shows that the error is not repeated
    // and that the speed stat is still read.
    feeder_->CalculateStats(BikeData());
    EXPECT_EQ(feeder_->maxPower, 0);
    EXPECT_FLOAT_EQ(feeder_->maxSpeed, 10);
    EXPECT_EQ(Count(Engine::LogType::Error, "BikeDynamicWheelCMP: powerAttribute is not set"), 1);
}

TEST_F(BikeWheelCMPTest, AWheelThatDiedIsSkippedAndTheOtherWheelStillGetsTheInput) {
    // The dead wheel comes first in the controller's parts, so that a throw from it would
    // keep the input from the live one.
    Engine::SceneNode& bike = Spawn(R"({"name": "Bike", "components": [
        {"type": "Engine.Rigidbody,Engine", "fields": {"useGravity": false}},
        {"type": "Corvel.Brolt.BikeDynamicController,Corvel.Brolt"}], "children": [)" +
                                    WheelNode("Rear") + ", " + WheelNode("Front") + "]}");
    auto& controller = *bike.GetComponent<Corvel::Brolt::BikeDynamicController>();
    controller.CalculateStats(BikeData());
    controller.UpdateInput({0, 0, 1, 0});
    auto* front = Child(bike, "Front").GetComponent<MotoWheelCustom>();
    // Without drive here, the zero throttle expected after the second input would prove nothing.
    ASSERT_GT(front->_throttle, 0);

    Child(bike, "Rear").GetComponent<BikeWheelCMP>()->Die();
    Steps(1);
    // Makes sure the component is really gone, so that the next call does meet a dead wheel.
    ASSERT_EQ(Child(bike, "Rear").GetComponent<BikeWheelCMP>(), nullptr);
    EXPECT_NO_THROW(controller.UpdateInput({0, 0, 0, 1}));
    EXPECT_EQ(front->_throttle, 0);
    EXPECT_NEAR(front->_brake, 0.5f * 10, 1e-4f);
    // The stats pass walks the same parts and has to skip the dead wheel as well.
    EXPECT_NO_THROW(controller.CalculateStats(BikeData()));
}

}  // namespace BikeWheelCmpTests
}  // namespace BikeTests
