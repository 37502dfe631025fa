#pragma once

#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"

namespace Engine {

// How much grip a wheel has along one direction: the most the tyre pushes along it is
// stiffness × the wheel's load (its suspension force).
struct WheelFrictionCurve {
    float stiffness = 1.0f;
};

// Where a grounded wheel touches: the point and normal of the ground, the collider hit and
// the suspension force (newtons) pressing on it.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Ref<Collider> collider;
    float force = 0.0f;
};

// A wheel of the nearest Rigidbody on its node or above, as a ray and a spring rather than a
// shape (the wheel takes no part in contacts, mass or inertia). It needs a dynamic body: on a
// kinematic one, or with none above, it logs a warning and does nothing.
//
// The wheel hangs from its centre (the node's pose moved by `center`) along the node's −up:
// 0 there is fully compressed, suspensionDistance fully extended. The spring is at rest at
// targetPosition × suspensionDistance and pushes spring × (rest − extension) newtons, less
// damper × the compression speed, never pulling; a load L per wheel thus sits at an extension
// of rest − L / spring. The wheel rolls along the node's +z about its +x; `rpm` is positive
// rolling forward.
//
// Built on Bullet's raycast vehicle, one per body that carries wheels: each step the wheel
// casts a ray from its centre down to the spring's rest plus its radius (ground further down
// feels no push, so it is not touched), against the colliders the wheel's layer collides
// with, triggers and its own body left out. Bullet's spring, per unit chassis mass, is
// spring / mass and its dampers damper / mass. Friction: Bullet's friction slip (the radius
// of the friction circle shared by both directions, in units of the load, forward counting at
// half) is sidewaysFriction.stiffness; the drive and brake force at the contact are capped at
// forwardFriction.stiffness × the last step's load. Motor torque drives with torque / radius
// at the contact; brake torque holds the wheel (impulse brakeTorque / radius × dt per step),
// and while it brakes the motor does not drive. In the air the wheel spins as a disc of
// `mass` under the two torques. The ground's material does not enter.
//
// Values are read every step: setting them rebuilds nothing. Non-finite values, and negative
// sizes, springs and torques, are refused with a warning and the previous value kept.
class WheelCollider : public Collider {
public:
    float radius() const { return radius_; }
    void set_radius(float value);
    float suspensionDistance() const { return suspensionDistance_; }
    void set_suspensionDistance(float value);
    const JointSpring& suspensionSpring() const { return suspensionSpring_; }
    void set_suspensionSpring(const JointSpring& value);
    float mass() const { return mass_; }
    void set_mass(float value);
    const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void set_forwardFriction(const WheelFrictionCurve& value);
    const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void set_sidewaysFriction(const WheelFrictionCurve& value);
    // Newton metres; positive drives forward.
    float motorTorque() const { return motorTorque_; }
    void set_motorTorque(float value);
    float brakeTorque() const { return brakeTorque_; }
    void set_brakeTorque(float value);

    // Turns per minute, as of the last step.
    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    // Where the visible wheel sits now: its suspension's extension and its spin, on the
    // node's current pose.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // False (and `hit` untouched) when the wheel touched nothing in the last step.
    bool GetGroundHit(WheelHit& hit) const;

    // The world: the spring's and the ray's lengths, the radius and the centre in world units
    // (the node's largest absolute scale).
    struct Scaled {
        Vector3 center;  // on the node, in its axes, scaled
        float radius = 0.0f;
        float rest = 0.0f;  // the spring's rest extension
        float distance = 0.0f;
    };
    Scaled ScaledWheel() const;

    static void DescribeType(Reflect::Module& module);

protected:
    ScaledShape ScaledFor(const Vector3& lossyScale) const override;

private:
    friend class PhysicsWorld;

    bool RefuseWheel(bool valid, const char* what);
    void OnValuesSet();  // repairs values written through the registry

    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    JointSpring suspensionSpring_{35000.0f, 4500.0f, 0.5f};
    float mass_ = 20.0f;
    WheelFrictionCurve forwardFriction_;
    WheelFrictionCurve sidewaysFriction_;
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;

    // The last step's state, written by the world.
    float rpm_ = 0.0f;
    float spin_ = 0.0f;       // the wheel's turn about its axle, radians
    float extension_ = 0.0f;  // the suspension's extension, world units
    bool grounded_ = false;
    bool posed_ = false;  // stepped at least once
    WheelHit hit_;
};

}  // namespace Engine
