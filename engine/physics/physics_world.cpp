#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/reflect/type.h"
#include "engine/render/mesh.h"
#include "engine/resources/resource_store.h"

namespace Engine {

// How the world keeps Bullet consistent with the scene:
// - Each Rigidbody in the world has a body record owning its btRigidBody and a compound
//   of its colliders' shapes (the compound's frame sits at the centre of mass). Each
//   static or trigger collider has a collider record owning its own collision object.
// - Records are kept in creation order (never by address), so two runs add and step
//   Bullet's objects in the same order.
// - Bullet's user pointers lead to records; a record holds Ref handles, so a callback
//   that finds a destroyed component reads "none" instead of freed memory. A record leaves
//   Bullet before it is freed, inside the call that made its component leave the world.
// - Anything that changes a body's shape (collider added, removed, moved relative to the
//   body, resized, re-layered) only marks it; the step rebuilds marked bodies first.

namespace {

enum ObjectKind { kBodyObject = 1, kColliderObject = 2 };

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A pose, given as its origin and the rotation of its basis.
bool Finite(const btVector3& o, const btQuaternion& q) {
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

int32_t Depth(const SceneNode& node) {
    int32_t depth = 0;
    for (const SceneNode* n = node.parentNode(); n != nullptr; n = n->parentNode()) {
        ++depth;
    }
    return depth;
}

// Volume and inertia per unit mass about the shape's own centre, in its own axes.
void ShapeMass(const Collider::ScaledShape& s, float& volume, Vector3& inertiaPerMass) {
    constexpr float kPi = 3.14159265358979f;
    switch (s.kind) {
        case Collider::ShapeKind::Sphere: {
            const float r = s.halfExtents.x;
            volume = 4.0f / 3.0f * kPi * r * r * r;
            const float i = 0.4f * r * r;
            inertiaPerMass = {i, i, i};
            return;
        }
        case Collider::ShapeKind::Box:
        case Collider::ShapeKind::Mesh: {  // a mesh counts as its bounding box
            const Vector3 e = s.halfExtents * 2.0f;
            volume = e.x * e.y * e.z;
            inertiaPerMass = {(e.y * e.y + e.z * e.z) / 12.0f, (e.x * e.x + e.z * e.z) / 12.0f,
                              (e.x * e.x + e.y * e.y) / 12.0f};
            return;
        }
        case Collider::ShapeKind::Capsule: {
            const float r = s.halfExtents.x;
            const float h = s.halfExtents.y * 2.0f;  // between the cap centres
            const float cylinder = kPi * r * r * h;
            const float caps = 4.0f / 3.0f * kPi * r * r * r;
            volume = cylinder + caps;
            const float mc = cylinder / volume;
            const float mh = caps / volume;
            const float axial = mc * r * r / 2.0f + mh * 0.4f * r * r;
            const float transverse =
                mc * (h * h / 12.0f + r * r / 4.0f) + mh * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f);
            inertiaPerMass = {transverse, transverse, transverse};
            inertiaPerMass[s.direction] = axial;
            return;
        }
    }
}

// A triangle mesh shape that owns its triangles and its internal-edge information.
struct MeshHolder {
    std::unique_ptr<btTriangleMesh> triangles;
};
struct OwnedMeshShape final : MeshHolder, btBvhTriangleMeshShape {
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : MeshHolder{std::move(mesh)}, btBvhTriangleMeshShape(triangles.get(), true) {
        // Bullet drops every triangle outside the other shape's bounds widened by this
        // margin: with none, a ball resting a hair above a flat mesh (rounding) finds no
        // triangle for a step, falls freely and is pushed back out. Shapes that collide by
        // their margins (boxes, capsules, hulls) rest this much higher on a mesh.
        setMargin(kMargin);
        btGenerateInternalEdgeInfo(this, &edges);
    }
    static constexpr btScalar kMargin = 0.001f;
    btTriangleInfoMap edges;
};

std::unique_ptr<btCollisionShape> MakeMeshShape(const Collider::ScaledShape& s, bool asConvex) {
    const Mesh& mesh = *s.mesh;
    const std::vector<Vector3>& vertices = mesh.vertices();
    auto point = [&](int32_t i) { return ToBt(Vector3::Scale(vertices[i] - s.meshCenter, s.meshScale)); };
    if (asConvex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (size_t i = 0; i < vertices.size(); ++i) hull->addPoint(point(static_cast<int32_t>(i)), false);
        hull->recalcLocalAabb();
        // A hull's margin lies outside its points: keep it thin so the shape keeps its size.
        hull->setMargin(std::min(0.005f, 0.5f * std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z})));
        return hull;
    }
    auto triangles = std::make_unique<btTriangleMesh>();
    for (int32_t sub = 0; sub < mesh.subMeshCount(); ++sub) {
        const std::vector<int32_t>& indices = mesh.GetTriangles(sub);
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            triangles->addTriangle(point(indices[i]), point(indices[i + 1]), point(indices[i + 2]));
        }
    }
    if (triangles->getNumTriangles() == 0) return nullptr;
    return std::make_unique<OwnedMeshShape>(std::move(triangles));
}

// Owns a shape built from a collider's scaled description; null when the size is zero.
std::unique_ptr<btCollisionShape> MakeShape(const Collider::ScaledShape& s, bool dynamicBody = false) {
    switch (s.kind) {
        case Collider::ShapeKind::Mesh:
            return MakeMeshShape(s, s.convex || dynamicBody);
        case Collider::ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(s.halfExtents.x);
        case Collider::ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
            // Bullet's box keeps its margin inside the half extents: a box smaller than
            // the default margin keeps its true size with a margin taken from it.
            const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
            box->setMargin(std::min(box->getMargin(), smallest * 0.5f));
            return box;
        }
        case Collider::ShapeKind::Capsule: {
            const float r = s.halfExtents.x;
            const float between = s.halfExtents.y * 2.0f;
            if (between <= 0.0f) {
                return std::make_unique<btSphereShape>(r);
            }
            if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(r, between);
            if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, between);
            return std::make_unique<btCapsuleShape>(r, between);
        }
    }
    return nullptr;
}

struct MaterialValues {
    float friction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

MaterialValues ValuesOf(const Ref<PhysicMaterial>& material, const Ref<PhysicMaterial>& fallback) {
    const PhysicMaterial* m = material.get();
    if (m == nullptr) m = fallback.get();
    if (m == nullptr) return {};
    return {m->dynamicFriction, m->bounciness, m->frictionCombine, m->bounceCombine};
}

// Equal to the last bit (a zero's sign and every NaN told apart), for values handed to Bullet.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The parts of a six-axis constraint's measure of its frames the layer reads, worked out
// with the very operations of the constraint's calculateTransforms (rotation order XYZ),
// so to the same bits: that call also measures every angle and the linear offsets, which
// the solver measures again anyway before it reads them.
struct JointMeasure {
    explicit JointMeasure(const btGeneric6DofSpring2Constraint& c)
        : a(c.getRigidBodyA().getCenterOfMassTransform() * c.getFrameOffsetA()),
          b(c.getRigidBodyB().getCenterOfMassTransform() * c.getFrameOffsetB()) {}

    // Angle k of the connected frame against this one (the constraint's getAngle).
    float Angle(int k) const {
        const btMatrix3x3 m = a.getBasis().inverse() * b.getBasis();
        auto elem = [&](int index) { return m[index % 3][index / 3]; };
        const btScalar fi = elem(2);
        if (fi < btScalar(1.0f)) {
            if (fi > btScalar(-1.0f)) {
                if (k == 0) return btAtan2(-elem(5), elem(8));
                if (k == 1) return btAsin(elem(2));
                return btAtan2(-elem(1), elem(0));
            }
            if (k == 0) return -btAtan2(elem(3), elem(4));
            return k == 1 ? -SIMD_HALF_PI : btScalar(0.0);
        }
        if (k == 0) return btAtan2(elem(3), elem(4));
        return k == 1 ? SIMD_HALF_PI : btScalar(0.0);
    }

    // Axis k in the world, of unit length (the constraint's getAxis).
    btVector3 Axis(int k) const {
        const btVector3 axis0 = b.getBasis().getColumn(0);
        const btVector3 axis2 = a.getBasis().getColumn(2);
        const btVector3 axis1 = axis2.cross(axis0);
        btVector3 axis = k == 1 ? axis1 : k == 0 ? axis1.cross(axis2) : axis0.cross(axis1);
        axis.normalize();
        return axis;
    }

    btTransform a, b;  // the joint's frame on each body, in the world
};

}  // namespace

struct PhysicsBodyRecord;

namespace {

// The ray of each wheel of a body: against our objects on the layers the wheel's layer
// collides with, its own body and triggers left out. Bullet casts the wheels in order, once
// each per step, so the wheel being cast is the count of casts so far.
struct WheelRaycaster final : btVehicleRaycaster {
    PhysicsWorld::Impl* world = nullptr;
    PhysicsBodyRecord* body = nullptr;
    size_t next = 0;
    std::vector<Ref<Collider>> hits;  // by wheel, the collider its last cast hit
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
};

// Bullet's raycast vehicle over one body's wheel colliders; a sleeping body's wheels rest.
struct WheelVehicle final : btRaycastVehicle {
    WheelVehicle(btRigidBody* chassis, WheelRaycaster* raycaster)
        : btRaycastVehicle(btVehicleTuning(), chassis, raycaster), raycaster(*raycaster) {}
    void updateAction(btCollisionWorld*, btScalar step) override {
        if (!awake) return;
        raycaster.next = 0;
        updateVehicle(step);
    }
    WheelRaycaster& raycaster;
    bool awake = true;
};

struct WheelSet {
    WheelRaycaster raycaster;
    std::unique_ptr<WheelVehicle> vehicle;
    std::vector<float> spinBefore;  // each wheel's turn before the step
};

}  // namespace

struct PhysicsColliderRecord {
    Ref<Collider> collider;
    // The same collider, for the step's own passes: a record lives only while its collider is
    // in the world, so checking the handle there would only read its control block again.
    Collider* live = nullptr;
    PhysicsWorld::Impl* world = nullptr;
    PhysicsBodyRecord* owner = nullptr;
    // Static and trigger colliders: their own object.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool dirty = true;
    bool wheelWarned = false;  // a wheel without a dynamic body, said once
};

struct PhysicsBodyRecord {
    Ref<Rigidbody> body;
    // The same body, for the step's own passes, which run no code of the game's: a record
    // lives only while its body is in the world (it leaves before the body goes).
    Rigidbody* live = nullptr;
    PhysicsWorld::Impl* world = nullptr;
    int32_t depth = 0;
    uint64_t order = 0;
    std::vector<PhysicsColliderRecord*> members;  // filled by the topology pass
    std::vector<PhysicsColliderRecord*> wheels;   // its wheel colliders, likewise
    std::unique_ptr<WheelSet> wheelSet;           // while in Bullet with wheels
    // Children of the compound, by child index, and what the contact callback reads.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<Ref<PhysicMaterial>> materials;
    // The collider of each child (null once it left the world, until the rebuild).
    std::vector<PhysicsColliderRecord*> childColliders;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    Vector3 appliedCenter;  // centre of mass the compound was built around
    Vector3 velocityIn;     // linear velocity going into the last Bullet step
    // The node's pose after the last two steps, and the pose shown since (interpolation).
    Vector3 previousPosition, physicsPosition, shownPosition;
    Quaternion previousRotation, physicsRotation, shownRotation;
    bool shown = false;
    int64_t physicsSteps = 0;
    btTransform lastFinite;
    // The Bullet body's basis at the last write-back and its rotation: the next step's
    // integration starts from that basis unless something placed the body since.
    btMatrix3x3 basisWritten;
    btQuaternion rotationWritten;
    bool rotationKnown = false;
    // What the integration derives from the body's inertia and mass, while they stay the
    // same to the last bit.
    struct MassTerms {
        Vector3 inertia;
        float mass = 0.0f;
        Vector3 inverseInertia;
        Vector3 turnable;  // 1 about an axis of finite inertia, else 0
        float inverseMass = 0.0f;
        bool known = false;
    };
    MassTerms massTerms;
    bool dirty = true;
    bool teleport = false;
    bool inBullet = false;
};

// Bullet's solver with per-body iteration counts. Bullet solves contacts only for the
// count of the call, and one call takes a batch of islands, so the batch is solved with the
// largest count its bodies ask for (kept in each Bullet body's third user index), never
// fewer than the settings'.
struct BodyIterationsSolver final : btSequentialImpulseConstraintSolver {
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override {
        int most = info.m_numIterations;
        for (int i = 0; i < numBodies; ++i) most = std::max(most, bodies[i]->getUserIndex3());
        if (most == info.m_numIterations) {
            return btSequentialImpulseConstraintSolver::solveGroup(
                bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer, dispatcher);
        }
        btContactSolverInfo more = info;
        more.m_numIterations = most;
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                               numConstraints, more, debugDrawer, dispatcher);
    }

    // The layer reads only the force and torque on a joint's own body (Bullet's first), so
    // its constraints hand Bullet no feedback record, which would also sum those on the
    // connected body, and the solver sums the own body's here instead, with Bullet's very
    // operations in its row order: the same bits, half the work.
    static constexpr int kOwnBodyFeedback = 0x636f7276;
    static void KeepOwnBodyFeedback(btTypedConstraint& c, btJointFeedback* feedback) {
        c.setUserConstraintType(kOwnBodyFeedback);
        c.setUserConstraintPtr(feedback);
    }
    static btJointFeedback* OwnBodyFeedback(btTypedConstraint& c) {
        return c.getUserConstraintType() == kOwnBodyFeedback ? static_cast<btJointFeedback*>(c.getUserConstraintPtr())
                                                             : nullptr;
    }
    // Bullet clears a solved constraint's feedback as it converts it.
    void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override {
        for (int i = 0; i < numConstraints; ++i) {
            if (btJointFeedback* fb = OwnBodyFeedback(*constraints[i])) {
                fb->m_appliedForceBodyA.setZero();
                fb->m_appliedTorqueBodyA.setZero();
            }
        }
        btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
    }
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override {
        // Bullet divides a vector by a scalar as a product with the scalar's inverse.
        const btScalar perSecond = btScalar(1.0) / info.m_timeStep;
        const int rows = m_tmpSolverNonContactConstraintPool.size();
        // A constraint's rows lie together: each run of them is summed in registers.
        for (int k = 0; k < rows;) {
            auto* c = static_cast<btTypedConstraint*>(m_tmpSolverNonContactConstraintPool[k].m_originalContactPoint);
            int end = k + 1;
            while (end < rows && m_tmpSolverNonContactConstraintPool[end].m_originalContactPoint == c) ++end;
            if (btJointFeedback* fb = OwnBodyFeedback(*c)) {
                const btRigidBody& own = c->getRigidBodyA();
                const btVector3 linear = own.getLinearFactor();
                const btVector3 angular = own.getAngularFactor();
                btVector3 force = fb->m_appliedForceBodyA;
                btVector3 torque = fb->m_appliedTorqueBodyA;
                for (int r = k; r < end; ++r) {
                    const btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[r];
                    const btScalar impulse = row.m_appliedImpulse;
                    force += row.m_contactNormal1 * impulse * linear * perSecond;
                    torque += row.m_relpos1CrossNormal * angular * impulse * perSecond;
                }
                fb->m_appliedForceBodyA = force;
                fb->m_appliedTorqueBodyA = torque;
            }
            k = end;
        }
        return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
    }
};

struct PhysicsJointRecord {
    Ref<Joint> joint;
    // The same joint, for the step's own passes: a record lives only while its joint is in
    // the world.
    Joint* live = nullptr;
    // The bodies the constraint binds while it is in Bullet (other null: the world).
    PhysicsBodyRecord* own = nullptr;
    PhysicsBodyRecord* other = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    btJointFeedback feedback;
    // What the constraint was last handed per axis (valid once pushed after it was made).
    struct Pushed {
        float lower = 0.0f;
        float upper = 0.0f;
        bool motor = false;
        bool motorSet = false;  // a target and force were handed since the constraint was made
        float motorVelocity = 0.0f;
        float motorForce = 0.0f;
    };
    Pushed pushed[6];
    bool pushedValid = false;
    bool dirty = true;    // to be (re)made at the next step, or waiting for its bodies
    bool broken = false;  // never remade
};

namespace {

// A query hit before it is sorted and handed out.
struct RawHit {
    PhysicsColliderRecord* collider = nullptr;
    float distance = 0.0f;
    Vector3 point;
    Vector3 normal;
};

// The body an object moves with: its own record, or a trigger's body; null when static.
const PhysicsBodyRecord* MoverOf(const btCollisionObject* o);

// Layers decide which objects may touch, through the world's 32 × 32 matrix; objects that
// cannot move never pair with each other, except a trigger with something that has a body
// (a kinematic body in a static zone). A body's own trigger never pairs with the body.
struct LayerFilter final : btOverlapFilterCallback {
    const uint32_t* ignored = nullptr;  // 32 masks
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        const PhysicsBodyRecord* ma = MoverOf(a);
        const PhysicsBodyRecord* mb = MoverOf(b);
        if (ma != nullptr && ma == mb) return false;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
            const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
            if (!trigger || (ma == nullptr && mb == nullptr)) return false;
        }
        const int la = a->getUserIndex2();
        const int lb = b->getUserIndex2();
        return (ignored[la] & (1u << lb)) == 0;
    }
};

// Bullet's narrow phase, but for a pair of convex shapes whose contact holds no point and
// whose bounds lie farther apart than its contact threshold: its collision would keep no
// point (only those within the threshold are kept) and change nothing else, and for a ball
// near a box it costs a distance search every step. (A body of one shape reaches Bullet
// without a compound, whose own bounds test would pass such a pair by.) A pair met for
// the first time, or a compound's, always collides: that makes their contact records.
struct NarrowPhase final : btCollisionDispatcher {
    explicit NarrowPhase(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
        setNearCallback(&Near);
    }
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
        if (pair.m_algorithm != nullptr && info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE &&
            static_cast<NarrowPhase&>(dispatcher).Apart(pair)) {
            return;
        }
        defaultNearCallback(pair, dispatcher, info);
    }
    bool Apart(const btBroadphasePair& pair) {
        const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const btCollisionShape* s0 = o0->getCollisionShape();
        const btCollisionShape* s1 = o1->getCollisionShape();
        if (!s0->isConvex() || !s1->isConvex()) return false;
        manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        if (manifolds.size() != 1 || manifolds[0]->getNumContacts() != 0) return false;
        btVector3 min0, max0, min1, max1;
        s0->getAabb(o0->getWorldTransform(), min0, max0);
        s1->getAabb(o1->getWorldTransform(), min1, max1);
        // A millimetre more than the threshold, against the distance search's rounding.
        const btScalar gap = manifolds[0]->getContactBreakingThreshold() + btScalar(0.001);
        for (int axis = 0; axis < 3; ++axis) {
            if (min1[axis] - max0[axis] > gap || min0[axis] - max1[axis] > gap) return true;
        }
        return false;
    }
    btManifoldArray manifolds;  // reused: a step allocates nothing
};

// Bullet's contact-added hook: the combined friction and bounciness of the two surfaces.
// Reads everything from the two objects' records; keeps nothing between calls.
MaterialValues SurfaceOf(const btCollisionObjectWrapper* wrap, int index);

// Triangle meshes: contacts near an internal edge take the face normal (no seam kick).
// Bullet's helper wants the mesh as the point's B side and reads the mesh from the
// object's own shape, so it runs only there, with the point turned round when the mesh is A.
bool IsTriangleMesh(const btCollisionObjectWrapper* wrap) {
    return wrap->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
           wrap->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

void TurnRound(btManifoldPoint& cp) {
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    std::swap(cp.m_localPointA, cp.m_localPointB);
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
}

// Bullet's helper turns an edge contact's normal to the face's but keeps the witness point
// on the other shape where the edge normal found it: on a rolling ball that point sits ahead
// of the ball's lowest point, its velocity points into the face, and the solver throws the
// ball up at every seam. With the normal changed, the witness moves to the other shape's
// support point along it and the distance is measured to the triangle's plane.
void RewitnessEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh,
                          const btCollisionObjectWrapper* other) {
    if (!other->getCollisionShape()->isConvex()) return;
    const auto* convex = static_cast<const btConvexShape*>(other->getCollisionShape());
    const btTransform& at = other->getWorldTransform();
    const btVector3& n = cp.m_normalWorldOnB;
    const btVector3 onA = at * convex->localGetSupportingVertex(at.getBasis().transpose() * -n);
    const auto* triangle = static_cast<const btTriangleShape*>(mesh->getCollisionShape());
    const btVector3 corner = mesh->getWorldTransform() * triangle->m_vertices1[0];
    const btScalar distance = (onA - corner).dot(n);
    const btVector3 onB = onA - n * distance;
    cp.m_positionWorldOnA = onA;
    cp.m_positionWorldOnB = onB;
    cp.m_distance1 = distance;
    cp.m_localPointA = other->getCollisionObject()->getWorldTransform().invXform(onA);
    cp.m_localPointB = mesh->getCollisionObject()->getWorldTransform().invXform(onB);
}

void SmoothEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh, const btCollisionObjectWrapper* other,
                int partId, int index) {
    const btVector3 before = cp.m_normalWorldOnB;
    btAdjustInternalEdgeContacts(cp, mesh, other, partId, index);
    if (cp.m_normalWorldOnB != before) RewitnessEdgeContact(cp, mesh, other);
}

void SmoothInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int partId0, int index0,
                         const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
    if (IsTriangleMesh(wrap1)) {
        SmoothEdge(cp, wrap1, wrap0, partId1, index1);
    } else if (IsTriangleMesh(wrap0)) {
        TurnRound(cp);
        SmoothEdge(cp, wrap0, wrap1, partId0, index0);
        TurnRound(cp);
    }
}

bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int partId0, int index0,
                    const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
    SmoothInternalEdges(cp, wrap0, partId0, index0, wrap1, partId1, index1);
    const MaterialValues a = SurfaceOf(wrap0, index0);
    const MaterialValues b = SurfaceOf(wrap1, index1);
    cp.m_combinedFriction = PhysicMaterial::Combine(a.friction, a.frictionCombine, b.friction, b.frictionCombine);
    cp.m_combinedRestitution = PhysicMaterial::Combine(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine);
    return true;
}

}  // namespace

// Behaviour's report callbacks and their "not overridden" marks, for the delivery.
class PhysicsDeliveryAccess {
public:
    static uint8_t Absent(const Behaviour& b, uint8_t bits) { return b.absentReports_ & bits; }
    // The behaviour a component is, without a cast through the type info: the report walks
    // ask this of every component on the touching nodes, every step.
    static Behaviour* AsBehaviour(Component& c) { return c.isBehaviour_ ? static_cast<Behaviour*>(&c) : nullptr; }
    static const Behaviour* AsBehaviour(const Component& c) {
        return c.isBehaviour_ ? static_cast<const Behaviour*>(&c) : nullptr;
    }
    static void Call(Behaviour& b, uint8_t bit, const Collision& collision, Collider* other) {
        switch (bit) {
            case Behaviour::kCollisionEnter:
                b.OnCollisionEnter(collision);
                return;
            case Behaviour::kCollisionStay:
                b.OnCollisionStay(collision);
                return;
            case Behaviour::kCollisionExit:
                b.OnCollisionExit(collision);
                return;
            case Behaviour::kTriggerEnter:
                b.OnTriggerEnter(*other);
                return;
            case Behaviour::kTriggerStay:
                b.OnTriggerStay(*other);
                return;
            default:
                b.OnTriggerExit(*other);
                return;
        }
    }
};

// Trigger and contact reports: gathered from Bullet's manifolds after each step into the
// world's own storage (nothing of Bullet's is read once a callback has run), compared with
// the last step's by key, and delivered in key order (instance ids), triggers first. Every
// call is preceded by a check of the handles it names, since any callback may destroy,
// deactivate or move anything. Storage is reused from step to step.
class PhysicsDelivery {
public:
    void Gather(PhysicsWorld::Impl& world);
    void Deliver();
    // A collider leaving the world while its trigger pairs are open: the survivors hear the
    // exit now, while the collider they are handed still exists.
    void ExitTriggersOf(const Collider& leaving);

private:
    enum Kind : uint8_t { kEnter, kStay, kExit };

    struct Item {
        bool trigger = false;
        uint64_t key = 0;
        uint32_t sequence = 0;
        PhysicsColliderRecord* thisCollider = nullptr;
        PhysicsColliderRecord* otherCollider = nullptr;
        PhysicsBodyRecord* thisBody = nullptr;
        PhysicsBodyRecord* otherBody = nullptr;
        Vector3 point;
        Vector3 normal;
        float separation = 0.0f;
        float impulse = 0.0f;
    };

    struct Entry {
        bool trigger = false;
        bool exited = false;      // its exit is sent (a trigger's may go out as a collider leaves)
        bool continuing = false;  // the last step had the pair and sent no exit
        bool announced = false;   // its enter or stay went out in this step
        uint64_t key = 0;
        Ref<Collider> thisCollider;  // trigger: this collider; contact: a static side
        Ref<Rigidbody> thisBody;
        Ref<Collider> other;
        // This side's colliders with points: a range of the list's touching store.
        uint32_t touchingBegin = 0;
        uint32_t touchingCount = 0;
        int pool = 0;  // which of the two lists (and touching stores) it belongs to
        Collision collision;
    };

    static bool Before(const Entry& a, const Entry& b) { return a.trigger != b.trigger ? a.trigger : a.key < b.key; }
    static bool ThisSideAlive(const Entry& e) {
        return e.trigger ? e.thisCollider.IsAlive() : (e.thisBody.IsAlive() || e.thisCollider.IsAlive());
    }
    static uint8_t BitsOf(bool trigger, Kind kind);
    bool Listens(const Entry& e, const Item& head, uint8_t bits) const;
    void Build(const Item* first, const Item* last, Entry& e, Entry* before);
    void Grow(std::vector<Entry>& entries) const;
    void Send(Entry& e, Kind kind);
    void CollectTargets(const Entry& e, uint8_t bit, std::vector<Ref<Behaviour>>& targets);

    static constexpr size_t kTypicalPoints = 8;

    std::vector<Item> items_;
    std::vector<Entry> entries_[2];
    std::vector<Ref<Collider>> touching_[2];
    size_t touchingUsed_ = 0;  // of the current list's touching store
    size_t counts_[2] = {0, 0};
    int current_ = 0;
    // One target list per nesting level: a trigger exit sent as a collider leaves may run
    // inside another report's call.
    std::vector<std::vector<Ref<Behaviour>>> targets_;
    size_t depth_ = 0;
    std::vector<const SceneNode*> nodes_;
};

struct PhysicsWorld::Impl {
    explicit Impl(PlayerContext& context)
        : context(context), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        filter.ignored = ignored;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, 0, 0));
        world.setForceUpdateAllAabbs(true);
        // Pairs and contact records in the order of their objects' ids, not in the order the
        // broadphase tree finds them: the tree's shape follows every step and query since the
        // world began, and without this a race's results would follow the time it began at.
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        gContactAddedCallback = &OnContactAdded;
        // The settings asset when the data holds one (and its kind is registered), else defaults.
        if (Reflect::Type::Of<PhysicsSettings>() != nullptr && Reflect::Type::Of<PhysicsSettings>()->IsRegistered()) {
            const Ref<Object> loaded =
                context.resources().Load(PhysicsSettings::kResourcePath, Reflect::Type::Of<PhysicsSettings>());
            if (const auto* asset = dynamic_cast<const PhysicsSettings*>(loaded.get())) {
                settings.CopyFrom(*asset);
            }
        }
        ApplySettings();
    }

    ~Impl() {
        // Components leave before the world goes (the context destroys scenes first);
        // whatever is left here is taken out of Bullet before it is freed, constraints first.
        for (auto& j : joints) {
            RemoveConstraint(*j);
            if (Joint* joint = j->joint.get()) joint->record_ = nullptr;
        }
        for (auto& c : colliders) {
            RemoveObject(*c);
            if (Collider* collider = c->collider.get()) collider->record_ = nullptr;
        }
        for (auto& b : bodies) {
            RemoveBody(*b);
            if (Rigidbody* body = b->body.get()) body->record_ = nullptr;
        }
    }

    void TriggerExitsOnLeave(const Collider& collider) { reports.ExitTriggersOf(collider); }

    struct QueryFilter;
    void Cast(CastKind kind, const Vector3& origin, const Vector3& halfExtents, const Quaternion& orientation,
              const Vector3& direction, float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers,
              bool nearestOnly, std::vector<RaycastHit>& out);

    // The collider a manifold point or query hit names: a body's compound child by its
    // index, the body's only collider, or a collider's own object.
    static PhysicsColliderRecord* ColliderOf(const btCollisionObject* object, int index) {
        if (object->getUserIndex() == kColliderObject) {
            return static_cast<PhysicsColliderRecord*>(object->getUserPointer());
        }
        if (object->getUserIndex() != kBodyObject) return nullptr;
        auto* b = static_cast<PhysicsBodyRecord*>(object->getUserPointer());
        if (b->childColliders.size() == 1) return b->childColliders[0];
        if (index < 0 || static_cast<size_t>(index) >= b->childColliders.size()) return nullptr;
        return b->childColliders[index];
    }
    static PhysicsBodyRecord* BodyOf(const btCollisionObject* object) {
        return object->getUserIndex() == kBodyObject ? static_cast<PhysicsBodyRecord*>(object->getUserPointer())
                                                     : nullptr;
    }

    void ApplySettings() {
        for (int32_t a = 0; a < 32; ++a) {
            ignored[a] = 0;
            for (int32_t b = 0; b < 32; ++b) {
                if (settings.IgnoresLayers(a, b)) ignored[a] |= 1u << b;
            }
        }
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_numIterations = std::max(1, settings.solverIterations);
        info.m_restitutionVelocityThreshold = settings.bounceThreshold;
        info.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    }

    void RemoveObject(PhysicsColliderRecord& c) {
        if (c.object != nullptr) {
            world.removeCollisionObject(c.object.get());
            c.object.reset();
        }
        c.shape.reset();
    }

    void RemoveConstraint(PhysicsJointRecord& j) {
        if (j.constraint != nullptr) {
            world.removeConstraint(j.constraint.get());
            j.constraint.reset();
        }
        j.own = nullptr;
        j.other = nullptr;
    }

    // Before a body leaves Bullet (or is rebuilt), the constraints on it go; they are
    // remade at the body's new centre of mass in the same pass, or when it is back.
    void DetachJoints(const PhysicsBodyRecord& b) {
        for (auto& j : joints) {
            if (j->own == &b || j->other == &b) {
                RemoveConstraint(*j);
                if (!j->broken) j->dirty = true;
                jointsDirty = true;
            }
        }
    }

    static btTransform FrameOf(const Vector3& position, const Quaternion& rotation, const Vector3& center) {
        return btTransform(ToBt(rotation), ToBt(position - center));
    }

    void BuildJoint(PhysicsJointRecord& j) {
        RemoveConstraint(j);
        Joint& joint = *j.joint;
        if (joint.connectedBody_.IsDestroyed()) {
            // Its connected body died while the joint was out: hold to the world from here.
            joint.connectedBody_.reset();
            joint.Capture();
        }
        if (!joint.frames_.valid) return;
        Rigidbody* ownBody = joint.sceneNode().GetComponent<Rigidbody>();
        if (ownBody == nullptr || ownBody->record_ == nullptr || !ownBody->record_->inBullet) return;
        Rigidbody* otherBody = joint.connectedBody_.get();
        if (otherBody == ownBody) {
            j.dirty = false;
            Warn(joint, "Joint: connectedBody is the joint's own body; the joint does nothing");
            return;
        }
        if (otherBody != nullptr && (otherBody->record_ == nullptr || !otherBody->record_->inBullet)) return;
        j.dirty = false;
        ++updates;
        PhysicsBodyRecord& own = *ownBody->record_;
        PhysicsBodyRecord* other = otherBody != nullptr ? otherBody->record_ : nullptr;
        const Joint::Frames& f = joint.frames_;
        // Bullet's first body is the joint's own: its angles and motor velocities are then
        // those of the joint's body against the connected one.
        const btTransform frameOther =
            FrameOf(f.otherPosition, f.otherRotation, other != nullptr ? other->appliedCenter : Vector3::zero);
        const btTransform frameOwn = FrameOf(f.ownPosition, f.ownRotation, own.appliedCenter);
        btRigidBody& rbOther = other != nullptr ? *other->rb : btTypedConstraint::getFixedBody();
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*own.rb, rbOther, frameOwn, frameOther, RO_XYZ);
        BodyIterationsSolver::KeepOwnBodyFeedback(*j.constraint, &j.feedback);
        j.constraint->enableFeedback(true);
        j.feedback = btJointFeedback();
        j.pushed[0] = j.pushed[1] = j.pushed[2] = j.pushed[3] = j.pushed[4] = j.pushed[5] = {};
        j.pushedValid = false;
        j.own = &own;
        j.other = other;
        PushJoint(j, 0.0f);
        world.addConstraint(j.constraint.get(), !joint.enableCollision_);
    }

    // (ω of the joint's body − ω of the connected body) · the joint's world axis.
    static float AxisVelocity(const btGeneric6DofSpring2Constraint& c) {
        const btRigidBody& own = c.getRigidBodyA();
        const btRigidBody& other = c.getRigidBodyB();
        const btVector3 axis = own.getWorldTransform().getBasis() * c.getFrameOffsetA().getBasis().getColumn(0);
        return (own.getAngularVelocity() - other.getAngularVelocity()).dot(axis);
    }

    // `dt` > 0: the step about to run, for the drives the layer applies itself. Bullet is
    // handed only what changed since the last push: its setters keep what they were given,
    // and an angular limit costs two angle normalisations per push.
    void PushJoint(PhysicsJointRecord& j, float dt) {
        btGeneric6DofSpring2Constraint& c = *j.constraint;
        // Axes writes all six, so the states and the measure live in the world's scratch
        // instead of being cleared on the stack for every joint and step.
        JointAxisState(&axes)[6] = pushAxes;
        const Joint& joint = *j.live;
        joint.Axes(axes, joint.AxesReadVelocity() ? AxisVelocity(c) : 0.0f);
        const bool fresh = !j.pushedValid;
        j.pushedValid = true;
        std::optional<JointMeasure>& measure = pushMeasure;
        measure.reset();
        for (int i = 0; i < 6; ++i) {
            const JointAxisState& a = axes[i];
            PhysicsJointRecord::Pushed& p = j.pushed[i];
            if (fresh || !SameBits(p.lower, a.lower) || !SameBits(p.upper, a.upper)) {
                c.setLimit(i, a.lower, a.upper);
                p.lower = a.lower;
                p.upper = a.upper;
            }
            if (fresh || p.motor != a.motor) {
                c.enableMotor(i, a.motor);
                p.motor = a.motor;
            }
            if (a.motor) {
                if (fresh || !p.motorSet || !SameBits(p.motorVelocity, a.motorVelocity)) {
                    c.setTargetVelocity(i, a.motorVelocity);
                    p.motorVelocity = a.motorVelocity;
                }
                if (fresh || !p.motorSet || !SameBits(p.motorForce, a.motorForce)) {
                    c.setMaxMotorForce(i, a.motorForce);
                    p.motorForce = a.motorForce;
                }
                p.motorSet = true;
            }
            // Springs are the layer's own (below), not Bullet's.
            if (fresh) c.enableSpring(i, false);
            if (a.spring && dt > 0.0f) {
                if (!measure) measure.emplace(c);
                Drive(c, *measure, i, a, dt);
            }
        }
    }

    // A drive as an impulse pair on the two bodies along (or about) the axis, before Bullet's
    // step: implicit in the spring and damper, so that stiff drives stay stable and a body at
    // rest under a load sits exactly where k·(target − x) balances it, and clamped to the
    // drive's maximumForce × dt. Bullet measures a linear axis as the connected frame's
    // offset from this one, and an angle as this body's turn against the connected one.
    static void Drive(btGeneric6DofSpring2Constraint& c, const JointMeasure& measure, int i, const JointAxisState& a,
                      float dt) {
        btRigidBody& own = c.getRigidBodyA();
        btRigidBody& other = c.getRigidBodyB();
        auto angularTerm = [](const btRigidBody& body, const btVector3& v) {
            return v.dot(body.getInvInertiaTensorWorld() * v);
        };
        const float cap = a.maxForce * dt;
        if (i < 3) {
            const btVector3 axis = measure.a.getBasis().getColumn(i);
            const btVector3 pivotOwn = measure.a.getOrigin();
            const btVector3 pivotOther = measure.b.getOrigin();
            const btVector3 relOwn = pivotOwn - own.getCenterOfMassPosition();
            const btVector3 relOther = pivotOther - other.getCenterOfMassPosition();
            const float invMass = own.getInvMass() + other.getInvMass() + angularTerm(own, relOwn.cross(axis)) +
                                  angularTerm(other, relOther.cross(axis));
            if (!(invMass > 0.0f)) return;
            const float m = 1.0f / invMass;
            const float x = (pivotOther - pivotOwn).dot(axis);
            const float v = (other.getVelocityInLocalPoint(relOther) - own.getVelocityInLocalPoint(relOwn)).dot(axis);
            const float after =
                (m * v + dt * a.stiffness * (a.equilibrium - x)) / (m + dt * a.damping + dt * dt * a.stiffness);
            const float j = std::clamp(m * (after - v), -cap, cap);
            other.applyImpulse(axis * j, relOther);
            own.applyImpulse(axis * -j, relOwn);
        } else {
            const btVector3 axis = measure.Axis(i - 3);
            const float invMass = angularTerm(own, axis) + angularTerm(other, axis);
            if (!(invMass > 0.0f)) return;
            const float m = 1.0f / invMass;
            const float x = measure.Angle(i - 3);
            const float v = (own.getAngularVelocity() - other.getAngularVelocity()).dot(axis);
            const float after =
                (m * v + dt * a.stiffness * (a.equilibrium - x)) / (m + dt * a.damping + dt * dt * a.stiffness);
            const float j = std::clamp(m * (after - v), -cap, cap);
            own.applyTorqueImpulse(axis * j);
            other.applyTorqueImpulse(axis * -j);
        }
    }

    // After the step: readings, applied force and torque, and the joints that broke.
    void ReadJoints() {
        for (auto& j : joints) {
            if (j->constraint == nullptr) continue;
            btGeneric6DofSpring2Constraint& c = *j->constraint;
            Joint& joint = *j->live;
            // Only a joint with readings measures its frames here: Bullet's solver and the
            // layer's drives measure them afresh before they read them.
            if (joint.TakesReadings()) joint.Read(JointMeasure(c).Angle(0), AxisVelocity(c));
            joint.currentForce_ = FromBt(j->feedback.m_appliedForceBodyA);
            joint.currentTorque_ = FromBt(j->feedback.m_appliedTorqueBodyA);
            // No force breaks an unbounded joint, so its sizes go unmeasured.
            constexpr float kUnbounded = std::numeric_limits<float>::infinity();
            const bool breaks =
                (joint.breakForce_ != kUnbounded && joint.currentForce_.magnitude() > joint.breakForce_) ||
                (joint.breakTorque_ != kUnbounded && joint.currentTorque_.magnitude() > joint.breakTorque_);
            if (breaks) {
                RemoveConstraint(*j);
                j->broken = true;
                j->dirty = false;
                broken.emplace_back(&joint);
            }
        }
    }

    // OnJointBreak to the behaviours on each broken joint's node, then the joint goes.
    void DeliverBreaks() {
        if (broken.empty()) return;
        std::swap(broken, breaking);
        broken.clear();
        for (const Ref<Joint>& ref : breaking) {
            Joint* joint = ref.get();
            if (joint == nullptr) continue;
            const float threshold = joint->breakForce_;
            breakTargets.clear();
            SceneNode& node = joint->sceneNode();
            for (int32_t i = 0; i < node.componentCount(); ++i) {
                if (Behaviour* b = PhysicsDeliveryAccess::AsBehaviour(node.GetComponentAtIndex(i)))
                    breakTargets.emplace_back(b);
            }
            // Held as handles: a call may destroy any of them, or the joint.
            for (const Ref<Behaviour>& target : breakTargets) {
                Behaviour* b = target.get();
                if (b == nullptr) continue;
                try {
                    b->OnJointBreak(threshold);
                } catch (const std::exception& error) {
                    Log::Exception(error, Ref<Object>(b));
                }
            }
            if (ref.IsAlive()) Object::Destroy(Ref<Object>(ref.get()));
        }
        breaking.clear();
    }

    void RemoveBody(PhysicsBodyRecord& b) {
        DetachJoints(b);
        if (b.wheelSet != nullptr) {
            world.removeAction(b.wheelSet->vehicle.get());
            b.wheelSet.reset();
        }
        if (b.rb != nullptr && b.inBullet) {
            world.removeRigidBody(b.rb.get());
        }
        b.inBullet = false;
    }

    int32_t LayerOf(const Component& c) const { return c.sceneNode().layer(); }

    void Warn(const Component& c, const char* message) {
        Log::Warning(message, Ref<Object>(const_cast<Component*>(&c)));
    }

    // --- step 1: which body each collider belongs to, then rebuilds ---
    void ResolveTopology() {
        for (auto& b : bodies) {
            b->members.clear();
            b->wheels.clear();
        }
        for (auto& c : colliders) {
            Collider* collider = c->collider.get();
            PhysicsBodyRecord* owner = nullptr;
            for (SceneNode* n = &collider->sceneNode(); n != nullptr && owner == nullptr; n = n->parentNode()) {
                if (auto* body = n->GetComponent<Rigidbody>(); body != nullptr && body->record_ != nullptr) {
                    owner = body->record_;
                }
            }
            if (owner != c->owner) {
                if (c->owner != nullptr) c->owner->dirty = true;
                if (owner != nullptr) owner->dirty = true;
                c->owner = owner;
                c->dirty = true;
            }
            if (owner != nullptr && collider->enabled_ && dynamic_cast<WheelCollider*>(collider) != nullptr) {
                owner->wheels.push_back(c.get());
            } else if (owner != nullptr && !collider->isTrigger_ && collider->enabled_) {
                owner->members.push_back(c.get());
            }
        }
        topologyDirty = false;
    }

    // A static or trigger collider's own object, at its node's pose.
    void RebuildCollider(PhysicsColliderRecord& c) {
        c.dirty = false;
        ++updates;
        Collider& collider = *c.collider;
        if (dynamic_cast<WheelCollider*>(&collider) != nullptr) {
            // A wheel is its body's ray, never an object of its own.
            RemoveObject(c);
            if (c.owner != nullptr) {
                c.owner->dirty = true;
                c.wheelWarned = false;
            } else if (collider.enabled_ && !c.wheelWarned) {
                c.wheelWarned = true;
                Warn(collider, "WheelCollider: no dynamic Rigidbody on its node or above; the wheel does nothing");
            }
            return;
        }
        const bool own = collider.enabled_ && (c.owner == nullptr || collider.isTrigger_);
        if (!own) {
            RemoveObject(c);
            if (c.owner != nullptr) c.owner->dirty = true;
            return;
        }
        const Collider::ScaledShape s = collider.Scaled();
        RemoveObject(c);
        if (!s.valid) {
            return;
        }
        c.shape = MakeShape(s);
        if (c.shape == nullptr) return;
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserPointer(&c);
        c.object->setUserIndex(kColliderObject);
        c.object->setUserIndex2(LayerOf(collider));
        int flags = c.object->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (collider.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= c.owner != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        c.object->setCollisionFlags(flags);
        PlaceCollider(c);
        world.addCollisionObject(c.object.get());
    }

    void PlaceCollider(PhysicsColliderRecord& c) {
        Collider& collider = *c.collider;
        const Transform& t = collider.transform();
        const Collider::ScaledShape s = collider.Scaled();
        const Quaternion rot = t.rotation();
        btTransform pose(ToBt(rot), ToBt(t.position() + rot * s.center));
        c.object->setWorldTransform(pose);
        c.object->setInterpolationWorldTransform(pose);
    }

    // A body's compound, mass properties and Bullet body, at its node's pose.
    void RebuildBody(PhysicsBodyRecord& b) {
        b.dirty = false;
        ++updates;
        Rigidbody& body = *b.body;
        RemoveBody(b);
        const Transform& bt = body.transform();
        const Vector3 bodyPos = bt.position();
        const Quaternion bodyRot = bt.rotation();
        const Quaternion invBody = Quaternion::Inverse(bodyRot);
        b.depth = Depth(body.sceneNode());

        struct Part {
            Collider::ScaledShape shape;
            Vector3 position;  // relative to the body node, body axes
            Quaternion rotation;
            Ref<PhysicMaterial> material;
            PhysicsColliderRecord* record = nullptr;
        };
        std::vector<Part> parts;
        float totalVolume = 0.0f;
        Vector3 centroid;
        for (PhysicsColliderRecord* c : b.members) {
            Collider& collider = *c->collider;
            const Collider::ScaledShape s = collider.Scaled();
            if (!s.valid) continue;
            const Transform& ct = collider.transform();
            const Quaternion crot = ct.rotation();
            Part part{s, invBody * (ct.position() + crot * s.center - bodyPos), (invBody * crot).normalized(),
                      collider.sharedMaterial_, c};
            float volume = 0.0f;
            Vector3 unit;
            ShapeMass(s, volume, unit);
            totalVolume += volume;
            centroid += part.position * volume;
            parts.push_back(std::move(part));
        }
        // Automatic mass properties: volume-weighted centroid, inertia of each part for its
        // share of the mass, moved to the centroid, diagonal in the body's axes.
        if (totalVolume > 0.0f) {
            centroid = centroid / totalVolume;
            Vector3 inertia;
            for (const Part& part : parts) {
                float volume = 0.0f;
                Vector3 unit;
                ShapeMass(part.shape, volume, unit);
                const float m = body.mass_ * volume / totalVolume;
                const Vector3 d = part.position - centroid;
                for (int k = 0; k < 3; ++k) {
                    // Diagonal of R·diag(unit)·Rᵀ: the part's inertia turned into body axes.
                    Vector3 axis;
                    axis[k] = 1.0f;
                    const Vector3 local = Quaternion::Inverse(part.rotation) * axis;
                    const float turned =
                        unit.x * local.x * local.x + unit.y * local.y * local.y + unit.z * local.z * local.z;
                    inertia[k] += m * (turned + d.sqrMagnitude() - d[k] * d[k]);
                }
            }
            body.autoCenterOfMass_ = centroid;
            body.autoInertia_ = inertia;
        } else {
            body.autoCenterOfMass_ = Vector3::zero;
            body.autoInertia_ = Vector3::one;
        }
        const Vector3 com = body.centerOfMass();
        b.appliedCenter = com;

        const bool kinematic = body.isKinematic_;
        b.shapes.clear();
        b.materials.clear();
        b.childColliders.clear();
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
        for (const Part& part : parts) {
            if (part.shape.kind == Collider::ShapeKind::Mesh && !part.shape.convex && !kinematic) {
                Warn(body, "MeshCollider: a non-convex mesh on a dynamic body is used as convex");
            }
            std::unique_ptr<btCollisionShape> shape = MakeShape(part.shape, !kinematic);
            if (shape == nullptr) continue;
            b.compound->addChildShape(btTransform(ToBt(part.rotation), ToBt(part.position - com)), shape.get());
            b.shapes.push_back(std::move(shape));
            b.materials.push_back(part.material);
            b.childColliders.push_back(part.record);
        }

        // A single shape at the centre of mass in the body's axes goes to Bullet alone: a
        // compound of one child costs a compound collision algorithm per pair.
        btCollisionShape* collisionShape = b.compound.get();
        if (parts.size() == 1 && b.shapes.size() == 1 && (parts[0].position - com).sqrMagnitude() < 1e-12f &&
            std::fabs(parts[0].rotation.w) > 1.0f - 1e-7f) {
            collisionShape = b.shapes[0].get();
        }
        const Vector3 inertia = body.inertiaTensor();
        // Bullet reads an inertia of 0 as "never turns about this axis".
        auto bulletInertia = [](float i) { return std::isfinite(i) ? i : 0.0f; };
        const btVector3 localInertia(bulletInertia(inertia.x), bulletInertia(inertia.y), bulletInertia(inertia.z));
        // A position or rotation set since the last step places the body; its parts keep
        // their places relative to the node.
        const Vector3 placedPos = body.setPosition_.value_or(bodyPos);
        const Quaternion placedRot = body.setRotation_.value_or(bodyRot);
        const btTransform pose(ToBt(placedRot), ToBt(placedPos + placedRot * com));
        if (b.rb == nullptr) {
            btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : body.mass_, nullptr, collisionShape,
                                                          localInertia);
            info.m_startWorldTransform = pose;
            b.rb = std::make_unique<btRigidBody>(info);
        } else {
            b.rb->setCollisionShape(collisionShape);
            b.rb->setWorldTransform(pose);
            b.rb->setInterpolationWorldTransform(pose);
        }
        btRigidBody& rb = *b.rb;
        rb.setUserPointer(&b);
        rb.setUserIndex(kBodyObject);
        rb.setUserIndex2(LayerOf(body));
        rb.setUserIndex3(body.solverIterations_);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        rb.setFlags(BT_DISABLE_WORLD_GRAVITY);  // gyroscopic terms off too
        if (kinematic) {
            rb.setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            rb.setMassProps(body.mass_, localInertia);
        }
        rb.updateInertiaTensor();
        rb.setDamping(0.0f, 0.0f);
        rb.setSleepingThresholds(0.0f, 0.0f);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        ApplyConstraints(b);
        if (body.collisionDetectionMode_ != CollisionDetectionMode::Discrete && !parts.empty()) {
            // Swept-sphere CCD with a sphere inside the body's smallest extent.
            btVector3 lo, hi;
            b.compound->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 size = hi - lo;
            const float radius = std::max(0.01f, 0.5f * size[size.minAxis()]);
            rb.setCcdMotionThreshold(radius * 0.5f);
            rb.setCcdSweptSphereRadius(radius * 0.5f);
        } else {
            rb.setCcdMotionThreshold(0.0f);
        }
        rb.setLinearVelocity(kinematic ? btVector3(0, 0, 0) : ToBt(body.velocity_));
        rb.setAngularVelocity(kinematic ? btVector3(0, 0, 0) : ToBt(body.angularVelocity_));
        b.lastFinite = pose;
        world.addRigidBody(b.rb.get());
        rb.setGravity(btVector3(0, 0, 0));
        b.inBullet = true;
        if (!b.wheels.empty()) {
            if (kinematic) {
                Warn(body, "WheelCollider: the body above is kinematic; its wheels do nothing");
            } else {
                MakeWheels(b);
            }
        }
        body.setPosition_.reset();
        body.setRotation_.reset();
    }

    static void ApplyConstraints(PhysicsBodyRecord& b) {
        const RigidbodyConstraints f = b.body->constraints_;
        auto keep = [&](RigidbodyConstraints flag) { return HasFlag(f, flag) ? 0.0f : 1.0f; };
        b.rb->setLinearFactor(btVector3(keep(RigidbodyConstraints::FreezePositionX),
                                        keep(RigidbodyConstraints::FreezePositionY),
                                        keep(RigidbodyConstraints::FreezePositionZ)));
        b.rb->setAngularFactor(btVector3(keep(RigidbodyConstraints::FreezeRotationX),
                                         keep(RigidbodyConstraints::FreezeRotationY),
                                         keep(RigidbodyConstraints::FreezeRotationZ)));
    }

    // --- step 2: moves by code ---
    void TakeMoves() {
        // Swap out first: walking the subtrees calls nothing that writes poses, but keep
        // the list safe against it anyway.
        std::swap(moved, walking);
        moved.clear();
        for (const Ref<Transform>& ref : walking) {
            Transform* t = ref.get();
            if (t == nullptr) continue;
            MarkMovedBelow(t->sceneNode(), t->sceneNode());
        }
        walking.clear();
    }

    void MarkMovedBelow(SceneNode& written, SceneNode& node) {
        if (!node.transform().physicsUser()) return;
        for (int32_t i = 0; i < node.componentCount(); ++i) {
            Component& c = node.GetComponentAtIndex(i);
            if (auto* body = dynamic_cast<Rigidbody*>(&c); body != nullptr && body->record_ != nullptr) {
                body->record_->teleport = true;
            } else if (auto* collider = dynamic_cast<Collider*>(&c); collider != nullptr && collider->record_) {
                PhysicsColliderRecord& r = *collider->record_;
                if (r.owner == nullptr || collider->isTrigger_) {
                    r.dirty = true;
                } else {
                    // Moved relative to its body unless the write was at or above the body.
                    const SceneNode& bodyNode = r.owner->body->sceneNode();
                    bool bodyBelowWrite = false;
                    for (const SceneNode* n = &bodyNode; n != nullptr; n = n->parentNode()) {
                        if (n == &written) {
                            bodyBelowWrite = true;
                            break;
                        }
                    }
                    if (!bodyBelowWrite) r.owner->dirty = true;
                }
            }
        }
        for (int32_t i = 0; i < node.childCount(); ++i) {
            MarkMovedBelow(written, node.GetChildNode(i));
        }
    }

    void Teleport(PhysicsBodyRecord& b) {
        ++updates;
        Rigidbody& body = *b.live;
        const Vector3 pos = body.setPosition_.value_or(body.transform().position());
        const Quaternion rot = body.setRotation_.value_or(body.transform().rotation());
        body.setPosition_.reset();
        body.setRotation_.reset();
        const btTransform pose(ToBt(rot), ToBt(pos + rot * b.appliedCenter));
        b.rb->setWorldTransform(pose);
        b.rb->setInterpolationWorldTransform(pose);
        b.lastFinite = pose;
    }

    // --- step 3: the layer's integration ---
    void Integrate(PhysicsBodyRecord& b, float dt) {
        Rigidbody& body = *b.live;
        btRigidBody& rb = *b.rb;
        const btTransform& pose = rb.getWorldTransform();
        if (body.movePosition_ || body.moveRotation_) {
            const Vector3 pos = body.movePosition_.value_or(body.transform().position());
            const Quaternion rot = body.moveRotation_.value_or(body.transform().rotation());
            const btTransform target(ToBt(rot), ToBt(pos + rot * b.appliedCenter));
            if (body.isKinematic_) {
                // Bullet derives the push velocity from the last pose to this one.
                rb.setWorldTransform(target);
            } else {
                rb.setWorldTransform(target);
                rb.setInterpolationWorldTransform(target);
                b.lastFinite = target;
            }
            body.movePosition_.reset();
            body.moveRotation_.reset();
        }
        if (body.isKinematic_) {
            body.ClearAccumulators();
            return;
        }
        const bool pushed = body.HasAccumulated();
        if (body.sleeping_ && pushed) body.sleeping_ = false;
        if (body.sleeping_) {
            body.ClearAccumulators();
            body.velocity_ = Vector3::zero;
            body.angularVelocity_ = Vector3::zero;
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            return;
        }
        const RotationMatrix turn(FromBt(RotationOf(b, pose.getBasis())));
        const PhysicsBodyRecord::MassTerms& terms = MassTermsOf(b, body.inertiaTensor(), body.mass_);
        const Vector3& invI = terms.inverseInertia;
        const Vector3& turnable = terms.turnable;
        auto worldInverseInertia = [&](const Vector3& x) {
            return turn * Vector3::Scale(invI, turn.TransposeTimes(x));
        };
        auto turnableOnly = [&](const Vector3& x) { return turn * Vector3::Scale(turnable, turn.TransposeTimes(x)); };
        const float invMass = terms.inverseMass;

        Vector3 v = body.velocity_;
        Vector3 w = body.angularVelocity_;
        const Vector3 g = body.useGravity_ ? settings.gravity : Vector3::zero;
        v = v + (g + body.force_ * invMass + body.acceleration_) * dt + body.impulse_ * invMass + body.velocityChange_;
        w = w + worldInverseInertia(body.torque_ * dt + body.angularImpulse_) +
            turnableOnly(body.angularAcceleration_ * dt + body.angularVelocityChange_);
        w = turnableOnly(w);
        body.ClearAccumulators();
        if (!Finite(v) || !Finite(w)) {
            // Finite inputs can still add up past the float range.
            Log::Error("Rigidbody: the added forces overflowed; the body keeps its velocities", Ref<Object>(&body));
            v = body.velocity_;
            w = body.angularVelocity_;
        }

        v = v * std::max(0.0f, 1.0f - body.drag_ * dt);
        w = w * std::max(0.0f, 1.0f - body.angularDrag_ * dt);
        // A cap's square is exact in double (a float's square needs 48 bits), and a rounded
        // root never passes a bound its square stays within: the roots are taken only near
        // or over a cap.
        const double maxW = body.maxAngularVelocity_;
        const double spin2 =
            static_cast<double>(w.x) * w.x + static_cast<double>(w.y) * w.y + static_cast<double>(w.z) * w.z;
        const double spin = maxW >= 0.0 && spin2 <= maxW * maxW ? 0.0 : std::sqrt(spin2);
        if (spin > maxW) {
            w = Vector3(static_cast<float>(w.x * (maxW / spin)), static_cast<float>(w.y * (maxW / spin)),
                        static_cast<float>(w.z * (maxW / spin)));
        }
        const double maxV = settings.maxLinearSpeed;
        // In double: the square of a finite float speed may not be finite.
        const double speed2 =
            static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y + static_cast<double>(v.z) * v.z;
        const double speed = maxV >= 0.0 && speed2 <= maxV * maxV ? 0.0 : std::sqrt(speed2);
        if (speed > maxV) {
            v = Vector3(static_cast<float>(v.x * (maxV / speed)), static_cast<float>(v.y * (maxV / speed)),
                        static_cast<float>(v.z * (maxV / speed)));
            if ((body.warned_ & (1u << 31)) == 0) {
                body.warned_ |= 1u << 31;
                Warn(body, "Rigidbody: linear speed capped at the physics settings' maxLinearSpeed");
            }
        }
        const RigidbodyConstraints f = body.constraints_;
        if (HasFlag(f, RigidbodyConstraints::FreezePositionX)) v.x = 0.0f;
        if (HasFlag(f, RigidbodyConstraints::FreezePositionY)) v.y = 0.0f;
        if (HasFlag(f, RigidbodyConstraints::FreezePositionZ)) v.z = 0.0f;
        if (HasFlag(f, RigidbodyConstraints::FreezeRotationX)) w.x = 0.0f;
        if (HasFlag(f, RigidbodyConstraints::FreezeRotationY)) w.y = 0.0f;
        if (HasFlag(f, RigidbodyConstraints::FreezeRotationZ)) w.z = 0.0f;
        body.velocity_ = v;
        body.angularVelocity_ = w;
        rb.setLinearVelocity(ToBt(v));
        rb.setAngularVelocity(ToBt(w));
    }

    static const PhysicsBodyRecord::MassTerms& MassTermsOf(PhysicsBodyRecord& b, const Vector3& inertia, float mass) {
        PhysicsBodyRecord::MassTerms& t = b.massTerms;
        if (t.known && SameBits(t.mass, mass) && SameBits(t.inertia.x, inertia.x) && SameBits(t.inertia.y, inertia.y) &&
            SameBits(t.inertia.z, inertia.z)) {
            return t;
        }
        auto inverseOf = [](float i) { return std::isfinite(i) && i > 0.0f ? 1.0f / i : 0.0f; };
        t.inertia = inertia;
        t.mass = mass;
        t.inverseInertia = Vector3(inverseOf(inertia.x), inverseOf(inertia.y), inverseOf(inertia.z));
        t.turnable = Vector3(std::isfinite(inertia.x) ? 1.0f : 0.0f, std::isfinite(inertia.y) ? 1.0f : 0.0f,
                             std::isfinite(inertia.z) ? 1.0f : 0.0f);
        t.inverseMass = 1.0f / mass;
        t.known = true;
        return t;
    }

    // The rotation of a body's basis, taken from the last write-back while the basis is
    // that one to the last bit.
    static btQuaternion RotationOf(const PhysicsBodyRecord& b, const btMatrix3x3& basis) {
        if (b.rotationKnown) {
            const btMatrix3x3& w = b.basisWritten;
            bool same = true;
            for (int r = 0; r < 3; ++r) {
                same = same && SameBits(w[r].x(), basis[r].x()) && SameBits(w[r].y(), basis[r].y()) &&
                       SameBits(w[r].z(), basis[r].z());
            }
            if (same) return b.rotationWritten;
        }
        btQuaternion q;
        basis.getRotation(q);
        return q;
    }

    // --- step 5: poses back to the nodes ---
    void WriteBack(PhysicsBodyRecord& b, float dt, const btMatrix3x3& basisBefore) {
        Rigidbody& body = *b.live;
        btRigidBody& rb = *b.rb;
        btTransform pose = rb.getWorldTransform();
        btQuaternion q = pose.getRotation();
        const btVector3 w = rb.getAngularVelocity();
        const bool finiteVelocity = Finite(FromBt(rb.getLinearVelocity())) && Finite(FromBt(w));
        if (!Finite(pose.getOrigin(), q) || !finiteVelocity) {
            Log::Error(
                "Rigidbody: the physics step produced a non-finite state; the body is put back at its last "
                "finite pose at rest",
                Ref<Object>(&body));
            pose = b.lastFinite;
            q = pose.getRotation();
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        } else if (!body.isKinematic_) {
            // Bullet turns a body by at most a quarter turn per step; faster spinners get
            // their orientation from ω so that poses keep up.
            // The root only for a turn near that bound: a square a thousandth within it
            // keeps the rounded angle under it.
            constexpr float kQuarterTurn = 0.785398f;
            const double turn2 = static_cast<double>(w.length2()) * dt * dt;
            const float angle =
                turn2 <= static_cast<double>(kQuarterTurn) * kQuarterTurn * 0.999 ? 0.0f : w.length() * dt;
            if (angle > kQuarterTurn) {
                btQuaternion before;
                basisBefore.getRotation(before);
                const btQuaternion turned = (btQuaternion(w / w.length(), angle) * before).normalized();
                pose.setRotation(turned);
                q = pose.getRotation();
                rb.setWorldTransform(pose);
                rb.setInterpolationWorldTransform(pose);
            }
        }
        b.lastFinite = pose;
        b.basisWritten = pose.getBasis();
        b.rotationWritten = q;
        b.rotationKnown = true;
        body.velocity_ = FromBt(rb.getLinearVelocity());
        body.angularVelocity_ = FromBt(rb.getAngularVelocity());
        const Quaternion rot = FromBt(q).normalized();
        const Vector3 pos = FromBt(pose.getOrigin()) - rot * b.appliedCenter;
        // The node is at its pose from before the step (its last physics pose, or where code
        // put it).
        b.previousPosition = body.transform().position();
        b.previousRotation = body.transform().rotation();
        b.physicsPosition = pos;
        b.physicsRotation = rot;
        ++b.physicsSteps;
        b.shown = false;
        body.transform().SetPositionAndRotation(pos, rot);
    }

    // Before a step: a node that shows an in-between pose goes back to its physics pose,
    // unless code wrote it since (then it is a move by code, taken as a teleport).
    void RestoreShownPoses() {
        if (!anyShown) return;
        anyShown = false;
        writingBack = true;
        for (auto& b : bodies) {
            if (!b->shown) continue;
            b->shown = false;
            Transform& t = b->live->transform();
            if (t.position() == b->shownPosition && t.rotation() == b->shownRotation) {
                t.SetPositionAndRotation(b->physicsPosition, b->physicsRotation);
            }
        }
        writingBack = false;
    }

    void ShowPoses() {
        const float dt = Time::fixedDeltaTime();
        if (!(dt > 0.0f)) return;
        const float fraction = std::clamp((Time::time() - Time::fixedTime()) / dt, 0.0f, 1.0f);
        writingBack = true;
        for (auto& b : bodies) {
            Rigidbody& body = *b->live;
            if (body.interpolation_ == RigidbodyInterpolation::None || b->physicsSteps == 0 || b->dirty) continue;
            Transform& t = body.transform();
            // Only over the pose the layer left (the last step's, or the last one shown): code
            // that moved the node since wins.
            const Vector3& leftPosition = b->shown ? b->shownPosition : b->physicsPosition;
            const Quaternion& leftRotation = b->shown ? b->shownRotation : b->physicsRotation;
            if (!(t.position() == leftPosition && t.rotation() == leftRotation)) continue;
            Vector3 pos;
            Quaternion rot;
            if (body.interpolation_ == RigidbodyInterpolation::Interpolate) {
                pos = Vector3::Lerp(b->previousPosition, b->physicsPosition, fraction);
                rot = Quaternion::Slerp(b->previousRotation, b->physicsRotation, fraction);
            } else {
                const float ahead = fraction * dt;
                const Vector3 w = body.angularVelocity_;
                const float spin = w.magnitude();
                rot = spin > 0.0f ? (Quaternion::AngleAxis(spin * ahead * 57.29578f, w / spin) * b->physicsRotation)
                                  : b->physicsRotation;
                // The node moves with the centre of mass.
                pos = b->physicsPosition + b->physicsRotation * b->appliedCenter + body.velocity_ * ahead -
                      rot * b->appliedCenter;
            }
            t.SetPositionAndRotation(pos, rot);
            b->shownPosition = t.position();
            b->shownRotation = t.rotation();
            b->shown = true;
            anyShown = true;
        }
        writingBack = false;
    }

    // Steps 1 and 2 of the fixed step; queries run them too, so that they see the scene as
    // code left it.
    void Prepare() {
        if (!pending) return;
        pending = false;
        // An empty world starts over: the broadphase's tree, pair order and cleanup cursor
        // follow every step since the world began (scenes before, however long they ran),
        // and a scene built on them would not repeat from one run to the next.
        if (world.getNumCollisionObjects() == 0) broadphase.resetPool(&dispatcher);
        freshLayers = 0;
        if (settingsDirty) {
            ApplySettings();
            settingsDirty = false;
            for (auto& b : bodies) b->dirty = true;
            for (auto& c : colliders) c->dirty = true;
        }
        // 1. Structure.
        if (topologyDirty) ResolveTopology();
        for (PhysicsBodyRecord* b : layerChanged) {
            if (b != nullptr) b->dirty = true;
        }
        layerChanged.clear();
        // 2. Moves by code (may mark more rebuilds).
        TakeMoves();
        anyCarried = false;
        for (auto& c : colliders) {
            if (c->dirty) RebuildCollider(*c);
            anyCarried = anyCarried || (c->object != nullptr && c->owner != nullptr);
        }
        for (auto& b : bodies) {
            if (b->dirty) {
                RebuildBody(*b);
                b->teleport = false;
            } else if (const Rigidbody& body = *b->live; b->teleport || body.setPosition_ || body.setRotation_) {
                Teleport(*b);
                b->teleport = false;
            }
        }
        // 1b. Joints, once their bodies are built (creation order).
        if (jointsDirty) {
            jointsDirty = false;
            for (auto& j : joints) {
                if (j->dirty) BuildJoint(*j);
                // One still waiting for a body is tried again at the next change.
                if (j->dirty) jointsDirty = true;
            }
        }
    }

    void Step(float dt) {
        RestoreShownPoses();
        Prepare();
        if (orderDirty) {
            // Parents before children; creation order among equals.
            ordered.clear();
            for (auto& b : bodies) ordered.push_back(b.get());
            for (PhysicsBodyRecord* b : ordered) b->depth = Depth(b->body->sceneNode());
            std::stable_sort(
                ordered.begin(), ordered.end(),
                [](const PhysicsBodyRecord* x, const PhysicsBodyRecord* y) { return x->depth < y->depth; });
            orderDirty = false;
        }
        // 3. Velocities.
        rotationsBefore.resize(ordered.size());
        for (size_t i = 0; i < ordered.size(); ++i) {
            Integrate(*ordered[i], dt);
            rotationsBefore[i] = ordered[i]->rb->getWorldTransform().getBasis();
            ordered[i]->velocityIn = FromBt(ordered[i]->rb->getLinearVelocity());
        }
        // 4. Bullet.
        for (const auto& [ref, what] : corruptions) {
            if (Rigidbody* body = ref.get(); body != nullptr && body->record_ != nullptr) Corrupt(*body->record_, what);
        }
        corruptions.clear();
        for (auto& j : joints) {
            if (j->constraint != nullptr) PushJoint(*j, dt);
        }
        for (PhysicsBodyRecord* b : ordered) {
            if (b->wheelSet != nullptr) SyncWheels(*b, dt);
        }
        if (solverInputObserver) {
            for (PhysicsBodyRecord* b : ordered) {
                if (b->inBullet && b->body) {
                    solverInputObserver(*b->body.get(), FromBt(b->rb->getLinearVelocity()),
                                        FromBt(b->rb->getAngularVelocity()));
                }
            }
        }
        world.stepSimulation(dt, 0, dt);
        // 5. Poses back, not taken for moves.
        writingBack = true;
        for (size_t i = 0; i < ordered.size(); ++i) {
            WriteBack(*ordered[i], dt, rotationsBefore[i]);
        }
        if (anyCarried) {
            for (auto& c : colliders) {
                if (c->object != nullptr && c->owner != nullptr) PlaceCollider(*c);
            }
        }
        writingBack = false;
        freshLayers = 0;
        for (PhysicsBodyRecord* b : ordered) {
            if (b->wheelSet != nullptr) ReadWheels(*b, dt);
        }
        ReadJoints();
        // 6. Trigger, then contact reports, then broken joints.
        reports.Gather(*this);
        reports.Deliver();
        DeliverBreaks();
    }

    // --- wheel colliders: one raycast vehicle per body ---
    void MakeWheels(PhysicsBodyRecord& b) {
        auto set = std::make_unique<WheelSet>();
        set->raycaster.world = this;
        set->raycaster.body = &b;
        set->raycaster.hits.resize(b.wheels.size());
        set->spinBefore.resize(b.wheels.size());
        set->vehicle = std::make_unique<WheelVehicle>(b.rb.get(), &set->raycaster);
        set->vehicle->setCoordinateSystem(0, 1, 2);
        const btRaycastVehicle::btVehicleTuning tuning;
        const float dt = Time::fixedDeltaTime();
        for (PhysicsColliderRecord* c : b.wheels) {
            auto& wheel = static_cast<WheelCollider&>(*c->collider);
            const WheelCollider::Scaled s = wheel.ScaledWheel();
            // Placed by SyncWheels before each step; the spin carries over a rebuild.
            btWheelInfo& info = set->vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                       s.rest, s.radius, tuning, false);
            info.m_rotation = wheel.spin_;
            info.m_deltaRotation = wheel.rpm_ * (6.2831853f / 60.0f) * dt;
            // Bullet leaves these to its first cast; SyncWheels reads the load before that.
            info.m_wheelsSuspensionForce = 0.0f;
            info.m_skidInfo = 1.0f;
            info.m_clippedInvContactDotSuspension = 1.0f;
            info.m_suspensionRelativeVelocity = 0.0f;
            info.m_raycastInfo.m_suspensionLength = s.rest;
            info.m_raycastInfo.m_isInContact = false;
            info.m_raycastInfo.m_groundObject = nullptr;
        }
        world.addAction(set->vehicle.get());
        b.wheelSet = std::move(set);
    }

    // Before the step: each wheel's place on the body, its spring, friction and torques.
    void SyncWheels(PhysicsBodyRecord& b, float dt) {
        WheelSet& set = *b.wheelSet;
        Rigidbody& body = *b.body;
        set.vehicle->awake = !body.sleeping_;
        const Transform& bt = body.transform();
        const Vector3 bodyPos = bt.position();
        const Quaternion invBody = Quaternion::Inverse(bt.rotation());
        for (size_t i = 0; i < b.wheels.size(); ++i) {
            btWheelInfo& info = set.vehicle->getWheelInfo(static_cast<int>(i));
            set.spinBefore[i] = info.m_rotation;
            if (b.wheels[i] == nullptr) continue;
            const auto& wheel = static_cast<const WheelCollider&>(*b.wheels[i]->collider);
            const WheelCollider::Scaled s = wheel.ScaledWheel();
            const Transform& wt = wheel.transform();
            const Quaternion turn = invBody * wt.rotation();
            info.m_chassisConnectionPointCS =
                ToBt(invBody * (wt.position() + wt.rotation() * s.center - bodyPos) - b.appliedCenter);
            info.m_wheelDirectionCS = ToBt(turn * Vector3::down);
            // Bullet's forward is up × axle: the axle along −x makes it +z.
            info.m_wheelAxleCS = ToBt(turn * Vector3::left);
            info.m_suspensionRestLength1 = s.rest;
            info.m_maxSuspensionTravelCm = s.rest * 100.0f;
            info.m_wheelsRadius = s.radius;
            const float perMass = 1.0f / body.mass_;
            info.m_suspensionStiffness = wheel.suspensionSpring_.spring * perMass;
            info.m_wheelsDampingCompression = wheel.suspensionSpring_.damper * perMass;
            info.m_wheelsDampingRelaxation = wheel.suspensionSpring_.damper * perMass;
            info.m_frictionSlip = wheel.sidewaysFriction_.stiffness;
            info.m_maxSuspensionForce = BT_LARGE_FLOAT;
            info.m_rollInfluence = 1.0f;
            const float grip = std::max(0.0f, wheel.forwardFriction_.stiffness * info.m_wheelsSuspensionForce);
            info.m_engineForce = 0.0f;
            info.m_brake = 0.0f;
            if (s.radius > 0.0f) {
                if (wheel.brakeTorque_ > 0.0f) {
                    info.m_brake = std::min(wheel.brakeTorque_ / s.radius, grip) * dt;
                } else {
                    info.m_engineForce = std::clamp(wheel.motorTorque_ / s.radius, -grip, grip);
                }
            }
        }
    }

    // After the step: the wheels' spin, extension and ground, for their colliders to read.
    void ReadWheels(PhysicsBodyRecord& b, float dt) {
        WheelSet& set = *b.wheelSet;
        constexpr float kTurn = 6.2831853f;
        for (size_t i = 0; i < b.wheels.size(); ++i) {
            if (b.wheels[i] == nullptr) continue;
            auto& wheel = static_cast<WheelCollider&>(*b.wheels[i]->collider);
            if (!set.vehicle->awake) {
                // A sleeping body's wheels rest where they were.
                wheel.rpm_ = 0.0f;
                continue;
            }
            btWheelInfo& info = set.vehicle->getWheelInfo(static_cast<int>(i));
            const btWheelInfo::RaycastInfo& ray = info.m_raycastInfo;
            const bool grounded = ray.m_isInContact;
            float turned = info.m_rotation - set.spinBefore[i];
            const float radius = info.m_wheelsRadius;
            if (!grounded && radius > 0.0f) {
                // Off the ground Bullet's wheel only coasts: the torques spin it as a disc.
                const float inertia = 0.5f * wheel.mass_ * radius * radius;
                float spin = turned / dt + wheel.motorTorque_ / inertia * dt;
                const float slowed = std::max(0.0f, std::fabs(spin) - wheel.brakeTorque_ / inertia * dt);
                spin = std::copysign(slowed, spin);
                turned = spin * dt;
                info.m_deltaRotation = turned * 0.99f;
            }
            info.m_rotation = std::remainder(set.spinBefore[i] + turned, kTurn);
            wheel.spin_ = info.m_rotation;
            wheel.rpm_ = turned / dt * (60.0f / kTurn);
            wheel.extension_ = ray.m_suspensionLength;
            wheel.grounded_ = grounded;
            wheel.posed_ = true;
            if (grounded) {
                wheel.hit_.point = FromBt(ray.m_contactPointWS);
                wheel.hit_.normal = FromBt(ray.m_contactNormalWS);
                wheel.hit_.collider = set.raycaster.hits[i];
                wheel.hit_.force = info.m_wheelsSuspensionForce;
            } else {
                wheel.hit_ = WheelHit();
            }
        }
    }

    static void Corrupt(PhysicsBodyRecord& b, TestCorruption what) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        btRigidBody& rb = *b.rb;
        if (what == TestCorruption::Velocity) rb.setLinearVelocity(btVector3(0, nan, 0));
        if (what == TestCorruption::AngularVelocity) rb.setAngularVelocity(btVector3(nan, 0, 0));
        if (what == TestCorruption::Position) rb.getWorldTransform().getOrigin().setX(nan);
    }

    PlayerContext& context;
    PhysicsSettings settings;
    PhysicsDelivery reports;
    btDefaultCollisionConfiguration configuration;
    NarrowPhase dispatcher;
    btDbvtBroadphase broadphase;
    BodyIterationsSolver solver;
    btDiscreteDynamicsWorld world;
    LayerFilter filter;
    uint32_t ignored[32] = {};
    std::vector<std::unique_ptr<PhysicsBodyRecord>> bodies;         // creation order
    std::vector<std::unique_ptr<PhysicsColliderRecord>> colliders;  // creation order
    std::vector<std::unique_ptr<PhysicsJointRecord>> joints;        // creation order
    std::vector<Ref<Joint>> broken;
    std::vector<Ref<Joint>> breaking;
    std::vector<Ref<Behaviour>> breakTargets;
    bool jointsDirty = false;
    bool anyShown = false;
    // Some trigger rides a body on an object of its own, as the last rebuild pass found:
    // without one the write-back leaves the collider records alone. Every change that could
    // make one marks the world pending, so the pass runs again before the next step's use.
    bool anyCarried = false;
    std::vector<PhysicsBodyRecord*> ordered;  // write-back order
    // Each body's orientation going into the step; only a fast spinner's is turned into a
    // quaternion, after the step.
    std::vector<btMatrix3x3> rotationsBefore;
    // PushJoint's per-joint scratch (axis states, frames measured for the drives).
    JointAxisState pushAxes[6];
    std::optional<JointMeasure> pushMeasure;
    std::vector<Ref<Transform>> moved;
    std::vector<Ref<Transform>> walking;
    std::vector<PhysicsBodyRecord*> layerChanged;
    std::vector<std::pair<Ref<Rigidbody>, TestCorruption>> corruptions;
    PhysicsWorld::SolverInputObserver solverInputObserver;
    std::vector<RawHit> rawHits;
    std::vector<PhysicsColliderRecord*> inside;
    std::vector<const btCollisionObject*> startCandidates;
    uint64_t nextOrder = 0;
    int64_t updates = 0;
    bool topologyDirty = false;
    bool orderDirty = false;
    bool settingsDirty = false;
    bool writingBack = false;
    // Something for Prepare to take (a change, a move, a placed body), and the layers whose
    // bounds in Bullet are as current as the poses (queries refresh the ones they can hit).
    bool pending = true;
    uint32_t freshLayers = 0;
};

namespace {

const PhysicsBodyRecord* MoverOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return static_cast<const PhysicsBodyRecord*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderObject)
        return static_cast<const PhysicsColliderRecord*>(o->getUserPointer())->owner;
    return nullptr;
}

MaterialValues SurfaceOf(const btCollisionObjectWrapper* wrap, int index) {
    const btCollisionObject* object = wrap->getCollisionObject();
    if (object->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const PhysicsBodyRecord*>(object->getUserPointer());
        const Ref<PhysicMaterial> none;
        // A body of one shape has no compound, so no child index.
        if (b->materials.size() == 1) index = 0;
        const Ref<PhysicMaterial>& material =
            index >= 0 && static_cast<size_t>(index) < b->materials.size() ? b->materials[index] : none;
        return ValuesOf(material, b->world->settings.defaultMaterial);
    }
    if (object->getUserIndex() == kColliderObject) {
        const auto* c = static_cast<const PhysicsColliderRecord*>(object->getUserPointer());
        const Collider* collider = c->collider.get();
        return ValuesOf(collider != nullptr ? collider->sharedMaterial() : Ref<PhysicMaterial>(),
                        c->world->settings.defaultMaterial);
    }
    return {};
}

}  // namespace

// --- reports ---

uint8_t PhysicsDelivery::BitsOf(bool trigger, Kind kind) {
    if (trigger) {
        return kind == kEnter  ? Behaviour::kTriggerEnter
               : kind == kStay ? Behaviour::kTriggerStay
                               : Behaviour::kTriggerExit;
    }
    return kind == kEnter  ? Behaviour::kCollisionEnter
           : kind == kStay ? Behaviour::kCollisionStay
                           : Behaviour::kCollisionExit;
}

namespace {

// A handle set to `to`, left alone when it already names that live object: each copy of a
// handle counts two control blocks up and down (atomic operations), and a steady contact
// would pay for that on every handle of its record in every step.
template <typename T>
[[gnu::always_inline]] inline void Keep(Ref<T>& handle, const Ref<T>& to) {
    if (to.get() != nullptr && handle.get() == to.get()) return;
    handle = to;
}
template <typename T>
[[gnu::always_inline]] inline void KeepAt(Ref<T>& handle, T* to) {
    if (to != nullptr && handle.get() == to) return;
    handle = Ref<T>(to);
}

uint64_t KeyOf(int32_t thisId, int32_t otherId) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(thisId)) << 32) | static_cast<uint32_t>(otherId);
}

bool NodeListens(const SceneNode& node, uint8_t bits) {
    for (int32_t i = 0; i < node.componentCount(); ++i) {
        const Behaviour* b = PhysicsDeliveryAccess::AsBehaviour(node.GetComponentAtIndex(i));
        if (b != nullptr && PhysicsDeliveryAccess::Absent(*b, bits) != bits) return true;
    }
    return false;
}

}  // namespace

// Over the record's touching colliders, each once, however many points it has.
bool PhysicsDelivery::Listens(const Entry& e, const Item& head, uint8_t bits) const {
    const std::vector<Ref<Collider>>& touching = touching_[e.pool];
    for (uint32_t i = 0; i < e.touchingCount; ++i) {
        if (NodeListens(touching[e.touchingBegin + i]->sceneNode(), bits)) return true;
    }
    if (head.thisBody != nullptr) return NodeListens(head.thisBody->live->sceneNode(), bits);
    return false;
}

void PhysicsDelivery::Gather(PhysicsWorld::Impl& world) {
    using Impl = PhysicsWorld::Impl;
    items_.clear();
    const float offset = world.settings.contactOffset;
    uint32_t sequence = 0;
    btCollisionDispatcher& dispatcher = world.dispatcher;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        PhysicsBodyRecord* b0 = Impl::BodyOf(o0);
        PhysicsBodyRecord* b1 = Impl::BodyOf(o1);
        // The two bodies' kinds and ids, read once per pair, at its first contact point.
        bool bodiesRead = false;
        bool dynamic0 = false;
        bool dynamic1 = false;
        int32_t body0 = 0;
        int32_t body1 = 0;
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
            const btManifoldPoint& p = manifold->getContactPoint(k);
            if (!(p.getDistance() < offset)) continue;
            PhysicsColliderRecord* c0 = Impl::ColliderOf(o0, p.m_index0);
            PhysicsColliderRecord* c1 = Impl::ColliderOf(o1, p.m_index1);
            if (c0 == nullptr || c1 == nullptr) continue;
            const Collider& a = *c0->live;
            const Collider& b = *c1->live;
            Item item;
            item.sequence = sequence++;
            if (a.isTrigger() || b.isTrigger()) {
                if (c0->owner == nullptr && c1->owner == nullptr) continue;
                item.trigger = true;
                item.key = KeyOf(a.GetInstanceID(), b.GetInstanceID());
                item.thisCollider = c0;
                item.otherCollider = c1;
                item.thisBody = c0->owner;
                item.otherBody = c1->owner;
                items_.push_back(item);
                item.key = KeyOf(b.GetInstanceID(), a.GetInstanceID());
                std::swap(item.thisCollider, item.otherCollider);
                std::swap(item.thisBody, item.otherBody);
                items_.push_back(item);
                continue;
            }
            if (!bodiesRead) {
                bodiesRead = true;
                if (b0 != nullptr) {
                    const Rigidbody& r = *b0->live;
                    dynamic0 = !r.isKinematic();
                    body0 = r.GetInstanceID();
                }
                if (b1 != nullptr) {
                    const Rigidbody& r = *b1->live;
                    dynamic1 = !r.isKinematic();
                    body1 = r.GetInstanceID();
                }
            }
            if (!dynamic0 && !dynamic1) continue;
            const int32_t side0 = b0 != nullptr ? body0 : a.GetInstanceID();
            const int32_t side1 = b1 != nullptr ? body1 : b.GetInstanceID();
            const Vector3 normal = FromBt(p.m_normalWorldOnB);  // from side 1 towards side 0
            item.separation = p.getDistance();
            item.impulse = p.getAppliedImpulse();
            item.key = KeyOf(side0, b.GetInstanceID());
            item.thisCollider = c0;
            item.otherCollider = c1;
            item.thisBody = b0;
            item.otherBody = b1;
            item.point = FromBt(p.getPositionWorldOnB());
            item.normal = normal;
            items_.push_back(item);
            item.key = KeyOf(side1, a.GetInstanceID());
            std::swap(item.thisCollider, item.otherCollider);
            std::swap(item.thisBody, item.otherBody);
            item.point = FromBt(p.getPositionWorldOnA());
            item.normal = -normal;
            items_.push_back(item);
        }
    }
    std::sort(items_.begin(), items_.end(), [](const Item& x, const Item& y) {
        if (x.trigger != y.trigger) return x.trigger;
        if (x.key != y.key) return x.key < y.key;
        return x.sequence < y.sequence;
    });
    current_ ^= 1;
    std::vector<Entry>& entries = entries_[current_];
    size_t& count = counts_[current_];
    count = 0;
    touchingUsed_ = 0;
    // A step has at most one record per point: records follow the points' store, which
    // grows by doubling, so a scene whose contacts vary a little allocates nothing.
    if (entries.size() < items_.capacity()) Grow(entries);
    // Likewise the touching colliders, at most one per point: grown only by a new most
    // colliders touching at once, they would allocate long after the points' store settled.
    if (std::vector<Ref<Collider>>& touching = touching_[current_]; touching.capacity() < items_.capacity()) {
        touching.reserve(items_.capacity());
    }
    // The last step's records, to hand a continuing pair its own point storage back.
    std::vector<Entry>& last = entries_[current_ ^ 1];
    const size_t lastCount = counts_[current_ ^ 1];
    size_t l = 0;
    for (size_t i = 0; i < items_.size();) {
        size_t j = i + 1;
        while (j < items_.size() && items_[j].trigger == items_[i].trigger && items_[j].key == items_[i].key) ++j;
        if (count == entries.size()) Grow(entries);
        Entry& e = entries[count++];
        e.trigger = items_[i].trigger;
        e.key = items_[i].key;
        while (l < lastCount && Before(last[l], e)) ++l;
        Entry* before = l < lastCount && !Before(e, last[l]) ? &last[l] : nullptr;
        Build(items_.data() + i, items_.data() + j, e, before);
        i = j;
    }
    touching_[current_].resize(touchingUsed_);
}

void PhysicsDelivery::Grow(std::vector<Entry>& entries) const {
    const size_t grown = std::max({size_t{64}, entries.size() * 2, items_.capacity()});
    entries.reserve(grown);
    // Every record's point store starts with room for a typical contact: stores move
    // between records as pairs come and go, so none may start empty.
    while (entries.size() < grown) entries.emplace_back().collision.contacts_.reserve(kTypicalPoints);
}

void PhysicsDelivery::Build(const Item* first, const Item* last, Entry& e, Entry* before) {
    const Item& head = *first;
    e.trigger = head.trigger;
    e.exited = false;
    e.announced = false;
    e.continuing = before != nullptr && !before->exited;
    e.key = head.key;
    Keep(e.thisBody, head.thisBody != nullptr ? head.thisBody->body : Ref<Rigidbody>());
    Keep(e.thisCollider, head.trigger || head.thisBody == nullptr ? head.thisCollider->collider : Ref<Collider>());
    Keep(e.other, head.otherCollider->collider);
    std::vector<Ref<Collider>>& touching = touching_[current_];
    e.pool = current_;
    e.touchingBegin = static_cast<uint32_t>(touchingUsed_);
    for (const Item* it = first; it != last; ++it) {
        const Ref<Collider>& c = it->thisCollider->collider;
        const auto end = touching.begin() + static_cast<std::ptrdiff_t>(touchingUsed_);
        if (std::find(touching.begin() + e.touchingBegin, end, c) != end) continue;
        if (touchingUsed_ < touching.size()) {
            Keep(touching[touchingUsed_], c);
        } else {
            touching.push_back(c);
        }
        ++touchingUsed_;
    }
    e.touchingCount = static_cast<uint32_t>(touchingUsed_) - e.touchingBegin;
    Collision& collision = e.collision;
    // A continuing pair keeps its point storage from step to step, so steady stays allocate
    // nothing; the last step's record of it is not read again but for an exit, which has none.
    if (before != nullptr) std::swap(collision.contacts_, before->collision.contacts_);
    collision.impulse_ = Vector3::zero;
    Keep(collision.collider_, e.other);
    Keep(collision.rigidbody_, head.otherBody != nullptr ? head.otherBody->body : Ref<Rigidbody>());
    KeepAt(collision.sceneNode_,
           head.otherBody != nullptr ? &head.otherBody->live->sceneNode() : &head.otherCollider->live->sceneNode());
    if (e.trigger) {
        collision.contacts_.clear();
        return;
    }
    // As the pair met: a dynamic body's velocity going into the step (the solver has
    // stopped it since), a kinematic one's as Bullet moved it.
    auto velocityOf = [](const PhysicsBodyRecord* b) {
        if (b == nullptr || b->rb == nullptr) return Vector3::zero;
        return b->live->isKinematic() ? FromBt(b->rb->getLinearVelocity()) : b->velocityIn;
    };
    collision.relativeVelocity_ = velocityOf(head.otherBody) - velocityOf(head.thisBody);
    // Points only for a side that listens (the impulse needs them too).
    if (!Listens(e, head, Behaviour::kCollisionEnter | Behaviour::kCollisionStay)) {
        collision.contacts_.clear();
        return;
    }
    const size_t points = static_cast<size_t>(last - first);
    std::vector<ContactPoint>& contacts = collision.contacts_;
    if (contacts.capacity() < points) contacts.reserve(points * 2);
    // Written over the points already there (mostly the same pair's): their handles stay.
    if (contacts.size() > points) contacts.resize(points);
    for (size_t k = 0; k < points; ++k) {
        const Item& item = first[k];
        if (k == contacts.size()) contacts.emplace_back();
        ContactPoint& point = contacts[k];
        point.point = item.point;
        point.normal = item.normal;
        Keep(point.thisCollider, item.thisCollider->collider);
        Keep(point.otherCollider, item.otherCollider->collider);
        point.separation = item.separation;
        collision.impulse_ = collision.impulse_ + item.normal * item.impulse;
    }
}

// Only behaviours that may hear `bit`: one whose base version of that report ran never will
// (the mark is never taken back), and each handle taken costs two atomic counts.
void PhysicsDelivery::CollectTargets(const Entry& e, uint8_t bit, std::vector<Ref<Behaviour>>& targets) {
    targets.clear();
    nodes_.clear();
    auto addNode = [&](const SceneNode& node) {
        if (!node.activeInHierarchy()) return;
        if (std::find(nodes_.begin(), nodes_.end(), &node) != nodes_.end()) return;
        nodes_.push_back(&node);
        for (int32_t i = 0; i < node.componentCount(); ++i) {
            Behaviour* b = PhysicsDeliveryAccess::AsBehaviour(node.GetComponentAtIndex(i));
            if (b != nullptr && PhysicsDeliveryAccess::Absent(*b, bit) == 0) targets.emplace_back(b);
        }
    };
    const std::vector<Ref<Collider>>& touching = touching_[e.pool];
    for (uint32_t i = 0; i < e.touchingCount; ++i) {
        if (const Collider* collider = touching[e.touchingBegin + i].get()) addNode(collider->sceneNode());
    }
    if (const Rigidbody* body = e.thisBody.get()) addNode(body->sceneNode());
}

void PhysicsDelivery::Send(Entry& e, Kind kind) {
    if (!ThisSideAlive(e)) return;
    if (kind != kExit && !e.other.IsAlive()) return;
    if (e.trigger && !e.other.IsAlive()) return;  // nothing to hand over (its exit went out as it left)
    if (kind == kExit) {
        e.collision.contacts_.clear();
        e.collision.relativeVelocity_ = Vector3::zero;
        e.collision.impulse_ = Vector3::zero;
    }
    const size_t level = depth_;
    if (targets_.size() <= level) targets_.emplace_back();
    const uint8_t bit = BitsOf(e.trigger, kind);
    CollectTargets(e, bit, targets_[level]);
    ++depth_;
    // The targets are held as handles: a call may destroy any of them, or the other side.
    // The list is indexed afresh each time, since a nested level may grow the outer list.
    for (size_t i = 0; i < targets_[level].size(); ++i) {
        Behaviour* b = targets_[level][i].get();
        if (b == nullptr || PhysicsDeliveryAccess::Absent(*b, bit) != 0) continue;
        if (!b->sceneNode().activeInHierarchy() || !ThisSideAlive(e)) continue;
        if ((kind != kExit || e.trigger) && !e.other.IsAlive()) break;
        if (kind != kExit && e.exited) break;  // its exit went out during this call
        try {
            PhysicsDeliveryAccess::Call(*b, bit, e.collision, e.other.get());
        } catch (const std::exception& error) {
            Log::Exception(error, Ref<Object>(b));
        }
    }
    --depth_;
}

void PhysicsDelivery::Deliver() {
    // The lists are only read from here on; a call that removes a collider marks entries.
    const int prev = current_ ^ 1;
    std::vector<Entry>& before = entries_[prev];
    std::vector<Entry>& now = entries_[current_];
    const size_t nb = counts_[prev];
    const size_t nn = counts_[current_];
    size_t i = 0;
    size_t j = 0;
    while (i < nb || j < nn) {
        if (j == nn || (i < nb && Before(before[i], now[j]))) {
            if (!before[i].exited) {
                before[i].exited = true;
                Send(before[i], kExit);
            }
            ++i;
        } else {
            const bool both = i < nb && !Before(now[j], before[i]);
            if (!now[j].exited) {
                now[j].announced = true;
                Send(now[j], now[j].continuing ? kStay : kEnter);
            }
            if (both) ++i;
            ++j;
        }
    }
}

void PhysicsDelivery::ExitTriggersOf(const Collider& leaving) {
    // This step's pairs: a survivor that heard the pair (or will hear it as a stay) gets its
    // exit now; one that has not heard of it yet never will.
    std::vector<Entry>& now = entries_[current_];
    const size_t nn = counts_[current_];
    for (size_t i = 0; i < nn; ++i) {
        Entry& e = now[i];
        if (!e.trigger || e.exited) continue;
        if (e.thisCollider.get() == &leaving) {
            e.exited = true;
        } else if (e.other.get() == &leaving) {
            e.exited = true;
            if (e.continuing || e.announced) Send(e, kExit);
        }
    }
    // The last step's pairs that this step no longer has, whose exit is still to go out.
    std::vector<Entry>& before = entries_[current_ ^ 1];
    const size_t nb = counts_[current_ ^ 1];
    for (size_t i = 0; i < nb; ++i) {
        Entry& e = before[i];
        if (!e.trigger || e.exited) continue;
        const bool self = e.thisCollider.get() == &leaving;
        if (!self && e.other.get() != &leaving) continue;
        const auto match = std::lower_bound(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(nn), e, Before);
        const bool kept = match != now.begin() + static_cast<std::ptrdiff_t>(nn) && !Before(e, *match);
        e.exited = true;
        if (!self && !kept) Send(e, kExit);
    }
}

// --- queries ---

namespace {

bool OurObject(const btBroadphaseProxy* proxy) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o->getUserIndex() == kBodyObject || o->getUserIndex() == kColliderObject;
}

// The objects a cast's own broadphase walk meets whose bounds hold its start: the only ones
// the cast can start inside, so the start-inside test needs no walk of its own.
struct StartCandidates {
    btVector3 min, max;
    std::vector<const btCollisionObject*>* objects = nullptr;
    void Note(const btBroadphaseProxy* proxy) const {
        if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, min, max)) {
            objects->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
    }
};

}  // namespace

struct PhysicsWorld::Impl::QueryFilter {
    int32_t layerMask = 0;
    bool triggers = true;
    bool Accepts(const PhysicsColliderRecord* c) const {
        if (c == nullptr) return false;
        const Collider* collider = c->collider.get();
        if (collider == nullptr) return false;
        if (collider->isTrigger() && !triggers) return false;
        return (layerMask & (1 << collider->sceneNode().layer())) != 0;
    }
};

namespace {

struct RayHits final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl::QueryFilter* filter = nullptr;
    std::vector<RawHit>* hits = nullptr;
    StartCandidates start;
    btVector3 from, to;
    float length = 0.0f;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!OurObject(proxy)) return false;
        start.Note(proxy);
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsColliderRecord* c = PhysicsWorld::Impl::ColliderOf(r.m_collisionObject, index);
        if (!filter->Accepts(c)) return m_closestHitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits->push_back({c, r.m_hitFraction * length, FromBt(from.lerp(to, r.m_hitFraction)), FromBt(n.normalized())});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // unchanged: every hit along the ray is wanted
    }
};

struct SweepHits final : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl::QueryFilter* filter = nullptr;
    std::vector<RawHit>* hits = nullptr;
    StartCandidates start;
    float length = 0.0f;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!OurObject(proxy)) return false;
        start.Note(proxy);
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsColliderRecord* c = PhysicsWorld::Impl::ColliderOf(r.m_hitCollisionObject, index);
        if (!filter->Accepts(c)) return m_closestHitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits->push_back({c, r.m_hitFraction * length, FromBt(r.m_hitPointLocal), FromBt(n.normalized())});
        return m_closestHitFraction;
    }
};

// The colliders the query shape overlaps where it starts.
struct StartOverlaps final : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl::QueryFilter* filter = nullptr;
    const btCollisionObject* probe = nullptr;
    std::vector<PhysicsColliderRecord*>* inside = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return OurObject(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (!(cp.getDistance() < 0.0f)) return 0;
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        PhysicsColliderRecord* c =
            PhysicsWorld::Impl::ColliderOf(other->getCollisionObject(), probeFirst ? index1 : index0);
        if (filter->Accepts(c) && std::find(inside->begin(), inside->end(), c) == inside->end()) inside->push_back(c);
        return 0;
    }
};

}  // namespace

namespace {

struct WheelRay final : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    const btCollisionObject* self = nullptr;
    uint32_t ignoredLayers = 0;
    PhysicsColliderRecord* collider = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!OurObject(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !o->hasContactResponse()) return false;
        return ((ignoredLayers >> (o->getUserIndex2() & 31)) & 1u) == 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        collider = PhysicsWorld::Impl::ColliderOf(r.m_collisionObject, index);
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    const size_t wheel = next++;
    if (wheel >= body->wheels.size() || body->wheels[wheel] == nullptr) return nullptr;
    WheelRay ray(from, to);
    ray.self = body->rb.get();
    ray.ignoredLayers = world->ignored[body->wheels[wheel]->collider->sceneNode().layer() & 31];
    world->world.rayTest(from, to, ray);
    hits[wheel] = nullptr;
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    if (ray.collider != nullptr) hits[wheel] = ray.collider->collider;
    return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

}  // namespace

void PhysicsWorld::Impl::Cast(CastKind kind, const Vector3& origin, const Vector3& halfExtents,
                              const Quaternion& orientation, const Vector3& direction, float maxDistance,
                              int32_t layerMask, QueryTriggerInteraction triggers, bool nearestOnly,
                              std::vector<RaycastHit>& out) {
    out.clear();
    const bool sized =
        kind == CastKind::Ray ||
        (kind == CastKind::Sphere ? halfExtents.x > 0.0f
                                  : halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f);
    const bool finiteRotation = std::isfinite(orientation.x) && std::isfinite(orientation.y) &&
                                std::isfinite(orientation.z) && std::isfinite(orientation.w);
    if (!Finite(origin) || !Finite(direction) || direction.sqrMagnitude() == 0.0f || !Finite(halfExtents) || !sized ||
        !finiteRotation || std::isnan(maxDistance)) {
        Log::Warning("Physics: a query with a zero or non-finite direction, origin or size finds nothing");
        return;
    }
    if (maxDistance < 0.0f) return;
    const double len =
        std::sqrt(static_cast<double>(direction.x) * direction.x + static_cast<double>(direction.y) * direction.y +
                  static_cast<double>(direction.z) * direction.z);
    const Vector3 dir(static_cast<float>(direction.x / len), static_cast<float>(direction.y / len),
                      static_cast<float>(direction.z / len));
    const float distance = std::min(maxDistance, settings.worldExtent);
    Prepare();
    if (const uint32_t stale = static_cast<uint32_t>(layerMask) & ~freshLayers; stale != 0) {
        // Only what moves (a static collider that was moved was rebuilt with fresh bounds), and
        // only what the query can hit: a bound refreshed here moves its proxy in the broadphase
        // between steps, which changes the order of the next step's pairs and so its results.
        const auto onStale = [stale](const PhysicsColliderRecord* c) {
            return c != nullptr && c->collider != nullptr && (stale & (1u << c->collider->sceneNode().layer())) != 0;
        };
        for (auto& b : bodies) {
            if (b->rb == nullptr || !b->inBullet) continue;
            if (std::any_of(b->childColliders.begin(), b->childColliders.end(), onStale)) {
                world.updateSingleAabb(b->rb.get());
            }
        }
        for (auto& c : colliders) {
            if (c->object != nullptr && c->owner != nullptr && onStale(c.get()))
                world.updateSingleAabb(c->object.get());
        }
        freshLayers |= stale;
    }

    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.triggers = triggers == QueryTriggerInteraction::Collide ||
                      (triggers == QueryTriggerInteraction::UseGlobal && settings.queriesHitTriggers);
    rawHits.clear();
    inside.clear();

    // The shape at its start, for the start-inside rule and the sweep.
    btSphereShape point(1e-4f);
    btSphereShape sphere(std::max(halfExtents.x, 1e-6f));
    btBoxShape box(ToBt(halfExtents));
    if (kind == CastKind::Box)
        box.setMargin(std::min(box.getMargin(), 0.5f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
    btConvexShape* shape = kind == CastKind::Ray      ? static_cast<btConvexShape*>(&point)
                           : kind == CastKind::Sphere ? static_cast<btConvexShape*>(&sphere)
                                                      : static_cast<btConvexShape*>(&box);
    const btQuaternion rotation = kind == CastKind::Box ? ToBt(orientation.normalized()) : btQuaternion::getIdentity();
    const btTransform start(rotation, ToBt(origin));
    btCollisionObject probe;
    probe.setCollisionShape(shape);
    probe.setWorldTransform(start);
    StartCandidates candidates;
    shape->getAabb(start, candidates.min, candidates.max);
    candidates.objects = &startCandidates;
    startCandidates.clear();

    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * distance);
    if (kind == CastKind::Ray) {
        RayHits ray;
        ray.filter = &filter;
        ray.hits = &rawHits;
        ray.start = candidates;
        ray.from = from;
        ray.to = to;
        ray.length = distance;
        world.rayTest(from, to, ray);
    } else if (distance > 0.0f) {
        SweepHits sweep;
        sweep.filter = &filter;
        sweep.hits = &rawHits;
        sweep.start = candidates;
        sweep.length = distance;
        world.convexSweepTest(shape, start, btTransform(rotation, to), sweep);
    } else {
        // A cast of length 0 walks nothing: look for what holds its start directly.
        struct Walk final : btBroadphaseAabbCallback {
            const StartCandidates* start = nullptr;
            bool process(const btBroadphaseProxy* proxy) override {
                if (OurObject(proxy)) start->Note(proxy);
                return true;
            }
        } walk;
        walk.start = &candidates;
        world.getBroadphase()->aabbTest(candidates.min, candidates.max, walk);
    }
    StartOverlaps overlaps;
    overlaps.filter = &filter;
    overlaps.probe = &probe;
    overlaps.inside = &inside;
    for (const btCollisionObject* object : startCandidates) {
        world.contactPairTest(&probe, const_cast<btCollisionObject*>(object), overlaps);
    }
    // One hit per collider, the nearest; none from a collider the cast starts inside.
    std::sort(rawHits.begin(), rawHits.end(), [](const RawHit& a, const RawHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->collider.instanceId() < b.collider->collider.instanceId();
    });
    auto seen = [&](const PhysicsColliderRecord* c, size_t upTo) {
        for (size_t i = 0; i < upTo; ++i) {
            if (rawHits[i].collider == c) return true;
        }
        return false;
    };
    size_t kept = 0;
    for (size_t i = 0; i < rawHits.size(); ++i) {
        const RawHit hit = rawHits[i];
        if (std::find(inside.begin(), inside.end(), hit.collider) != inside.end() || seen(hit.collider, kept)) continue;
        rawHits[kept++] = hit;
    }
    rawHits.resize(kept);
    auto add = [&](const PhysicsColliderRecord* c, float d, const Vector3& p, const Vector3& n) {
        RaycastHit hit;
        hit.point = p;
        hit.normal = n;
        hit.distance = d;
        hit.collider = c->collider;
        if (c->owner != nullptr) {
            hit.rigidbody = c->owner->body;
            hit.sceneNode = Ref<SceneNode>(&c->owner->body->sceneNode());
        } else {
            hit.sceneNode = Ref<SceneNode>(&c->collider->sceneNode());
        }
        out.push_back(std::move(hit));
    };
    if (nearestOnly) {
        if (!rawHits.empty()) add(rawHits[0].collider, rawHits[0].distance, rawHits[0].point, rawHits[0].normal);
        return;
    }
    std::sort(inside.begin(), inside.end(), [](const PhysicsColliderRecord* a, const PhysicsColliderRecord* b) {
        return a->collider.instanceId() < b->collider.instanceId();
    });
    out.reserve(inside.size() + rawHits.size());
    for (const PhysicsColliderRecord* c : inside) add(c, 0.0f, origin, -dir);
    for (const RawHit& h : rawHits) add(h.collider, h.distance, h.point, h.normal);
    // One hit per collider, so (distance, instance id) orders them fully.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider.instanceId() < b.collider.instanceId();
    });
}

void PhysicsWorld::Cast(CastKind kind, const Vector3& origin, const Vector3& halfExtents, const Quaternion& orientation,
                        const Vector3& direction, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction triggers, bool nearestOnly, std::vector<RaycastHit>& hits) {
    impl_->Cast(kind, origin, halfExtents, orientation, direction, maxDistance, layerMask, triggers, nearestOnly, hits);
}

PhysicsWorld::PhysicsWorld(PlayerContext& context) : impl_(std::make_unique<Impl>(context)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(PlayerContext& context) {
    if (auto* world = static_cast<PhysicsWorld*>(context.physicsLink())) {
        return *world;
    }
    auto made = std::make_unique<PhysicsWorld>(context);
    PhysicsWorld& world = *made;
    context.set_physicsLink(std::move(made));
    PlayerContext* owner = &context;
    context.AddPhaseHook(FramePhase::FixedStep, [owner] {
        if (auto* w = static_cast<PhysicsWorld*>(owner->physicsLink())) {
            w->Step();
        }
    });
    context.AddPhaseHook(FramePhase::AfterFixedSteps, [owner] {
        if (auto* w = static_cast<PhysicsWorld*>(owner->physicsLink())) {
            w->ShowPoses();
        }
    });
    return world;
}

PhysicsWorld& PhysicsWorld::Current() { return Of(PlayerContext::Require()); }

PhysicsSettings& PhysicsWorld::settings() { return impl_->settings; }

void PhysicsWorld::SettingsChanged() {
    impl_->settingsDirty = true;
    impl_->pending = true;
}

void PhysicsWorld::Placed(Rigidbody&) { impl_->pending = true; }

int32_t PhysicsWorld::bodyCount() const { return static_cast<int32_t>(impl_->bodies.size()); }

int64_t PhysicsWorld::updateCount() const { return impl_->updates; }

int32_t PhysicsWorld::colliderCount() const { return static_cast<int32_t>(impl_->colliders.size()); }

void PhysicsWorld::Enter(Rigidbody& body) {
    impl_->pending = true;
    if (body.record_ != nullptr) return;
    auto record = std::make_unique<PhysicsBodyRecord>();
    record->body = Ref<Rigidbody>(&body);
    record->live = &body;
    record->world = impl_.get();
    record->order = impl_->nextOrder++;
    body.record_ = record.get();
    impl_->bodies.push_back(std::move(record));
    body.transform().MarkPhysicsUser();
    impl_->topologyDirty = true;
    impl_->orderDirty = true;
}

void PhysicsWorld::Leave(Rigidbody& body) {
    impl_->pending = true;
    PhysicsBodyRecord* record = body.record_;
    if (record == nullptr) return;
    impl_->RemoveBody(*record);
    for (auto& c : impl_->colliders) {
        if (c->owner == record) {
            c->owner = nullptr;
            c->dirty = true;
        }
    }
    std::replace(impl_->layerChanged.begin(), impl_->layerChanged.end(), record,
                 static_cast<PhysicsBodyRecord*>(nullptr));
    auto& bodies = impl_->bodies;
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == record; }));
    body.record_ = nullptr;
    impl_->topologyDirty = true;
    impl_->orderDirty = true;
    impl_->ordered.clear();
}

void PhysicsWorld::Enter(Collider& collider) {
    impl_->pending = true;
    if (collider.record_ != nullptr) return;
    auto record = std::make_unique<PhysicsColliderRecord>();
    record->collider = Ref<Collider>(&collider);
    record->live = &collider;
    record->world = impl_.get();
    collider.record_ = record.get();
    impl_->colliders.push_back(std::move(record));
    collider.transform().MarkPhysicsUser();
    impl_->topologyDirty = true;
}

void PhysicsWorld::Leave(Collider& collider) {
    impl_->pending = true;
    PhysicsColliderRecord* record = collider.record_;
    if (record == nullptr) return;
    impl_->TriggerExitsOnLeave(collider);
    impl_->RemoveObject(*record);
    if (record->owner != nullptr) {
        record->owner->dirty = true;
        std::replace(record->owner->childColliders.begin(), record->owner->childColliders.end(), record,
                     static_cast<PhysicsColliderRecord*>(nullptr));
        std::replace(record->owner->wheels.begin(), record->owner->wheels.end(), record,
                     static_cast<PhysicsColliderRecord*>(nullptr));
    }
    auto& colliders = impl_->colliders;
    colliders.erase(std::find_if(colliders.begin(), colliders.end(), [&](const auto& c) { return c.get() == record; }));
    collider.record_ = nullptr;
    impl_->topologyDirty = true;
}

void PhysicsWorld::Destroyed(Rigidbody& body) {
    for (auto& j : impl_->joints) {
        Joint& joint = *j->joint;
        if (joint.connectedBody_.get() != &body && !joint.connectedBody_.IsDestroyed()) continue;
        // Out of Bullet before the body is freed; the joint then holds to the world.
        impl_->RemoveConstraint(*j);
        joint.connectedBody_.reset();
        joint.Capture();
        if (!j->broken) j->dirty = true;
        impl_->jointsDirty = true;
        impl_->pending = true;
    }
}

void PhysicsWorld::Enter(Joint& joint) {
    impl_->pending = true;
    impl_->jointsDirty = true;
    if (joint.record_ != nullptr) {
        joint.record_->dirty = !joint.record_->broken;
        return;
    }
    auto record = std::make_unique<PhysicsJointRecord>();
    record->joint = Ref<Joint>(&joint);
    record->live = &joint;
    joint.record_ = record.get();
    impl_->joints.push_back(std::move(record));
}

void PhysicsWorld::Leave(Joint& joint) {
    PhysicsJointRecord* record = joint.record_;
    if (record == nullptr) return;
    impl_->RemoveConstraint(*record);
    auto& joints = impl_->joints;
    joints.erase(std::find_if(joints.begin(), joints.end(), [&](const auto& j) { return j.get() == record; }));
    joint.record_ = nullptr;
}

void PhysicsWorld::Dirty(Joint& joint) {
    PhysicsJointRecord* record = joint.record_;
    if (record == nullptr || record->broken) return;
    // Out at once: the frames it was made with are no longer the joint's.
    impl_->RemoveConstraint(*record);
    record->dirty = true;
    impl_->jointsDirty = true;
    impl_->pending = true;
}

int32_t PhysicsWorld::jointCount() const {
    int32_t n = 0;
    for (const auto& j : impl_->joints) n += j->constraint != nullptr ? 1 : 0;
    return n;
}

bool Joint::IsInWorld() const { return record_ != nullptr && record_->constraint != nullptr; }

void PhysicsWorld::Dirty(Rigidbody& body) {
    impl_->pending = true;
    if (body.record_ != nullptr) body.record_->dirty = true;
}

void PhysicsWorld::SolverIterationsChanged(Rigidbody& body) {
    if (body.record_ != nullptr && body.record_->rb != nullptr) body.record_->rb->setUserIndex3(body.solverIterations_);
}

void PhysicsWorld::Dirty(Collider& collider) {
    impl_->pending = true;
    if (collider.record_ != nullptr) {
        collider.record_->dirty = true;
        impl_->topologyDirty = true;  // enabled or trigger may have changed membership
    }
}

void PhysicsWorld::ShowPoses() { impl_->ShowPoses(); }

bool PhysicsWorld::PoseBehindShown(const Rigidbody& body, Vector3& position, Quaternion& rotation) {
    const PhysicsBodyRecord* b = body.record_;
    if (b == nullptr || !b->shown) return false;
    // The same test as the restore before the next step: a node written since is a teleport.
    const Transform& t = body.transform();
    if (!(t.position() == b->shownPosition && t.rotation() == b->shownRotation)) return false;
    position = b->physicsPosition;
    rotation = b->physicsRotation;
    return true;
}

void PhysicsWorld::Step() {
    const float dt = Time::fixedDeltaTime();
    if (!(dt > 0.0f)) return;
    impl_->Step(dt);
}

void PhysicsWorld::set_solverInputObserver(SolverInputObserver observer) {
    impl_->solverInputObserver = std::move(observer);
}

void PhysicsWorld::CorruptBulletStateForTests(Rigidbody& body, TestCorruption what) {
    impl_->corruptions.emplace_back(Ref<Rigidbody>(&body), what);
}

void PhysicsWorld::OnTransformWritten(Transform& transform) {
    if (impl_->writingBack) return;
    impl_->pending = true;
    if (!impl_->moved.empty() && impl_->moved.back().get() == &transform) return;
    impl_->moved.emplace_back(&transform);
}

void PhysicsWorld::OnLayerChanged(SceneNode& node) {
    impl_->pending = true;
    for (int32_t i = 0; i < node.componentCount(); ++i) {
        Component& c = node.GetComponentAtIndex(i);
        if (auto* body = dynamic_cast<Rigidbody*>(&c); body != nullptr && body->record_ != nullptr) {
            impl_->layerChanged.push_back(body->record_);
        } else if (auto* collider = dynamic_cast<Collider*>(&c); collider != nullptr && collider->record_) {
            collider->record_->dirty = true;
        }
    }
}

void PhysicsWorld::OnParentChanged(Transform& transform) {
    impl_->pending = true;
    impl_->topologyDirty = true;
    impl_->orderDirty = true;
    OnTransformWritten(transform);
}

}  // namespace Engine
