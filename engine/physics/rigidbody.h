#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Engine {

class PhysicsWorld;
struct PhysicsBodyRecord;

// How an added force, torque or impulse changes a body's velocities (m the mass, I the
// inertia in world axes, dt the fixed step):
//   Force           Δv = F/m·dt    Δω = I⁻¹τ·dt
//   Acceleration    Δv = a·dt      Δω = τ·dt (inertia ignored)
//   Impulse         Δv = J/m       Δω = I⁻¹L
//   VelocityChange  Δv = v         Δω = ω (inertia ignored)
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Freezes world axes: the layer's integration zeroes them and the solver cannot move them.
enum class RigidbodyConstraints : int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0;
}

// What the node shows between fixed steps: the last step's pose (None), the pose between the
// last two steps by the fraction of a step the frame's time lies beyond the last one
// (Interpolate), or the last pose moved on by the velocities over that fraction (Extrapolate).
// The shown pose is written after the frame's fixed steps; the physics keeps its own and
// continues from it at the next step, unless code wrote the node since (a teleport).
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

// A body the physics world moves. Its colliders are the ones on its node and below that
// have no nearer body. Between steps this object holds the body's state (pose, velocities,
// added forces); the world reads it at the start of each fixed step and writes it back after.
// Setters refuse non-finite values (the body keeps its state; a warning is logged the first
// time per member, later refusals only counted).
//
// Mass properties: until set, the centre of mass is the volume-weighted centroid of the
// non-trigger colliders and the inertia the sum of each primitive's inertia for its share
// of the mass, moved to that centre, diagonal in the body's axes (products of inertia are
// dropped). An explicit inertia may hold +infinity on an axis: nothing turns the body about it.
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void set_mass(float value);
    float drag() const { return drag_; }
    void set_drag(float value);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float value);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool value) { useGravity_ = value; }
    bool isKinematic() const { return isKinematic_; }
    // Takes effect at the next step.
    void set_isKinematic(bool value);
    RigidbodyConstraints constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints value);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void set_maxAngularVelocity(float value);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void set_interpolation(RigidbodyInterpolation value) { interpolation_ = value; }
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
    void set_collisionDetectionMode(CollisionDetectionMode value);
    // The solver passes this body's contacts and joints get at least, from the next step on;
    // 0 (the default) leaves it to the physics settings. Bodies solved together (one island,
    // or islands Bullet batches) share the largest count among them. Setting it rebuilds
    // nothing.
    int32_t solverIterations() const { return solverIterations_; }
    void set_solverIterations(int32_t value);

    // In the body's local axes, relative to its node.
    Vector3 centerOfMass() const;
    void set_centerOfMass(const Vector3& value);
    // Diagonal, in the body's axes; components may be +infinity.
    Vector3 inertiaTensor() const;
    void set_inertiaTensor(const Vector3& value);
    void ResetCenterOfMass();
    void ResetInertiaTensor();
    Vector3 worldCenterOfMass() const;

    Vector3 velocity() const { return velocity_; }
    // Ignored on kinematic bodies.
    void set_velocity(const Vector3& value);
    // Radians per second, world axes.
    Vector3 angularVelocity() const { return angularVelocity_; }
    void set_angularVelocity(const Vector3& value);
    // The body's pose as the physics holds it: its node's, except while the node shows an
    // in-between pose (interpolation), where it is the last step's. Setting moves the body at
    // once (the node follows at the next write-back); velocities are kept.
    Vector3 position() const;
    void set_position(const Vector3& value);
    Quaternion rotation() const;
    void set_rotation(const Quaternion& value);

    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& relativePoint) const;

    // Kinematic: reaches the target through the next step, pushing dynamic bodies.
    // Dynamic: placed there at the start of the next step, velocities kept.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce({x, y, z}, mode); }
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);

    // Velocities zeroed; not integrated until a force, a velocity write, WakeUp or a contact.
    void Sleep();
    void WakeUp() { sleeping_ = false; }
    bool IsSleeping() const { return sleeping_; }

    // Refused non-finite inputs since the body was made (all members).
    int32_t refusedInputs() const { return refusedInputs_; }

    static void DescribeType(Reflect::Module& module);

protected:
    void OnActiveInHierarchyChanged(bool active) override;

private:
    friend class PhysicsWorld;

    bool Refuse(bool finite, int32_t member, const char* what);
    void Changed();      // a field the world reads once per rebuild
    void OnFieldsSet();  // after-set hook of the registry
    bool HasAccumulated() const;
    void ClearAccumulators();

    // Stored fields.
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = 7.0f;
    CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
    int32_t solverIterations_ = 0;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    std::optional<Vector3> explicitCenterOfMass_;
    std::optional<Vector3> explicitInertia_;

    // State between steps.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    Vector3 autoCenterOfMass_;
    Vector3 autoInertia_ = Vector3::one;
    // Added since the last step: linear terms already divided down to Δv per mode group.
    Vector3 force_, acceleration_, impulse_, velocityChange_;
    Vector3 torque_, angularAcceleration_, angularImpulse_, angularVelocityChange_;
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    // Set through position/rotation since the last step: the body's pose until the world
    // takes it and writes it to the node.
    std::optional<Vector3> setPosition_;
    std::optional<Quaternion> setRotation_;
    bool sleeping_ = false;
    uint32_t warned_ = 0;  // one bit per member already warned about
    int32_t refusedInputs_ = 0;
    PhysicsBodyRecord* record_ = nullptr;  // the world's record while in the world
};

}  // namespace Engine
