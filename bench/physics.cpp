// One physics step of 200 dynamic bodies (spheres, boxes, capsules, two-collider compounds)
// and 5 kinematic movers on a track of 2,000 static boxes and a 20,000-triangle mesh, with a
// force added to every body each step: through the engine's physics layer
// (BM_PhysicsStep_Ours), and the same objects in bare Bullet with the same forces applied
// directly (BM_PhysicsStep_BareBullet, the limit; its mesh gets the same internal-edge
// smoothing in a contact-added callback). "allocs" is the heap allocations per step of ours
// in steady state.
//
// With reports (the ...Reports pair): a stay listener on every dynamic collider's node,
// against the bare step plus a walk over its manifolds reading the same values. Queries:
// 1,000 RaycastAll and 1,000 SphereCastAll over the settled scene against bare rayTest and
// convexSweepTest with callbacks that take every hit.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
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

// The scene through the engine's physics layer.
struct OurScene {
    explicit OurScene(bool listeners) {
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

void RunOurs(benchmark::State& state, bool listeners) {
    OurScene scene(listeners);
    for (int i = 0; i < 100; ++i) scene.Step();  // settle, so that the steady state is measured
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

bool SmoothMeshEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int,
                     const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
    btAdjustInternalEdgeContacts(cp, wrap1, wrap0, partId1, index1);
    return true;
}

// The same scene in bare Bullet.
struct BareScene {
    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (int i = 0; i < kTrackX; ++i) {
            for (int j = 0; j < kTrackZ; ++j) {
                const Vector3 p = TrackBoxPosition(i, j);
                auto object = std::make_unique<btCollisionObject>();
                object->setCollisionShape(&trackShape);
                object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
                world.addCollisionObject(object.get());
                statics.push_back(std::move(object));
            }
        }
        auto addBody = [&](btCollisionShape* shape, const Vector3& p, float mass) {
            btVector3 inertia(0, 0, 0);
            if (mass > 0) shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            auto body = std::make_unique<btRigidBody>(info);
            body->forceActivationState(DISABLE_DEACTIVATION);
            if (mass == 0) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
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
        {
            const std::vector<Vector3> vertices = MeshVertices();
            const std::vector<int32_t> indices = MeshTriangles();
            auto v = [&](int32_t i) { return btVector3(vertices[i].x, vertices[i].y, vertices[i].z); };
            for (size_t i = 0; i < indices.size(); i += 3) {
                triangles.addTriangle(v(indices[i]), v(indices[i + 1]), v(indices[i + 2]));
            }
        }
        meshShape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
        meshShape->setMargin(kMeshMargin);
        btGenerateInternalEdgeInfo(meshShape.get(), &edges);
        gContactAddedCallback = &SmoothMeshEdges;
        meshObject.setCollisionShape(meshShape.get());
        meshObject.setCollisionFlags(meshObject.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT |
                                     btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        world.addCollisionObject(&meshObject);
        for (int k = 0; k < kMovers; ++k) addBody(&moverShape, Vector3(k * 8.0f - 20.0f, 0.5f, 25.0f), 0.0f);
    }
    ~BareScene() {
        for (auto& body : bodies) world.removeRigidBody(body.get());
        for (auto& object : statics) world.removeCollisionObject(object.get());
        world.removeCollisionObject(&meshObject);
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
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btBoxShape trackShape{btVector3(1, 0.5f, 1)};
    btBoxShape moverShape{btVector3(1, 0.5f, 1)};
    btTriangleMesh triangles;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    btTriangleInfoMap edges;
    btCollisionObject meshObject;
    int64_t step = 0;
};

void BM_PhysicsStep_BareBullet(benchmark::State& state) {
    BareScene scene;
    for (int i = 0; i < 100; ++i) scene.Step();
    for (auto _ : state) {
        scene.Step();
    }
    benchmark::DoNotOptimize(scene.bodies[0]->getWorldTransform().getOrigin().x());
}
BENCHMARK(BM_PhysicsStep_BareBullet)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepReports_BareBullet(benchmark::State& state) {
    BareScene scene;
    for (int i = 0; i < 100; ++i) scene.Step();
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

void BM_RaycastAll_Ours(benchmark::State& state) {
    OurScene scene(false);
    for (int i = 0; i < 100; ++i) scene.Step();
    size_t hits = 0;
    for (auto _ : state) {
        for (int q = 0; q < kQueries; ++q) {
            hits += Engine::Physics::RaycastAll(QueryOrigin(q), QueryDirection(q), kQueryLength).size();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kQueries);
}
BENCHMARK(BM_RaycastAll_Ours)->Unit(benchmark::kMicrosecond);

void BM_SphereCastAll_Ours(benchmark::State& state) {
    OurScene scene(false);
    for (int i = 0; i < 100; ++i) scene.Step();
    size_t hits = 0;
    for (auto _ : state) {
        for (int q = 0; q < kQueries; ++q) {
            hits += Engine::Physics::SphereCastAll(QueryOrigin(q), 0.3f, QueryDirection(q), kQueryLength).size();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kQueries);
}
BENCHMARK(BM_SphereCastAll_Ours)->Unit(benchmark::kMicrosecond);

struct BareRayHits final : btCollisionWorld::RayResultCallback {
    size_t hits = 0;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        ++hits;
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

struct BareSweepHits final : btCollisionWorld::ConvexResultCallback {
    size_t hits = 0;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
        ++hits;
        return m_closestHitFraction;
    }
};

void BM_RaycastAll_BareBullet(benchmark::State& state) {
    BareScene scene;
    for (int i = 0; i < 100; ++i) scene.Step();
    size_t hits = 0;
    for (auto _ : state) {
        for (int q = 0; q < kQueries; ++q) {
            const Vector3 o = QueryOrigin(q);
            const Vector3 t = o + QueryDirection(q) * kQueryLength;
            BareRayHits callback;
            scene.world.rayTest(btVector3(o.x, o.y, o.z), btVector3(t.x, t.y, t.z), callback);
            hits += callback.hits;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kQueries);
}
BENCHMARK(BM_RaycastAll_BareBullet)->Unit(benchmark::kMicrosecond);

void BM_SphereCastAll_BareBullet(benchmark::State& state) {
    BareScene scene;
    for (int i = 0; i < 100; ++i) scene.Step();
    btSphereShape sphere(0.3f);
    size_t hits = 0;
    for (auto _ : state) {
        for (int q = 0; q < kQueries; ++q) {
            const Vector3 o = QueryOrigin(q);
            const Vector3 t = o + QueryDirection(q) * kQueryLength;
            BareSweepHits callback;
            scene.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z)),
                                        btTransform(btQuaternion::getIdentity(), btVector3(t.x, t.y, t.z)), callback);
            hits += callback.hits;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kQueries);
}
BENCHMARK(BM_SphereCastAll_BareBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
