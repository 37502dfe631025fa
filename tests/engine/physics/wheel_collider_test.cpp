/*
 * Runs a wheel collider on a simulated cart and compares what it reports with hand-worked
 * mechanics: resting height, contact force, rolling speed, spin in the air and braking. Most tests
 * build a cart with MakeCart, let it settle by stepping the world, then change torques, layers or
 * components and step again before reading the result. The rest cover a wheel with no dynamic body
 * above it, refused setter values, removal of parts while the simulation runs, and wheels and
 * joints cloned from a loaded template. Expected values are mostly computed from the same masses,
 * springs and radii that set up the scene, so changing a cart's numbers shifts them too.
 */
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/wheel_collider.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "physics_fixture.h"

namespace PhysicsTest {
namespace WheelColliderTests {

using Engine::JointSpring;
using Engine::Ref;
using Engine::RigidbodyConstraints;
using Engine::WheelCollider;
using Engine::WheelFrictionCurve;
using Engine::WheelHit;

// Radians in one full turn. It converts between rpm and rad/s, and times the radius it gives the
// wheel's circumference.
constexpr float kWheelTurn = 6.2831853f;
constexpr float kG = 9.81f;

class WheelColliderTest : public PhysicsFixture {
protected:
    // Plain pointers into the scene, which owns the objects. They dangle once a part is destroyed,
    // so a test that destroys parts keeps a Ref as well.
    struct Cart {
        Rigidbody* body = nullptr;
        WheelCollider* front = nullptr;
        WheelCollider* rear = nullptr;
    };
    // A body of `mass` on two wheels 1 m apart (radius 0.3, suspension 0.4, spring at rest
    // at half of it: 0.2), turning about nothing and moving only in y and z, so that each
    // wheel carries half the load.
    Cart MakeCart(const Vector3& at, float mass, float spring, float damper) {
        SceneNode& node = SceneNode::Create("cart");
        node.transform().set_position(at);
        node.AddComponent<BoxCollider>().set_size(Vector3(0.2f, 0.1f, 1.2f));
        Cart cart;
        cart.body = &node.AddComponent<Rigidbody>();
        cart.body->set_mass(mass);
        // Frozen rotation also lets one wheel alone hold the body level, which the tests that
        // blind or remove the front wheel depend on.
        cart.body->set_constraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX);
        cart.body->set_angularDrag(0.0f);
        for (float z : {0.5f, -0.5f}) {
            SceneNode& wheelNode = SceneNode::Create(z > 0 ? "front" : "rear");
            // The wheel is attached before its local position is set, so z counts from the cart's
            // own centre wherever the cart was placed.
            wheelNode.transform().SetParent(&node.transform(), false);
            wheelNode.transform().set_localPosition(Vector3(0, 0, z));
            auto& wheel = wheelNode.AddComponent<WheelCollider>();
            wheel.set_radius(0.3f);
            wheel.set_suspensionDistance(0.4f);
            wheel.set_suspensionSpring(JointSpring{spring, damper, 0.5f});
            (z > 0 ? cart.front : cart.rear) = &wheel;
        }
        return cart;
    }
};

// Three loads check the formula with different masses and springs. For 100 kg on 20000 N/m the
// spring gives way by 981 / 40000 = 0.0245, leaving an extension of 0.1755 and a body height of
// 0.4755. The 300 kg cart sinks to about 0.426.
TEST_F(WheelColliderTest, ALoadRestsAtTheSuspensionsFormulaHeight) {
    struct Case {
        float mass;
        float spring;
        float damper;
    };
    // Each wheel carries m·g/2 and so sits at an extension of 0.2 − m·g/(2·spring) below its
    // centre, its radius above the ground.
    const Case cases[] = {{100.0f, 20000.0f, 2000.0f}, {300.0f, 20000.0f, 3000.0f}, {50.0f, 5000.0f, 600.0f}};
    BoxCollider& ground = Ground();
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mass << " kg on " << c.spring);
        // Each cart stands 3 m further along x, because the earlier ones stay in the world. The
        // start height of 0.6 is within the wheel's reach of 0.3 + 0.4, so the springs act from
        // the beginning.
        Cart cart = MakeCart(Vector3(x += 3.0f, 0.6f, 0), c.mass, c.spring, c.damper);
        StepPhysics(250);
        const float extension = 0.2f - c.mass * kG / (2.0f * c.spring);
        EXPECT_NEAR(cart.body->position().y, 0.3f + extension, 1e-3f);
        for (WheelCollider* wheel : {cart.front, cart.rear}) {
            EXPECT_TRUE(wheel->isGrounded());
            WheelHit hit;
            ASSERT_TRUE(wheel->GetGroundHit(hit));
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);  // Bullet's ray against a convex box
            ExpectNear(hit.normal, Vector3::up, 1e-5f);
            EXPECT_EQ(hit.collider.get(), &ground);
            // The tolerance is one hundredth of the cart's whole weight, that is 2 % of one
            // wheel's share: 9.81 N on 490.5 N for the first case.
            EXPECT_NEAR(hit.force, c.mass * kG / 2.0f, c.mass * kG * 0.01f);
            // The visible wheel stands on the ground, below its centre by the extension.
            Vector3 position;
            Quaternion rotation;
            wheel->GetWorldPose(position, rotation);
            EXPECT_NEAR(position.y, 0.3f, 1e-3f);
            EXPECT_NEAR(wheel->transform().position().y - position.y, extension, 1e-3f);
            EXPECT_NEAR(std::fabs(wheel->rpm()), 0.0f, 0.05f);
        }
        // Put to sleep, it stays where it rests, its wheels on the ground.
        const float rested = cart.body->position().y;
        // The height is compared exactly afterwards, since a sleeping body must not be moved at
        // all. Grounding is still reported, so the last contact has to outlive the sleep, and the
        // rpm must be a true zero and not just small.
        cart.body->Sleep();
        StepPhysics(10);
        EXPECT_EQ(cart.body->position().y, rested);
        EXPECT_TRUE(cart.front->isGrounded());
        EXPECT_EQ(cart.front->rpm(), 0.0f);
    }
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 0u);
}

// The 50 driven steps make up one second, so 2 m/s² ends at 2 m/s after about 1 m. The drop height
// of 0.48 is close to the resting height of 0.4755, which leaves little bounce to settle.
TEST_F(WheelColliderTest, MotorTorqueDrivesForwardAndTheWheelTurnsAsItRolls) {
    Ground();
    Cart cart = MakeCart(Vector3(0, 0.48f, 0), 100.0f, 20000.0f, 2000.0f);
    StepPhysics(100);  // settled
    // 30 N·m on a 0.3 m wheel pushes 100 N at each contact: 2 m/s² on 100 kg.
    float spin = 0.0f;
    Vector3 unused;
    Quaternion startPose;
    // The pose is taken after settling, so any turn the wheel made before the motor started is not
    // counted as part of the measured spin.
    cart.front->GetWorldPose(unused, startPose);
    for (int i = 0; i < 50; ++i) {
        cart.front->set_motorTorque(30.0f);
        cart.rear->set_motorTorque(30.0f);
        StepPhysics();
        // Adds the angle of one step: rpm to rad/s, times the step length. It is read after the
        // step, so it uses the speed that the step ended with.
        spin += cart.front->rpm() * kWheelTurn / 60.0f * kDt;
    }
    EXPECT_NEAR(cart.body->velocity().z, 2.0f, 0.04f);
    EXPECT_NEAR(cart.body->velocity().x, 0.0f, 1e-5f);
    // Rolling without slip: rpm is the speed over the circumference, positive forward.
    for (WheelCollider* wheel : {cart.front, cart.rear}) {
        // At 2 m/s the circumference of 1.885 m gives about 63.7 rpm.
        EXPECT_NEAR(wheel->rpm(), cart.body->velocity().z / (kWheelTurn * 0.3f) * 60.0f, 0.5f);
    }
    // The visible wheel turned about its node's +x by what the rpm added up to.
    Vector3 position;
    Quaternion pose;
    cart.front->GetWorldPose(position, pose);
    // The spin is multiplied on the right so that it turns about the wheel's own axis, and
    // 57.29578 turns radians into the degrees that AngleAxis takes.
    const Quaternion expected = startPose * Quaternion::AngleAxis(spin * 57.29578f, Vector3::right);
    EXPECT_LT(Quaternion::Angle(pose, expected), 0.5f);
    // Without this, a wheel that never turned would pass the pose check too, as a spin of zero
    // would match an unchanged pose.
    EXPECT_GT(spin, 3.0f);  // about 1 m rolled on a 0.3 m wheel
    const Vector3 centre = cart.front->transform().position();
    ExpectNear(position, Vector3(centre.x, 0.3f, centre.z), 2e-3f);
}

// Both carts are given 2 m/s and then watched for two stretches of 50 steps. The braked cart also
// gets 100 N·m of motor torque on each wheel, which would push it visibly if the brake did not
// take precedence.
TEST_F(WheelColliderTest, BrakeTorqueHoldsWhereCoastingRollsOn) {
    struct Case {
        const char* what;
        float brake;
        bool holds;
    };
    const Case cases[] = {{"coasting", 0.0f, false}, {"braking", 500.0f, true}};
    Ground();
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cart cart = MakeCart(Vector3(x += 3.0f, 0.48f, 0), 100.0f, 20000.0f, 2000.0f);
        StepPhysics(100);
        // Only the forward speed is replaced. Keeping the vertical part leaves the settled
        // suspension undisturbed.
        cart.body->set_velocity(Vector3(0, cart.body->velocity().y, 2.0f));
        StepPhysics(5);
        // The motor is not heard while the wheel brakes.
        for (WheelCollider* wheel : {cart.front, cart.rear}) {
            wheel->set_brakeTorque(c.brake);
            wheel->set_motorTorque(c.brake > 0.0f ? 100.0f : 0.0f);
        }
        StepPhysics(50);
        // Measured after the first 50 steps, so the braking distance is left out. The second
        // stretch then shows either no drift or the 2 m that one second of coasting at 2 m/s
        // covers.
        const float z = cart.body->position().z;
        StepPhysics(50);
        if (c.holds) {
            EXPECT_NEAR(cart.body->velocity().z, 0.0f, 1e-3f);
            EXPECT_NEAR(cart.body->position().z, z, 1e-3f);
            EXPECT_NEAR(cart.front->rpm(), 0.0f, 0.05f);
        } else {
            EXPECT_NEAR(cart.body->velocity().z, 2.0f, 0.02f);
            EXPECT_NEAR(cart.body->position().z - z, 2.0f, 0.05f);
            EXPECT_GT(cart.front->rpm(), 60.0f);
        }
    }
}

// No ground is made and gravity is off, so the torques can act on the wheel alone. The disc's
// inertia is ½ · 20 · 0.3² = 0.9 kg·m², and 9 N·m on it gives 10 rad/s².
TEST_F(WheelColliderTest, OffTheGroundTheTorquesSpinTheWheelAsADisc) {
    Cart cart = MakeCart(Vector3(0, 5, 0), 100.0f, 20000.0f, 2000.0f);
    cart.body->set_useGravity(false);
    cart.front->set_mass(20.0f);
    cart.front->set_motorTorque(9.0f);  // on a disc of 20 kg and 0.3 m: 10 rad/s²
    StepPhysics(1);
    EXPECT_FALSE(cart.front->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(cart.front->GetGroundHit(hit));
    EXPECT_NEAR(cart.front->rpm(), 10.0f * kDt * 60.0f / kWheelTurn, 1e-3f);
    // The rear wheel got no torque, so it shows that the front wheel's spin does not leak to its
    // neighbour.
    EXPECT_EQ(cart.rear->rpm(), 0.0f);
    // The motor torque is not set again: it stays in force until it is changed, and the rpm keeps
    // climbing.
    StepPhysics(20);
    const float spinning = cart.front->rpm();
    EXPECT_GT(spinning, 10.0f);
    // A hanging wheel shows at the spring's rest below its centre.
    Vector3 position;
    Quaternion rotation;
    cart.front->GetWorldPose(position, rotation);
    EXPECT_NEAR(cart.front->transform().position().y - position.y, 0.2f, 1e-5f);
    cart.front->set_motorTorque(0.0f);
    // The brake has to end at exactly zero. 50 N·m slows the disc by about 55 rad/s², so the wheel
    // stops well within the 20 steps, and any overshoot into reverse would show in the rpm.
    cart.front->set_brakeTorque(50.0f);
    StepPhysics(20);
    EXPECT_EQ(cart.front->rpm(), 0.0f);
    // The body felt none of it.
    ExpectNear(cart.body->velocity(), Vector3::zero, 1e-6f);
}

// The slab fills the height from 0 to 0.2, so a ray that stopped at the trigger would report a hit
// at 0.2 instead of 0.
TEST_F(WheelColliderTest, TheRayFollowsTheLayerMatrixAndPassesTriggers) {
    Ground(0.0f, 8);
    Engine::Physics::IgnoreLayerCollision(8, 9, true);
    // A trigger slab above the ground, which the wheels see through.
    SceneNode& zone = SceneNode::Create("zone");
    zone.transform().set_position(Vector3(0, 0.1f, 0));
    auto& trigger = zone.AddComponent<BoxCollider>();
    trigger.set_size(Vector3(100, 0.2f, 100));
    trigger.set_isTrigger(true);
    Cart seen = MakeCart(Vector3(0, 0.48f, 0), 100.0f, 20000.0f, 2000.0f);
    Cart blind = MakeCart(Vector3(3, 0.48f, 0), 100.0f, 20000.0f, 2000.0f);
    // Only the front wheel's node changes layer, while the body and the rear wheel keep theirs.
    // The rear wheel staying grounded shows that the wheel's own layer decides what its ray can
    // hit.
    blind.front->sceneNode().set_layer(9);
    StepPhysics(5);
    EXPECT_TRUE(seen.front->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(seen.front->GetGroundHit(hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_FALSE(blind.front->isGrounded());
    EXPECT_TRUE(blind.rear->isGrounded());
}

// The holder hangs at 0.4, lower than the wheel's default radius of 0.5, so the ground is within
// reach and only the missing dynamic body keeps the wheel from being grounded.
TEST_F(WheelColliderTest, WithoutADynamicBodyAboveAWheelWarnsAndDoesNothing) {
    struct Case {
        const char* what;
        std::function<void(SceneNode&)> above;
    };
    const Case cases[] = {
        {"no body", [](SceneNode&) {}},
        {"kinematic body", [](SceneNode& node) { node.AddComponent<Rigidbody>().set_isKinematic(true); }},
    };
    Ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the count of one warning belongs to this case alone.
        player.log().Clear();
        SceneNode& node = SceneNode::Create("holder");
        node.transform().set_position(Vector3(0, 0.4f, 0));
        c.above(node);
        SceneNode& wheelNode = SceneNode::Create("wheel");
        wheelNode.transform().SetParent(&node.transform(), false);
        auto& wheel = wheelNode.AddComponent<WheelCollider>();
        wheel.set_motorTorque(100.0f);
        for (int i = 0; i < 5; ++i) {
            // The last pass leaves the wheel at z = 0.4, right in the path of the ray cast down
            // after the loop. That ray ends at y = 0.1, short of the ground, so a hit could only
            // come from the wheel.
            node.transform().set_position(Vector3(0, 0.4f, 0.1f * i));  // moves make it rebuilt, not re-warned
            StepPhysics();
        }
        EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
        EXPECT_FALSE(wheel.isGrounded());
        EXPECT_EQ(wheel.rpm(), 0.0f);
        // A wheel takes no part in contacts or queries.
        EXPECT_FALSE(Engine::Physics::Raycast(Vector3(0, 2, 0.4f), Vector3::down, 1.9f));
        Engine::Object::DestroyImmediate(&node);
    }
}

// Each setter is given one value it must reject, so the getters still return the defaults.
TEST_F(WheelColliderTest, RefusedValuesKeepThePreviousOnes) {
    SceneNode& node = SceneNode::Create("wheel");
    auto& wheel = node.AddComponent<WheelCollider>();
    const float nan = std::nanf("");
    wheel.set_radius(-1.0f);
    wheel.set_suspensionDistance(nan);
    wheel.set_suspensionSpring(JointSpring{std::numeric_limits<float>::infinity(), 1.0f, 0.5f});
    wheel.set_mass(0.0f);
    wheel.set_forwardFriction(WheelFrictionCurve{nan});
    wheel.set_motorTorque(nan);
    wheel.set_brakeTorque(-5.0f);
    EXPECT_EQ(wheel.radius(), 0.5f);
    EXPECT_EQ(wheel.suspensionDistance(), 0.3f);
    EXPECT_EQ(wheel.suspensionSpring().spring, 35000.0f);
    EXPECT_EQ(wheel.mass(), 20.0f);
    EXPECT_EQ(wheel.forwardFriction().stiffness, 1.0f);
    EXPECT_EQ(wheel.motorTorque(), 0.0f);
    EXPECT_EQ(wheel.brakeTorque(), 0.0f);
    // Seven refused calls, one warning each. The wheel has no body above it, but no step is run,
    // and that adds nothing to the count.
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 7u);
    // A target outside the travel is brought into it.
    wheel.set_suspensionSpring(JointSpring{1000.0f, 10.0f, 2.0f});
    // Unlike the values above, this one is corrected and not refused: 2.0 becomes 1.0, the end of
    // the travel, and the rest of the spring is accepted.
    EXPECT_EQ(wheel.suspensionSpring().targetPosition, 1.0f);
}

// Runs a callback when its body first touches something. The callback is set after the component
// is added, so an empty one is skipped.
class DestroysOnContact : public Engine::Behaviour {
public:
    std::function<void()> act;

protected:
    void OnCollisionEnter(const Engine::Collision&) override {
        if (act) act();
    }
};

// Each case lets a cart settle, takes something away or changes it, then steps on, so that
// anything left behind in the physics world would be met by the following steps.
TEST_F(WheelColliderTest, RemovalPathsLeaveBulletConsistent) {
    struct Case {
        const char* what;
        std::function<void(Cart&)> act;
        bool bodyStaysOnWheels;  // the other wheel still holds it up
    };
    const Case cases[] = {
        {"wheel destroyed", [](Cart& c) { Engine::Object::DestroyImmediate(c.front); }, true},
        {"wheel node destroyed", [](Cart& c) { Engine::Object::DestroyImmediate(&c.front->sceneNode()); }, true},
        {"wheel node deactivated", [](Cart& c) { c.front->sceneNode().SetActive(false); }, true},
        {"wheel disabled", [](Cart& c) { c.front->set_enabled(false); }, true},
        {"wheel moved on the body", [](Cart& c) { c.front->transform().set_localPosition(Vector3(0, 0, 0.3f)); }, true},
        {"body destroyed", [](Cart& c) { Engine::Object::DestroyImmediate(c.body); }, false},
        {"body node destroyed", [](Cart& c) { Engine::Object::DestroyImmediate(&c.body->sceneNode()); }, false},
        {"body made kinematic", [](Cart& c) { c.body->set_isKinematic(true); }, false},
        {"body resized", [](Cart& c) { c.body->set_mass(150.0f); }, true},
    };
    Ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cart cart = MakeCart(Vector3(0, 0.48f, 0), 100.0f, 20000.0f, 2000.0f);
        // Taken before the action runs, because afterwards the raw pointers in the cart may point
        // to destroyed objects. The body pointer is used again only in the cases that keep the
        // body.
        Ref<SceneNode> node(&cart.body->sceneNode());
        Ref<WheelCollider> rear(cart.rear);
        StepPhysics(20);
        c.act(cart);
        StepPhysics(20);
        if (c.bodyStaysOnWheels) {
            ASSERT_TRUE(rear.IsAlive());
            EXPECT_TRUE(rear->isGrounded());
            EXPECT_GT(cart.body->position().y, 0.3f);
        }
        // Some cases have already destroyed the node. The others are cleaned up here, since the
        // next cart is built in the same place.
        if (node.IsAlive()) Engine::Object::DestroyImmediate(node.get());
        StepPhysics(2);
    }

    // From a contact callback, in the middle of the step's reports: the cart's box lands on
    // a block and destroys its own wheel and then its body.
    Cart cart = MakeCart(Vector3(0, 1.0f, 0), 100.0f, 20000.0f, 2000.0f);
    cart.front->set_suspensionDistance(0.0f);
    cart.rear->set_suspensionDistance(0.0f);
    BoxBody(Vector3(0, 0.5f, 0)).set_isKinematic(true);
    auto& listener = cart.body->sceneNode().AddComponent<DestroysOnContact>();
    Ref<WheelCollider> front(cart.front);
    Ref<SceneNode> node(&cart.body->sceneNode());
    // The callback belongs to a component on the very node it destroys, and may be called more
    // than once, so both references are checked first. They are captured by reference and outlive
    // the steps that call it.
    listener.act = [&] {
        if (front.IsAlive()) Engine::Object::DestroyImmediate(front.get());
        if (node.IsAlive()) Engine::Object::DestroyImmediate(node.get());
    };
    StepPhysics(60);
    // Also proves that the contact was reported, as nothing else here destroys the node.
    EXPECT_FALSE(node.IsAlive());
}

// Adds what loading a template needs: the engine types registered by name, and the resource root
// pointed at the fixtures before anything is loaded.
class WheelDataTest : public WheelColliderTest {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        player.context().resources().set_dataRoot(std::filesystem::path(CORVEL_TESTS_DIR) / "engine/physics/fixtures");
    }
};

// A template with wheel colliders, a fixed joint and a character joint, cloned twice: each
// clone's joints name its own bodies and its wheels carry it at the spring's height.
TEST_F(WheelDataTest, WheelAndJointTypesFromATemplateAreClonedWithTheirConnectedBodies) {
    for (const char* name : {"Engine.WheelCollider", "Engine.WheelFrictionCurve", "Engine.WheelHit"}) {
        EXPECT_NE(Engine::Reflect::Registry::FindTypeByFullName(name), nullptr) << name;
    }
    Ground();
    Ref<SceneNode> prefab = Engine::Resources::Load<SceneNode>("Rigs/Cart@Prefab");
    ASSERT_TRUE(prefab);
    SceneNode& one = Engine::Object::Instantiate(*prefab, Vector3(0, 0.5f, 0), Quaternion::identity);
    SceneNode& two = Engine::Object::Instantiate(*prefab, Vector3(5, 0.5f, 0), Quaternion::identity);
    StepPhysics(150);
    // Two joints for each of the two clones. The template itself adds none to the world.
    EXPECT_EQ(world().jointCount(), 4);
    for (SceneNode* clone : {&one, &two}) {
        auto* chassis = clone->GetComponent<Rigidbody>();
        auto* wheel = clone->transform().GetChild(0).GetComponent<WheelCollider>();
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(wheel->radius(), 0.35f);
        EXPECT_EQ(wheel->suspensionSpring().spring, 30000.0f);
        EXPECT_EQ(wheel->sidewaysFriction().stiffness, 2.0f);
        EXPECT_TRUE(wheel->isGrounded());
        // 120 kg, in the fixtures' gravity, on two wheels of 30 000 N/m at rest 0.15 below their centres.
        const float g = -world().settings().gravity.y;
        // With g at 9.81 the springs give way by 1177.2 / 60000 = 0.0196, which puts the chassis
        // at about 0.480.
        EXPECT_NEAR(chassis->position().y, 0.35f + 0.15f - 120.0f * g / 60000.0f, 1e-3f);
        auto* fixed = clone->transform().GetChild(2).GetComponent<Engine::FixedJoint>();
        ASSERT_NE(fixed, nullptr);
        // The bodies are compared by address, so a joint still tied to the template or to the
        // other clone would fail.
        EXPECT_EQ(fixed->connectedBody().get(), chassis);
        auto* arm = clone->transform().GetChild(3).GetComponent<Engine::CharacterJoint>();
        ASSERT_NE(arm, nullptr);
        // The arm hangs on the box, not on the chassis, so links between two children must be
        // remapped as well.
        EXPECT_EQ(arm->connectedBody().get(), clone->transform().GetChild(2).GetComponent<Rigidbody>());
        EXPECT_EQ(arm->swing1Limit().limit, 30.0f);
        EXPECT_TRUE(arm->IsInWorld());
        // The box rides fixed on the chassis.
        EXPECT_NEAR(fixed->transform().position().y - chassis->position().y, 0.4f, 2e-3f);
    }
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 0u);
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 0u);
}

}  // namespace WheelColliderTests
}  // namespace PhysicsTest
