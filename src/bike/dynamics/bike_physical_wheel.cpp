/*
 * Holds what the driven wheels have in common: limits on the inputs, spin readings and ground
 * contact. Awake finds the body and then lets the variant set itself up. From there the collision
 * callbacks keep the grounded flag, the last contact and its time up to date, while the motor,
 * brake and speed readings are worked out afresh on each call.
 */
#include "bike/dynamics/bike_physical_wheel.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// 2π, the radians in one full turn.
constexpr float kRadiansPerTurn = 6.2831855f;

}  // namespace

void BikePhysicalWheel::Awake() {
    rigidbody_ = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
    if (Engine::Rigidbody* body = rigidbody_.get()) body->set_maxAngularVelocity(maxAnagularVelocity);
    // Runs last so that a variant's Init can already use rigidbody().
    Init();
}

// A spin of 62.83 rad/s is 10 turns a second, so 600 rpm; the sign follows the direction of spin.
float BikePhysicalWheel::rpm() const { return curentAngularSpeed() * 60.0f / kRadiansPerTurn; }

// The input is clamped before scaling, so factor 2, force 100 and input 1.5 give 200, not 300.
float BikePhysicalWheel::currentMotor() const { return motorFactor * motorForce * std::clamp(motorInput, -1.0f, 1.0f); }

// Unlike the motor there is no negative side: a brake input below 0 counts as no brake.
float BikePhysicalWheel::currentBrake() const { return brakeFactor * brakeForce * std::clamp(brakeInput, 0.0f, 1.0f); }

float BikePhysicalWheel::curentAngularSpeed() const {
    const Engine::Rigidbody* body = rigidbody_.get();
    return body != nullptr ? body->angularVelocity().x : 0.0f;
}

void BikePhysicalWheel::Die() {
    // The hook comes first, while the component is still whole.
    OnDie();
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(this));
}

void BikePhysicalWheel::Touch(const Engine::Collision& collision) {
    _isGrounded = true;
    // Assigning into the kept record reuses its point storage from step to step.
    _lastCollision = collision;
    lastCollisionTime_ = Engine::Time::time();
}

void BikePhysicalWheel::OnCollisionEnter(const Engine::Collision& collision) { Touch(collision); }

void BikePhysicalWheel::OnCollisionStay(const Engine::Collision& collision) { Touch(collision); }

void BikePhysicalWheel::OnCollisionExit(const Engine::Collision& collision) {
    (void)collision;
    // Any ending contact clears the flag; if another one lasts, its next stay report sets it
    // again.
    _isGrounded = false;
    // The end of a contact is stamped too, so the time marks the last moment of touch and not its
    // start.
    lastCollisionTime_ = Engine::Time::time();
}

void BikePhysicalWheel::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<BikePhysicalWheel>(module, "Corvel.Brolt.BikePhysicalWheel")
        .Base<Engine::Behaviour>()
        .Interface<IBikeWheel>()
        .Field("maxAnagularVelocity", &BikePhysicalWheel::maxAnagularVelocity)
        .Field("maxSpeed", &BikePhysicalWheel::maxSpeed)
        .Field("motorForce", &BikePhysicalWheel::motorForce)
        .Field("brakeForce", &BikePhysicalWheel::brakeForce)
        .Field("motorFactor", &BikePhysicalWheel::motorFactor)
        .Field("brakeFactor", &BikePhysicalWheel::brakeFactor)
        .Field("motorInput", &BikePhysicalWheel::motorInput)
        .Field("brakeInput", &BikePhysicalWheel::brakeInput)
        .Field("_isGrounded", &BikePhysicalWheel::_isGrounded, Reflect::Private)
        .Property("isGrounded", &BikePhysicalWheel::isGrounded)
        .Property("rpm", &BikePhysicalWheel::rpm)
        .Property("lastCollisionTime", &BikePhysicalWheel::lastCollisionTime)
        .Property("currentMotor", &BikePhysicalWheel::currentMotor)
        .Property("currentBrake", &BikePhysicalWheel::currentBrake)
        .Property("curentAngularSpeed", &BikePhysicalWheel::curentAngularSpeed)
        .Method("Die", &BikePhysicalWheel::Die);
}

}  // namespace Corvel::Brolt
