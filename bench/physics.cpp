// One physics step of 200 dynamic bodies (spheres, boxes, capsules, two-collider compounds)
// and 5 kinematic movers on a track of 2,000 static boxes and a 20,000-triangle mesh, with a
// force added to every body each step: through the engine's physics layer
// (BM_PhysicsStep_Ours), and the same objects in bare Bullet with the same forces applied
// directly (BM_PhysicsStep_BareBullet, the limit; its mesh gets the same internal-edge
// smoothing in a contact-added callback). "allocs" is the heap allocations per step of ours
// in steady state.
//
// The bare side runs with the engine's settings (6 solver iterations, friction 0.6 combined by
// average, bounce threshold 2 m/s, the default angular drag and spin cap, no gyroscopic term)
// and its mass properties (centre of mass at the colliders' centroid, inertia summed from
// exact primitives, where Bullet takes a compound's origin and bounding box), and each pair
// checks once per run that both sides simulate the same thing: the bodies' rest heights, the
// rigs' and ragdolls' heights, the hits per query. A difference beyond a small tolerance stops
// the run with a message, since a ratio against a limit that does other work means nothing.
//
// With reports (the ...Reports pair): a stay listener on every dynamic collider's node,
// against the bare step plus a walk over its manifolds reading the same values. Queries:
// 1,000 RaycastAll and 1,000 SphereCastAll over the settled scene against bare rayTest and
// convexSweepTest with callbacks that keep the nearest hit per collider, as ours reports them.
//
// Rigs (the BikeRigs pair): 8 bike-like rigs on the same track, each a six-box chassis that
// only pitches and moves in y and z, a fork and a swing arm on sprung configurable joints, two
// sphere wheels on motored hinges and a rider on a configurable joint whose drive target moves
// every step, a stay listener on every collider and a force on every chassis each step,
// against the same bodies, shapes and six-degree-of-freedom constraints in bare Bullet (its
// springs for the drives), the same forces and the manifold walk. Ragdolls: 8 ragdolls of 11
// capsules on character joints falling on the track, against the same in bare Bullet.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"

namespace {

using Engine::Vector3;

constexpr int kTrackX = 40;
constexpr int kTrackZ = 50;  // 2,000 boxes
constexpr int kBodies = 200;
constexpr int kMovers = 5;
constexpr float kDt = 0.02f;
// Steps before measuring: a whole cycle of the forces (50 steps each way) and the movers (100).
constexpr int kSettleSteps = 200;

// The engine's world and body settings, which the bare side takes (CheckEngineSettings holds
// ours to them).
constexpr int kSolverIterations = 6;
constexpr float kFriction = 0.6f;  // the default material's, combined by average
constexpr float kBounceThreshold = 2.0f;
constexpr float kAngularDrag = 0.05f;        // ω ×= 1 − drag·dt each step
constexpr float kMaxAngularVelocity = 7.0f;  // rad/s, before each step
// Bullet damps by (1 − d)^dt: the d that takes off the same share per step.
const float kBareAngularDamping = 1.0f - std::pow(1.0f - kAngularDrag * kDt, 1.0f / kDt);

// Stops the run when the two sides of a pair differ in what they simulate.
void ExpectSame(const char* what, double ours, double bare, double tolerance) {
    if (std::fabs(ours - bare) <= tolerance) return;
    std::fprintf(stderr, "bench_physics: %s differs between the sides: ours %.4f, bare Bullet %.4f (tolerance %g)\n",
                 what, ours, bare, tolerance);
    std::abort();
}

void CheckEngineSettings(Engine::PhysicsWorld& world, const Engine::Rigidbody& body) {
    const Engine::PhysicsSettings& settings = world.settings();
    ExpectSame("solver iterations", settings.solverIterations, kSolverIterations, 0);
    ExpectSame("bounce threshold", settings.bounceThreshold, kBounceThreshold, 0);
    ExpectSame("default material (friction 0.6 when none)", settings.defaultMaterial ? 1 : 0, 0, 0);
    ExpectSame("drag", body.drag(), 0.0, 0);
    ExpectSame("angular drag", body.angularDrag(), kAngularDrag, 0);
    ExpectSame("spin cap", body.maxAngularVelocity(), kMaxAngularVelocity, 0);
}

// A bare body as the engine makes its own: the default friction and angular drag, no
// gyroscopic term, never deactivated.
void TakeEngineSettings(btRigidBody& body) {
    body.setFriction(kFriction);
    body.setDamping(0.0f, kBareAngularDamping);
    body.setFlags(body.getFlags() & ~(BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                                      BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY));
    body.forceActivationState(DISABLE_DEACTIVATION);
}

// The engine caps each body's spin before the solver runs.
void CapSpin(btDynamicsWorld* world, btScalar) {
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (body == nullptr || body->isStaticOrKinematicObject()) continue;
        const btVector3& w = body->getAngularVelocity();
        const btScalar spin = w.length();
        if (spin > kMaxAngularVelocity) body->setAngularVelocity(w * (kMaxAngularVelocity / spin));
    }
}

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}

// The scene, shared by both sides so that they hold the same objects.
Vector3 TrackBoxPosition(int i, int j) {
    return {i * 2.0f - kTrackX, -0.5f + 0.02f * ((i + j) % 3), j * 2.0f - kTrackZ};
}
Vector3 BodyPosition(int k) { return {(k % 20) * 3.0f - 30.0f, 1.0f + (k / 20) * 0.1f, (k / 20) * 4.0f - 20.0f}; }
int KindOf(int k) { return k % 4; }  // 0 sphere, 1 box, 2 capsule, 3 box with a sphere below
// A gently rolling 100 × 100-cell grid (20,000 triangles) just above the boxes, under the
// rows of bodies with z above 0.
constexpr int kGrid = 100;
constexpr float kMeshMargin = 0.001f;  // the engine's triangle-mesh margin
std::vector<Vector3> MeshVertices() {
    std::vector<Vector3> vertices;
    for (int i = 0; i <= kGrid; ++i) {
        for (int j = 0; j <= kGrid; ++j) {
            const float x = -32.0f + 64.0f * i / kGrid;
            const float z = -2.0f + 20.0f * j / kGrid;
            vertices.emplace_back(x, 0.08f + 0.03f * std::sin(x * 0.7f) * std::cos(z * 0.9f), z);
        }
    }
    return vertices;
}
std::vector<int32_t> MeshTriangles() {
    std::vector<int32_t> triangles;
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            const int32_t a = i * (kGrid + 1) + j;
            const int32_t b = a + kGrid + 1;
            triangles.insert(triangles.end(), {a, a + 1, b, b, a + 1, b + 1});  // facing up
        }
    }
    return triangles;
}

Vector3 ForceOn(int k, int64_t step) {
    const float sign = ((step / 50) % 2 == 0) ? 1.0f : -1.0f;
    return {sign * (1.0f + k % 3), 0.0f, sign * 0.5f};
}

// A stay listener, as a wheel that records its ground contacts each step.
class StayListener : public Engine::Behaviour {
public:
    float sum = 0.0f;

protected:
    void OnCollisionStay(const Engine::Collision& collision) override {
        for (const Engine::ContactPoint& p : collision.contacts()) sum += p.point.y + p.normal.y + p.separation;
        sum += collision.impulse().y + collision.relativeVelocity().x;
    }
};

// The track through the engine's physics layer: 2,000 static boxes and the mesh.
void BuildOurTrack() {
    for (int i = 0; i < kTrackX; ++i) {
        for (int j = 0; j < kTrackZ; ++j) {
            Engine::SceneNode& node = Engine::SceneNode::Create("track");
            node.transform().set_position(TrackBoxPosition(i, j));
            node.AddComponent<Engine::BoxCollider>().set_size(Vector3(2, 1, 2));
        }
    }
    Engine::Mesh& mesh = Engine::Mesh::Create("track mesh");
    mesh.set_vertices(MeshVertices());
    mesh.set_triangles(MeshTriangles());
    Engine::SceneNode::Create("track mesh").AddComponent<Engine::MeshCollider>().set_sharedMesh(&mesh);
}

// The scene through the engine's physics layer.
struct OurScene {
    explicit OurScene(bool listeners) {
        BuildOurTrack();
        for (int k = 0; k < kBodies; ++k) {
            Engine::SceneNode& node = Engine::SceneNode::Create("body");
            node.transform().set_position(BodyPosition(k));
            switch (KindOf(k)) {
                case 0:
                    node.AddComponent<Engine::SphereCollider>().set_radius(0.5f);
                    break;
                case 1:
                    node.AddComponent<Engine::BoxCollider>();
                    break;
                case 2:
                    node.AddComponent<Engine::CapsuleCollider>().set_direction(0);
                    break;
                default: {
                    node.AddComponent<Engine::BoxCollider>().set_size(Vector3(1, 0.5f, 1));
                    Engine::SceneNode& child = Engine::SceneNode::Create("wheel");
                    child.transform().SetParent(&node.transform(), false);
                    child.transform().set_localPosition(Vector3(0, -0.4f, 0));
                    child.AddComponent<Engine::SphereCollider>().set_radius(0.3f);
                    if (listeners) child.AddComponent<StayListener>();
                }
            }
            if (listeners) node.AddComponent<StayListener>();
            bodies.push_back(&node.AddComponent<Engine::Rigidbody>());
        }
        for (int k = 0; k < kMovers; ++k) {
            Engine::SceneNode& node = Engine::SceneNode::Create("mover");
            node.transform().set_position(Vector3(k * 8.0f - 20.0f, 0.5f, 25.0f));
            node.AddComponent<Engine::BoxCollider>().set_size(Vector3(2, 1, 2));
            auto& body = node.AddComponent<Engine::Rigidbody>();
            body.set_isKinematic(true);
            movers.push_back(&body);
        }
    }
    void Step() {
        for (int k = 0; k < kBodies; ++k) {
            bodies[k]->AddForce(ForceOn(k, step));
        }
        for (int k = 0; k < kMovers; ++k) {
            const float x = k * 8.0f - 20.0f + ((step / 100) % 2 == 0 ? 1.0f : -1.0f) * 0.01f * (step % 100);
            movers[k]->MovePosition(Vector3(x, 0.5f, 25.0f));
        }
        world.Step();
        ++step;
    }

    Engine::TestPlayer player;
    Engine::PhysicsWorld& world = Engine::PhysicsWorld::Of(player.context());
    std::vector<Engine::Rigidbody*> bodies;
    std::vector<Engine::Rigidbody*> movers;
    int64_t step = 0;
};

void CheckStepPair();

void RunOurs(benchmark::State& state, bool listeners) {
    CheckStepPair();
    OurScene scene(listeners);
    CheckEngineSettings(scene.world, *scene.bodies[0]);
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();  // settle, so that the steady state is measured
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        scene.Step();
    }
    benchmark::DoNotOptimize(scene.bodies[0]->position());
    state.counters["allocs"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_PhysicsStep_Ours(benchmark::State& state) { RunOurs(state, false); }
BENCHMARK(BM_PhysicsStep_Ours)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepReports_Ours(benchmark::State& state) { RunOurs(state, true); }
BENCHMARK(BM_PhysicsStepReports_Ours)->Unit(benchmark::kMicrosecond);

// The engine's edge rule: a contact near an internal edge takes the face normal, and its
// witness moves to the other shape's support point along it (the mesh on either side).
bool IsTriangleMesh(const btCollisionObjectWrapper* wrap) {
    return wrap->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
           wrap->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

void TurnRound(btManifoldPoint& cp) {
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    std::swap(cp.m_localPointA, cp.m_localPointB);
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
}

void SmoothEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh, const btCollisionObjectWrapper* other,
                int partId, int index) {
    const btVector3 before = cp.m_normalWorldOnB;
    btAdjustInternalEdgeContacts(cp, mesh, other, partId, index);
    if (cp.m_normalWorldOnB == before || !other->getCollisionShape()->isConvex()) return;
    const auto* convex = static_cast<const btConvexShape*>(other->getCollisionShape());
    const btTransform& at = other->getWorldTransform();
    const btVector3& n = cp.m_normalWorldOnB;
    const btVector3 onA = at * convex->localGetSupportingVertex(at.getBasis().transpose() * -n);
    const auto* triangle = static_cast<const btTriangleShape*>(mesh->getCollisionShape());
    const btScalar distance = (onA - mesh->getWorldTransform() * triangle->m_vertices1[0]).dot(n);
    const btVector3 onB = onA - n * distance;
    cp.m_positionWorldOnA = onA;
    cp.m_positionWorldOnB = onB;
    cp.m_distance1 = distance;
    cp.m_localPointA = other->getCollisionObject()->getWorldTransform().invXform(onA);
    cp.m_localPointB = mesh->getCollisionObject()->getWorldTransform().invXform(onB);
}

bool SmoothMeshEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int partId0, int index0,
                     const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
    if (IsTriangleMesh(wrap1)) {
        SmoothEdge(cp, wrap1, wrap0, partId1, index1);
    } else if (IsTriangleMesh(wrap0)) {
        TurnRound(cp);
        SmoothEdge(cp, wrap0, wrap1, partId0, index0);
        TurnRound(cp);
    }
    return true;
}

// A bare Bullet world with the same track (its mesh with the same internal-edge smoothing),
// and the reports' reading of its manifolds.
struct BareWorld {
    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        btContactSolverInfo& info = world.getSolverInfo();
        // Pairs and contacts in id order, as the game's world takes them.
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        info.m_numIterations = kSolverIterations;
        info.m_restitutionVelocityThreshold = kBounceThreshold;
        gCalculateCombinedFrictionCallback = &AverageFriction;
        world.setInternalTickCallback(&CapSpin, nullptr, true);
        for (int i = 0; i < kTrackX; ++i) {
            for (int j = 0; j < kTrackZ; ++j) {
                const Vector3 p = TrackBoxPosition(i, j);
                auto object = std::make_unique<btCollisionObject>();
                object->setCollisionShape(&trackShape);
                object->setFriction(kFriction);
                object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
                world.addCollisionObject(object.get());
                statics.push_back(std::move(object));
            }
        }
        const std::vector<Vector3> vertices = MeshVertices();
        const std::vector<int32_t> indices = MeshTriangles();
        auto v = [&](int32_t i) { return btVector3(vertices[i].x, vertices[i].y, vertices[i].z); };
        for (size_t i = 0; i < indices.size(); i += 3) {
            triangles.addTriangle(v(indices[i]), v(indices[i + 1]), v(indices[i + 2]));
        }
        meshShape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
        meshShape->setMargin(kMeshMargin);
        btGenerateInternalEdgeInfo(meshShape.get(), &edges);
        gContactAddedCallback = &SmoothMeshEdges;
        meshObject.setCollisionShape(meshShape.get());
        meshObject.setFriction(kFriction);
        meshObject.setCollisionFlags(meshObject.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT |
                                     btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        world.addCollisionObject(&meshObject);
    }
    ~BareWorld() {
        for (auto& object : statics) world.removeCollisionObject(object.get());
        world.removeCollisionObject(&meshObject);
    }
    // The reports' reading of the manifolds: every point closer than the contact offset,
    // its two objects, position, normal, distance and impulse.
    float WalkManifolds() {
        float sum = 0.0f;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const btCollisionObject* a = manifold->getBody0();
            const btCollisionObject* b = manifold->getBody1();
            if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) continue;
            for (int k = 0; k < manifold->getNumContacts(); ++k) {
                const btManifoldPoint& p = manifold->getContactPoint(k);
                if (!(p.getDistance() < 0.01f)) continue;
                sum += p.getPositionWorldOnB().y() + p.getPositionWorldOnA().y() + p.m_normalWorldOnB.y() +
                       p.getDistance() + p.getAppliedImpulse() + static_cast<float>(p.m_index0 + p.m_index1) +
                       a->getInterpolationLinearVelocity().x() + b->getInterpolationLinearVelocity().x();
            }
        }
        return sum;
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    btBoxShape trackShape{btVector3(1, 0.5f, 1)};
    btTriangleMesh triangles;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    btTriangleInfoMap edges;
    btCollisionObject meshObject;
};

// Volume and inertia per unit mass of a primitive about its centre, as the engine works
// them out (Bullet's own figures a capsule by its bounding box).
void UnitMass(const btCollisionShape& shape, float& volume, btVector3& unit) {
    constexpr float kPi = 3.14159265358979f;
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(shape).getRadius();
            volume = 4.0f / 3.0f * kPi * r * r * r;
            unit = btVector3(1, 1, 1) * (0.4f * r * r);
            return;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 e = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin() * 2.0f;
            volume = e.x() * e.y() * e.z();
            unit =
                btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) /
                12.0f;
            return;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const float r = capsule.getRadius();
            const float h = 2.0f * capsule.getHalfHeight();
            const float cylinder = kPi * r * r * h;
            const float caps = 4.0f / 3.0f * kPi * r * r * r;
            volume = cylinder + caps;
            const float mc = cylinder / volume;
            const float mh = caps / volume;
            const float axial = mc * r * r / 2.0f + mh * 0.4f * r * r;
            const float transverse =
                mc * (h * h / 12.0f + r * r / 4.0f) + mh * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f);
            unit = btVector3(transverse, transverse, transverse);
            unit[capsule.getUpAxis()] = axial;
            return;
        }
        default:
            std::fprintf(stderr, "bench_physics: no mass rule for Bullet shape type %d\n", shape.getShapeType());
            std::abort();
    }
}

// The engine's mass properties for a body of `shape`: the parts' volume-weighted centroid
// (a compound's children, unturned, are moved so that it is the shape's origin) and the
// parts' inertia for their share of the mass moved there, diagonal. Returns the centroid in
// the node's frame.
btVector3 MassAsOurs(btCollisionShape& shape, float mass, btVector3& inertia) {
    inertia.setZero();
    if (!shape.isCompound()) {
        float volume = 0.0f;
        UnitMass(shape, volume, inertia);
        inertia *= mass;
        return btVector3(0, 0, 0);
    }
    auto& compound = static_cast<btCompoundShape&>(shape);
    float total = 0.0f;
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        float volume = 0.0f;
        btVector3 unit;
        UnitMass(*compound.getChildShape(i), volume, unit);
        total += volume;
        centre += compound.getChildTransform(i).getOrigin() * volume;
    }
    centre /= total;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        float volume = 0.0f;
        btVector3 unit;
        UnitMass(*compound.getChildShape(i), volume, unit);
        const float m = mass * volume / total;
        btTransform t = compound.getChildTransform(i);
        const btVector3 d = t.getOrigin() - centre;
        for (int k = 0; k < 3; ++k) inertia[k] += m * (unit[k] + d.length2() - d[k] * d[k]);
        t.setOrigin(d);
        compound.updateChildTransform(i, t, false);
    }
    compound.recalculateLocalAabb();
    return centre;
}

// Bare Bullet's part: a body whose node stands at `at`, with `shape` and the engine's mass
// properties for it (mass 0: kinematic). `centre` gets its centre of mass in the node's frame.
std::unique_ptr<btRigidBody> BareBody(btCollisionShape* shape, const Vector3& at, float mass,
                                      btVector3* centre = nullptr) {
    btVector3 inertia(0, 0, 0);
    const btVector3 c = mass > 0 ? MassAsOurs(*shape, mass, inertia) : btVector3(0, 0, 0);
    if (centre != nullptr) *centre = c;
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z) + c);
    auto body = std::make_unique<btRigidBody>(info);
    TakeEngineSettings(*body);
    if (mass == 0) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    return body;
}

// Where a bare body's node would stand: its centre of mass less the centroid's offset.
btVector3 NodePosition(const btRigidBody& body, const btVector3& centre) {
    const btTransform& t = body.getWorldTransform();
    return t.getOrigin() - t.getBasis() * centre;
}

// The same scene in bare Bullet.
struct BareScene : BareWorld {
    BareScene() {
        auto addBody = [&](btCollisionShape* shape, const Vector3& p, float mass) {
            btVector3 centre;
            auto body = BareBody(shape, p, mass, &centre);
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
            centres.push_back(centre);
        };
        for (int k = 0; k < kBodies; ++k) {
            btCollisionShape* shape = nullptr;
            switch (KindOf(k)) {
                case 0:
                    shapes.push_back(std::make_unique<btSphereShape>(0.5f));
                    break;
                case 1:
                    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
                    break;
                case 2:
                    shapes.push_back(std::make_unique<btCapsuleShapeX>(0.5f, 1.0f));
                    break;
                default: {
                    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.25f, 0.5f)));
                    btCollisionShape* box = shapes.back().get();
                    shapes.push_back(std::make_unique<btSphereShape>(0.3f));
                    btCollisionShape* wheel = shapes.back().get();
                    auto compound = std::make_unique<btCompoundShape>();
                    compound->addChildShape(btTransform::getIdentity(), box);
                    compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.4f, 0)), wheel);
                    shapes.push_back(std::move(compound));
                }
            }
            shape = shapes.back().get();
            addBody(shape, BodyPosition(k), 1.0f);
        }
        for (int k = 0; k < kMovers; ++k) addBody(&moverShape, Vector3(k * 8.0f - 20.0f, 0.5f, 25.0f), 0.0f);
    }
    ~BareScene() {
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }
    void Step() {
        for (int k = 0; k < kBodies; ++k) {
            const Vector3 f = ForceOn(k, step);
            bodies[k]->applyCentralForce(btVector3(f.x, f.y, f.z));
        }
        for (int k = 0; k < kMovers; ++k) {
            const float x = k * 8.0f - 20.0f + ((step / 100) % 2 == 0 ? 1.0f : -1.0f) * 0.01f * (step % 100);
            bodies[kBodies + k]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x, 0.5f, 25.0f)));
        }
        world.stepSimulation(kDt, 0, kDt);
        ++step;
    }

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btVector3> centres;  // of mass, in each body's node frame
    btBoxShape moverShape{btVector3(1, 0.5f, 1)};
    int64_t step = 0;
};

void BM_PhysicsStep_BareBullet(benchmark::State& state) {
    CheckStepPair();
    BareScene scene;
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    for (auto _ : state) {
        scene.Step();
    }
    benchmark::DoNotOptimize(scene.bodies[0]->getWorldTransform().getOrigin().x());
}
BENCHMARK(BM_PhysicsStep_BareBullet)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepReports_BareBullet(benchmark::State& state) {
    CheckStepPair();
    BareScene scene;
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    float sum = 0.0f;
    for (auto _ : state) {
        scene.Step();
        sum += scene.WalkManifolds();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PhysicsStepReports_BareBullet)->Unit(benchmark::kMicrosecond);

// Queries over the settled scene: 1,000 rays (or sphere casts) down and across the track,
// every hit of each.
constexpr int kQueries = 1000;
Vector3 QueryOrigin(int q) { return {(q % 40) * 1.5f - 30.0f, 3.0f, (q / 40) * 1.5f - 20.0f}; }
Vector3 QueryDirection(int q) { return Vector3(0.3f * ((q % 7) - 3), -1.0f, 0.2f * ((q % 5) - 2)).normalized(); }
constexpr float kQueryLength = 6.0f;

// The nearest hit per collider, as ours reports them: a compound's child by its index, any
// other object whole (a mesh reports every triangle the cast crosses), sorted by distance.
struct NearestPerCollider {
    struct Hit {
        const btCollisionObject* object;
        int child;
        btScalar fraction;
    };
    std::vector<Hit> hits;  // reused from query to query

    void Add(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info, btScalar fraction) {
        const int child = info != nullptr && object->getCollisionShape()->isCompound() ? info->m_triangleIndex : -1;
        for (Hit& hit : hits) {
            if (hit.object == object && hit.child == child) {
                hit.fraction = std::min(hit.fraction, fraction);
                return;
            }
        }
        hits.push_back({object, child, fraction});
    }
    void Sort() {
        std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.fraction < y.fraction; });
    }
};

struct BareRayHits final : btCollisionWorld::RayResultCallback {
    explicit BareRayHits(NearestPerCollider& nearest) : nearest(nearest) { nearest.hits.clear(); }
    NearestPerCollider& nearest;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        nearest.Add(r.m_collisionObject, r.m_localShapeInfo, r.m_hitFraction);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

struct BareSweepHits final : btCollisionWorld::ConvexResultCallback {
    explicit BareSweepHits(NearestPerCollider& nearest) : nearest(nearest) { nearest.hits.clear(); }
    NearestPerCollider& nearest;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        nearest.Add(r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitFraction);
        return m_closestHitFraction;
    }
};

size_t OurRays() {
    size_t hits = 0;
    for (int q = 0; q < kQueries; ++q) {
        hits += Engine::Physics::RaycastAll(QueryOrigin(q), QueryDirection(q), kQueryLength).size();
    }
    return hits;
}

size_t OurSphereCasts() {
    size_t hits = 0;
    for (int q = 0; q < kQueries; ++q) {
        hits += Engine::Physics::SphereCastAll(QueryOrigin(q), 0.3f, QueryDirection(q), kQueryLength).size();
    }
    return hits;
}

size_t BareRays(BareScene& scene, NearestPerCollider& nearest) {
    size_t hits = 0;
    for (int q = 0; q < kQueries; ++q) {
        const Vector3 o = QueryOrigin(q);
        const Vector3 t = o + QueryDirection(q) * kQueryLength;
        BareRayHits callback(nearest);
        scene.world.rayTest(btVector3(o.x, o.y, o.z), btVector3(t.x, t.y, t.z), callback);
        nearest.Sort();
        hits += nearest.hits.size();
    }
    return hits;
}

size_t BareSphereCasts(BareScene& scene, NearestPerCollider& nearest) {
    static const btSphereShape sphere(0.3f);
    size_t hits = 0;
    for (int q = 0; q < kQueries; ++q) {
        const Vector3 o = QueryOrigin(q);
        const Vector3 t = o + QueryDirection(q) * kQueryLength;
        BareSweepHits callback(nearest);
        scene.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z)),
                                    btTransform(btQuaternion::getIdentity(), btVector3(t.x, t.y, t.z)), callback);
        nearest.Sort();
        hits += nearest.hits.size();
    }
    return hits;
}

// What both sides of the step, reports and query pairs must agree on, from a settled scene
// of each, worked out once per run.
struct Settled {
    double height = 0.0;  // of the dynamic bodies, on average
    double rayHits = 0.0;
    double sphereHits = 0.0;  // per query
};

const Settled& OursSettled() {
    static const Settled settled = [] {
        OurScene scene(false);
        for (int i = 0; i < kSettleSteps; ++i) scene.Step();
        Settled s;
        for (const Engine::Rigidbody* body : scene.bodies) s.height += body->position().y / kBodies;
        s.rayHits = static_cast<double>(OurRays()) / kQueries;
        s.sphereHits = static_cast<double>(OurSphereCasts()) / kQueries;
        return s;
    }();
    return settled;
}

const Settled& BareSettled() {
    static const Settled settled = [] {
        BareScene scene;
        for (int i = 0; i < kSettleSteps; ++i) scene.Step();
        Settled s;
        for (int k = 0; k < kBodies; ++k) s.height += NodePosition(*scene.bodies[k], scene.centres[k]).y() / kBodies;
        NearestPerCollider nearest;
        s.rayHits = static_cast<double>(BareRays(scene, nearest)) / kQueries;
        s.sphereHits = static_cast<double>(BareSphereCasts(scene, nearest)) / kQueries;
        return s;
    }();
    return settled;
}

void CheckStepPair() { ExpectSame("the bodies' rest height (m)", OursSettled().height, BareSettled().height, 0.01); }

void CheckQueryPairs() {
    ExpectSame("RaycastAll hits per query", OursSettled().rayHits, BareSettled().rayHits, 0.03);
    ExpectSame("SphereCastAll hits per query", OursSettled().sphereHits, BareSettled().sphereHits, 0.03);
}

void BM_RaycastAll_Ours(benchmark::State& state) {
    CheckQueryPairs();
    OurScene scene(false);
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    size_t hits = 0;
    for (auto _ : state) {
        hits += OurRays();
    }
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kQueries);
}
BENCHMARK(BM_RaycastAll_Ours)->Unit(benchmark::kMicrosecond);

void BM_SphereCastAll_Ours(benchmark::State& state) {
    CheckQueryPairs();
    OurScene scene(false);
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    size_t hits = 0;
    for (auto _ : state) {
        hits += OurSphereCasts();
    }
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kQueries);
}
BENCHMARK(BM_SphereCastAll_Ours)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll_BareBullet(benchmark::State& state) {
    CheckQueryPairs();
    BareScene scene;
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    NearestPerCollider nearest;
    size_t hits = 0;
    for (auto _ : state) {
        hits += BareRays(scene, nearest);
    }
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kQueries);
}
BENCHMARK(BM_RaycastAll_BareBullet)->Unit(benchmark::kMicrosecond);

void BM_SphereCastAll_BareBullet(benchmark::State& state) {
    CheckQueryPairs();
    BareScene scene;
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    NearestPerCollider nearest;
    size_t hits = 0;
    for (auto _ : state) {
        hits += BareSphereCasts(scene, nearest);
    }
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kQueries);
}
BENCHMARK(BM_SphereCastAll_BareBullet)->Unit(benchmark::kMicrosecond);

// --- bike-like rigs and ragdolls on the same track ---

// A rig (forward +z): a chassis of six boxes that moves in y and z and pitches only, a fork
// and a swing arm on sprung configurable joints, a wheel on a motored hinge under each, and
// a rider on a configurable joint with spring drives whose target moves every step.
constexpr int kRigs = 8;
struct BoxPart {
    Vector3 position;
    Vector3 size;
};
constexpr BoxPart kChassisParts[6] = {
    {{0, 0, 0}, {0.3f, 0.3f, 1.0f}},          {{0, 0.25f, 0.3f}, {0.2f, 0.2f, 0.4f}},
    {{0, 0.25f, -0.3f}, {0.2f, 0.2f, 0.4f}},  {{0, -0.2f, 0}, {0.25f, 0.2f, 0.5f}},
    {{0, 0.1f, 0.55f}, {0.15f, 0.3f, 0.15f}}, {{0, 0.1f, -0.55f}, {0.15f, 0.3f, 0.15f}},
};
Vector3 RigOrigin(int r) { return {(r % 4) * 6.0f - 9.0f, 0.0f, r < 4 ? -12.0f : 6.0f}; }
constexpr Vector3 kChassisAt{0, 0.95f, 0};
constexpr Vector3 kForkAt[2] = {{0, 0.65f, 0.75f}, {0, 0.65f, -0.75f}};  // fork, swing arm
constexpr Vector3 kForkSize{0.1f, 0.5f, 0.1f};
constexpr Vector3 kWheelAt[2] = {{0, 0.4f, 0.8f}, {0, 0.4f, -0.8f}};
constexpr float kWheelRadius = 0.35f;
constexpr Vector3 kRiderAt{0, 1.65f, 0};
constexpr Vector3 kRiderSize{0.4f, 0.8f, 0.3f};
constexpr float kChassisMass = 100.0f, kForkMass = 5.0f, kWheelMass = 8.0f, kRiderMass = 70.0f;
constexpr float kForkLimit = 0.1f, kForkSpring = 8000.0f, kForkDamper = 400.0f;
constexpr float kRiderLimit = 0.2f, kRiderTilt = 30.0f;  // metres, degrees
constexpr float kRiderSpring = 3000.0f, kRiderDamper = 200.0f, kRiderCap = 5000.0f;
constexpr float kRiderTiltSpring = 800.0f, kRiderTiltDamper = 40.0f;
constexpr float kMotorForce = 60.0f;
float RigSign(int64_t step) { return ((step / 100) % 2 == 0) ? 1.0f : -1.0f; }
float MotorTarget(int64_t step) { return RigSign(step) * 360.0f; }  // degrees per second
Vector3 ChassisForce(int r, int64_t step) { return {0.0f, 0.0f, RigSign(step) * (200.0f + 10.0f * r)}; }
float RiderTarget(int64_t step) { return 0.05f * std::sin(static_cast<float>(step) * 0.05f); }

Engine::SceneNode& OurPart(const char* name, const Vector3& at, float mass, Engine::Rigidbody*& body) {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    node.transform().set_position(at);
    body = &node.AddComponent<Engine::Rigidbody>();
    body->set_mass(mass);
    return node;
}

struct OurRigs {
    struct Rig {
        Engine::Rigidbody* chassis;
        Engine::Rigidbody* rider;
        Engine::HingeJoint* wheels[2];
        Engine::ConfigurableJoint* seat;
    };
    OurRigs() {
        BuildOurTrack();
        using Engine::ConfigurableJointMotion;
        using Engine::RigidbodyConstraints;
        for (int r = 0; r < kRigs; ++r) {
            const Vector3 o = RigOrigin(r);
            Rig rig{};
            Engine::SceneNode& chassis = OurPart("chassis", o + kChassisAt, kChassisMass, rig.chassis);
            rig.chassis->set_constraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                                         RigidbodyConstraints::FreezeRotationZ);
            for (const BoxPart& part : kChassisParts) {
                Engine::SceneNode& node = Engine::SceneNode::Create("chassis part");
                node.transform().SetParent(&chassis.transform(), false);
                node.transform().set_localPosition(part.position);
                node.AddComponent<Engine::BoxCollider>().set_size(part.size);
                node.AddComponent<StayListener>();
            }
            for (int f = 0; f < 2; ++f) {
                Engine::Rigidbody* forkBody = nullptr;
                Engine::SceneNode& fork = OurPart("fork", o + kForkAt[f], kForkMass, forkBody);
                fork.AddComponent<Engine::BoxCollider>().set_size(kForkSize);
                fork.AddComponent<StayListener>();
                auto& spring = fork.AddComponent<Engine::ConfigurableJoint>();
                spring.set_connectedBody(rig.chassis);
                spring.set_xMotion(ConfigurableJointMotion::Locked);
                spring.set_yMotion(ConfigurableJointMotion::Limited);
                spring.set_zMotion(ConfigurableJointMotion::Locked);
                spring.set_angularXMotion(ConfigurableJointMotion::Locked);
                spring.set_angularYMotion(ConfigurableJointMotion::Locked);
                spring.set_angularZMotion(ConfigurableJointMotion::Locked);
                spring.set_linearLimit(Engine::SoftJointLimit{kForkLimit});
                spring.set_yDrive(Engine::JointDrive{kForkSpring, kForkDamper, std::numeric_limits<float>::infinity()});
                Engine::Rigidbody* wheelBody = nullptr;
                Engine::SceneNode& wheel = OurPart("wheel", o + kWheelAt[f], kWheelMass, wheelBody);
                wheel.AddComponent<Engine::SphereCollider>().set_radius(kWheelRadius);
                wheel.AddComponent<StayListener>();
                auto& hinge = wheel.AddComponent<Engine::HingeJoint>();
                hinge.set_connectedBody(forkBody);
                hinge.set_useMotor(true);
                rig.wheels[f] = &hinge;
            }
            Engine::SceneNode& rider = OurPart("rider", o + kRiderAt, kRiderMass, rig.rider);
            rider.AddComponent<Engine::BoxCollider>().set_size(kRiderSize);
            rider.AddComponent<StayListener>();
            auto& seat = rider.AddComponent<Engine::ConfigurableJoint>();
            seat.set_connectedBody(rig.chassis);
            seat.set_xMotion(ConfigurableJointMotion::Locked);
            seat.set_yMotion(ConfigurableJointMotion::Limited);
            seat.set_zMotion(ConfigurableJointMotion::Locked);
            seat.set_angularXMotion(ConfigurableJointMotion::Limited);
            seat.set_angularYMotion(ConfigurableJointMotion::Locked);
            seat.set_angularZMotion(ConfigurableJointMotion::Locked);
            seat.set_linearLimit(Engine::SoftJointLimit{kRiderLimit});
            seat.set_lowAngularXLimit(Engine::SoftJointLimit{-kRiderTilt});
            seat.set_highAngularXLimit(Engine::SoftJointLimit{kRiderTilt});
            seat.set_yDrive(Engine::JointDrive{kRiderSpring, kRiderDamper, kRiderCap});
            seat.set_angularXDrive(
                Engine::JointDrive{kRiderTiltSpring, kRiderTiltDamper, std::numeric_limits<float>::infinity()});
            rig.seat = &seat;
            rigs.push_back(rig);
        }
    }
    void Step() {
        for (int r = 0; r < kRigs; ++r) {
            Rig& rig = rigs[r];
            for (Engine::HingeJoint* hinge : rig.wheels) {
                hinge->set_motor(Engine::JointMotor{MotorTarget(step), kMotorForce, false});
            }
            rig.seat->set_targetPosition(Vector3(0, RiderTarget(step), 0));
            rig.chassis->AddForce(ChassisForce(r, step));
        }
        world.Step();
        ++step;
    }

    Engine::TestPlayer player;
    Engine::PhysicsWorld& world = Engine::PhysicsWorld::Of(player.context());
    std::vector<Rig> rigs;
    int64_t step = 0;
};

// A six-degree-of-freedom constraint at `anchor` (in `own`'s frame) with the joint frame's
// x along `axis` and y along `secondary`, the connected frame taken from the current poses.
std::unique_ptr<btGeneric6DofSpring2Constraint> BareJoint(btRigidBody& own, btRigidBody& other, const Vector3& anchor,
                                                          const Vector3& axis, const Vector3& secondary) {
    const btVector3 x = btVector3(axis.x, axis.y, axis.z).normalized();
    btVector3 y(secondary.x, secondary.y, secondary.z);
    y = (y - x * x.dot(y)).normalized();
    const btVector3 z = x.cross(y);
    const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    const btTransform frameOwn(basis, btVector3(anchor.x, anchor.y, anchor.z));
    const btTransform frameOther = other.getWorldTransform().inverse() * own.getWorldTransform() * frameOwn;
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(own, other, frameOwn, frameOther, RO_XYZ);
    c->setJointFeedback(nullptr);
    return c;
}

// Limits per degree of freedom: locked (0, 0), limited (±), free (lower above upper).
void SetLimits(btGeneric6DofSpring2Constraint& c, const float (&lower)[6], const float (&upper)[6]) {
    for (int i = 0; i < 6; ++i) c.setLimit(i, lower[i], upper[i]);
}

struct BareRigs : BareWorld {
    struct Rig {
        btRigidBody* chassis;
        btRigidBody* rider;
        btGeneric6DofSpring2Constraint* wheels[2];
        btGeneric6DofSpring2Constraint* seat;
        btVector3 chassisCentre;
    };
    BareRigs() {
        constexpr float kDeg = 0.017453292f;
        for (int r = 0; r < kRigs; ++r) {
            const Vector3 o = RigOrigin(r);
            Rig rig{};
            auto compound = std::make_unique<btCompoundShape>();
            for (const BoxPart& part : kChassisParts) {
                shapes.push_back(std::make_unique<btBoxShape>(
                    btVector3(part.size.x * 0.5f, part.size.y * 0.5f, part.size.z * 0.5f)));
                compound->addChildShape(btTransform(btQuaternion::getIdentity(),
                                                    btVector3(part.position.x, part.position.y, part.position.z)),
                                        shapes.back().get());
            }
            btCompoundShape* chassisShape = compound.get();
            shapes.push_back(std::move(compound));
            rig.chassis = Add(BareBody(chassisShape, o + kChassisAt, kChassisMass, &rig.chassisCentre));
            rig.chassis->setLinearFactor(btVector3(0, 1, 1));
            rig.chassis->setAngularFactor(btVector3(1, 0, 0));
            for (int f = 0; f < 2; ++f) {
                btRigidBody* fork = Add(BareBody(&forkShape, o + kForkAt[f], kForkMass));
                auto spring = BareJoint(*fork, *rig.chassis, Vector3::zero, Vector3::right, Vector3::up);
                SetLimits(*spring, {0, -kForkLimit, 0, 0, 0, 0}, {0, kForkLimit, 0, 0, 0, 0});
                spring->enableSpring(1, true);
                spring->setStiffness(1, kForkSpring);
                spring->setDamping(1, kForkDamper);
                spring->setEquilibriumPoint(1, 0.0f);
                Add(std::move(spring));
                btRigidBody* wheel = Add(BareBody(&wheelShape, o + kWheelAt[f], kWheelMass));
                auto hinge = BareJoint(*wheel, *fork, Vector3::zero, Vector3::right, Vector3::up);
                SetLimits(*hinge, {0, 0, 0, 1, 0, 0}, {0, 0, 0, -1, 0, 0});
                hinge->enableMotor(3, true);
                rig.wheels[f] = Add(std::move(hinge));
            }
            rig.rider = Add(BareBody(&riderShape, o + kRiderAt, kRiderMass));
            auto seat = BareJoint(*rig.rider, *rig.chassis, Vector3::zero, Vector3::right, Vector3::up);
            SetLimits(*seat, {0, -kRiderLimit, 0, -kRiderTilt * kDeg, 0, 0},
                      {0, kRiderLimit, 0, kRiderTilt * kDeg, 0, 0});
            seat->enableSpring(1, true);
            seat->setStiffness(1, kRiderSpring);
            seat->setDamping(1, kRiderDamper);
            seat->enableSpring(3, true);
            seat->setStiffness(3, kRiderTiltSpring);
            seat->setDamping(3, kRiderTiltDamper);
            seat->setEquilibriumPoint(3, 0.0f);
            rig.seat = Add(std::move(seat));
            rigs.push_back(rig);
        }
    }
    ~BareRigs() {
        for (auto& c : constraints) world.removeConstraint(c.get());
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }
    btRigidBody* Add(std::unique_ptr<btRigidBody> body) {
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
    btGeneric6DofSpring2Constraint* Add(std::unique_ptr<btGeneric6DofSpring2Constraint> c) {
        world.addConstraint(c.get(), true);
        constraints.push_back(std::move(c));
        return constraints.back().get();
    }
    void Step() {
        for (int r = 0; r < kRigs; ++r) {
            Rig& rig = rigs[r];
            for (btGeneric6DofSpring2Constraint* hinge : rig.wheels) {
                hinge->setTargetVelocity(3, MotorTarget(step) * 0.017453292f);
                hinge->setMaxMotorForce(3, kMotorForce);
            }
            rig.seat->setEquilibriumPoint(1, RiderTarget(step));
            const Vector3 f = ChassisForce(r, step);
            rig.chassis->applyCentralForce(btVector3(f.x, f.y, f.z));
        }
        world.stepSimulation(kDt, 0, kDt);
        ++step;
    }

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> constraints;
    btBoxShape forkShape{btVector3(kForkSize.x * 0.5f, kForkSize.y * 0.5f, kForkSize.z * 0.5f)};
    btSphereShape wheelShape{kWheelRadius};
    btBoxShape riderShape{btVector3(kRiderSize.x * 0.5f, kRiderSize.y * 0.5f, kRiderSize.z * 0.5f)};
    std::vector<Rig> rigs;
    int64_t step = 0;
};

constexpr int kRigSettleSteps = 600;  // three turns of the motors: the storage has grown

double HeightOf(const OurRigs& scene) {
    double height = 0.0;
    for (const auto& rig : scene.rigs) height += rig.chassis->position().y / kRigs;
    return height;
}

double HeightOf(const BareRigs& scene) {
    double height = 0.0;
    for (const auto& rig : scene.rigs) height += NodePosition(*rig.chassis, rig.chassisCentre).y() / kRigs;
    return height;
}

// Both sides' rigs stand on their wheels at the same height: the chassis' mean over the
// settling's last 200 steps (they bob on their springs as they drive to and fro).
template <typename Rigs>
double MeanRigHeight() {
    Rigs scene;
    double height = 0.0;
    constexpr int kWindow = 200;
    for (int i = 0; i < kRigSettleSteps; ++i) {
        scene.Step();
        if (i >= kRigSettleSteps - kWindow) height += HeightOf(scene) / kWindow;
    }
    return height;
}

void CheckRigPair() {
    static const bool checked = [] {
        const double ours = MeanRigHeight<OurRigs>();
        const double bare = MeanRigHeight<BareRigs>();
        ExpectSame("the rigs' chassis height (m)", ours, bare, 0.01);
        return true;
    }();
    (void)checked;
}

void BM_BikeRigsStep_Ours(benchmark::State& state) {
    CheckRigPair();
    OurRigs scene;
    CheckEngineSettings(scene.world, *scene.rigs[0].chassis);
    for (int i = 0; i < kRigSettleSteps; ++i) scene.Step();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        scene.Step();
    }
    const int64_t allocations = BenchSupport::AllocationCount() - before;
    benchmark::DoNotOptimize(scene.rigs[0].chassis->position());
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["height"] = HeightOf(scene);
}
BENCHMARK(BM_BikeRigsStep_Ours)->Unit(benchmark::kMicrosecond);

void BM_BikeRigsStep_BareBullet(benchmark::State& state) {
    CheckRigPair();
    BareRigs scene;
    for (int i = 0; i < kRigSettleSteps; ++i) scene.Step();
    float sum = 0.0f;
    for (auto _ : state) {
        scene.Step();
        sum += scene.WalkManifolds();
    }
    benchmark::DoNotOptimize(sum);
    state.counters["height"] = HeightOf(scene);
}
BENCHMARK(BM_BikeRigsStep_BareBullet)->Unit(benchmark::kMicrosecond);

// A ragdoll of 11 capsules (pelvis, spine, head, two arms and two legs of two parts each) on
// character joints, dropped from above the track.
constexpr int kRagdolls = 8;
struct RagdollPart {
    Vector3 position;  // from the ragdoll's origin
    float radius;
    float height;
    int direction;   // capsule axis: 0 x, 1 y
    int parent;      // -1: the root
    Vector3 anchor;  // the joint in this part's frame
    Vector3 axis;    // twist
    Vector3 swingAxis;
};
constexpr RagdollPart kRagdoll[11] = {
    {{0, 1.0f, 0}, 0.15f, 0.5f, 0, -1, {}, {}, {}},
    {{0, 1.35f, 0}, 0.14f, 0.5f, 1, 0, {0, -0.2f, 0}, {0, 1, 0}, {1, 0, 0}},
    {{0, 1.78f, 0}, 0.12f, 0.3f, 1, 1, {0, -0.14f, 0}, {0, 1, 0}, {1, 0, 0}},
    {{-0.35f, 1.5f, 0}, 0.06f, 0.35f, 0, 1, {0.17f, 0, 0}, {1, 0, 0}, {0, 0, 1}},
    {{-0.68f, 1.5f, 0}, 0.05f, 0.32f, 0, 3, {0.16f, 0, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0.35f, 1.5f, 0}, 0.06f, 0.35f, 0, 1, {-0.17f, 0, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0.68f, 1.5f, 0}, 0.05f, 0.32f, 0, 5, {-0.16f, 0, 0}, {1, 0, 0}, {0, 0, 1}},
    {{-0.12f, 0.6f, 0}, 0.08f, 0.45f, 1, 0, {0, 0.22f, 0}, {0, 1, 0}, {1, 0, 0}},
    {{-0.12f, 0.18f, 0}, 0.07f, 0.42f, 1, 7, {0, 0.21f, 0}, {0, 1, 0}, {1, 0, 0}},
    {{0.12f, 0.6f, 0}, 0.08f, 0.45f, 1, 0, {0, 0.22f, 0}, {0, 1, 0}, {1, 0, 0}},
    {{0.12f, 0.18f, 0}, 0.07f, 0.42f, 1, 9, {0, 0.21f, 0}, {0, 1, 0}, {1, 0, 0}},
};
constexpr float kPartMass = 6.0f;
constexpr int kDropEvery = 150;                                                            // steps between two drops
constexpr float kLowTwist = -20.0f, kHighTwist = 40.0f, kSwing1 = 30.0f, kSwing2 = 25.0f;  // degrees
// `shift` moves the whole drop along x (the rest-height check's samples).
Vector3 RagdollOrigin(int k, float shift) {
    return {(k % 4) * 4.0f - 6.0f + shift, 2.0f + 0.5f * (k / 4), k < 4 ? -8.0f : 4.0f};
}

struct OurRagdolls {
    explicit OurRagdolls(float shift = 0.0f) : shift(shift) {
        BuildOurTrack();
        for (int k = 0; k < kRagdolls; ++k) {
            Engine::Rigidbody* parts[11] = {};
            for (int p = 0; p < 11; ++p) {
                const RagdollPart& part = kRagdoll[p];
                Engine::SceneNode& node = OurPart("part", RagdollOrigin(k, shift) + part.position, kPartMass, parts[p]);
                auto& capsule = node.AddComponent<Engine::CapsuleCollider>();
                capsule.set_radius(part.radius);
                capsule.set_height(part.height);
                capsule.set_direction(part.direction);
                if (part.parent < 0) continue;
                auto& joint = node.AddComponent<Engine::CharacterJoint>();
                joint.set_anchor(part.anchor);
                joint.set_axis(part.axis);
                joint.set_swingAxis(part.swingAxis);
                joint.set_lowTwistLimit(Engine::SoftJointLimit{kLowTwist});
                joint.set_highTwistLimit(Engine::SoftJointLimit{kHighTwist});
                joint.set_swing1Limit(Engine::SoftJointLimit{kSwing1});
                joint.set_swing2Limit(Engine::SoftJointLimit{kSwing2});
                joint.set_connectedBody(parts[part.parent]);
            }
            this->parts.insert(this->parts.end(), std::begin(parts), std::end(parts));
        }
    }
    void Step() {
        if (step > 0 && step % kDropEvery == 0) {
            for (size_t i = 0; i < parts.size(); ++i) {
                parts[i]->transform().SetPositionAndRotation(
                    RagdollOrigin(static_cast<int>(i / 11), shift) + kRagdoll[i % 11].position,
                    Engine::Quaternion::identity);
                parts[i]->set_velocity(Vector3::zero);
                parts[i]->set_angularVelocity(Vector3::zero);
            }
        }
        world.Step();
        ++step;
    }

    float shift;
    Engine::TestPlayer player;
    Engine::PhysicsWorld& world = Engine::PhysicsWorld::Of(player.context());
    std::vector<Engine::Rigidbody*> parts;
    int64_t step = 0;
};

struct BareRagdolls : BareWorld {
    explicit BareRagdolls(float shift = 0.0f) : shift(shift) {
        constexpr float kDeg = 0.017453292f;
        for (int k = 0; k < kRagdolls; ++k) {
            btRigidBody* parts[11] = {};
            for (int p = 0; p < 11; ++p) {
                const RagdollPart& part = kRagdoll[p];
                const float half = std::max(0.0f, part.height - 2.0f * part.radius) * 0.5f;
                if (part.direction == 0) {
                    shapes.push_back(std::make_unique<btCapsuleShapeX>(part.radius, 2.0f * half));
                } else {
                    shapes.push_back(std::make_unique<btCapsuleShape>(part.radius, 2.0f * half));
                }
                parts[p] = BareBody(shapes.back().get(), RagdollOrigin(k, shift) + part.position, kPartMass).release();
                bodies.emplace_back(parts[p]);
                world.addRigidBody(parts[p]);
                if (part.parent < 0) continue;
                auto joint = BareJoint(*parts[p], *parts[part.parent], part.anchor, part.axis, part.swingAxis);
                SetLimits(*joint, {0, 0, 0, kLowTwist * kDeg, -kSwing1 * kDeg, -kSwing2 * kDeg},
                          {0, 0, 0, kHighTwist * kDeg, kSwing1 * kDeg, kSwing2 * kDeg});
                world.addConstraint(joint.get(), true);
                constraints.push_back(std::move(joint));
            }
            this->parts.insert(this->parts.end(), std::begin(parts), std::end(parts));
        }
    }
    ~BareRagdolls() {
        for (auto& c : constraints) world.removeConstraint(c.get());
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }
    void Step() {
        if (step > 0 && step % kDropEvery == 0) {
            for (size_t i = 0; i < parts.size(); ++i) {
                const Vector3 p = RagdollOrigin(static_cast<int>(i / 11), shift) + kRagdoll[i % 11].position;
                const btTransform pose(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
                parts[i]->setWorldTransform(pose);
                parts[i]->setInterpolationWorldTransform(pose);
                parts[i]->setLinearVelocity(btVector3(0, 0, 0));
                parts[i]->setAngularVelocity(btVector3(0, 0, 0));
            }
        }
        world.stepSimulation(kDt, 0, kDt);
        ++step;
    }

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> constraints;
    std::vector<btRigidBody*> parts;
    float shift;
    int64_t step = 0;
};

// Measured over the fall: every kDropEvery steps each ragdoll is put back at its start, at
// rest, so that the parts keep falling, landing and settling.

// Twice dropped: the storage has grown.
constexpr int kRagdollSettleSteps = 2 * kDropEvery + 1;

// Both sides' ragdolls come to rest at the same height: the parts' mean at the end of the
// first fall, over 16 drops moved by 0 to 15 cm along x. Contacts go in id order, so a
// scene's later drops land as its first did and add no sample. How a ragdoll lands is
// chaotic: one drop's mean over its eight ragdolls lies between about 0.18 and 0.29 m on
// either side, so the mean of 16 drops still spreads by about 0.005 m. A ragdoll kept
// standing or sunk into the track moves it by far more.
constexpr int kCheckedDrops = 16;

double PartsHeight(const OurRagdolls& scene) {
    double height = 0.0;
    for (const Engine::Rigidbody* part : scene.parts) height += part->position().y / scene.parts.size();
    return height;
}

double PartsHeight(const BareRagdolls& scene) {
    double height = 0.0;
    for (const btRigidBody* part : scene.parts)
        height += part->getWorldTransform().getOrigin().y() / scene.parts.size();
    return height;
}

template <typename Ragdolls>
double RestHeight() {
    double height = 0.0;
    for (int d = 0; d < kCheckedDrops; ++d) {
        Ragdolls scene(0.01f * static_cast<float>(d));
        for (int i = 0; i < kDropEvery; ++i) scene.Step();
        height += PartsHeight(scene) / kCheckedDrops;
    }
    return height;
}

void CheckRagdollPair() {
    static const bool checked = [] {
        ExpectSame("the ragdolls' rest height (m)", RestHeight<OurRagdolls>(), RestHeight<BareRagdolls>(), 0.02);
        return true;
    }();
    (void)checked;
}

void BM_RagdollsStep_Ours(benchmark::State& state) {
    CheckRagdollPair();
    OurRagdolls scene;
    CheckEngineSettings(scene.world, *scene.parts[0]);
    for (int i = 0; i < kRagdollSettleSteps; ++i) scene.Step();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        scene.Step();
    }
    benchmark::DoNotOptimize(scene.parts[0]->position());
    state.counters["allocs"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RagdollsStep_Ours)->Unit(benchmark::kMicrosecond);

void BM_RagdollsStep_BareBullet(benchmark::State& state) {
    CheckRagdollPair();
    BareRagdolls scene;
    for (int i = 0; i < kRagdollSettleSteps; ++i) scene.Step();
    for (auto _ : state) {
        scene.Step();
    }
    benchmark::DoNotOptimize(scene.parts[0]->getWorldTransform().getOrigin().y());
}
BENCHMARK(BM_RagdollsStep_BareBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
