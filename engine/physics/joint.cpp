#include "engine/physics/joint.h"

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
    Vector3 x = axis.sqrMagnitude() > 1e-12f ? axis.normalized() : Vector3::right;
    Vector3 y = secondary - x * Vector3::Dot(x, secondary);
    if (y.sqrMagnitude() < 1e-8f) {
        const Vector3 other = std::fabs(x.y) < 0.9f ? Vector3::up : Vector3::forward;
        y = other - x * Vector3::Dot(x, other);
    }
    y = y.normalized();
    const Vector3 z = Vector3::Cross(x, y);
    return Quaternion::LookRotation(z, y);
}

}  // namespace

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
        Capture();
        world.Enter(*this);
    } else {
        world.Leave(*this);
    }
}

bool Joint::Refuse(bool finite, const char* what) {
    if (finite) return false;
    Log::Warning(std::string(what) + ": a non-finite value was refused; the joint keeps the previous one",
                 Ref<Object>(this));
    return true;
}

void Joint::OrderLimits(float& low, float& high, const char* what) {
    if (low > high) {
        Log::Warning(std::string(what) + ": the low limit was above the high one; they were swapped",
                     Ref<Object>(this));
        std::swap(low, high);
    }
}

void Joint::Capture() {
    Rigidbody* own = sceneNode().GetComponent<Rigidbody>();
    if (own == nullptr) {
        frames_.valid = false;
        return;
    }
    const Vector3 pos = own->position();
    const Quaternion rot = own->rotation();
    const Transform& t = transform();
    // The anchor in world space, then in the body's unscaled axes.
    const Vector3 local = t.TransformPoint(anchor_) - t.position();
    const Vector3 worldAnchor = pos + local;
    const Quaternion ownFrame = Basis(axis_, SecondaryAxis());
    frames_.ownPosition = Quaternion::Inverse(rot) * local;
    frames_.ownRotation = ownFrame;
    const Quaternion worldFrame = rot * ownFrame;
    if (Rigidbody* other = connectedBody_.get()) {
        const Vector3 otherPos = other->position();
        const Quaternion otherRot = other->rotation();
        const Quaternion invOther = Quaternion::Inverse(otherRot);
        const Transform& ot = other->transform();
        if (autoConfigureConnectedAnchor_) {
            connectedAnchor_ = ot.InverseTransformPoint(worldAnchor);
            frames_.otherPosition = invOther * (worldAnchor - otherPos);
        } else {
            frames_.otherPosition = invOther * (ot.TransformPoint(connectedAnchor_) - ot.position());
        }
        frames_.otherRotation = (invOther * worldFrame).normalized();
    } else {
        if (autoConfigureConnectedAnchor_) connectedAnchor_ = worldAnchor;
        frames_.otherPosition = connectedAnchor_;
        frames_.otherRotation = worldFrame.normalized();
    }
    frames_.valid = true;
    if (record_ != nullptr) PhysicsWorld::Of(sceneNode().context()).Dirty(*this);
}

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
    if (record_ != nullptr) PhysicsWorld::Of(sceneNode().context()).Dirty(*this);
}

void Joint::Read(float, float) {}

void Joint::OnFieldsSet() {
    // Values written through the registry skip the setters' checks: repair them here.
    if (!Finite(anchor_)) anchor_ = Vector3::zero;
    if (!Finite(connectedAnchor_)) connectedAnchor_ = Vector3::zero;
    if (!Finite(axis_)) axis_ = Vector3::right;
    if (!FiniteOrUnbounded(breakForce_)) breakForce_ = std::numeric_limits<float>::infinity();
    if (!FiniteOrUnbounded(breakTorque_)) breakTorque_ = std::numeric_limits<float>::infinity();
    if (record_ != nullptr) Capture();
}

void FixedJoint::Axes(JointAxisState (&axes)[6], float) const {
    for (JointAxisState& a : axes) a = JointAxisState{};
}

void HingeJoint::set_motor(const JointMotor& value) {
    if (Refuse(std::isfinite(value.targetVelocity) && std::isfinite(value.force), "HingeJoint.motor")) return;
    motor_ = value;
}

void HingeJoint::set_limits(const JointLimits& value) {
    if (Refuse(std::isfinite(value.min) && std::isfinite(value.max), "HingeJoint.limits")) return;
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
    JointAxisState& x = axes[3];
    if (useLimits_) {
        x.lower = std::max(-180.0f, limits_.min) * kDegToRad;
        x.upper = std::min(180.0f, limits_.max) * kDegToRad;
    } else {
        x.lower = 1.0f;
        x.upper = -1.0f;
    }
    if (useMotor_ && motor_.force > 0.0f) {
        const float target = motor_.targetVelocity * kDegToRad;
        // Free spin: never brake a hinge already turning past the target in its direction.
        const bool past = target >= 0.0f ? velocity > target : velocity < target;
        if (!(motor_.freeSpin && past)) {
            x.motor = true;
            x.motorVelocity = target;
            x.motorForce = motor_.force;
        }
    }
    if (useSpring_) {
        x.spring = true;
        x.stiffness = std::max(0.0f, spring_.spring);
        x.damping = std::max(0.0f, spring_.damper);
        x.equilibrium = spring_.targetPosition * kDegToRad;
    }
}

void HingeJoint::Read(float angle, float velocity) {
    angle_ = angle * kRadToDeg;
    velocity_ = velocity * kRadToDeg;
}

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

void FixedJoint::DescribeType(Reflect::Module& module) {
    ComponentClass<FixedJoint>(module, "Engine.FixedJoint").Base<Joint>();
}

void HingeJoint::DescribeType(Reflect::Module& module) {
    const auto stored = Reflect::Private | Reflect::Stored;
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
