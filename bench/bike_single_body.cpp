// One fixed step of 8 single-body bikes (BikeDynamic: a body, a rider on a configurable joint
// and two wheels on hinge motors) side by side on a long flat ground, driven by scripted
// inputs through the game's components (BM_SingleBodyBikes_Ours), against the same bodies,
// shapes and constraints in bare Bullet with what the game run applied replayed per step
// (BM_SingleBodyBikes_BareBullet, the limit): the hinge motors' targets and forces, the lean
// couple as the change of angular velocity it makes, and the rider spring's target. The
// replay is recorded once by running the game's side over the same steps. "allocs" is the
// heap allocations per step of ours in steady state.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/single/bike_dynamic.h"
#include "bike/single/bike_physical_wheel_hinge_joint.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "utility/reflection/corvel_types.h"

namespace {

using Corvel::Brolt::BikeDynamic;
using Corvel::Brolt::BikeDynamicInput;
using Corvel::Brolt::BikePhysicalWheelHingeJoint;
using Engine::Vector3;

constexpr int kBikes = 8;
constexpr float kDt = 0.02f;
// Long enough for every wheel's kept copy of its last contact to have held its largest
// number of points once (it grows to a new count a few times early on, then never again).
constexpr int kWarmUp = 10000;
constexpr int kMeasured = 3000;
constexpr float kDegrees = 0.017453292f;  // radians per degree

// The bike's shape, shared by both sides (the placeholder tuning of the test template).
constexpr float kRideHeight = 0.36f;
constexpr float kWheelRadius = 0.35f;
constexpr float kWheelZ = 0.7f;
constexpr float kRiderY = 1.15f;
constexpr float kBodyMass = 20.0f, kRiderMass = 10.0f, kWheelMass = 4.0f;
constexpr float kSpeed = 1440.0f, kPower = 60.0f, kBrakeFactor = 40.0f;
float BikeX(int b) { return (b - (kBikes - 1) * 0.5f) * 0.8f; }

// A 3-second cycle: throttle leaning forward, then braking leaning back.
BikeDynamicInput InputAt(int64_t step, int bike) {
    const int64_t t = (step + bike * 7) % 150;
    return t < 100 ? BikeDynamicInput{0, 0.3f, 1, 0} : BikeDynamicInput{0, -0.3f, 0, 1};
}

// What the game applied in one step to one bike, as the bare side replays it.
struct Applied {
    bool motor[2] = {false, false};
    Engine::JointMotor motors[2];
    float turn = 0.0f;    // the lean couple's change of the body's angular velocity about x
    float riderY = 0.0f;  // the rider spring's target
};

Engine::SceneNode& Child(Engine::SceneNode& parent, const char* name, const Vector3& local) {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    node.transform().SetParent(&parent.transform(), false);
    node.transform().set_localPosition(local);
    return node;
}

constexpr auto kPlane = Engine::RigidbodyConstraints::FreezePositionX | Engine::RigidbodyConstraints::FreezeRotationY |
                        Engine::RigidbodyConstraints::FreezeRotationZ;

BikeDynamic& MakeBike(float x) {
    Engine::SceneNode& root = Engine::SceneNode::Create("SingleBodyBike");
    root.SetActive(false);
    root.transform().set_position(Vector3(x, kRideHeight, 0));
    auto& body = root.AddComponent<Engine::Rigidbody>();
    body.set_mass(kBodyMass);
    body.set_constraints(kPlane);
    auto& box = root.AddComponent<Engine::BoxCollider>();
    box.set_center(Vector3(0, 0.65f, 0));
    box.set_size(Vector3(0.3f, 0.3f, 0.6f));
    auto& bike = root.AddComponent<BikeDynamic>();
    bike._centerOfMass = &Child(root, "CenterOfMass", Vector3(0, 0.4f, 0)).transform();
    bike._riderY = Engine::AnimationCurve::Linear(-1.0f, 0.1f, 1.0f, -0.1f);
    Engine::SceneNode& rider = Child(root, "Rider", Vector3(0, kRiderY, 0));
    auto& riderBody = rider.AddComponent<Engine::Rigidbody>();
    riderBody.set_mass(kRiderMass);
    riderBody.set_constraints(kPlane);
    rider.AddComponent<Engine::BoxCollider>().set_size(Vector3(0.3f, 0.5f, 0.3f));
    auto& joint = rider.AddComponent<Engine::ConfigurableJoint>();
    joint.set_xMotion(Engine::ConfigurableJointMotion::Locked);
    joint.set_yMotion(Engine::ConfigurableJointMotion::Limited);
    joint.set_zMotion(Engine::ConfigurableJointMotion::Locked);
    joint.set_angularXMotion(Engine::ConfigurableJointMotion::Locked);
    joint.set_angularYMotion(Engine::ConfigurableJointMotion::Locked);
    joint.set_angularZMotion(Engine::ConfigurableJointMotion::Locked);
    joint.set_connectedBody(&body);
    joint.set_linearLimit(Engine::SoftJointLimit{0.2f});
    joint.set_yDrive(Engine::JointDrive{2000.0f, 100.0f});
    bike._riderJoint = &joint;
    for (int w = 0; w < 2; ++w) {
        Engine::SceneNode& node =
            Child(root, w == 0 ? "FrontWheel" : "RearWheel", Vector3(0, 0, w == 0 ? kWheelZ : -kWheelZ));
        auto& wheelBody = node.AddComponent<Engine::Rigidbody>();
        wheelBody.set_mass(kWheelMass);
        wheelBody.set_constraints(kPlane);
        node.AddComponent<Engine::SphereCollider>().set_radius(kWheelRadius);
        auto& hinge = node.AddComponent<Engine::HingeJoint>();
        hinge.set_connectedBody(&body);
        auto& wheel = node.AddComponent<BikePhysicalWheelHingeJoint>();
        wheel.brakeForce = 100.0f;
        wheel.brakeFactor = kBrakeFactor;
        wheel.motorFactor = w == 0 ? 0.0f : 1.0f;
        wheel.maxSpeed = kSpeed;
        wheel.motorForce = kPower;
        (w == 0 ? bike._frontWheel : bike._rearWheel) = &wheel;
    }
    root.SetActive(true);
    return bike;
}

// The game's side: a player, the ground and the bikes; one frame of one fixed step, then each
// bike's driver hands it its input, as the race's drivers do after every step.
struct OurRide {
    OurRide() {
        Corvel::RegisterCorvelTypes();
        Engine::SceneNode& ground = Engine::SceneNode::Create("Ground");
        ground.transform().set_position(Vector3(0, -0.5f, 900));
        ground.AddComponent<Engine::BoxCollider>().set_size(Vector3(10, 1, 2000));
        for (int b = 0; b < kBikes; ++b) bikes.push_back(&MakeBike(BikeX(b)));
    }
    void Step(std::vector<Applied>* record) {
        player.Step(kDt);
        for (int b = 0; b < kBikes; ++b) {
            BikeDynamic& bike = *bikes[b];
            Applied applied;
            for (int w = 0; w < 2; ++w) {
                const auto* wheel =
                    static_cast<BikePhysicalWheelHingeJoint*>(w == 0 ? bike._frontWheel.get() : bike._rearWheel.get());
                applied.motor[w] = wheel->joint()->useMotor();
                applied.motors[w] = wheel->joint()->motor();
            }
            bike.UpdateInput(InputAt(step, b));
            if (record != nullptr) {
                // The couple and the rider's target given now act in the next step.
                applied.turn = pending[b].turn;
                applied.riderY = pending[b].riderY;
                record->push_back(applied);
                const bool grounded = bike._frontWheel->isGrounded() || bike._rearWheel->isGrounded();
                pending[b].turn = 2.0f * 12.0f * bike.tilt() * (grounded ? 1.0f : 1.3f) * kDt;
                pending[b].riderY = bike.riderJoint()->targetPosition().y;
            }
        }
        ++step;
    }

    Engine::TestPlayer player;
    std::vector<BikeDynamic*> bikes;
    Applied pending[kBikes];
    int64_t step = 0;
};

void BM_SingleBodyBikes_Ours(benchmark::State& state) {
    OurRide ride;
    for (int i = 0; i < kWarmUp; ++i) ride.Step(nullptr);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        ride.Step(nullptr);
    }
    benchmark::DoNotOptimize(ride.bikes[0]->transform().position());
    state.counters["allocs"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SingleBodyBikes_Ours)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);

// The motors and couples of every step of the game's run, bike by bike.
const std::vector<Applied>& Recorded() {
    static const std::vector<Applied> recorded = [] {
        std::vector<Applied> out;
        out.reserve(static_cast<size_t>(kWarmUp + kMeasured) * kBikes);
        OurRide ride;
        for (int i = 0; i < kWarmUp + kMeasured; ++i) ride.Step(&out);
        return out;
    }();
    return recorded;
}

// The same ride in bare Bullet.
struct BareRide {
    BareRide() {
        // The body's box sits 0.65 above its node, as the game's collider's centre.
        bodyShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.65f, 0)), &bodyBox);
        world.setGravity(btVector3(0, -9.81f, 0));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 900)));
        world.addCollisionObject(&ground);
        for (int b = 0; b < kBikes; ++b) {
            const float x = BikeX(b);
            Bike bike;
            bike.body = AddBody(&bodyShape, btVector3(x, kRideHeight, 0), kBodyMass, btVector3(15, 0, 0));
            bike.rider = AddBody(&riderShape, btVector3(x, kRideHeight + kRiderY, 0), kRiderMass,
                                 Inertia(riderShape, kRiderMass));
            for (int w = 0; w < 2; ++w) {
                const float z = w == 0 ? kWheelZ : -kWheelZ;
                bike.wheels[w] =
                    AddBody(&wheelShape, btVector3(x, kRideHeight, z), kWheelMass, Inertia(wheelShape, kWheelMass));
                auto hinge = std::make_unique<btGeneric6DofSpring2Constraint>(
                    *bike.wheels[w], *bike.body, btTransform::getIdentity(),
                    btTransform(btQuaternion::getIdentity(), btVector3(0, 0, z)));
                hinge->setLinearLowerLimit(btVector3(0, 0, 0));
                hinge->setLinearUpperLimit(btVector3(0, 0, 0));
                hinge->setAngularLowerLimit(btVector3(1, 0, 0));  // x free
                hinge->setAngularUpperLimit(btVector3(-1, 0, 0));
                bike.hinges[w] = hinge.get();
                world.addConstraint(hinge.get(), true);
                constraints.push_back(std::move(hinge));
            }
            auto spring = std::make_unique<btGeneric6DofSpring2Constraint>(
                *bike.rider, *bike.body, btTransform::getIdentity(),
                btTransform(btQuaternion::getIdentity(), btVector3(0, kRiderY, 0)));
            spring->setLinearLowerLimit(btVector3(0, -0.2f, 0));
            spring->setLinearUpperLimit(btVector3(0, 0.2f, 0));
            spring->setAngularLowerLimit(btVector3(0, 0, 0));
            spring->setAngularUpperLimit(btVector3(0, 0, 0));
            spring->enableSpring(1, true);
            spring->setStiffness(1, 2000.0f);
            spring->setDamping(1, 100.0f);
            bike.spring = spring.get();
            world.addConstraint(spring.get(), true);
            constraints.push_back(std::move(spring));
            bikes.push_back(bike);
        }
    }
    ~BareRide() {
        for (auto& constraint : constraints) world.removeConstraint(constraint.get());
        for (auto& body : bodies) world.removeRigidBody(body.get());
        world.removeCollisionObject(&ground);
    }
    static btVector3 Inertia(btCollisionShape& shape, float mass) {
        btVector3 inertia;
        shape.calculateLocalInertia(mass, inertia);
        return inertia;
    }
    btRigidBody* AddBody(btCollisionShape* shape, const btVector3& at, float mass, const btVector3& inertia) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        auto body = std::make_unique<btRigidBody>(info);
        body->forceActivationState(DISABLE_DEACTIVATION);
        body->setLinearFactor(btVector3(0, 1, 1));
        body->setAngularFactor(btVector3(1, 0, 0));
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
    void Step(const Applied* applied) {
        for (int b = 0; b < kBikes; ++b) {
            Bike& bike = bikes[b];
            const Applied& a = applied[b];
            for (int w = 0; w < 2; ++w) {
                btGeneric6DofSpring2Constraint& hinge = *bike.hinges[w];
                const float target = a.motors[w].targetVelocity * kDegrees;
                const float spin = (bike.wheels[w]->getAngularVelocity() - bike.body->getAngularVelocity()).x();
                // Free spin applies nothing to a wheel already past its target.
                const bool drive =
                    a.motor[w] && !(a.motors[w].freeSpin && (target >= 0 ? spin > target : spin < target));
                hinge.enableMotor(3, drive);
                hinge.setTargetVelocity(3, target);
                hinge.setMaxMotorForce(3, a.motors[w].force);
            }
            bike.body->setAngularVelocity(bike.body->getAngularVelocity() + btVector3(a.turn, 0, 0));
            bike.spring->setEquilibriumPoint(1, a.riderY);
        }
        world.stepSimulation(kDt, 0, kDt);
    }

    struct Bike {
        btRigidBody* body = nullptr;
        btRigidBody* rider = nullptr;
        btRigidBody* wheels[2] = {nullptr, nullptr};
        btGeneric6DofSpring2Constraint* hinges[2] = {nullptr, nullptr};
        btGeneric6DofSpring2Constraint* spring = nullptr;
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(5, 0.5f, 1000)};
    btCompoundShape bodyShape;
    btBoxShape bodyBox{btVector3(0.15f, 0.15f, 0.3f)};
    btBoxShape riderShape{btVector3(0.15f, 0.25f, 0.15f)};
    btSphereShape wheelShape{kWheelRadius};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    std::vector<Bike> bikes;
};

void BM_SingleBodyBikes_BareBullet(benchmark::State& state) {
    const std::vector<Applied>& recorded = Recorded();
    BareRide ride;
    size_t step = 0;
    for (; step < static_cast<size_t>(kWarmUp); ++step) ride.Step(&recorded[step * kBikes]);
    for (auto _ : state) {
        ride.Step(&recorded[step * kBikes]);
        ++step;
    }
    benchmark::DoNotOptimize(ride.bikes[0].body->getWorldTransform().getOrigin().z());
}
BENCHMARK(BM_SingleBodyBikes_BareBullet)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured);

}  // namespace

BENCHMARK_MAIN();
