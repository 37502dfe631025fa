#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;
struct PhysicsJointRecord;

// A hinge motor: drives the hinge's velocity towards targetVelocity (degrees per second)
// with at most `force` (newton metres); with freeSpin it only drives, never brakes.
struct JointMotor {
    float targetVelocity = 0.0f;
    float force = 0.0f;
    bool freeSpin = false;
};

// Angular limits in degrees.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
};

// A spring towards targetPosition (degrees for a hinge).
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;
};

// What one degree of freedom of a joint does this step, in the joint's frame (x = axis).
// Linear values in metres, angular in radians. lower > upper: free; lower == upper: locked.
struct JointAxisState {
    float lower = 0.0f;
    float upper = 0.0f;
    bool motor = false;
    float motorVelocity = 0.0f;  // relative velocity of the joint's body against the connected one
    float motorForce = 0.0f;     // the most the motor pushes per second (force or torque)
    bool spring = false;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float equilibrium = 0.0f;
    // The most the spring pushes (+infinity: unbounded).
    float maxForce = std::numeric_limits<float>::infinity();
};

// Binds the body on this node to `connectedBody` (none: to the world) at a pair of frames.
// It needs a Rigidbody on its own node; without one it logs an error and does nothing.
//
// The frames are taken from the current poses inside the call that activates the joint or
// sets `connectedBody`, `anchor`, `connectedAnchor`, `axis` or (for the joints that have
// one) the secondary axis; the Bullet constraint is made at the next step. Motors, drives,
// springs and limits are pushed every step without a rebuild.
//
// The constraint is in the world only while this node and both bodies are; when the
// connected body is destroyed the constraint goes at once and the joint holds its body to
// the world from where it is. A joint whose constraint force exceeds `breakForce` (or torque
// `breakTorque`) after a step breaks: its constraint leaves the world, the behaviours on its
// node get OnJointBreak, and the joint is destroyed (deferred).
//
// Non-finite values (other than +infinity where it means "unbounded") are refused with a
// warning and the previous value kept; limits given low above high are swapped, warned.
class Joint : public Component {
public:
    ~Joint() override;

    const Ref<Rigidbody>& connectedBody() const { return connectedBody_; }
    void set_connectedBody(const Ref<Rigidbody>& value);
    // In this node's space.
    const Vector3& anchor() const { return anchor_; }
    void set_anchor(const Vector3& value);
    // In the connected body's node space, or world space without one.
    const Vector3& connectedAnchor() const { return connectedAnchor_; }
    void set_connectedAnchor(const Vector3& value);
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void set_autoConfigureConnectedAnchor(bool value);
    // In this node's space.
    const Vector3& axis() const { return axis_; }
    void set_axis(const Vector3& value);
    float breakForce() const { return breakForce_; }
    void set_breakForce(float value);
    float breakTorque() const { return breakTorque_; }
    void set_breakTorque(float value);
    bool enableCollision() const { return enableCollision_; }
    void set_enableCollision(bool value);

    // What the constraint applied to this joint's body in the last step (world axes).
    const Vector3& currentForce() const { return currentForce_; }
    const Vector3& currentTorque() const { return currentTorque_; }
    // Whether the Bullet constraint is in the world now.
    bool IsInWorld() const;

    static void DescribeType(Reflect::Module& module);

    // Tests and the world: the joint's frame in its own body's axes (relative to the node
    // origin, unscaled) and in the connected body's axes (or the world).
    struct Frames {
        Vector3 ownPosition;
        Quaternion ownRotation;
        Vector3 otherPosition;
        Quaternion otherRotation;
        bool valid = false;
    };
    const Frames& frames() const { return frames_; }

protected:
    Joint() = default;
    void OnActiveInHierarchyChanged(bool active) override;

    // The second axis of the joint frame (y before it is made orthogonal to the axis).
    virtual Vector3 SecondaryAxis() const { return Vector3::up; }
    // The six degrees of freedom for this step: linear x, y, z, then angular x, y, z.
    // `velocity` is the current relative angular velocity about the axis (rad/s), measured
    // only for a joint whose AxesReadVelocity says it reads it (0 otherwise).
    virtual void Axes(JointAxisState (&axes)[6], float velocity) const = 0;
    virtual bool AxesReadVelocity() const { return false; }
    // Readings the world updates after each step (radians, radians per second), for a joint
    // that takes them: measuring the angle costs a pass over the constraint's frames.
    virtual bool TakesReadings() const { return false; }
    virtual void Read(float angle, float velocity);

    // Frames retaken from the current poses (a structural field changed).
    void Capture();
    // Capture when the joint is in the world (set, activated and with a body).
    void Recapture() {
        if (record_ != nullptr) Capture();
    }
    bool Refuse(bool finite, const char* what);
    void OrderLimits(float& low, float& high, const char* what);
    void OnFieldsSet();

private:
    friend class PhysicsWorld;

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    bool autoConfigureConnectedAnchor_ = true;
    Vector3 axis_ = Vector3::right;
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    bool enableCollision_ = false;

    Frames frames_;
    Vector3 currentForce_;
    Vector3 currentTorque_;
    PhysicsJointRecord* record_ = nullptr;
};

// Holds the two bodies (or the body and the world) in their relative pose at build time:
// the six locked axes of Bullet's fixed constraint.
class FixedJoint : public Joint {
public:
    static void DescribeType(Reflect::Module& module);

protected:
    void Axes(JointAxisState (&axes)[6], float velocity) const override;
};

// Turns about `axis` only. `velocity` is (ω of the body − ω of the connected body) · world
// axis in degrees per second, `angle` the turn from the build pose in degrees (−180 to 180);
// a positive motor target drives both positive. The motor pushes at most `force` newton
// metres (an impulse of force × fixedDeltaTime per step); with freeSpin it applies nothing
// in a step where the hinge already turns faster than the target in the target's direction.
class HingeJoint : public Joint {
public:
    bool useMotor() const { return useMotor_; }
    void set_useMotor(bool value) { useMotor_ = value; }
    const JointMotor& motor() const { return motor_; }
    void set_motor(const JointMotor& value);
    bool useLimits() const { return useLimits_; }
    void set_useLimits(bool value) { useLimits_ = value; }
    // Degrees, within ±180.
    const JointLimits& limits() const { return limits_; }
    void set_limits(const JointLimits& value);
    bool useSpring() const { return useSpring_; }
    void set_useSpring(bool value) { useSpring_ = value; }
    // spring: torque per radian away from targetPosition (degrees); damper: torque per
    // radian per second.
    const JointSpring& spring() const { return spring_; }
    void set_spring(const JointSpring& value);

    float velocity() const { return velocity_; }
    float angle() const { return angle_; }

    static void DescribeType(Reflect::Module& module);

protected:
    void Axes(JointAxisState (&axes)[6], float velocity) const override;
    // Only a free-spinning motor asks how fast the hinge turns.
    bool AxesReadVelocity() const override { return useMotor_ && motor_.force > 0.0f && motor_.freeSpin; }
    bool TakesReadings() const override { return true; }
    void Read(float angle, float velocity) override;

private:
    void OnValuesSet();

    bool useMotor_ = false;
    JointMotor motor_;
    bool useLimits_ = false;
    JointLimits limits_;
    bool useSpring_ = false;
    JointSpring spring_;
    float velocity_ = 0.0f;
    float angle_ = 0.0f;
};

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

// A limit in metres (linear) or degrees (angular).
struct SoftJointLimit {
    float limit = 0.0f;
};

// A spring towards the joint's target along (or about) an axis: positionSpring newtons per
// metre (newton metres per radian), positionDamper per metre (radian) per second, pushing at
// most maximumForce (+infinity: unbounded).
struct JointDrive {
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = std::numeric_limits<float>::infinity();
};

// Six degrees of freedom in the joint frame: x = axis, y = secondaryAxis made orthogonal to
// it, z = x × y; the rest pose is the relative pose when the joint is built. Locked keeps an
// axis at rest, Limited within ± its limit (the X angle from low to high), Free leaves it.
// Angles are the Euler angles of the body's turn from rest about x, then y, then z: keep the
// Y limit below 90 degrees, where that decomposition holds.
//
// Drives pull towards `targetPosition` (the joint's anchor relative to the connected anchor,
// joint axes, metres) and `targetRotation` (the body's turn from rest, joint axes): xDrive,
// yDrive, zDrive along the axes, angularXDrive about x, angularYZDrive about y and z. Bullet's
// spring cannot cap its push, so every drive is the layer's own: an impulse pair on the two
// bodies before each Bullet step, implicit in spring and damper (stable when stiff, and at
// rest exactly where k·(target − x) balances the load), clamped to maximumForce × dt.
class ConfigurableJoint : public Joint {
public:
    const Vector3& secondaryAxis() const { return secondaryAxis_; }
    void set_secondaryAxis(const Vector3& value);
    ConfigurableJointMotion xMotion() const { return xMotion_; }
    void set_xMotion(ConfigurableJointMotion value) { xMotion_ = value; }
    ConfigurableJointMotion yMotion() const { return yMotion_; }
    void set_yMotion(ConfigurableJointMotion value) { yMotion_ = value; }
    ConfigurableJointMotion zMotion() const { return zMotion_; }
    void set_zMotion(ConfigurableJointMotion value) { zMotion_ = value; }
    ConfigurableJointMotion angularXMotion() const { return angularXMotion_; }
    void set_angularXMotion(ConfigurableJointMotion value) { angularXMotion_ = value; }
    ConfigurableJointMotion angularYMotion() const { return angularYMotion_; }
    void set_angularYMotion(ConfigurableJointMotion value) { angularYMotion_ = value; }
    ConfigurableJointMotion angularZMotion() const { return angularZMotion_; }
    void set_angularZMotion(ConfigurableJointMotion value) { angularZMotion_ = value; }

    const SoftJointLimit& linearLimit() const { return linearLimit_; }
    void set_linearLimit(const SoftJointLimit& value);
    const SoftJointLimit& lowAngularXLimit() const { return lowAngularXLimit_; }
    void set_lowAngularXLimit(const SoftJointLimit& value);
    const SoftJointLimit& highAngularXLimit() const { return highAngularXLimit_; }
    void set_highAngularXLimit(const SoftJointLimit& value);
    const SoftJointLimit& angularYLimit() const { return angularYLimit_; }
    void set_angularYLimit(const SoftJointLimit& value);
    const SoftJointLimit& angularZLimit() const { return angularZLimit_; }
    void set_angularZLimit(const SoftJointLimit& value);

    const JointDrive& xDrive() const { return xDrive_; }
    void set_xDrive(const JointDrive& value) { SetDrive(xDrive_, value, "ConfigurableJoint.xDrive"); }
    const JointDrive& yDrive() const { return yDrive_; }
    void set_yDrive(const JointDrive& value) { SetDrive(yDrive_, value, "ConfigurableJoint.yDrive"); }
    const JointDrive& zDrive() const { return zDrive_; }
    void set_zDrive(const JointDrive& value) { SetDrive(zDrive_, value, "ConfigurableJoint.zDrive"); }
    const JointDrive& angularXDrive() const { return angularXDrive_; }
    void set_angularXDrive(const JointDrive& value) {
        SetDrive(angularXDrive_, value, "ConfigurableJoint.angularXDrive");
    }
    const JointDrive& angularYZDrive() const { return angularYZDrive_; }
    void set_angularYZDrive(const JointDrive& value) {
        SetDrive(angularYZDrive_, value, "ConfigurableJoint.angularYZDrive");
    }

    const Vector3& targetPosition() const { return targetPosition_; }
    void set_targetPosition(const Vector3& value);
    const Quaternion& targetRotation() const { return targetRotation_; }
    void set_targetRotation(const Quaternion& value);

    static void DescribeType(Reflect::Module& module);

protected:
    Vector3 SecondaryAxis() const override { return secondaryAxis_; }
    void Axes(JointAxisState (&axes)[6], float velocity) const override;

private:
    void SetDrive(JointDrive& drive, const JointDrive& value, const char* what);
    void OnValuesSet();  // repairs values written through the registry
    void OnAxisSet();    // and retakes the frames

    Vector3 secondaryAxis_ = Vector3::up;
    ConfigurableJointMotion xMotion_ = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion_ = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion_ = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion_ = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion_ = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion_ = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit_;
    SoftJointLimit lowAngularXLimit_;
    SoftJointLimit highAngularXLimit_;
    SoftJointLimit angularYLimit_;
    SoftJointLimit angularZLimit_;
    JointDrive xDrive_;
    JointDrive yDrive_;
    JointDrive zDrive_;
    JointDrive angularXDrive_;
    JointDrive angularYZDrive_;
    Vector3 targetPosition_;
    Quaternion targetRotation_ = Quaternion::identity;
    // The Euler angles of targetRotation_ as last measured for the drives, and the rotation
    // they are of: the drives read them every step, and the target seldom turns.
    mutable Quaternion turnOf_;
    mutable Vector3 turn_;
    mutable bool turnKnown_ = false;
};

// A ragdoll's joint: linear motion locked; twist about `axis` from lowTwistLimit to
// highTwistLimit, swing 1 about `swingAxis` within ± swing1Limit, swing 2 about their cross
// product within ± swing2Limit (degrees). The swings are Euler angles: limits are kept
// below 90 degrees (a larger one is lowered to 89 with a warning), where that holds.
class CharacterJoint : public Joint {
public:
    const Vector3& swingAxis() const { return swingAxis_; }
    void set_swingAxis(const Vector3& value);
    const SoftJointLimit& lowTwistLimit() const { return lowTwistLimit_; }
    void set_lowTwistLimit(const SoftJointLimit& value);
    const SoftJointLimit& highTwistLimit() const { return highTwistLimit_; }
    void set_highTwistLimit(const SoftJointLimit& value);
    const SoftJointLimit& swing1Limit() const { return swing1Limit_; }
    void set_swing1Limit(const SoftJointLimit& value);
    const SoftJointLimit& swing2Limit() const { return swing2Limit_; }
    void set_swing2Limit(const SoftJointLimit& value);

    static void DescribeType(Reflect::Module& module);

protected:
    Vector3 SecondaryAxis() const override { return swingAxis_; }
    void Axes(JointAxisState (&axes)[6], float velocity) const override;

private:
    void OnValuesSet();

    Vector3 swingAxis_ = Vector3::up;
    SoftJointLimit lowTwistLimit_{-20.0f};
    SoftJointLimit highTwistLimit_{70.0f};
    SoftJointLimit swing1Limit_{40.0f};
    SoftJointLimit swing2Limit_{40.0f};
};

}  // namespace Engine
