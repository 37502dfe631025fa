/*
 * Turns the settings of the fixed, hinge, configurable and character joints into what the physics
 * world needs: a pair of frames and six axis states. Capture measures the frames from the current
 * body poses, and each subclass's Axes fills in limits, motors and springs from its stored degrees
 * and metres. Setters refuse non-finite input, while registry writes go straight to the fields and
 * are repaired afterwards by the OnFieldsSet, OnValuesSet or OnAxisSet hooks. The shared state is
 * record_, which is null while the world holds no record of the joint; changes that shape the
 * frames recapture only when it is set. On activation Capture has to run before the joint enters
 * the world.
 */
#include "engine/physics/joint.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"

namespace Engine {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Finite or +infinity (unbounded).
bool FiniteOrUnbounded(float v) { return std::isfinite(v) || v == std::numeric_limits<float>::infinity(); }

// The rotation whose x axis is `x` and whose y axis is `y` made orthogonal to it.
Quaternion Basis(const Vector3& axis, const Vector3& secondary) {
    // An axis shorter than about 1e-6 has no usable direction, so the x axis stands in for it
    // instead of normalizing a near-zero vector.
    Vector3 x = axis.sqrMagnitude() > 1e-12f ? axis.normalized() : Vector3::right;
    Vector3 y = secondary - x * Vector3::Dot(x, secondary);
    // Nothing is left of the secondary axis when it is nearly parallel to x, so another one is
    // chosen: up, or forward when x itself lies close to up. With axis (0, 1, 0) and the default
    // secondary up, y becomes (0, 0, 1) and z becomes (1, 0, 0).
    if (y.sqrMagnitude() < 1e-8f) {
        const Vector3 other = std::fabs(x.y) < 0.9f ? Vector3::up : Vector3::forward;
        y = other - x * Vector3::Dot(x, other);
    }
    y = y.normalized();
    const Vector3 z = Vector3::Cross(x, y);
    return Quaternion::LookRotation(z, y);
}

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Spring and damper must be finite, but the force cap may be +infinity, its default. Negative
// values pass here and are cut to zero in SetDriveOf.
bool Finite(const JointDrive& d) {
    return std::isfinite(d.positionSpring) && std::isfinite(d.positionDamper) && FiniteOrUnbounded(d.maximumForce);
}

// The Euler angles (x, then y, then z; radians) of a rotation, as Bullet's six-degree-of-
// freedom constraint measures them.
Vector3 EulerXYZ(const Quaternion& q) {
    // The terms are entries of the rotation matrix of a unit quaternion, so the input has to be
    // normalized. For 90 degrees about x, (0.7071, 0, 0, 0.7071), m12 is -1 and m22 is 0, which
    // gives atan2(1, 0), or 90 degrees.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float m01 = 2.0f * (x * y - z * w);
    const float m00 = 1.0f - 2.0f * (y * y + z * z);
    const float m02 = 2.0f * (x * z + y * w);
    const float m12 = 2.0f * (y * z - x * w);
    const float m22 = 1.0f - 2.0f * (x * x + y * y);
    // Rounding can push m02 slightly past 1, where asin would return NaN; the clamp prevents that.
    // The y angle therefore stays within ±90 degrees, while x and z cover the full turn.
    return {std::atan2(-m12, m22), std::asin(std::clamp(m02, -1.0f, 1.0f)), std::atan2(-m01, m00)};
}

// Encodes a motion in the order of the two bounds. A Limited axis whose low equals its high reads
// as locked, so a limit of 0 holds the axis at rest.
void SetMotion(JointAxisState& a, ConfigurableJointMotion motion, float low, float high) {
    switch (motion) {
        case ConfigurableJointMotion::Locked:
            a.lower = a.upper = 0.0f;
            return;
        case ConfigurableJointMotion::Limited:
            a.lower = low;
            a.upper = high;
            return;
        case ConfigurableJointMotion::Free:
            // Only the order matters here: a lower bound above the upper one marks the axis as
            // free, and the values 1 and -1 are not limits.
            a.lower = 1.0f;
            a.upper = -1.0f;
            return;
    }
    a.lower = a.upper = 0.0f;  // a value outside the enumeration locks
}

void SetDriveOf(JointAxisState& a, const JointDrive& d, float equilibrium) {
    // A drive with neither spring nor damper leaves the axis untouched, so the caller must have
    // reset it first. Either one alone is enough: a damper with zero stiffness still slows the
    // motion without pulling anywhere.
    if (!(d.positionSpring > 0.0f) && !(d.positionDamper > 0.0f)) return;
    a.spring = true;
    a.stiffness = std::max(0.0f, d.positionSpring);
    a.damping = std::max(0.0f, d.positionDamper);
    a.equilibrium = equilibrium;
    a.maxForce = d.maximumForce;
}

}  // namespace

// The derived part of the object is already gone when this runs, so nothing reached from Leave may
// depend on an override such as Axes.
Joint::~Joint() {
    if (record_ != nullptr) {
        PhysicsWorld::Of(sceneNode().context()).Leave(*this);
    }
}

void Joint::OnActiveInHierarchyChanged(bool active) {
    PhysicsWorld& world = PhysicsWorld::Of(sceneNode().context());
    if (active) {
        if (sceneNode().GetComponent<Rigidbody>() == nullptr) {
            Log::Error("Joint: the node has no Rigidbody; the joint does nothing", Ref<Object>(this));
            return;
        }
        // The frames must be valid before the world takes the joint. A joint turned away above
        // never enters, yet its later deactivation still calls Leave.
        Capture();
        world.Enter(*this);
    } else {
        world.Leave(*this);
    }
}

// Returns true when the value was refused, so setters leave at once with the old value untouched.
// A struct is refused whole if one of its checked members is bad.
bool Joint::Refuse(bool finite, const char* what) {
    if (finite) return false;
    Log::Warning(std::string(what) + ": a non-finite value was refused; the joint keeps the previous one",
                 Ref<Object>(this));
    return true;
}

// Works in place on limits that are already stored, so a value just set can end up in the other
// field: a low of 80 set against a high of 70 leaves 70 and 80. NaN compares false and would slip
// through, which is why callers check for finite values first.
void Joint::OrderLimits(float& low, float& high, const char* what) {
    if (low > high) {
        Log::Warning(std::string(what) + ": the low limit was above the high one; they were swapped",
                     Ref<Object>(this));
        std::swap(low, high);
    }
}

// Makes the current relative pose the rest pose: both frames get the same world orientation, so
// the joint's angles start from zero here. Calling it again later moves that zero to wherever the
// bodies are then.
void Joint::Capture() {
    Rigidbody* own = sceneNode().GetComponent<Rigidbody>();
    if (own == nullptr) {
        // Marks the frames as unusable instead of leaving ones measured from a body that is no
        // longer there.
        frames_.valid = false;
        return;
    }
    const Vector3 pos = own->position();
    const Quaternion rot = own->rotation();
    const Transform& t = transform();
    // The anchor in world space, then in the body's unscaled axes.
    const Vector3 local = t.TransformPoint(anchor_) - t.position();
    // The offset already includes the node's rotation and scale, so it is added to the body's
    // position without turning it again. With scale 2, a 90 degree turn about z and anchor (1, 0,
    // 0), the offset is (0, 2, 0) and the stored ownPosition is (2, 0, 0).
    const Vector3 worldAnchor = pos + local;
    // SecondaryAxis is virtual: the configurable joint supplies its secondary axis, the character
    // joint its swing axis, and the others up.
    const Quaternion ownFrame = Basis(axis_, SecondaryAxis());
    frames_.ownPosition = Quaternion::Inverse(rot) * local;
    frames_.ownRotation = ownFrame;
    const Quaternion worldFrame = rot * ownFrame;
    if (Rigidbody* other = connectedBody_.get()) {
        const Vector3 otherPos = other->position();
        const Quaternion otherRot = other->rotation();
        const Quaternion invOther = Quaternion::Inverse(otherRot);
        const Transform& ot = other->transform();
        // In automatic mode the connected anchor is an output: it is overwritten so that both
        // frames meet at the same world point. The public value is in the other node's scaled
        // space, while the frame keeps an unscaled offset in the body's axes.
        if (autoConfigureConnectedAnchor_) {
            connectedAnchor_ = ot.InverseTransformPoint(worldAnchor);
            frames_.otherPosition = invOther * (worldAnchor - otherPos);
        } else {
            // A connected anchor given by hand is kept as it is, so the two frame origins may
            // start apart.
            frames_.otherPosition = invOther * (ot.TransformPoint(connectedAnchor_) - ot.position());
        }
        // The product of several rotations drifts from unit length through rounding, hence the
        // normalization.
        frames_.otherRotation = (invOther * worldFrame).normalized();
    } else {
        // With no connected body the other side is the world, so the connected anchor is a world
        // position and needs no conversion.
        if (autoConfigureConnectedAnchor_) connectedAnchor_ = worldAnchor;
        frames_.otherPosition = connectedAnchor_;
        frames_.otherRotation = worldFrame.normalized();
    }
    frames_.valid = true;
    // Skipped while there is no record, as on a first activation, where Enter follows.
    if (record_ != nullptr) PhysicsWorld::Of(sceneNode().context()).Dirty(*this);
}

// An empty reference is accepted and ties the joint to the world. Either way the pose at this
// moment becomes the new rest pose.
void Joint::set_connectedBody(const Ref<Rigidbody>& value) {
    connectedBody_ = value;
    if (record_ != nullptr) Capture();
}

void Joint::set_anchor(const Vector3& value) {
    if (Refuse(Finite(value), "Joint.anchor")) return;
    anchor_ = value;
    if (record_ != nullptr) Capture();
}

void Joint::set_connectedAnchor(const Vector3& value) {
    if (Refuse(Finite(value), "Joint.connectedAnchor")) return;
    connectedAnchor_ = value;
    if (record_ != nullptr) Capture();
}

void Joint::set_autoConfigureConnectedAnchor(bool value) {
    autoConfigureConnectedAnchor_ = value;
    if (record_ != nullptr) Capture();
}

void Joint::set_axis(const Vector3& value) {
    if (Refuse(Finite(value), "Joint.axis")) return;
    axis_ = value;
    if (record_ != nullptr) Capture();
}

// The threshold has no part in the frames, so nothing is recaptured. +infinity, the default, is a
// force that cannot be exceeded.
void Joint::set_breakForce(float value) {
    if (Refuse(FiniteOrUnbounded(value), "Joint.breakForce")) return;
    breakForce_ = value;
}

void Joint::set_breakTorque(float value) {
    if (Refuse(FiniteOrUnbounded(value), "Joint.breakTorque")) return;
    breakTorque_ = value;
}

void Joint::set_enableCollision(bool value) {
    enableCollision_ = value;
    // Only marks the joint as changed and keeps the frames, so toggling collision does not move
    // the rest pose.
    if (record_ != nullptr) PhysicsWorld::Of(sceneNode().context()).Dirty(*this);
}

// Does nothing for joints that take no readings; HingeJoint overrides it.
void Joint::Read(float, float) {}

// The previous value is already overwritten when this hook runs, so bad values fall back to
// defaults, without a warning. It serves all the base fields, so even a registry write to
// breakForce retakes the frames of a joint in the world.
void Joint::OnFieldsSet() {
    // Values written through the registry skip the setters' checks: repair them here.
    if (!Finite(anchor_)) anchor_ = Vector3::zero;
    if (!Finite(connectedAnchor_)) connectedAnchor_ = Vector3::zero;
    if (!Finite(axis_)) axis_ = Vector3::right;
    if (!FiniteOrUnbounded(breakForce_)) breakForce_ = std::numeric_limits<float>::infinity();
    if (!FiniteOrUnbounded(breakTorque_)) breakTorque_ = std::numeric_limits<float>::infinity();
    if (record_ != nullptr) Capture();
}

// A default axis state has both bounds at zero, which means locked, so resetting all six axes is
// the whole joint.
void FixedJoint::Axes(JointAxisState (&axes)[6], float) const {
    for (JointAxisState& a : axes) a = JointAxisState{};
}

// No recapture or dirty mark is needed for motor, limits or spring, because Axes reads them
// afresh.
void HingeJoint::set_motor(const JointMotor& value) {
    if (Refuse(std::isfinite(value.targetVelocity) && std::isfinite(value.force), "HingeJoint.motor")) return;
    motor_ = value;
}

void HingeJoint::set_limits(const JointLimits& value) {
    if (Refuse(std::isfinite(value.min) && std::isfinite(value.max), "HingeJoint.limits")) return;
    // Limits beyond ±180 degrees are stored as given; Axes narrows them when it uses them.
    limits_ = value;
    OrderLimits(limits_.min, limits_.max, "HingeJoint.limits");
}

void HingeJoint::set_spring(const JointSpring& value) {
    if (Refuse(std::isfinite(value.spring) && std::isfinite(value.damper) && std::isfinite(value.targetPosition),
               "HingeJoint.spring")) {
        return;
    }
    spring_ = value;
}

// One non-finite member resets its whole struct to defaults. The limits are ordered only after
// that check. The closing OnFieldsSet also retakes the frames of a joint in the world, which the
// plain setters do not do.
void HingeJoint::OnValuesSet() {
    if (!std::isfinite(motor_.targetVelocity) || !std::isfinite(motor_.force)) motor_ = JointMotor{};
    if (!std::isfinite(limits_.min) || !std::isfinite(limits_.max)) limits_ = JointLimits{};
    OrderLimits(limits_.min, limits_.max, "HingeJoint.limits");
    if (!std::isfinite(spring_.spring) || !std::isfinite(spring_.damper) || !std::isfinite(spring_.targetPosition)) {
        spring_ = JointSpring{};
    }
    OnFieldsSet();
}

void HingeJoint::Axes(JointAxisState (&axes)[6], float velocity) const {
    for (JointAxisState& a : axes) a = JointAxisState{};
    // Index 3 is the rotation about the joint's axis; the other five axes stay locked from the
    // reset above.
    JointAxisState& x = axes[3];
    if (useLimits_) {
        // Limits of -200 and 90 degrees become -180 and 90, or about -3.142 and 1.571 radians.
        // Equal limits lock the hinge.
        x.lower = std::max(-180.0f, limits_.min) * kDegToRad;
        x.upper = std::min(180.0f, limits_.max) * kDegToRad;
    } else {
        x.lower = 1.0f;
        x.upper = -1.0f;
    }
    // This condition together with freeSpin is repeated in AxesReadVelocity, which decides whether
    // a real velocity is passed in. Change both together, or a free-spinning motor would compare
    // its target with 0.
    if (useMotor_ && motor_.force > 0.0f) {
        const float target = motor_.targetVelocity * kDegToRad;
        // Free spin: never brake a hinge already turning past the target in its direction.
        const bool past = target >= 0.0f ? velocity > target : velocity < target;
        // With a target of 90 degrees per second, about 1.571 rad/s, a free-spinning hinge at 2
        // rad/s gets no motor, while one at 1 rad/s is driven. Without freeSpin the motor also
        // brakes.
        if (!(motor_.freeSpin && past)) {
            x.motor = true;
            x.motorVelocity = target;
            x.motorForce = motor_.force;
        }
    }
    // The spring is independent of the motor and both may act on the axis at once. Its maxForce
    // keeps the default, so its push is unbounded.
    if (useSpring_) {
        x.spring = true;
        x.stiffness = std::max(0.0f, spring_.spring);
        x.damping = std::max(0.0f, spring_.damper);
        x.equilibrium = spring_.targetPosition * kDegToRad;
    }
}

// Converts the world's radians to the degrees that angle() and velocity() return.
void HingeJoint::Read(float angle, float velocity) {
    angle_ = angle * kRadToDeg;
    velocity_ = velocity * kRadToDeg;
}

// The secondary axis shapes the joint frame, so the frames are retaken, unlike for limits, drives
// and targets.
void ConfigurableJoint::set_secondaryAxis(const Vector3& value) {
    if (Refuse(Finite(value), "ConfigurableJoint.secondaryAxis")) return;
    secondaryAxis_ = value;
    Recapture();
}

// A negative limit is stored as given; Axes uses its magnitude.
void ConfigurableJoint::set_linearLimit(const SoftJointLimit& value) {
    if (Refuse(std::isfinite(value.limit), "ConfigurableJoint.linearLimit")) return;
    linearLimit_ = value;
}
void ConfigurableJoint::set_lowAngularXLimit(const SoftJointLimit& value) {
    if (Refuse(std::isfinite(value.limit), "ConfigurableJoint.lowAngularXLimit")) return;
    lowAngularXLimit_ = value;
    OrderLimits(lowAngularXLimit_.limit, highAngularXLimit_.limit, "ConfigurableJoint.angularXLimit");
}
void ConfigurableJoint::set_highAngularXLimit(const SoftJointLimit& value) {
    if (Refuse(std::isfinite(value.limit), "ConfigurableJoint.highAngularXLimit")) return;
    highAngularXLimit_ = value;
    OrderLimits(lowAngularXLimit_.limit, highAngularXLimit_.limit, "ConfigurableJoint.angularXLimit");
}
void ConfigurableJoint::set_angularYLimit(const SoftJointLimit& value) {
    if (Refuse(std::isfinite(value.limit), "ConfigurableJoint.angularYLimit")) return;
    angularYLimit_ = value;
}
void ConfigurableJoint::set_angularZLimit(const SoftJointLimit& value) {
    if (Refuse(std::isfinite(value.limit), "ConfigurableJoint.angularZLimit")) return;
    angularZLimit_ = value;
}

// The drive setters share this path, so a refused value leaves every member of the old drive in
// place.
void ConfigurableJoint::SetDrive(JointDrive& drive, const JointDrive& value, const char* what) {
    if (Refuse(Finite(value), what)) return;
    drive = value;
}

void ConfigurableJoint::set_targetPosition(const Vector3& value) {
    if (Refuse(Finite(value), "ConfigurableJoint.targetPosition")) return;
    targetPosition_ = value;
}

void ConfigurableJoint::set_targetRotation(const Quaternion& value) {
    // A zero quaternion describes no rotation and cannot be normalized. Other lengths are
    // accepted: (0, 0, 2, 2) is stored as (0, 0, 0.7071, 0.7071), a quarter turn about z.
    if (Refuse(Finite(value) && (value.x * value.x + value.y * value.y + value.z * value.z + value.w * value.w) > 0.0f,
               "ConfigurableJoint.targetRotation")) {
        return;
    }
    targetRotation_ = value.normalized();
}

// Bad limits become 0, which holds a Limited axis at rest, and a bad drive becomes the default
// one, which is off. The frames are left alone, since only the secondary axis affects them and
// OnAxisSet handles that.
void ConfigurableJoint::OnValuesSet() {
    if (!Finite(secondaryAxis_)) secondaryAxis_ = Vector3::up;
    for (SoftJointLimit* l :
         {&linearLimit_, &lowAngularXLimit_, &highAngularXLimit_, &angularYLimit_, &angularZLimit_}) {
        if (!std::isfinite(l->limit)) l->limit = 0.0f;
    }
    OrderLimits(lowAngularXLimit_.limit, highAngularXLimit_.limit, "ConfigurableJoint.angularXLimit");
    for (JointDrive* d : {&xDrive_, &yDrive_, &zDrive_, &angularXDrive_, &angularYZDrive_}) {
        if (!Finite(*d)) *d = JointDrive{};
    }
    if (!Finite(targetPosition_)) targetPosition_ = Vector3::zero;
    if (!Finite(targetRotation_)) targetRotation_ = Quaternion::identity;
}

void ConfigurableJoint::OnAxisSet() {
    // The repair goes first so that the capture in OnFieldsSet sees a finite secondary axis.
    OnValuesSet();
    OnFieldsSet();
}

void ConfigurableJoint::Axes(JointAxisState (&axes)[6], float) const {
    // The reset matters because SetDriveOf writes nothing for an inactive drive, and a spring left
    // in the array would stay on.
    for (JointAxisState& a : axes) a = JointAxisState{};
    // The magnitude keeps the lower bound at or below the upper one; a raw -0.5 would give 0.5 to
    // -0.5, which reads as free.
    const float linear = std::fabs(linearLimit_.limit);
    SetMotion(axes[0], xMotion_, -linear, linear);
    SetMotion(axes[1], yMotion_, -linear, linear);
    SetMotion(axes[2], zMotion_, -linear, linear);
    // The X angle may be lopsided, so its two limits are used with their signs; OrderLimits has
    // already put them in order.
    SetMotion(axes[3], angularXMotion_, lowAngularXLimit_.limit * kDegToRad, highAngularXLimit_.limit * kDegToRad);
    const float y = std::fabs(angularYLimit_.limit) * kDegToRad;
    const float z = std::fabs(angularZLimit_.limit) * kDegToRad;
    SetMotion(axes[4], angularYMotion_, -y, y);
    SetMotion(axes[5], angularZMotion_, -z, z);
    // Bullet measures the connected anchor from this one: the target's opposite.
    SetDriveOf(axes[0], xDrive_, -targetPosition_.x);
    // A target of 0.5 along y therefore gives an equilibrium of -0.5.
    SetDriveOf(axes[1], yDrive_, -targetPosition_.y);
    SetDriveOf(axes[2], zDrive_, -targetPosition_.z);
    auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    // Recomputes the Euler angles only when the target's bits differ from those last measured; 0
    // and -0 count as different, which costs just one extra conversion. turnKnown_ forces the
    // first measurement. This writes mutable fields from a const method, so Axes must not run on
    // one joint from two threads at once.
    if (!turnKnown_ || !same(turnOf_.x, targetRotation_.x) || !same(turnOf_.y, targetRotation_.y) ||
        !same(turnOf_.z, targetRotation_.z) || !same(turnOf_.w, targetRotation_.w)) {
        turn_ = EulerXYZ(targetRotation_);
        turnOf_ = targetRotation_;
        turnKnown_ = true;
    }
    SetDriveOf(axes[3], angularXDrive_, turn_.x);
    // Y and z share one drive, but each axis gets its own copy of the force cap. Unlike the linear
    // targets, the angles keep their sign.
    SetDriveOf(axes[4], angularYZDrive_, turn_.y);
    SetDriveOf(axes[5], angularYZDrive_, turn_.z);
}

void CharacterJoint::set_swingAxis(const Vector3& value) {
    if (Refuse(Finite(value), "CharacterJoint.swingAxis")) return;
    swingAxis_ = value;
    Recapture();
}

void CharacterJoint::set_lowTwistLimit(const SoftJointLimit& value) {
    if (Refuse(std::isfinite(value.limit), "CharacterJoint.lowTwistLimit")) return;
    lowTwistLimit_ = value;
    OrderLimits(lowTwistLimit_.limit, highTwistLimit_.limit, "CharacterJoint.twistLimit");
}
void CharacterJoint::set_highTwistLimit(const SoftJointLimit& value) {
    if (Refuse(std::isfinite(value.limit), "CharacterJoint.highTwistLimit")) return;
    highTwistLimit_ = value;
    OrderLimits(lowTwistLimit_.limit, highTwistLimit_.limit, "CharacterJoint.twistLimit");
}
// Goes through OnValuesSet to drop the sign and apply the 89 degree cap, and so also retakes the
// frames of a joint in the world.
void CharacterJoint::set_swing1Limit(const SoftJointLimit& value) {
    if (Refuse(std::isfinite(value.limit), "CharacterJoint.swing1Limit")) return;
    swing1Limit_ = value;
    OnValuesSet();
}
void CharacterJoint::set_swing2Limit(const SoftJointLimit& value) {
    if (Refuse(std::isfinite(value.limit), "CharacterJoint.swing2Limit")) return;
    swing2Limit_ = value;
    OnValuesSet();
}

// Serves both as the registry hook and as the last step of the swing limit setters. Finite values
// are restored first, since the ordering and the cap rely on comparisons.
void CharacterJoint::OnValuesSet() {
    if (!Finite(swingAxis_)) swingAxis_ = Vector3::up;
    for (SoftJointLimit* l : {&lowTwistLimit_, &highTwistLimit_, &swing1Limit_, &swing2Limit_}) {
        if (!std::isfinite(l->limit)) l->limit = 0.0f;
    }
    OrderLimits(lowTwistLimit_.limit, highTwistLimit_.limit, "CharacterJoint.twistLimit");
    for (SoftJointLimit* l : {&swing1Limit_, &swing2Limit_}) {
        l->limit = std::fabs(l->limit);
        // Anything above 89 is lowered, so 89.5 is too, and -95 first becomes 95 and then 89.
        if (l->limit > 89.0f) {
            Log::Warning("CharacterJoint: a swing limit of 90 degrees or more was lowered to 89", Ref<Object>(this));
            l->limit = 89.0f;
        }
    }
    Recapture();
}

// Linear axes stay locked, and no motor or spring is set. The defaults give a twist of about
// -0.349 to 1.222 radians and swings of ±0.698; OnValuesSet has already made the swing limits
// non-negative, so negating them gives an ordered pair.
void CharacterJoint::Axes(JointAxisState (&axes)[6], float) const {
    for (JointAxisState& a : axes) a = JointAxisState{};
    axes[3].lower = std::max(-180.0f, lowTwistLimit_.limit) * kDegToRad;
    axes[3].upper = std::min(180.0f, highTwistLimit_.limit) * kDegToRad;
    axes[4].lower = -swing1Limit_.limit * kDegToRad;
    axes[4].upper = swing1Limit_.limit * kDegToRad;
    axes[5].lower = -swing2Limit_.limit * kDegToRad;
    axes[5].upper = swing2Limit_.limit * kDegToRad;
}

// Fields are bound to the members directly, so a registry write bypasses the setters; the AfterSet
// after each field names the hook that repairs it. A new field that needs checking has to get its
// own hook here.
void Joint::DescribeType(Reflect::Module& module) {
    const auto stored = Reflect::Private | Reflect::Stored;
    module.Struct<JointMotor>("Engine.JointMotor")
        .Field("targetVelocity", &JointMotor::targetVelocity)
        .Field("force", &JointMotor::force)
        .Field("freeSpin", &JointMotor::freeSpin);
    module.Struct<JointLimits>("Engine.JointLimits").Field("min", &JointLimits::min).Field("max", &JointLimits::max);
    module.Struct<JointSpring>("Engine.JointSpring")
        .Field("spring", &JointSpring::spring)
        .Field("damper", &JointSpring::damper)
        .Field("targetPosition", &JointSpring::targetPosition);
    // Joint has a pure virtual Axes and cannot be instantiated, hence no factory.
    module.Class<Joint>("Engine.Joint")
        .Base<Component>()
        .NoFactory()
        .Field("connectedBody", &Joint::connectedBody_, stored)
        .AfterSet(&Joint::OnFieldsSet)
        .Field("anchor", &Joint::anchor_, stored)
        .AfterSet(&Joint::OnFieldsSet)
        .Field("connectedAnchor", &Joint::connectedAnchor_, stored)
        .AfterSet(&Joint::OnFieldsSet)
        .Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor_, stored)
        .AfterSet(&Joint::OnFieldsSet)
        .Field("axis", &Joint::axis_, stored)
        .AfterSet(&Joint::OnFieldsSet)
        .Field("breakForce", &Joint::breakForce_, stored)
        .AfterSet(&Joint::OnFieldsSet)
        .Field("breakTorque", &Joint::breakTorque_, stored)
        .AfterSet(&Joint::OnFieldsSet)
        .Field("enableCollision", &Joint::enableCollision_, stored)
        .AfterSet(&Joint::OnFieldsSet)
        .Property("currentForce", &Joint::currentForce)
        .Property("currentTorque", &Joint::currentTorque);
}

void ConfigurableJoint::DescribeType(Reflect::Module& module) {
    module.Enum<ConfigurableJointMotion>("Engine.ConfigurableJointMotion")
        .Value("Locked", ConfigurableJointMotion::Locked)
        .Value("Limited", ConfigurableJointMotion::Limited)
        .Value("Free", ConfigurableJointMotion::Free);
    module.Struct<SoftJointLimit>("Engine.SoftJointLimit").Field("limit", &SoftJointLimit::limit);
    module.Struct<JointDrive>("Engine.JointDrive")
        .Field("positionSpring", &JointDrive::positionSpring)
        .Field("positionDamper", &JointDrive::positionDamper)
        .Field("maximumForce", &JointDrive::maximumForce);
    const auto stored = Reflect::Private | Reflect::Stored;
    // The motion fields have no hook: SetMotion treats a value outside the enumeration as locked.
    // Only secondaryAxis uses OnAxisSet, being the one field here that changes the frames.
    ComponentClass<ConfigurableJoint>(module, "Engine.ConfigurableJoint")
        .Base<Joint>()
        .Field("secondaryAxis", &ConfigurableJoint::secondaryAxis_, stored)
        .AfterSet(&ConfigurableJoint::OnAxisSet)
        .Field("xMotion", &ConfigurableJoint::xMotion_, stored)
        .Field("yMotion", &ConfigurableJoint::yMotion_, stored)
        .Field("zMotion", &ConfigurableJoint::zMotion_, stored)
        .Field("angularXMotion", &ConfigurableJoint::angularXMotion_, stored)
        .Field("angularYMotion", &ConfigurableJoint::angularYMotion_, stored)
        .Field("angularZMotion", &ConfigurableJoint::angularZMotion_, stored)
        .Field("linearLimit", &ConfigurableJoint::linearLimit_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet)
        .Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet)
        .Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet)
        .Field("angularYLimit", &ConfigurableJoint::angularYLimit_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet)
        .Field("angularZLimit", &ConfigurableJoint::angularZLimit_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet)
        .Field("xDrive", &ConfigurableJoint::xDrive_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet)
        .Field("yDrive", &ConfigurableJoint::yDrive_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet)
        .Field("zDrive", &ConfigurableJoint::zDrive_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet)
        .Field("angularXDrive", &ConfigurableJoint::angularXDrive_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet)
        .Field("angularYZDrive", &ConfigurableJoint::angularYZDrive_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet)
        .Field("targetPosition", &ConfigurableJoint::targetPosition_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet)
        .Field("targetRotation", &ConfigurableJoint::targetRotation_, stored)
        .AfterSet(&ConfigurableJoint::OnValuesSet);
}

void CharacterJoint::DescribeType(Reflect::Module& module) {
    const auto stored = Reflect::Private | Reflect::Stored;
    // Every field declared here shares one hook, which checks all the limits together and ends by
    // retaking the frames.
    ComponentClass<CharacterJoint>(module, "Engine.CharacterJoint")
        .Base<Joint>()
        .Field("swingAxis", &CharacterJoint::swingAxis_, stored)
        .AfterSet(&CharacterJoint::OnValuesSet)
        .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit_, stored)
        .AfterSet(&CharacterJoint::OnValuesSet)
        .Field("highTwistLimit", &CharacterJoint::highTwistLimit_, stored)
        .AfterSet(&CharacterJoint::OnValuesSet)
        .Field("swing1Limit", &CharacterJoint::swing1Limit_, stored)
        .AfterSet(&CharacterJoint::OnValuesSet)
        .Field("swing2Limit", &CharacterJoint::swing2Limit_, stored)
        .AfterSet(&CharacterJoint::OnValuesSet);
}

void FixedJoint::DescribeType(Reflect::Module& module) {
    // Has no settings of its own; its fields come from the Joint base.
    ComponentClass<FixedJoint>(module, "Engine.FixedJoint").Base<Joint>();
}

void HingeJoint::DescribeType(Reflect::Module& module) {
    const auto stored = Reflect::Private | Reflect::Stored;
    // The three use flags need no repair and so have no hook. Velocity and angle are measured
    // results, exposed as properties and not stored.
    ComponentClass<HingeJoint>(module, "Engine.HingeJoint")
        .Base<Joint>()
        .Field("useMotor", &HingeJoint::useMotor_, stored)
        .Field("motor", &HingeJoint::motor_, stored)
        .AfterSet(&HingeJoint::OnValuesSet)
        .Field("useLimits", &HingeJoint::useLimits_, stored)
        .Field("limits", &HingeJoint::limits_, stored)
        .AfterSet(&HingeJoint::OnValuesSet)
        .Field("useSpring", &HingeJoint::useSpring_, stored)
        .Field("spring", &HingeJoint::spring_, stored)
        .AfterSet(&HingeJoint::OnValuesSet)
        .Property("velocity", &HingeJoint::velocity)
        .Property("angle", &HingeJoint::angle);
}

}  // namespace Engine
