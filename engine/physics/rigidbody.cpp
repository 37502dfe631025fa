/*
 * Holds one body's state between fixed steps and guards what callers put into it; no motion is
 * integrated here. Setters and Add calls check their numbers through Refuse, then store them in
 * fields that PhysicsWorld, a friend, can reach. Settings the world caches are announced through
 * Changed, which acts just while record_ is set, whereas drag, velocities and summed forces are
 * merely stored. Pose writes wait in setPosition_ and setRotation_, which the getters prefer over
 * the world's pose and the node's. Registry writes to fields bypass the setters, so DescribeType
 * hooks OnFieldsSet or Changed to the fields that need it.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/module.h"

namespace Engine {

namespace {

// One NaN or infinite component makes the whole value non-finite, so callers refuse it entirely
// and never store a part of it.
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// One warning bit per member.
enum Member : int32_t {
    // Values are shift counts for warned_, from kMass at 0 to kMove at 13, and must stay below 32.
    // Calls that share a member share its single warning: after a refused MovePosition, a refused
    // MoveRotation is counted but not logged.
    kMass,
    kDrag,
    kAngularDrag,
    kMaxAngularVelocity,
    kCenterOfMass,
    kInertia,
    kVelocity,
    kAngularVelocity,
    kPosition,
    kRotation,
    kForce,
    kTorque,
    kPoint,
    kMove,
};

}  // namespace

Rigidbody::~Rigidbody() {
    // The link may be null, so it is tested before use. Destroyed is called whether or not the
    // body is in the world, and record_ is tested afterwards, so Leave runs just for a body that
    // still has a record.
    if (auto* world = static_cast<PhysicsWorld*>(sceneNode().context().physicsLink())) {
        world->Destroyed(*this);
    }
    if (record_ != nullptr) {
        PhysicsWorld::Of(sceneNode().context()).Leave(*this);
    }
}

// Membership in the world follows activity in the hierarchy. Other methods test record_ rather
// than activity, so they depend on Enter and Leave keeping that pointer right.
void Rigidbody::OnActiveInHierarchyChanged(bool active) {
    PhysicsWorld& world = PhysicsWorld::Of(sceneNode().context());
    if (active) {
        world.Enter(*this);
    } else {
        world.Leave(*this);
    }
}

// Returns true when the caller must stop without storing anything. The flag is the outcome of the
// caller's whole check, which can be stricter than finiteness: a zero quaternion or a zero inertia
// also arrives here as false.
bool Rigidbody::Refuse(bool finite, int32_t member, const char* what) {
    if (finite) {
        return false;
    }
    ++refusedInputs_;
    // For kVelocity, 6, the bit is 64. The first refusal sets it and logs; a second finds it set
    // and only raises the counter.
    const uint32_t bit = 1u << member;
    if ((warned_ & bit) == 0) {
        warned_ |= bit;
        Log::Warning(std::string("Rigidbody.") + what + ": a non-finite value was refused; the body keeps its state",
                     Ref<Object>(this));
    }
    return true;
}

// Without a record there is nothing to mark. The new value is already in its field, where the
// world can read it once the body enters.
void Rigidbody::Changed() {
    if (record_ != nullptr) {
        PhysicsWorld::Of(sceneNode().context()).Dirty(*this);
    }
}

// Each call checks all these fields, whichever one was written, and repairs silently, with no
// warning or count. Bad values fall back to the header's initial values instead of being clamped:
// a mass of -2 becomes 1 here, while set_mass(-2) gives 1e-7. The literals repeat those initial
// values, so change both together.
void Rigidbody::OnFieldsSet() {
    // Values written through the registry skip the setters' checks: repair them here.
    if (!Finite(mass_) || mass_ <= 0.0f) mass_ = 1.0f;
    if (!Finite(drag_) || drag_ < 0.0f) drag_ = 0.0f;
    if (!Finite(angularDrag_) || angularDrag_ < 0.0f) angularDrag_ = 0.05f;
    if (!Finite(maxAngularVelocity_) || maxAngularVelocity_ < 0.0f) maxAngularVelocity_ = 7.0f;
    solverIterations_ = std::max(solverIterations_, 0);
    // Runs even if nothing was repaired, because the written value itself may be one the world
    // caches.
    Changed();
}

void Rigidbody::set_mass(float value) {
    if (Refuse(Finite(value), kMass, "mass")) return;
    // The floor keeps the mass above zero, so dividing by it stays finite: set_mass(0) stores
    // 1e-7, whose inverse is about 1e7.
    mass_ = std::max(value, 1e-7f);
    Changed();
}

void Rigidbody::set_drag(float value) {
    if (Refuse(Finite(value), kDrag, "drag")) return;
    // No Changed call follows, here or for the angular drag and the angular velocity limit: these
    // setters ask for no rebuild.
    drag_ = std::max(value, 0.0f);
}

void Rigidbody::set_angularDrag(float value) {
    if (Refuse(Finite(value), kAngularDrag, "angularDrag")) return;
    angularDrag_ = std::max(value, 0.0f);
}

void Rigidbody::set_isKinematic(bool value) {
    // Writing the same value again returns early, so the record is not marked for nothing.
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    Changed();
}

void Rigidbody::set_constraints(RigidbodyConstraints value) {
    constraints_ = value;
    Changed();
}

void Rigidbody::set_maxAngularVelocity(float value) {
    if (Refuse(Finite(value), kMaxAngularVelocity, "maxAngularVelocity")) return;
    maxAngularVelocity_ = std::max(value, 0.0f);
}

void Rigidbody::set_solverIterations(int32_t value) {
    // Clamped before the comparison, so writing -3 to a body that holds 0 counts as no change.
    value = std::max(value, 0);
    if (solverIterations_ == value) return;
    solverIterations_ = value;
    // Uses its own notification instead of Changed, which would mark the whole record for a
    // rebuild.
    if (record_ != nullptr) PhysicsWorld::Of(sceneNode().context()).SolverIterationsChanged(*this);
}

void Rigidbody::set_collisionDetectionMode(CollisionDetectionMode value) {
    collisionDetectionMode_ = value;
    Changed();
}

// An explicit centre hides the automatic one without overwriting it, so after ResetCenterOfMass
// this returns the stored automatic value straight away.
Vector3 Rigidbody::centerOfMass() const { return explicitCenterOfMass_.value_or(autoCenterOfMass_); }

void Rigidbody::set_centerOfMass(const Vector3& value) {
    if (Refuse(Finite(value), kCenterOfMass, "centerOfMass")) return;
    explicitCenterOfMass_ = value;
    Changed();
}

Vector3 Rigidbody::inertiaTensor() const { return explicitInertia_.value_or(autoInertia_); }

void Rigidbody::set_inertiaTensor(const Vector3& value) {
    // +infinity is allowed (no turning about that axis); NaN, -infinity and values not
    // above zero are not.
    auto ok = [](float v) { return !std::isnan(v) && v > 0.0f; };
    if (Refuse(ok(value.x) && ok(value.y) && ok(value.z), kInertia, "inertiaTensor")) return;
    explicitInertia_ = value;
    Changed();
}

void Rigidbody::ResetCenterOfMass() {
    explicitCenterOfMass_.reset();
    Changed();
}

void Rigidbody::ResetInertiaTensor() {
    explicitInertia_.reset();
    Changed();
}

Vector3 Rigidbody::position() const {
    // A pending write comes first, so reading right after set_position returns the new value even
    // though the node has not moved yet.
    if (setPosition_) return *setPosition_;
    Vector3 position;
    Quaternion rotation;
    // Fills both outputs and returns true while the node shows a pose other than the physics one;
    // otherwise the node's pose is the answer.
    if (PhysicsWorld::PoseBehindShown(*this, position, rotation)) return position;
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (setRotation_) return *setRotation_;
    Vector3 position;
    Quaternion rotation;
    if (PhysicsWorld::PoseBehindShown(*this, position, rotation)) return rotation;
    return transform().rotation();
}

void Rigidbody::set_position(const Vector3& value) {
    if (Refuse(Finite(value), kPosition, "position")) return;
    setPosition_ = value;
    // A body outside the world has nobody to tell. Its value stays in setPosition_, and position()
    // keeps returning it.
    if (record_ != nullptr) PhysicsWorld::Of(sceneNode().context()).Placed(*this);
}

void Rigidbody::set_rotation(const Quaternion& value) {
    // A zero quaternion is finite but has no direction, and normalizing it would divide by zero.
    // Other lengths are accepted and scaled: (0, 0, 0, 2) is stored as (0, 0, 0, 1).
    if (Refuse(Finite(value) && Quaternion::Dot(value, value) > 0.0f, kRotation, "rotation")) return;
    setRotation_ = value.normalized();
    if (record_ != nullptr) PhysicsWorld::Of(sceneNode().context()).Placed(*this);
}

// Built on the getters, so a pending pose counts. The offset is rotated but not scaled: at (1, 0,
// 0), turned 180 degrees about y, a local centre of (0, 0, 1) lies at (1, 0, -1).
Vector3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * centerOfMass(); }

void Rigidbody::set_velocity(const Vector3& value) {
    // Refuse runs first, so a bad value is counted even on a kinematic body; a good one is then
    // dropped without a warning.
    if (Refuse(Finite(value), kVelocity, "velocity") || isKinematic_) return;
    velocity_ = value;
    // Any accepted write wakes the body, even one of zero velocity.
    sleeping_ = false;
}

void Rigidbody::set_angularVelocity(const Vector3& value) {
    if (Refuse(Finite(value), kAngularVelocity, "angularVelocity") || isKinematic_) return;
    angularVelocity_ = value;
    sleeping_ = false;
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Adds the turning part about the centre of mass, not the node's origin. With velocity (1, 0,
    // 0), angular velocity (0, 0, 2) and a point (0, 1, 0) from the centre, the cross product is
    // (-2, 0, 0) and the result (-1, 0, 0).
    return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& relativePoint) const {
    return GetPointVelocity(transform().TransformPoint(relativePoint));
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (Refuse(Finite(position), kMove, "MovePosition")) return;
    // Only the latest target is kept, and position() does not report it.
    movePosition_ = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (Refuse(Finite(rotation) && Quaternion::Dot(rotation, rotation) > 0.0f, kMove, "MoveRotation")) return;
    moveRotation_ = rotation.normalized();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (Refuse(Finite(force), kForce, "AddForce")) return;
    // Each mode has its own sum because each is converted to a velocity change differently. The
    // sums stay raw, with no mass or step time applied: two Force calls of (0, 10, 0) leave (0,
    // 20, 0) in force_.
    switch (mode) {
        case ForceMode::Force:
            force_ = force_ + force;
            break;
        case ForceMode::Acceleration:
            acceleration_ = acceleration_ + force;
            break;
        case ForceMode::Impulse:
            impulse_ = impulse_ + force;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ = velocityChange_ + force;
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Checked before rotating so that the warning names this method; AddForce checks the rotated
    // vector again.
    if (Refuse(Finite(force), kForce, "AddRelativeForce")) return;
    // Turned to world axes with the rotation at the time of the call, so later turning does not
    // redirect a force already added.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (Refuse(Finite(torque), kTorque, "AddTorque")) return;
    // Kept apart by mode like the linear sums, since two of the modes ignore inertia.
    switch (mode) {
        case ForceMode::Force:
            torque_ = torque_ + torque;
            break;
        case ForceMode::Acceleration:
            angularAcceleration_ = angularAcceleration_ + torque;
            break;
        case ForceMode::Impulse:
            angularImpulse_ = angularImpulse_ + torque;
            break;
        case ForceMode::VelocityChange:
            angularVelocityChange_ = angularVelocityChange_ + torque;
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    if (Refuse(Finite(torque), kTorque, "AddRelativeTorque")) return;
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (Refuse(Finite(force), kForce, "AddForceAtPosition") || Refuse(Finite(position), kPoint, "AddForceAtPosition"))
        return;
    // A force off the centre also turns the body: (0, 10, 0) applied at an arm of (2, 0, 0) gives
    // a torque of (0, 0, 20). With a zero arm the torque is zero.
    const Vector3 arm = position - worldCenterOfMass();
    const Vector3 torque = Vector3::Cross(arm, force);
    // Finite inputs can still overflow in the product, such as 1e30 times 1e30 in float. Testing
    // before either Add call keeps the operation whole; otherwise the force would be added and its
    // torque refused.
    if (!Finite(torque)) {
        Refuse(false, kTorque, "AddForceAtPosition");
        return;
    }
    AddForce(force, mode);
    AddTorque(torque, mode);
}

void Rigidbody::Sleep() {
    sleeping_ = true;
    // Written directly because set_velocity would wake the body again and would do nothing on a
    // kinematic one.
    velocity_ = Vector3::zero;
    angularVelocity_ = Vector3::zero;
    // Drops forces added earlier, so HasAccumulated is false afterwards. Move targets and a
    // pending pose are kept.
    ClearAccumulators();
}

bool Rigidbody::HasAccumulated() const {
    // Exactly zero: Vector3's == is approximate.
    auto any = [](const Vector3& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; };
    // The sums are tested one by one, so a force and an opposite impulse still count as
    // accumulated, while two opposite forces in the same mode cancel to zero and do not.
    return any(force_) || any(acceleration_) || any(impulse_) || any(velocityChange_) || any(torque_) ||
           any(angularAcceleration_) || any(angularImpulse_) || any(angularVelocityChange_);
}

void Rigidbody::ClearAccumulators() {
    force_ = acceleration_ = impulse_ = velocityChange_ = Vector3::zero;
    torque_ = angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = Vector3::zero;
}

void Rigidbody::DescribeType(Reflect::Module& module) {
    module.Enum<ForceMode>("Engine.ForceMode")
        .Value("Force", ForceMode::Force)
        .Value("Acceleration", ForceMode::Acceleration)
        .Value("Impulse", ForceMode::Impulse)
        .Value("VelocityChange", ForceMode::VelocityChange);
    // The combined entries are unions of the single bits: FreezePosition is 2 + 4 + 8 = 14,
    // FreezeRotation 16 + 32 + 64 = 112, and FreezeAll both, 126.
    module.Enum<RigidbodyConstraints>("Engine.RigidbodyConstraints")
        .Value("None", RigidbodyConstraints::None)
        .Value("FreezePositionX", RigidbodyConstraints::FreezePositionX)
        .Value("FreezePositionY", RigidbodyConstraints::FreezePositionY)
        .Value("FreezePositionZ", RigidbodyConstraints::FreezePositionZ)
        .Value("FreezeRotationX", RigidbodyConstraints::FreezeRotationX)
        .Value("FreezeRotationY", RigidbodyConstraints::FreezeRotationY)
        .Value("FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ)
        .Value("FreezePosition", RigidbodyConstraints::FreezePosition)
        .Value("FreezeRotation", RigidbodyConstraints::FreezeRotation)
        .Value("FreezeAll", RigidbodyConstraints::FreezeAll);
    module.Enum<RigidbodyInterpolation>("Engine.RigidbodyInterpolation")
        .Value("None", RigidbodyInterpolation::None)
        .Value("Interpolate", RigidbodyInterpolation::Interpolate)
        .Value("Extrapolate", RigidbodyInterpolation::Extrapolate);
    module.Enum<CollisionDetectionMode>("Engine.CollisionDetectionMode")
        .Value("Discrete", CollisionDetectionMode::Discrete)
        .Value("Continuous", CollisionDetectionMode::Continuous)
        .Value("ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic)
        .Value("ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative);
    const auto stored = Reflect::Private | Reflect::Stored;
    // Fields are written directly, so each AfterSet hook stands in for its setter's follow-up
    // work; useGravity and interpolation have none, as their setters only assign. Properties go
    // through the accessors and keep the checks. AddForce is overloaded, so its signature is
    // spelled out to pick the vector form.
    ComponentClass<Rigidbody>(module, "Engine.Rigidbody")
        .Base<Component>()
        .Field("mass", &Rigidbody::mass_, stored)
        .AfterSet(&Rigidbody::OnFieldsSet)
        .Field("drag", &Rigidbody::drag_, stored)
        .AfterSet(&Rigidbody::OnFieldsSet)
        .Field("angularDrag", &Rigidbody::angularDrag_, stored)
        .AfterSet(&Rigidbody::OnFieldsSet)
        .Field("useGravity", &Rigidbody::useGravity_, stored)
        .Field("isKinematic", &Rigidbody::isKinematic_, stored)
        .AfterSet(&Rigidbody::Changed)
        .Field("constraints", &Rigidbody::constraints_, stored)
        .AfterSet(&Rigidbody::Changed)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_, stored)
        .AfterSet(&Rigidbody::OnFieldsSet)
        .Field("interpolation", &Rigidbody::interpolation_, stored)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode_, stored)
        .AfterSet(&Rigidbody::Changed)
        .Field("solverIterations", &Rigidbody::solverIterations_, stored)
        .AfterSet(&Rigidbody::OnFieldsSet)
        .Field("centerOfMass", &Rigidbody::explicitCenterOfMass_, stored)
        .AfterSet(&Rigidbody::Changed)
        .Field("inertiaTensor", &Rigidbody::explicitInertia_, stored)
        .AfterSet(&Rigidbody::Changed)
        .Property("velocity", &Rigidbody::velocity, &Rigidbody::set_velocity)
        .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::set_angularVelocity)
        .Property("position", &Rigidbody::position, &Rigidbody::set_position)
        .Property("rotation", &Rigidbody::rotation, &Rigidbody::set_rotation)
        .Property("worldCenterOfMass", &Rigidbody::worldCenterOfMass)
        .Method("GetPointVelocity", &Rigidbody::GetPointVelocity)
        .Method("GetRelativePointVelocity", &Rigidbody::GetRelativePointVelocity)
        .Method("MovePosition", &Rigidbody::MovePosition)
        .Method("MoveRotation", &Rigidbody::MoveRotation)
        .Method<void(const Vector3&, ForceMode)>("AddForce", &Rigidbody::AddForce)
        .Method("AddRelativeForce", &Rigidbody::AddRelativeForce)
        .Method("AddTorque", &Rigidbody::AddTorque)
        .Method("AddRelativeTorque", &Rigidbody::AddRelativeTorque)
        .Method("AddForceAtPosition", &Rigidbody::AddForceAtPosition)
        .Method("ResetCenterOfMass", &Rigidbody::ResetCenterOfMass)
        .Method("ResetInertiaTensor", &Rigidbody::ResetInertiaTensor)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Method("IsSleeping", &Rigidbody::IsSleeping);
}

}  // namespace Engine
