#pragma once

#include <functional>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/physics_link.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collision.h"

namespace Engine {

class Collider;
class Joint;
class PhysicsSettings;
class PlayerContext;
class Rigidbody;

// One Bullet world per player context, made by the first physics component that enters
// the world and destroyed after the context's scenes. Its fixed-step hook runs, in each
// fixed step after FixedUpdate (docs/frame_loop.md gives the order):
//   1. structural changes: bodies and colliders added, removed, reshaped, re-layered,
//      re-parented (bodies' compounds and mass properties rebuilt);
//   2. moves by code: bodies and colliders under a node whose pose was written by anything
//      but the world are teleported there, velocities kept; kinematic targets taken;
//   3. integration of velocities by the layer (force modes, gravity, drag, angular cap,
//      frozen axes), accumulators cleared;
//   4. one Bullet step of exactly fixedDeltaTime (joints' motors and drives pushed first; the
//      wheel colliders of each body placed and tuned, then cast and pushed inside the step);
//   5. poses written back to the nodes, parents before children.
// Bullet objects are owned by the world's records and leave Bullet before they are freed.
// Bullet's user pointers lead to those records, which hold Ref handles.
class PhysicsWorld final : public PhysicsLink {
public:
    explicit PhysicsWorld(PlayerContext& context);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The context's world, made (and hooked into the fixed step) on first use.
    static PhysicsWorld& Of(PlayerContext& context);
    // The current player's world; InvalidOperationException when no player runs.
    static PhysicsWorld& Current();

    PhysicsSettings& settings();

    // Called for every body in the world right before each Bullet step, parents before
    // children, with the linear and angular velocity the solver starts from (forces, gravity,
    // drag and joint drives applied). For benchmarks that replay a run in bare Bullet; none
    // by default.
    using SolverInputObserver =
        std::function<void(const Rigidbody& body, const Vector3& velocity, const Vector3& angularVelocity)>;
    void set_solverInputObserver(SolverInputObserver observer);
    // After settings changed in code (gravity, matrix, solver): applied at the next step.
    void SettingsChanged();
    int32_t bodyCount() const;
    int32_t colliderCount() const;
    // Bodies and colliders rebuilt or teleported so far: a still scene adds none per step.
    int64_t updateCount() const;

    void Enter(Rigidbody& body);
    void Leave(Rigidbody& body);
    void Enter(Collider& collider);
    void Leave(Collider& collider);
    // A body being destroyed: the joints connected to it let go of it at once.
    void Destroyed(Rigidbody& body);
    // Joints: added, removed, or their frames retaken (the constraint is remade at the next step).
    void Enter(Joint& joint);
    void Leave(Joint& joint);
    void Dirty(Joint& joint);
    int32_t jointCount() const;
    // A field of the body or collider changed: rebuilt at the next step.
    void Dirty(Rigidbody& body);
    void Dirty(Collider& collider);
    // A body's solver iteration count changed: it counts from the next step, no rebuild.
    void SolverIterationsChanged(Rigidbody& body);
    // A body's position or rotation was set: taken at the next step or query.
    void Placed(Rigidbody& body);

    // The fixed-step hook.
    void Step();
    // After the frame's fixed steps: interpolated and extrapolated bodies' nodes show their
    // pose at the frame's time.
    void ShowPoses();
    // While `body`'s node shows such a pose and code has not written it since: the last
    // step's pose, which the physics goes on from (true). False otherwise.
    static bool PoseBehindShown(const Rigidbody& body, Vector3& position, Quaternion& rotation);

    // A ray (zero size), sphere (halfExtents.x the radius) or box swept from `origin` along
    // `direction` for `maxDistance`, against the colliders on `layerMask`'s layers. Pending
    // moves and changes are applied first. `hits` gets every hit sorted by distance (ties
    // by the collider's instance id), one per collider; a collider the cast starts inside
    // is reported at distance 0 with the normal against the direction, or, with
    // `nearestOnly`, skipped, leaving only the nearest other hit. A zero or non-finite
    // direction, origin or size finds nothing, with a warning; an infinite maxDistance is
    // capped at the world extent.
    enum class CastKind { Ray, Sphere, Box };
    void Cast(CastKind kind, const Vector3& origin, const Vector3& halfExtents, const Quaternion& orientation,
              const Vector3& direction, float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers,
              bool nearestOnly, std::vector<RaycastHit>& hits);

    // Tests only: in the next step, just before Bullet runs, the body's Bullet state is made
    // non-finite (as a solver blow-up would), to exercise the recovery of step 5.
    enum class TestCorruption { Velocity, AngularVelocity, Position };
    void CorruptBulletStateForTests(Rigidbody& body, TestCorruption what);

    void OnTransformWritten(Transform& transform) override;
    void OnLayerChanged(SceneNode& node) override;
    void OnParentChanged(Transform& transform) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
