/*
 * Drives a bike from tilt, throttle and brake values. Awake prepares the main body and lists the
 * wheels, Start lists the bodies, and CalculateStats writes speed and force limits into the
 * wheels. UpdateInput then passes throttle and brake to the wheels and turns tilt into forces:
 * UpdateTilt picks the strength and the point, and AddXTorqueAtPosition applies them as two
 * opposing forces. `_wheels` and `_bodies` are shared by these steps, so a call made before they
 * are filled reaches no wheel or body through them. Kill ends the ride once and undoes part of
 * that setup.
 */
#include "bike/single/bike_dynamic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bike/bike_items.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/bike_physical_wheel.h"
#include "bike/layer.h"
#include "bike/single/missing_reference.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// The couple's height above the root when no single wheel carries it, and its strength in
// the air.
constexpr float kTiltHeight = 0.8f;
constexpr float kAirTiltFactor = 1.3f;
// The climbing push: a front contact this recent (game seconds) whose normal points this far
// backwards, pushing the rear wheel with this many tilt forces per kilogram of bike.
constexpr float kClimbWindow = 0.1f;
constexpr float kClimbNormalZ = -0.2f;
constexpr float kClimbPush = -2.5f;
constexpr float kClimbLean = 1.25f;
constexpr float kMaxClimbAngle = 45.0f;
constexpr float kDegreesPerRadian = 57.29578f;
// Solver passes for the bike's bodies while it brakes: at the settings' 6 the contacts of
// held wheels do not converge, and a fully braked bike creeps along flat ground by
// millimetres a second. Riding keeps the settings' count (and its cost).
constexpr int32_t kBrakingSolverIterations = 30;

// Bits of `reported_`, one for each reference that CheckReference may complain about.
enum Reported : uint32_t { kPower = 1, kSpeed = 2, kCenter = 4, kFront = 8, kRear = 16 };

}  // namespace

void BikeDynamic::Awake() {
    _transform = &Engine::Behaviour::transform();
    _rigidbody = GetComponent<Engine::Rigidbody>();
    if (Engine::Rigidbody* body = _rigidbody.get()) {
        // A bike without its marker keeps the automatic centre of mass.
        if (const Engine::Transform* marker = _centerOfMass.get();
            CheckReference(marker != nullptr, *this, "BikeDynamic", "_centerOfMass", kCenter, reported_)) {
            // The marker's position is in world space while the body takes its centre in local
            // space, hence the conversion.
            body->set_centerOfMass(_transform->InverseTransformPoint(marker->position()));
        }
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        // Infinite inertia about y and z keeps torques from turning the body about those axes;
        // only the finite 15 about x lets it pitch.
        body->set_inertiaTensor(Engine::Vector3(15.0f, kInfinity, kInfinity));
        // In radians per second: 4 is about 229 degrees per second.
        body->set_maxAngularVelocity(4.0f);
    }
    // Cleared first so that a repeated call lists no wheel twice. A missing wheel is left out, so
    // without a front wheel the rear one sits at index 0 and positions in the list say nothing
    // about which wheel it is.
    _wheels.clear();
    if (CheckReference(_frontWheel.get() != nullptr, *this, "BikeDynamic", "_frontWheel", kFront, reported_)) {
        _wheels.push_back(_frontWheel);
    }
    if (CheckReference(_rearWheel.get() != nullptr, *this, "BikeDynamic", "_rearWheel", kRear, reported_)) {
        _wheels.push_back(_rearWheel);
    }
}

void BikeDynamic::Start() {
    std::vector<Engine::Rigidbody*> found;
    sceneNode().GetComponentsInChildren<Engine::Rigidbody>(false, found);
    // The list holds the bodies found at this moment. Until it is filled, UpdateInput changes no
    // solver count.
    _bodies.clear();
    for (Engine::Rigidbody* body : found) {
        body->set_interpolation(interpolation);
        _bodies.emplace_back(body);
    }
}

IBikeWheel* BikeDynamic::frontWheel() const { return _frontWheel.get(); }
IBikeWheel* BikeDynamic::rearWheel() const { return _rearWheel.get(); }

void BikeDynamic::CalculateStats(const BikeData& bikeData) {
    const auto read = [&](const Engine::Ref<StatInfo>& stat, const char* field, uint32_t bit) {
        const StatInfo* info = stat.get();
        return CheckReference(info != nullptr, *this, "BikeDynamic", field, bit, reported_)
                   ? BikeUtils::GetStatValue(info, bikeData)
                   : 0.0f;
    };
    // Each stat is read once, ahead of the loop, because all wheels take the same two values.
    const float speed = read(speedInfo, "speedInfo", kSpeed);
    const float power = read(powerInfo, "powerInfo", kPower);
    for (const Engine::Ref<BikePhysicalWheel>& ref : _wheels) {
        if (BikePhysicalWheel* wheel = ref.get()) {
            wheel->maxSpeed = speed;
            wheel->motorForce = power;
        }
    }
}

void BikeDynamic::UpdateInput(const BikeDynamicInput& input) {
    // The input's nitro is dropped and jump is passed as false, so `_jump` becomes true only
    // through the other overload.
    UpdateInput(false, input.tilt, input.torque, input.brakes);
}

void BikeDynamic::UpdateInput(bool jump, float tilt, float torque, float brakes) {
    _brakes = brakes;
    _tilt = tilt;
    _torque = torque;
    _jump = jump;
    // Zero returns a body to the settings' count. The brake is not graded here: 0.01 raises the
    // count to 30 just as 1 does.
    const int32_t iterations = brakes > 0.0f ? kBrakingSolverIterations : 0;
    for (const Engine::Ref<Engine::Rigidbody>& ref : _bodies) {
        if (Engine::Rigidbody* body = ref.get()) body->set_solverIterations(iterations);
    }
    for (const Engine::Ref<BikePhysicalWheel>& ref : _wheels) {
        if (BikePhysicalWheel* wheel = ref.get()) {
            wheel->motorInput = torque;
            wheel->brakeInput = brakes;
        }
    }
    if (Engine::Rigidbody* body = _rigidbody.get()) {
        float momentK = 1.0f;
        const BikePhysicalWheel* rear = _rearWheel.get();
        // Only a forward lean can climb. The order matters: the rear collision must exist and hold
        // a contact before its first normal is read below.
        if (tilt > 0.0f && rear != nullptr && rear->lastCollision().has_value() &&
            rear->lastCollision()->contactCount() > 0 && NeedTilt(_frontWheel.get(), kClimbWindow, kClimbNormalZ)) {
            if (Engine::Rigidbody* rearBody = rear->rigidbody()) {
                const Engine::Vector3 normal = rear->lastCollision()->GetContact(0).normal;
                // Scaled by the main body's mass, not the wheel's, so the push suits the weight it
                // has to move. With a tilt force of 12 and a body of 200 kg the factor is 12 ×
                // -2.5 × 200 = -6000; the minus sign directs it against the rear contact's normal.
                rearBody->AddForce(normal * _tiltForce * kClimbPush * body->mass());
            }
            momentK = kClimbLean;
        }
        if (tilt != 0.0f) UpdateTilt(tilt, momentK);
    }
    // Outside the body check and done for zero tilt as well, so the rider's target returns to the
    // curve's neutral height when the lean ends.
    if (Engine::ConfigurableJoint* joint = _riderJoint.get()) {
        joint->set_targetPosition(Engine::Vector3(0.0f, _riderY.Evaluate(tilt), 0.0f));
    }
}

bool BikeDynamic::NeedTilt(const BikePhysicalWheel* wheel, float deltaTime, float max) const {
    if (wheel == nullptr) return false;
    // With a window of 0.1, a touch at 10.0 s no longer counts once the game time reaches 10.1 s.
    if (Engine::Time::Reached(Engine::Time::time(), wheel->lastCollisionTime() + deltaTime)) return false;
    const std::optional<Engine::Collision>& last = wheel->lastCollision();
    if (!last.has_value() || last->contactCount() == 0) return false;
    const Engine::Vector3 n = last->GetContact(0).normal;
    // Written as a negated comparison so that a normal with a NaN component in z is rejected too.
    // With a limit of -0.2, a z of -0.3 passes and -0.1 does not.
    if (!(n.z < max)) return false;
    const Engine::Vector3 up = Engine::Behaviour::transform().up();
    const float lengths = n.magnitude() * up.magnitude();
    // Avoids dividing by almost nothing; a degenerate direction counts as lying within the angle
    // limit.
    if (lengths < 1e-15f) return true;
    // Rounding can carry the quotient slightly past 1, where acos gives NaN and the comparison
    // below would wrongly fail.
    const float cosine = std::clamp(Engine::Vector3::Dot(n, up) / lengths, -1.0f, 1.0f);
    // For an up of (0, 1, 0), the normal (0, 0.8, -0.6) lies about 37 degrees away and passes,
    // while (0, 0.6, -0.8) lies about 53 degrees away and fails.
    return std::acos(cosine) * kDegreesPerRadian < kMaxClimbAngle;
}

bool BikeDynamic::Grounded(const Engine::Ref<BikePhysicalWheel>& wheel) const {
    const BikePhysicalWheel* w = wheel.get();
    // A wheel that is gone counts as off the ground. UpdateTilt relies on this when it uses a
    // grounded wheel's reference without testing it again.
    return w != nullptr && w->isGrounded();
}

void BikeDynamic::UpdateTilt(float tilt, float momentK) {
    Engine::Rigidbody* body = _rigidbody.get();
    if (body == nullptr) return;
    const Engine::Transform& root = Engine::Behaviour::transform();
    const Engine::Vector3 p = root.position() + root.up() * kTiltHeight;
    // With a tilt force of 12, a tilt of 0.5 and a factor of 1 this is 6, which the airborne
    // branch raises to 7.8. A negative tilt flips the sign and leans the bike the other way.
    const float t = _tiltForce * tilt * momentK;
    const bool front = Grounded(_frontWheel);
    const bool rear = Grounded(_rearWheel);
    if (!front && !rear) {
        AddXTorqueAtPosition(*body, t * kAirTiltFactor, p);
    } else if (front && !rear) {
        AddXTorqueAtPosition(*body, t, _frontWheel->transform().position());
    } else if (rear && !front) {
        AddXTorqueAtPosition(*body, t, _rearWheel->transform().position());
    } else {
        AddXTorqueAtPosition(*body, t, p);
    }
}

void BikeDynamic::AddXTorqueAtPosition(Engine::Rigidbody& rigidbody, float torque, const Engine::Vector3& position) {
    // Force and offset both use world axes, so the lean is equally strong at any pitch of the
    // bike. The two forces cancel as a push, while their moments add up: each gives `torque` about
    // x, so a value of 6 yields 12 in total.
    rigidbody.AddForceAtPosition(Engine::Vector3(0.0f, 0.0f, torque), position + Engine::Vector3::up,
                                 Engine::ForceMode::Acceleration);
    rigidbody.AddForceAtPosition(Engine::Vector3(0.0f, 0.0f, -torque), position - Engine::Vector3::up,
                                 Engine::ForceMode::Acceleration);
}

void BikeDynamic::ForceBrake(float force) {
    // Opposes the motion and fades with it: at 5 m/s a force of 100 gives 500 backwards, and at
    // rest nothing.
    if (Engine::Rigidbody* body = _rigidbody.get()) body->AddForce(-body->velocity() * force);
}

void BikeDynamic::Kill() {
    if (_killed) return;
    // Set before the work starts, so a second call returns at once.
    _killed = true;
    StopAllRoutines();
    _torque = 0.0f;
    _brakes = 0.0f;
    for (const Engine::Ref<Engine::Rigidbody>& ref : _bodies) {
        // A bike killed while braking would otherwise keep the raised solver count until another
        // UpdateInput.
        if (Engine::Rigidbody* body = ref.get()) body->set_solverIterations(0);
    }
    std::vector<Engine::Rigidbody*> found;
    // Searched afresh instead of using `_bodies`, so bodies that became active after Start are
    // freed too, and Kill also works before Start has run.
    sceneNode().GetComponentsInChildren<Engine::Rigidbody>(false, found);
    for (Engine::Rigidbody* body : found) body->set_constraints(Engine::RigidbodyConstraints::None);
    // Replaces the centre that Awake took from the marker with the body's local origin.
    if (Engine::Rigidbody* body = _rigidbody.get()) body->set_centerOfMass(Engine::Vector3::zero);
    sceneNode().set_layer(Layer::Wheel);
}

void BikeDynamic::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // The UpdateInput entries spell out their signatures because the bare member name is ambiguous
    // between the two overloads.
    Engine::ComponentClass<BikeDynamic>(module, "Corvel.Brolt.BikeDynamic")
        .Base<Engine::Behaviour>()
        .Interface<IBikeDynamic>()
        .Field("powerInfo", &BikeDynamic::powerInfo)
        .Field("speedInfo", &BikeDynamic::speedInfo)
        .Field("_centerOfMass", &BikeDynamic::_centerOfMass, Reflect::Private | Reflect::Stored)
        .Field("_riderJoint", &BikeDynamic::_riderJoint, Reflect::Private | Reflect::Stored)
        .Field("_riderY", &BikeDynamic::_riderY, Reflect::Private | Reflect::Stored)
        .Field("_frontWheel", &BikeDynamic::_frontWheel, Reflect::Private | Reflect::Stored)
        .Field("_rearWheel", &BikeDynamic::_rearWheel, Reflect::Private | Reflect::Stored)
        .Field("_tiltForce", &BikeDynamic::_tiltForce, Reflect::Private | Reflect::Stored)
        .Field("_tiltDamper", &BikeDynamic::_tiltDamper, Reflect::Private | Reflect::Stored)
        .Property("lastInput", &BikeDynamic::lastInput)
        .Property("riderJoint", &BikeDynamic::riderJoint)
        .Property("torque", &BikeDynamic::torque)
        .Property("brakes", &BikeDynamic::brakes)
        .Property("tilt", &BikeDynamic::tilt)
        .Property("jump", &BikeDynamic::jump)
        .Property("killed", &BikeDynamic::killed)
        .Method<void(const BikeDynamicInput&)>("UpdateInput", &BikeDynamic::UpdateInput)
        .Method<void(bool, float, float, float)>("UpdateInput", &BikeDynamic::UpdateInput)
        .Method("ForceBrake", &BikeDynamic::ForceBrake)
        .Method("Kill", &BikeDynamic::Kill);
}

}  // namespace Corvel::Brolt
