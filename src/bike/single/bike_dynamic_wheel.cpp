/*
 * Drives a wheel through the motor of its hinge joint. Throttle spins the wheel towards
 * `maxSpeed`; braking aims the motor at zero speed and, once the wheel is nearly at rest on
 * something, adds a fixed joint that locks it. The collision callbacks maintain
 * `_currentCollision`, which DynamicUpdate consults before locking, and CalculateStats supplies
 * the limits the motor works with. `_motor` is a working copy that lives between updates and is
 * written to the joint at the end of each one.
 */
#include "bike/single/bike_dynamic_wheel.h"

#include "bike/bike_items.h"
#include "bike/bike_utils.h"
#include "bike/single/joint_wheel_motor.h"
#include "bike/single/missing_reference.h"
#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// Below this hinge speed (degrees per second) and body speed (m/s) a grounded, braking wheel
// is locked.
constexpr float kHoldBelow = 3.0f;

// Bits of `reported_`, one for each reference checked here.
enum Reported : uint32_t { kSpeed = 1, kPower = 2, kSmooth = 4, kJoint = 8, kBody = 16 };

}  // namespace

void BikeDynamicWheel::Awake() {
    _rigidbody = GetComponent<Engine::Rigidbody>();
    if (Engine::Rigidbody* body = _rigidbody.get()) {
        // In radians per second, about 47,700 rpm: high enough that the motor's target, not this
        // cap, is meant to bound the spin.
        body->set_maxAngularVelocity(5000.0f);
        body->set_collisionDetectionMode(Engine::CollisionDetectionMode::Discrete);
        body->set_constraints(Engine::RigidbodyConstraints::None);
        body->set_angularDrag(0.05f);
        _inertiaTensor = body->inertiaTensor();
    }
    _sphereCollider = GetComponent<Engine::SphereCollider>();
    _joint = GetComponent<Engine::HingeJoint>();
    // Starts from the joint's own motor, so a wheel that has not yet been driven or braked writes
    // those same values back.
    if (Engine::HingeJoint* joint = _joint.get()) _motor = joint->motor();
}

float BikeDynamicWheel::rpm() const {
    const Engine::Rigidbody* body = _rigidbody.get();
    // Converts radians per second to turns per minute: 10 rad/s about x is about 95.5 rpm. The
    // sign gives the direction of spin, and a wheel without a body reads 0.
    return body != nullptr ? body->angularVelocity().x * 60.0f / 6.2831855f : 0.0f;
}

void BikeDynamicWheel::CalculateStats(const BikeData& bikeData) {
    const auto read = [&](const Engine::Ref<StatInfo>& stat, const char* field, uint32_t bit) {
        const StatInfo* info = stat.get();
        return CheckReference(info != nullptr, *this, "BikeDynamicWheel", field, bit, reported_)
                   ? BikeUtils::GetStatValue(info, bikeData)
                   : 0.0f;
    };
    maxSpeed = read(speedAttribute, "speedAttribute", kSpeed);
    // An unset stat reads as 0, and since the driving force is a product with `maxPower`, such a
    // wheel is not driven.
    maxPower = read(powerAttribute, "powerAttribute", kPower);
    smoothBackTorqueTime = read(smoothBackTorqueTimeInfo, "smoothBackTorqueTimeInfo", kSmooth);
}

void BikeDynamicWheel::DynamicUpdate(const BikeDynamicInput& input) {
    Engine::HingeJoint* joint = _joint.get();
    if (!CheckReference(joint != nullptr, *this, "BikeDynamicWheel", "_joint", kJoint, reported_)) return;
    bool useMotor = false;
    const float v = joint->velocity();
    // The brake wins: while it is above zero the throttle is not looked at.
    if (input.brakes > 0.0f) {
        _motor.force = BrakingMotorForce(maxPower, v);
        _motor.targetVelocity = 0.0f;
        // Both branches write `freeSpin` because `_motor` persists; otherwise braking would
        // inherit the setting left by driving, or the reverse.
        _motor.freeSpin = false;
        useMotor = true;
        const Engine::Rigidbody* body = _rigidbody.get();
        if (v < kHoldBelow && body != nullptr && body->velocity().magnitude() < kHoldBelow &&
            _currentCollision.has_value()) {
            // Reached again on later braking updates. Once made, the lock lasts as long as the
            // brake is held, even if the contact ends, because only the branch below releases it.
            CreateFixedJoint();
        }
    } else {
        if (input.torque > 0.0f && _useMotor) {
            // The curve shapes the force over speed: with a `maxPower` of 80 and a curve value of
            // 0.5 the motor gets 40.
            _motor.force = maxPower * _momentum.Evaluate(DriveSpeedFraction(v, maxSpeed));
            _motor.targetVelocity = maxSpeed;
            _motor.freeSpin = true;
            useMotor = true;
        }
        // Released whenever the brake is off, with or without throttle; a lock left in place would
        // hold the wheel against its motor.
        ReleaseFixedJoint();
    }
    // Making or destroying the fixed joint runs no game code, so the hinge is still there.
    joint->set_useMotor(useMotor);
    joint->set_motor(_motor);
}

void BikeDynamicWheel::CreateFixedJoint() {
    // DynamicUpdate calls this repeatedly while the wheel stands still; without the test each call
    // would add another joint.
    if (_fixed.get() != nullptr) return;
    Engine::HingeJoint* joint = _joint.get();
    if (!CheckReference(joint != nullptr, *this, "BikeDynamicWheel", "_joint", kJoint, reported_)) return;
    const Engine::Ref<Engine::Rigidbody> connected = joint->connectedBody();
    Engine::FixedJoint& fixed = sceneNode().AddComponent<Engine::FixedJoint>();
    // Locks the wheel to the same body the hinge hangs on, so the two can no longer turn against
    // each other.
    fixed.set_connectedBody(connected);
    _fixed = &fixed;
}

void BikeDynamicWheel::ReleaseFixedJoint() {
    // Destroyed at once, so the lock is gone before DynamicUpdate hands the motor its new
    // settings. Without a lock this does nothing, which lets it be called on each update without
    // braking.
    if (Engine::FixedJoint* fixed = _fixed.get()) Engine::Object::DestroyImmediate(fixed);
    _fixed = nullptr;
}

void BikeDynamicWheel::Touch(const Engine::Collision& collision) {
    // Enter and stay both come here, so the newest contact replaces the one before it.
    _currentCollision = collision;
    lastCollisionTime_ = Engine::Time::time();
}

void BikeDynamicWheel::OnCollisionEnter(const Engine::Collision& collision) { Touch(collision); }
void BikeDynamicWheel::OnCollisionStay(const Engine::Collision& collision) { Touch(collision); }
// The time of the last touch is kept. When the wheel leaves one of two things it touches, the
// record stays empty until the next stay from the other fills it.
void BikeDynamicWheel::OnCollisionExit(const Engine::Collision&) { _currentCollision.reset(); }

void BikeDynamicWheel::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // The body, joint and motor copy are not registered, since Awake fetches them from the node.
    Engine::ComponentClass<BikeDynamicWheel>(module, "Corvel.Brolt.BikeDynamicWheel")
        .Base<Engine::Behaviour>()
        .Interface<IBikeDynamicStat>()
        .Interface<IBikeDynamicComponent>()
        .Interface<IBikeWheel>()
        .Field("speedAttribute", &BikeDynamicWheel::speedAttribute)
        .Field("powerAttribute", &BikeDynamicWheel::powerAttribute)
        .Field("smoothBackTorqueTimeInfo", &BikeDynamicWheel::smoothBackTorqueTimeInfo)
        .Field("maxSpeed", &BikeDynamicWheel::maxSpeed)
        .Field("maxPower", &BikeDynamicWheel::maxPower)
        .Field("smoothBackTorqueTime", &BikeDynamicWheel::smoothBackTorqueTime)
        .Field("_useMotor", &BikeDynamicWheel::_useMotor, Reflect::Private | Reflect::Stored)
        .Field("_momentum", &BikeDynamicWheel::_momentum, Reflect::Private | Reflect::Stored)
        .Property("isGrounded", &BikeDynamicWheel::isGrounded)
        .Property("rpm", &BikeDynamicWheel::rpm)
        .Property("lastCollisionTime", &BikeDynamicWheel::lastCollisionTime)
        .Method("CreateFixedJoint", &BikeDynamicWheel::CreateFixedJoint)
        .Method("ReleaseFixedJoint", &BikeDynamicWheel::ReleaseFixedJoint);
}

}  // namespace Corvel::Brolt
