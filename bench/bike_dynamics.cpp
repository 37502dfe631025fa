// One fixed step of 8 controller bikes with their riders on the test track, each driven by a
// scripted input log through IBikeDynamic::UpdateInput after every step: the game's frame
// (the bikes' components, the physics layer with its contact reports, the drivers'
// routines; BM_ControllerBikes_Ours) against the same bodies, shapes and constraints in bare
// Bullet, started where the game's run started them, where every step only writes into each body the velocities the
// game's run handed Bullet's solver in that step (the forces, velocity writes, gravity, drag and joint drives of the
// game, recorded per step) and steps (BM_ControllerBikes_BareBullet, the limit). "allocs" is the heap allocations per
// step of ours in steady state.
//
// The script rides in cycles of throttle and brakes, so that the bikes stay on the track for
// the whole measured run; it asks for no nitro (a boost's start makes its routine).
//
// The same pair for 8 single-body bikes (Bikes/Test/SingleBodyBike: BikeDynamic with its
// rider on a configurable joint and two wheels on hinge motors; BM_SingleBodyBikes_Ours and
// _BareBullet): their hinge motors go through Bullet's own motors, so the limit also sets
// each hinge's motor every step as the game's run set it, with the same free-spin test, and
// solves each step with the solver passes the bikes' bodies asked for (more while braking).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bike/bike_data.h"
#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "utility/reflection/corvel_types.h"

namespace {

using Corvel::Brolt::BikeDynamicInput;
using Engine::Vector3;

constexpr int kBikes = 8;
// Long enough for every bike to have met the ramp once: the first contact of each kind
// grows the contact lists, which are reused from then on.
constexpr int kWarmup = 700;
constexpr int kMeasured = 1500;
// The single-body bikes' wheels keep a copy of their last contact, which grows to a new
// largest number of points a few times early on: warm up until it no longer does.
constexpr int kSingleBodyWarmup = 3000;
// A frame a hair longer than the 0.02 s step, so that every frame runs exactly one step.
constexpr float kFrame = 0.0200001f;
constexpr float kDt = 0.02f;
// Bullet multiplies the two frictions; the game's default surfaces average to 0.6.
const float kFriction = std::sqrt(0.6f);

std::filesystem::path DataRoot() {
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : CORVEL_BENCH_SOURCE_DIR) / "data";
}

// Throttle for 1.2 s, brakes for 0.8 s; each bike leans a little its own way.
BikeDynamicInput ScriptAt(int bike, int64_t step) {
    const bool braking = step % 100 >= 60;
    const float tilt = 0.1f * static_cast<float>(bike % 3 - 1);
    return braking ? BikeDynamicInput{0, tilt, 0, 1} : BikeDynamicInput{0, tilt, 1, 0};
}

// A driver as the race's: after every fixed step it hands its bike the script's input.
class BenchDriver : public Engine::Behaviour {
public:
    int bike = 0;

protected:
    void Start() override { StartRoutine(C_Drive()); }

private:
    Engine::Routine C_Drive() {
        Corvel::Brolt::IBikeDynamic* dynamic = GetComponent<Corvel::Brolt::IBikeDynamic>();
        for (int64_t step = 0;; ++step) {
            co_yield Engine::Yield::FixedStep();
            dynamic->UpdateInput(ScriptAt(bike, step));
        }
    }
};

constexpr const char* kControllerBike = "Bikes/Test/ControllerBike";
constexpr const char* kSingleBodyBike = "Bikes/Test/SingleBodyBike";

// The game's side: the track and 8 bikes of one template side by side, 4 m apart.
struct OurRide {
    explicit OurRide(const char* bikePath) {
        Corvel::RegisterCorvelTypes();
        player.context().resources().set_dataRoot(DataRoot());
        const auto trackTemplate = Engine::Resources::Load<Engine::SceneNode>("Tracks/Test/TestTrack");
        track = &Engine::Object::Instantiate(*trackTemplate.operator->());
        const auto bike = Engine::Resources::Load<Engine::SceneNode>(bikePath);
        for (int i = 0; i < kBikes; ++i) {
            Engine::SceneNode& clone =
                Engine::Object::Instantiate(*bike.operator->(), Vector3(4.0f * static_cast<float>(i) - 14.0f, 0.36f, 0),
                                            Engine::Quaternion::identity);
            clone.GetComponent<Corvel::Brolt::IBikeDynamic>()->CalculateStats(Corvel::Brolt::BikeData());
            clone.AddComponent<BenchDriver>().bike = i;
            bikes.push_back(&clone);
        }
    }
    void Step() { player.Step(kFrame); }

    Engine::TestPlayer player;
    Engine::SceneNode* track = nullptr;
    std::vector<Engine::SceneNode*> bikes;
};

// A hinge's motor as the game's run left it for a step (radians per second).
struct HingeDrive {
    bool on = false;
    bool freeSpin = false;
    float target = 0.0f;
    float force = 0.0f;
};

// What the game's run handed the solver, per step and body, in the world's body order, and
// the hinges' motors per step, in the bare side's constraint order.
struct Recording {
    std::vector<const Engine::Rigidbody*> bodies;
    std::vector<btTransform> starts;                      // [body] its centre of mass's pose going into the first step
    std::vector<std::vector<btVector3>> linear, angular;  // [step][body]
    std::vector<std::vector<HingeDrive>> hinges;          // [step][joint]
    std::vector<int> iterations;                          // [step] the most any body asked for
};

// The settings' solver passes.
constexpr int kSolverIterations = 6;

// The most solver passes any body of the bikes asks for in the next step: every island here
// is a bike's, and the physics layer solves a batch of islands with its bodies' largest count.
int SolverIterations(const OurRide& ride) {
    int most = kSolverIterations;
    for (const Engine::SceneNode* bike : ride.bikes) {
        for (const Engine::Rigidbody* body : bike->GetComponentsInChildren<Engine::Rigidbody>()) {
            most = std::max(most, static_cast<int>(body->solverIterations()));
        }
    }
    return most;
}

// The motors of every joint of the bikes, in the order the bare side builds them.
void RecordHinges(const OurRide& ride, std::vector<HingeDrive>& out) {
    out.clear();
    for (const Engine::SceneNode* bike : ride.bikes) {
        for (const Engine::Joint* joint : bike->GetComponentsInChildren<Engine::Joint>()) {
            HingeDrive drive;
            if (const auto* hinge = dynamic_cast<const Engine::HingeJoint*>(joint)) {
                drive.on = hinge->useMotor() && hinge->motor().force > 0.0f;
                drive.freeSpin = hinge->motor().freeSpin;
                drive.target = hinge->motor().targetVelocity * 0.017453292f;
                drive.force = hinge->motor().force;
            }
            out.push_back(drive);
        }
    }
}

btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion Bt(const Engine::Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

// The same bodies, shapes and constraints in bare Bullet, built from the game's scene.
struct BareRide {
    explicit BareRide(const OurRide& ours, const Recording& recording) : recording(recording) {
        world.setGravity(btVector3(0, 0, 0));
        world.getSolverInfo().m_numIterations = kSolverIterations;
        // Pairs and contacts in id order, as the game's world takes them.
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        // The track's static boxes.
        for (Engine::SceneNode* root : {ours.track}) {
            for (Engine::BoxCollider* box : root->GetComponentsInChildren<Engine::BoxCollider>()) {
                auto shape = std::make_unique<btBoxShape>(Bt(box->size() * 0.5f));
                auto object = std::make_unique<btCollisionObject>();
                object->setCollisionShape(shape.get());
                const Engine::Transform& t = box->transform();
                object->setWorldTransform(btTransform(Bt(t.rotation()), Bt(t.position())));
                object->setFriction(kFriction);
                world.addCollisionObject(object.get());
                shapes.push_back(std::move(shape));
                statics.push_back(std::move(object));
            }
        }
        std::map<const Engine::Rigidbody*, btRigidBody*> byBody;
        for (size_t i = 0; i < recording.bodies.size(); ++i) {
            const Engine::Rigidbody* body = recording.bodies[i];
            const Vector3 center = body->centerOfMass();
            // The shapes as the physics layer builds them: a compound of the body's colliders
            // at their centres, except that one collider centred on the body's centre of mass
            // goes to Bullet alone.
            auto compound = std::make_unique<btCompoundShape>();
            btCollisionShape* only = nullptr;
            int count = 0;
            for (const Engine::Collider* c : body->sceneNode().GetComponents<Engine::Collider>()) {
                std::unique_ptr<btCollisionShape> shape;
                if (auto* sphere = dynamic_cast<const Engine::SphereCollider*>(c)) {
                    shape = std::make_unique<btSphereShape>(sphere->radius());
                } else if (auto* box = dynamic_cast<const Engine::BoxCollider*>(c)) {
                    const Vector3 half = box->size() * 0.5f;
                    auto boxShape = std::make_unique<btBoxShape>(Bt(half));
                    boxShape->setMargin(std::min(boxShape->getMargin(), std::min({half.x, half.y, half.z}) * 0.5f));
                    shape = std::move(boxShape);
                }
                if (!shape) throw std::runtime_error("bare ride: a collider kind it does not build");
                const Vector3 offset = c->center() - center;
                compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(offset)), shape.get());
                only = offset.sqrMagnitude() < 1e-12f ? shape.get() : nullptr;
                ++count;
                shapes.push_back(std::move(shape));
            }
            btCollisionShape* collisionShape = count == 1 && only != nullptr ? only : compound.get();
            btRigidBody::btRigidBodyConstructionInfo info(body->mass(), nullptr, collisionShape,
                                                          Bt(body->inertiaTensor()));
            // Where the game's run started it, so that both sides ride the same stretch of track.
            info.m_startWorldTransform = recording.starts[i];
            info.m_friction = kFriction;
            auto rb = std::make_unique<btRigidBody>(info);
            // As the physics layer's bodies: Bullet's gyroscopic terms off.
            rb->setFlags(BT_DISABLE_WORLD_GRAVITY);
            rb->forceActivationState(DISABLE_DEACTIVATION);
            const auto c = body->constraints();
            auto keep = [&](Engine::RigidbodyConstraints f) { return Engine::HasFlag(c, f) ? 0.0f : 1.0f; };
            rb->setLinearFactor(btVector3(keep(Engine::RigidbodyConstraints::FreezePositionX),
                                          keep(Engine::RigidbodyConstraints::FreezePositionY),
                                          keep(Engine::RigidbodyConstraints::FreezePositionZ)));
            rb->setAngularFactor(btVector3(keep(Engine::RigidbodyConstraints::FreezeRotationX),
                                           keep(Engine::RigidbodyConstraints::FreezeRotationY),
                                           keep(Engine::RigidbodyConstraints::FreezeRotationZ)));
            world.addRigidBody(rb.get());
            byBody[body] = rb.get();
            compounds.push_back(std::move(compound));
            bodies.push_back(std::move(rb));
        }
        // Every joint as the layer builds it: a six-axis constraint at the joint's frames,
        // free, limited or locked per axis as the joint says (the drives' pushes are in the
        // recorded velocities).
        for (const Engine::SceneNode* bike : ours.bikes) {
            for (const Engine::Joint* joint : bike->GetComponentsInChildren<Engine::Joint>()) {
                const Engine::Rigidbody* own = joint->sceneNode().GetComponent<Engine::Rigidbody>();
                const Engine::Rigidbody* other = joint->connectedBody().get();
                const Engine::Joint::Frames& f = joint->frames();
                const btTransform frameOwn(Bt(f.ownRotation), Bt(f.ownPosition - own->centerOfMass()));
                const btTransform frameOther(Bt(f.otherRotation), Bt(f.otherPosition - other->centerOfMass()));
                auto constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*byBody[own], *byBody[other],
                                                                                   frameOwn, frameOther, RO_XYZ);
                Limit(*joint, *constraint);
                world.addConstraint(constraint.get(), true);
                constraints.push_back(std::move(constraint));
            }
        }
    }
    ~BareRide() {
        for (auto& c : constraints) world.removeConstraint(c.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
    static void Limit(const Engine::Joint& joint, btGeneric6DofSpring2Constraint& c) {
        constexpr float kRad = 0.017453292f;
        auto set = [&](int axis, Engine::ConfigurableJointMotion motion, float low, float high) {
            if (motion == Engine::ConfigurableJointMotion::Locked) {
                c.setLimit(axis, 0, 0);
            } else if (motion == Engine::ConfigurableJointMotion::Limited) {
                c.setLimit(axis, low, high);
            } else {
                c.setLimit(axis, 1, -1);
            }
        };
        if (const auto* cj = dynamic_cast<const Engine::ConfigurableJoint*>(&joint)) {
            const float l = cj->linearLimit().limit;
            set(0, cj->xMotion(), -l, l);
            set(1, cj->yMotion(), -l, l);
            set(2, cj->zMotion(), -l, l);
            set(3, cj->angularXMotion(), cj->lowAngularXLimit().limit * kRad, cj->highAngularXLimit().limit * kRad);
            set(4, cj->angularYMotion(), -cj->angularYLimit().limit * kRad, cj->angularYLimit().limit * kRad);
            set(5, cj->angularZMotion(), -cj->angularZLimit().limit * kRad, cj->angularZLimit().limit * kRad);
        } else {
            for (int axis = 0; axis < 6; ++axis) {
                set(axis, axis == 3 ? Engine::ConfigurableJointMotion::Free : Engine::ConfigurableJointMotion::Locked,
                    0, 0);
            }
        }
    }
    void Step() {
        const size_t s = static_cast<size_t>(step % static_cast<int64_t>(recording.linear.size()));
        const std::vector<btVector3>& linear = recording.linear[s];
        const std::vector<btVector3>& angular = recording.angular[s];
        for (size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->setLinearVelocity(linear[i]);
            bodies[i]->setAngularVelocity(angular[i]);
        }
        world.getSolverInfo().m_numIterations = recording.iterations[s];
        const std::vector<HingeDrive>& hinges = recording.hinges[s];
        for (size_t i = 0; i < constraints.size(); ++i) {
            const HingeDrive& d = hinges[i];
            btGeneric6DofSpring2Constraint& c = *constraints[i];
            bool on = d.on;
            if (on && d.freeSpin) {
                const btRigidBody& own = c.getRigidBodyA();
                const btVector3 axis = own.getWorldTransform().getBasis() * c.getFrameOffsetA().getBasis().getColumn(0);
                const float spin = (own.getAngularVelocity() - c.getRigidBodyB().getAngularVelocity()).dot(axis);
                on = !(d.target >= 0.0f ? spin > d.target : spin < d.target);
            }
            c.enableMotor(3, on);
            if (on) {
                c.setTargetVelocity(3, d.target);
                c.setMaxMotorForce(3, d.force);
            }
        }
        world.stepSimulation(kDt, 0, kDt);
        ++step;
    }

    const Recording& recording;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> constraints;
    int64_t step = 0;
};

void RunOurs(benchmark::State& state, const char* bikePath, int warmup) {
    OurRide ride(bikePath);
    for (int i = 0; i < warmup; ++i) ride.Step();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) ride.Step();
    state.counters["allocs"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(ride.bikes[0]->transform().position());
}

void BM_ControllerBikes_Ours(benchmark::State& state) { RunOurs(state, kControllerBike, kWarmup); }
BENCHMARK(BM_ControllerBikes_Ours)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);

void RunBare(benchmark::State& state, const char* bikePath, int warmup) {
    // The game's run of the same length, recorded, then torn down before the limit steps.
    Recording recording;
    OurRide ride(bikePath);
    Engine::PhysicsWorld& physics = Engine::PhysicsWorld::Of(ride.player.context());
    std::map<const Engine::Rigidbody*, size_t> index;
    physics.set_solverInputObserver([&](const Engine::Rigidbody& body, const Vector3& v, const Vector3& w) {
        auto [it, added] = index.emplace(&body, recording.bodies.size());
        if (added) {
            recording.bodies.push_back(&body);
            recording.starts.emplace_back(Bt(body.rotation()), Bt(body.worldCenterOfMass()));
        }
        recording.linear.back()[it->second] = Bt(v);
        recording.angular.back()[it->second] = Bt(w);
    });
    for (int i = 0; i < warmup + kMeasured; ++i) {
        recording.linear.emplace_back(kBikes * 8);
        recording.angular.emplace_back(kBikes * 8);
        recording.iterations.push_back(SolverIterations(ride));
        ride.Step();
        recording.hinges.emplace_back();
        RecordHinges(ride, recording.hinges.back());
    }
    physics.set_solverInputObserver(nullptr);
    for (auto& v : recording.linear) v.resize(recording.bodies.size());
    for (auto& v : recording.angular) v.resize(recording.bodies.size());
    BareRide bare(ride, recording);
    for (int i = 0; i < warmup; ++i) bare.Step();
    for (auto _ : state) bare.Step();
    benchmark::DoNotOptimize(bare.bodies[0]->getWorldTransform().getOrigin().z());
}
void BM_ControllerBikes_BareBullet(benchmark::State& state) { RunBare(state, kControllerBike, kWarmup); }
BENCHMARK(BM_ControllerBikes_BareBullet)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);

void BM_SingleBodyBikes_Ours(benchmark::State& state) { RunOurs(state, kSingleBodyBike, kSingleBodyWarmup); }
BENCHMARK(BM_SingleBodyBikes_Ours)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);

void BM_SingleBodyBikes_BareBullet(benchmark::State& state) { RunBare(state, kSingleBodyBike, kSingleBodyWarmup); }
BENCHMARK(BM_SingleBodyBikes_BareBullet)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);

}  // namespace

BENCHMARK_MAIN();
