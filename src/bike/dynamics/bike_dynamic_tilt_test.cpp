/*
 * Turns lean, throttle and brake input into forces on two bodies, the bike's and the rider's.
 * Awake finds both bodies and the bike's dynamics, and CalculateStats loads the tilt powers that
 * scale the lean. DynamicUpdate then runs in a fixed order: it measures acceleration from the
 * velocity kept since the last call, applies lean and damping whether or not the wheels touch, and
 * goes on to rider feedback and downforce only with the rear wheel grounded. The kept velocity
 * makes it depend on being called once per fixed step.
 */
#include "bike/dynamics/bike_dynamic_tilt_test.h"

#include <vector>

#include "bike/bike_items.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "bike/dynamics/required_field.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

constexpr const char* kOwner = "BikeDynamicTiltTest";
constexpr float kLeanScale = 7.0f;
constexpr float kRiderDamping = 20.0f;
constexpr float kBikeDamping = 10.0f;
// Below this speed (m/s) the rider feels the bike's acceleration fully, above it half.
constexpr float kFeedbackSpeed = 8.0f;
constexpr float kSlowFeedback = 1.6f;
constexpr float kFastFeedback = 0.8f;
constexpr float kBrakeFeedback = 2.0f;
constexpr float kPressDown = 30.0f;
constexpr float kLeanPressDown = 70.0f;

// The projection of v onto `axis`; zero for an axis of zero length.
Engine::Vector3 Project(const Engine::Vector3& v, const Engine::Vector3& axis) {
    // This is the squared length, so the axis need not be a unit vector: v (3, 4, 0) on axis (2,
    // 0, 0) gives 6 / 4 = 1.5 and the result (3, 0, 0).
    const float length = Engine::Vector3::Dot(axis, axis);
    if (length == 0.0f) return Engine::Vector3::zero;
    return axis * (Engine::Vector3::Dot(v, axis) / length);
}

// A missing wheel counts as off the ground, so callers need no null check of their own.
bool Grounded(const IBikeWheel* wheel) { return wheel != nullptr && wheel->isGrounded(); }

}  // namespace

void BikeDynamicTiltTest::Awake() {
    _rigidbody = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
    _bike = GetComponent<IBikeDynamic>();
    // The Ref follows the component behind the interface, since the raw _bike pointer cannot tell
    // whether its object still exists.
    bikeOwner_ = Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(_bike));
    // Takes the rider from the joint's other end; with no joint set, _rider is left alone and
    // DynamicUpdate stops at its check if it is empty.
    if (const Engine::ConfigurableJoint* joint = _riderJoint.get()) _rider = joint->connectedBody();
    std::vector<Engine::Rigidbody*> bodies;
    sceneNode().GetComponents<Engine::Rigidbody>(bodies);
    for (Engine::Rigidbody* body : bodies) body->set_drag(0.1f);
}

void BikeDynamicTiltTest::CalculateStats(const BikeData& bikeData) {
    // The stat reads share reportedStat_, while DynamicUpdate reports through reportedField_, so
    // the two kinds of report are tracked apart.
    leftTiltPower = ReadStat(leftTiltInfo, bikeData, reportedStat_, kOwner, "leftTiltInfo", *this);
    rightTiltPower = ReadStat(rightTiltInfo, bikeData, reportedStat_, kOwner, "rightTiltInfo", *this);
    smoothLeftTiltTime = ReadStat(smoothLeftTiltInfo, bikeData, reportedStat_, kOwner, "smoothLeftTiltInfo", *this);
    smoothRightTiltTime = ReadStat(smoothRightTiltInfo, bikeData, reportedStat_, kOwner, "smoothRightTiltInfo", *this);
    accelerationTilt = ReadStat(accelerationTiltInfo, bikeData, reportedStat_, kOwner, "accelerationTiltInfo", *this);
}

void BikeDynamicTiltTest::DynamicUpdate(const BikeDynamicInput& input) {
    Engine::Rigidbody* body = _rigidbody.get();
    Engine::Rigidbody* rider = _rider.get();
    const Engine::Transform* direction = _rotationDirection.get();
    // _bike is used only while its owner handle is still valid; otherwise it is treated as
    // missing.
    IBikeDynamic* bike = bikeOwner_ ? _bike : nullptr;
    // The checks stop at the first missing reference, and no force has been applied by then, so a
    // step is never half done for want of one of these four.
    if (!RequireField(body != nullptr, reportedField_, kOwner, "_rigidbody", *this) ||
        !RequireField(rider != nullptr, reportedField_, kOwner, "_rider", *this) ||
        !RequireField(bike != nullptr, reportedField_, kOwner, "_bike", *this) ||
        !RequireField(direction != nullptr, reportedField_, kOwner, "_rotationDirection", *this)) {
        return;
    }

    Engine::Vector3 velocity = body->velocity();
    // A change from 4 to 5 m/s in a 0.02 s step gives 50 m/s². The old velocity must be used here
    // before the next line replaces it.
    _acc = (velocity - _vel) / Engine::Time::fixedDeltaTime();
    // Stored ahead of the ground check below, so the acceleration stays a one-step difference
    // while the bike is in the air.
    _vel = velocity;

    const float power = (leftTiltPower + rightTiltPower) * 0.5f;
    const Engine::Vector3 forward = direction->forward();
    // With powers 10 and 20 the mean is 15, and a full tilt of 1 pushes the rider with 15 × 7 =
    // 105 along forward. The bike gets the same force reversed, so the pair adds no net push, and
    // a negative tilt swaps the directions.
    rider->AddForce(forward * input.tilt * power * kLeanScale);
    body->AddForce(-forward * input.tilt * power * kLeanScale);

    // Each torque opposes the body's present spin and grows with it, so a body at rest gets none.
    rider->AddTorque(rider->angularVelocity() * -kRiderDamping);
    body->AddTorque(body->angularVelocity() * -kBikeDamping);

    const IBikeWheel* rear = bike->rearWheel();
    // Lean and damping are already applied, so they also work in the air; everything below needs
    // the rear wheel's contact.
    if (!Grounded(rear)) return;
    const Engine::Transform& root = bike->transform();
    // Only the part of the acceleration along the bike's forward axis is passed on, so bumps and
    // sideways motion at right angles to it do not move the rider.
    const Engine::Vector3 along = Project(_acc, root.forward());
    if (input.torque > 0) {
        velocity = body->velocity();
        // Exactly 8 m/s already counts as fast. With 5 m/s² along the axis the rider gets 8 below
        // that speed and 4 from it upwards.
        const float feedback = velocity.magnitude() < kFeedbackSpeed ? kSlowFeedback : kFastFeedback;
        rider->AddForce(along * feedback, Engine::ForceMode::Acceleration);
    }
    // Not an alternative to the throttle case: with both inputs held the two pushes add up.
    if (input.brakes > 0) rider->AddForce(along * kBrakeFeedback, Engine::ForceMode::Acceleration);
    if (input.torque > 0) {
        const Engine::Vector3 up = root.up();
        // Pushes along the bike's own down direction, not the world's, so it turns with the bike.
        body->AddForce(up * -kPressDown);
        // A positive lean with both wheels grounded adds 70 at the rear wheel's position, which
        // makes 100 in all; applied away from the centre of mass, it can also turn the bike.
        if (input.tilt > 0 && Grounded(bike->frontWheel())) {
            body->AddForceAtPosition(up * -kLeanPressDown, rear->transform().position());
        }
    }
}

void BikeDynamicTiltTest::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // Marks the private fields that Awake does not fill in, such as the joint, the curve and the
    // rotation direction.
    constexpr auto stored = Reflect::Private | Reflect::Stored;
    Engine::ComponentClass<BikeDynamicTiltTest>(module, "Corvel.Brolt.BikeDynamicTiltTest")
        .Base<Engine::Behaviour>()
        .Interface<IBikeDynamicStat>()
        .Interface<IBikeDynamicComponent>()
        .Field("leftTiltInfo", &BikeDynamicTiltTest::leftTiltInfo)
        .Field("rightTiltInfo", &BikeDynamicTiltTest::rightTiltInfo)
        .Field("smoothLeftTiltInfo", &BikeDynamicTiltTest::smoothLeftTiltInfo)
        .Field("smoothRightTiltInfo", &BikeDynamicTiltTest::smoothRightTiltInfo)
        .Field("accelerationTiltInfo", &BikeDynamicTiltTest::accelerationTiltInfo)
        .Field("leftTiltPower", &BikeDynamicTiltTest::leftTiltPower)
        .Field("rightTiltPower", &BikeDynamicTiltTest::rightTiltPower)
        .Field("smoothLeftTiltTime", &BikeDynamicTiltTest::smoothLeftTiltTime)
        .Field("smoothRightTiltTime", &BikeDynamicTiltTest::smoothRightTiltTime)
        .Field("maxDeltaSpeed", &BikeDynamicTiltTest::maxDeltaSpeed)
        .Field("accelerationTilt", &BikeDynamicTiltTest::accelerationTilt)
        .Field("_accelerationTiltCurve", &BikeDynamicTiltTest::_accelerationTiltCurve, stored)
        .Field("_riderPositionBack", &BikeDynamicTiltTest::_riderPositionBack, stored)
        .Field("_riderPositionForward", &BikeDynamicTiltTest::_riderPositionForward, stored)
        .Field("_riderJoint", &BikeDynamicTiltTest::_riderJoint, stored)
        .Field("_rigidbody", &BikeDynamicTiltTest::_rigidbody, Reflect::Private)
        .Field("_rider", &BikeDynamicTiltTest::_rider, Reflect::Private)
        .Field("_tiltTime", &BikeDynamicTiltTest::_tiltTime, Reflect::Private)
        .Field("_prevSpeed", &BikeDynamicTiltTest::_prevSpeed, Reflect::Private)
        .Field("_deltaSpeed", &BikeDynamicTiltTest::_deltaSpeed, Reflect::Private)
        .Field("_powerFactor", &BikeDynamicTiltTest::_powerFactor, Reflect::Private)
        .Field("_acc", &BikeDynamicTiltTest::_acc, Reflect::Private)
        .Field("_vel", &BikeDynamicTiltTest::_vel, Reflect::Private)
        .Field("_rotationDirection", &BikeDynamicTiltTest::_rotationDirection, stored);
}

}  // namespace Corvel::Brolt
