/*
 * Stores a wheel's settings, scales them to world size and reports the wheel's pose and ground
 * contact. Setters reject bad numbers through RefuseWheel, while registry writes land in the
 * fields first and are then repaired by OnValuesSet. ScaledWheel derives the world sizes that
 * GetWorldPose combines with the node's pose. The running state, posed_, extension_, spin_,
 * grounded_ and hit_, is only read here, so the answers are as recent as the last write to it.
 */
#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"

namespace Engine {

namespace {

// Converts spin_, held in radians, for AngleAxis, which takes degrees: a quarter turn of about
// 1.5708 becomes 90.
constexpr float kRadToDeg = 57.29577951308232f;

// NaN would fail the comparison anyway; the finite test is what keeps +infinity out. Zero passes.
bool NonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }

// Absolute values keep sizes positive under a mirrored scale: (-2, 1, 0.5) gives 2.
float LargestScale(const Vector3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

}  // namespace

// Returns true when the caller must leave its field alone. Every refusal is logged, so a bad value
// written each frame warns each frame.
bool WheelCollider::RefuseWheel(bool valid, const char* what) {
    if (valid) return false;
    Log::Warning(std::string(what) + ": a non-finite or negative value was refused; the wheel keeps its value",
                 Ref<Object>(this));
    return true;
}

void WheelCollider::set_radius(float value) {
    if (RefuseWheel(NonNegative(value), "WheelCollider.radius")) return;
    radius_ = value;
}

void WheelCollider::set_suspensionDistance(float value) {
    if (RefuseWheel(NonNegative(value), "WheelCollider.suspensionDistance")) return;
    suspensionDistance_ = value;
}

void WheelCollider::set_suspensionSpring(const JointSpring& value) {
    // One bad part refuses the whole struct, including its good parts. A finite target outside 0
    // to 1 is not refused but clamped below: 1.5 is stored as 1.
    if (RefuseWheel(NonNegative(value.spring) && NonNegative(value.damper) && std::isfinite(value.targetPosition),
                    "WheelCollider.suspensionSpring")) {
        return;
    }
    suspensionSpring_ = value;
    suspensionSpring_.targetPosition = std::clamp(value.targetPosition, 0.0f, 1.0f);
}

void WheelCollider::set_mass(float value) {
    // Zero is refused too, not raised to a small minimum, so the stored mass stays above zero.
    if (RefuseWheel(NonNegative(value) && value > 0.0f, "WheelCollider.mass")) return;
    mass_ = value;
}

void WheelCollider::set_forwardFriction(const WheelFrictionCurve& value) {
    if (RefuseWheel(NonNegative(value.stiffness), "WheelCollider.forwardFriction")) return;
    forwardFriction_ = value;
}

void WheelCollider::set_sidewaysFriction(const WheelFrictionCurve& value) {
    if (RefuseWheel(NonNegative(value.stiffness), "WheelCollider.sidewaysFriction")) return;
    sidewaysFriction_ = value;
}

void WheelCollider::set_motorTorque(float value) {
    // The sign is allowed here, so torque can drive the wheel either way; the brake torque has to
    // be zero or more.
    if (RefuseWheel(std::isfinite(value), "WheelCollider.motorTorque")) return;
    motorTorque_ = value;
}

void WheelCollider::set_brakeTorque(float value) {
    if (RefuseWheel(NonNegative(value), "WheelCollider.brakeTorque")) return;
    brakeTorque_ = value;
}

// Values written through the registry (a template) are repaired as the setters would refuse them.
void WheelCollider::OnValuesSet() {
    // A fresh wheel supplies the fallbacks, so for the values read from it they follow the class's
    // own initial values.
    const WheelCollider defaults;
    // Works on one number at a time, unlike the setters: a bad spring is replaced while a good
    // damper beside it survives. The flag is worked out before the call, from the value still in
    // the field.
    auto repair = [this](float& v, float fallback, bool valid, const char* what) {
        if (valid) return;
        RefuseWheel(false, what);
        v = fallback;
    };
    repair(radius_, defaults.radius_, NonNegative(radius_), "WheelCollider.radius");
    repair(suspensionDistance_, defaults.suspensionDistance_, NonNegative(suspensionDistance_),
           "WheelCollider.suspensionDistance");
    repair(suspensionSpring_.spring, defaults.suspensionSpring_.spring, NonNegative(suspensionSpring_.spring),
           "WheelCollider.suspensionSpring");
    repair(suspensionSpring_.damper, defaults.suspensionSpring_.damper, NonNegative(suspensionSpring_.damper),
           "WheelCollider.suspensionSpring");
    repair(suspensionSpring_.targetPosition, defaults.suspensionSpring_.targetPosition,
           std::isfinite(suspensionSpring_.targetPosition), "WheelCollider.suspensionSpring");
    // Has to follow the repair, because clamping NaN returns NaN.
    suspensionSpring_.targetPosition = std::clamp(suspensionSpring_.targetPosition, 0.0f, 1.0f);
    repair(mass_, defaults.mass_, NonNegative(mass_) && mass_ > 0.0f, "WheelCollider.mass");
    repair(forwardFriction_.stiffness, 1.0f, NonNegative(forwardFriction_.stiffness), "WheelCollider.forwardFriction");
    repair(sidewaysFriction_.stiffness, 1.0f, NonNegative(sidewaysFriction_.stiffness),
           "WheelCollider.sidewaysFriction");
    repair(motorTorque_, 0.0f, std::isfinite(motorTorque_), "WheelCollider.motorTorque");
    repair(brakeTorque_, 0.0f, NonNegative(brakeTorque_), "WheelCollider.brakeTorque");
    // Comes last so that it sees repaired values.
    OnFieldsSet();
}

WheelCollider::Scaled WheelCollider::ScaledWheel() const {
    const Vector3 scale = transform().lossyScale();
    // One factor for radius and travel keeps the wheel round under uneven scale, while the centre
    // is scaled per axis. With scale (1, 2, 1), a radius of 0.5 becomes 1, a distance of 0.3
    // becomes 0.6, and a centre of (1, 1, 1) becomes (1, 2, 1).
    const float s = LargestScale(scale);
    Scaled w;
    w.center = Vector3::Scale(center(), scale);
    w.radius = radius_ * s;
    w.distance = suspensionDistance_ * s;
    // The target is a fraction of the travel: 0 rests at no extension, 1 at the full distance, and
    // 0.5 of 0.6 gives 0.3.
    w.rest = w.distance * suspensionSpring_.targetPosition;
    return w;
}

// Bounds and the zero-size check see the wheel as a sphere at its centre.
Collider::ScaledShape WheelCollider::ScaledFor(const Vector3& scale) const {
    ScaledShape s;
    s.kind = ShapeKind::Sphere;
    // A sphere's radius travels in halfExtents.x; suspension travel is not part of this shape.
    s.halfExtents.x = radius_ * LargestScale(scale);
    return s;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    const Scaled w = ScaledWheel();
    const Quaternion rot = t.rotation();
    // Until posed_ is set there is no extension to show, so the wheel is drawn at its rest length.
    const float extension = posed_ ? extension_ : w.rest;
    // The wheel hangs along the node's own down direction, not the world's. An unrotated node at
    // (0, 1, 0) with a zero centre and an extension of 0.3 puts it at (0, 0.7, 0).
    position = t.position() + rot * w.center - rot * Vector3::up * extension;
    // The spin is on the right of the product, so it turns about the wheel's local axle before the
    // node's rotation applies; swapped, it would turn about the world's x axis.
    rotation = rot * Quaternion::AngleAxis(spin_ * kRadToDeg, Vector3::right);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // On false the caller's hit is left as it was, so test the result before reading it.
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::DescribeType(Reflect::Module& module) {
    const auto stored = Reflect::Private | Reflect::Stored;
    module.Struct<WheelFrictionCurve>("Engine.WheelFrictionCurve").Field("stiffness", &WheelFrictionCurve::stiffness);
    module.Struct<WheelHit>("Engine.WheelHit")
        .Field("point", &WheelHit::point)
        .Field("normal", &WheelHit::normal)
        .Field("collider", &WheelHit::collider)
        .Field("force", &WheelHit::force);
    // Every stored field listed here shares one hook, so a write to any of them rechecks the whole
    // wheel. The rpm and isGrounded properties have no setter and are read-only.
    ComponentClass<WheelCollider>(module, "Engine.WheelCollider")
        .Base<Collider>()
        .Field("radius", &WheelCollider::radius_, stored)
        .AfterSet(&WheelCollider::OnValuesSet)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance_, stored)
        .AfterSet(&WheelCollider::OnValuesSet)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring_, stored)
        .AfterSet(&WheelCollider::OnValuesSet)
        .Field("mass", &WheelCollider::mass_, stored)
        .AfterSet(&WheelCollider::OnValuesSet)
        .Field("forwardFriction", &WheelCollider::forwardFriction_, stored)
        .AfterSet(&WheelCollider::OnValuesSet)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction_, stored)
        .AfterSet(&WheelCollider::OnValuesSet)
        .Field("motorTorque", &WheelCollider::motorTorque_, stored)
        .AfterSet(&WheelCollider::OnValuesSet)
        .Field("brakeTorque", &WheelCollider::brakeTorque_, stored)
        .AfterSet(&WheelCollider::OnValuesSet)
        .Property("rpm", &WheelCollider::rpm)
        .Property("isGrounded", &WheelCollider::isGrounded);
}

}  // namespace Engine
