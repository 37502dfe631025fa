#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/physics/joint.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "physics_fixture.h"

namespace PhysicsTest {
namespace {

using Engine::FixedJoint;
using Engine::HingeJoint;
using Engine::JointLimits;
using Engine::JointMotor;
using Engine::Ref;

constexpr float kTwoPi = 6.2831853f;
constexpr float kInf = std::numeric_limits<float>::infinity();

class BreakListener : public Engine::Behaviour {
public:
    std::vector<float> breaks;
    std::function<void()> act;

protected:
    void OnJointBreak(float breakForce) override {
        breaks.push_back(breakForce);
        if (act) act();
    }
};

class JointTest : public PhysicsFixture {
protected:
    // A weightless, undamped ball of radius 0.5 and mass 1 (inertia 0.1) on a hinge about
    // +x to the world.
    HingeJoint& Wheel(Rigidbody*& body) {
        body = &SphereBody(Vector3(0, 2, 0));
        body->set_useGravity(false);
        body->set_angularDrag(0.0f);
        body->set_maxAngularVelocity(100.0f);
        return body->sceneNode().AddComponent<HingeJoint>();
    }
};

TEST_F(JointTest, HingeMotorDrivesPositiveAboutTheAxisInDegreesPerSecond) {
    Rigidbody* body = nullptr;
    HingeJoint& hinge = Wheel(body);
    hinge.set_useMotor(true);
    hinge.set_motor(JointMotor{360.0f, 1000.0f, false});
    StepPhysics(20);
    EXPECT_NEAR(body->angularVelocity().x, kTwoPi, 1e-3f);
    EXPECT_NEAR(body->angularVelocity().y, 0.0f, 1e-4f);
    EXPECT_NEAR(body->angularVelocity().z, 0.0f, 1e-4f);
    EXPECT_NEAR(hinge.velocity(), 360.0f, 0.1f);
    // The hinge holds the centre where it was.
    ExpectNear(body->position(), Vector3(0, 2, 0), 1e-3f);
    // Positive about +x: its lowest point moves towards −z, so on the ground it rolls along +z.
    EXPECT_NEAR(body->GetPointVelocity(Vector3(0, 1.5f, 0)).z, -0.5f * kTwoPi, 2e-3f);

    // A small force accelerates at force / inertia: 0.1 N·m on 0.1 kg·m² is 1 rad/s².
    Rigidbody* slow = nullptr;
    HingeJoint& weak = Wheel(slow);
    slow->transform().set_position(Vector3(5, 2, 0));
    weak.set_useMotor(true);
    weak.set_motor(JointMotor{360.0f, 0.1f, false});
    StepPhysics(10);
    EXPECT_NEAR(slow->angularVelocity().x, 1.0f * 10 * kDt, 2e-3f);
    EXPECT_NEAR(weak.velocity(), 0.2f * 57.29578f, 0.2f);
}

TEST_F(JointTest, HingeAngleFollowsTheTurnFromTheBuildPose) {
    Rigidbody* body = nullptr;
    HingeJoint& hinge = Wheel(body);
    body->transform().set_rotation(Quaternion::AngleAxis(30.0f, Vector3::forward));  // not at identity
    hinge.set_useMotor(true);
    hinge.set_motor(JointMotor{90.0f, 1000.0f, false});
    StepPhysics(1);
    const float start = hinge.angle();
    StepPhysics(50);  // 1 s at 90°/s
    EXPECT_NEAR(hinge.angle() - start, 90.0f, 2.5f);
    EXPECT_NEAR(hinge.velocity(), 90.0f, 0.1f);
}

TEST_F(JointTest, HingeMotorFreeSpinAndMotorOff) {
    struct Case {
        const char* what;
        bool useMotor;
        bool freeSpin;
        float startSpin;  // rad/s about x
        float expected;   // rad/s after a second
    };
    const Case cases[] = {
        {"motor brakes a faster wheel to its target", true, false, 20.0f, kTwoPi},
        {"free spin never brakes", true, true, 20.0f, 20.0f},
        {"free spin still drives a slower wheel", true, true, 0.0f, kTwoPi},
        {"free spin drives against a backwards spin", true, true, -5.0f, kTwoPi},
        {"motor off lets it roll", false, false, 5.0f, 5.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        Rigidbody* body = nullptr;
        HingeJoint& hinge = Wheel(body);
        body->transform().set_position(Vector3(x += 3.0f, 2, 0));
        body->set_angularVelocity(Vector3(c.startSpin, 0, 0));
        hinge.set_useMotor(c.useMotor);
        hinge.set_motor(JointMotor{360.0f, 50.0f, c.freeSpin});
        StepPhysics(50);
        EXPECT_NEAR(body->angularVelocity().x, c.expected, 1e-2f) << c.what;
        EXPECT_NEAR(hinge.velocity(), c.expected * 57.29578f, 0.6f) << c.what;
        Engine::Object::DestroyImmediate(&body->sceneNode());
    }
}

TEST_F(JointTest, HingeLimitsHoldTheTurn) {
    Rigidbody* body = nullptr;
    HingeJoint& hinge = Wheel(body);
    hinge.set_useLimits(true);
    hinge.set_limits(JointLimits{45.0f, -30.0f});  // swapped, warned
    EXPECT_EQ(hinge.limits().min, -30.0f);
    EXPECT_EQ(hinge.limits().max, 45.0f);
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
    for (int i = 0; i < 100; ++i) {
        body->AddTorque(Vector3(2, 0, 0));
        StepPhysics();
    }
    EXPECT_NEAR(hinge.angle(), 45.0f, 1.5f);
    for (int i = 0; i < 100; ++i) {
        body->AddTorque(Vector3(-2, 0, 0));
        StepPhysics();
    }
    EXPECT_NEAR(hinge.angle(), -30.0f, 1.5f);
}

TEST_F(JointTest, HingeBetweenTwoBodiesReadsTheRelativeSpin) {
    // A chassis carrying a wheel; the wheel turns against the chassis, the pair keeps its
    // momentum, and the reading is the difference about the world axis.
    Rigidbody& chassis = BoxBody(Vector3(0, 3, 0), Vector3(0.5f, 0.5f, 2));
    chassis.set_useGravity(false);
    chassis.set_angularDrag(0.0f);
    Rigidbody& wheel = SphereBody(Vector3(0, 3, 1.5f), 0.4f);
    wheel.set_useGravity(false);
    wheel.set_angularDrag(0.0f);
    auto& hinge = wheel.sceneNode().AddComponent<HingeJoint>();
    hinge.set_connectedBody(&chassis);
    EXPECT_EQ(hinge.connectedAnchor(), Vector3(0, 0, 1.5f));  // auto-configured, chassis space
    hinge.set_useMotor(true);
    hinge.set_motor(JointMotor{180.0f, 500.0f, false});
    StepPhysics(30);
    const float relative = wheel.angularVelocity().x - chassis.angularVelocity().x;
    EXPECT_NEAR(hinge.velocity(), relative * 57.29578f, 0.05f);
    EXPECT_NEAR(hinge.velocity(), 180.0f, 0.5f);
    EXPECT_LT(chassis.angularVelocity().x, 0.0f);  // the reaction turns the chassis back
    // The anchor stays together.
    ExpectNear(chassis.transform().TransformPoint(Vector3(0, 0, 1.5f)), wheel.position(), 2e-3f);
}

TEST_F(JointTest, RefusedValuesKeepThePreviousOnes) {
    Rigidbody* body = nullptr;
    HingeJoint& hinge = Wheel(body);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    hinge.set_motor(JointMotor{90.0f, 10.0f, false});
    hinge.set_motor(JointMotor{nan, 10.0f, false});
    hinge.set_motor(JointMotor{90.0f, kInf, false});
    EXPECT_EQ(hinge.motor().targetVelocity, 90.0f);
    EXPECT_EQ(hinge.motor().force, 10.0f);
    hinge.set_limits(JointLimits{-kInf, 0.0f});
    EXPECT_EQ(hinge.limits().min, 0.0f);
    hinge.set_breakForce(nan);
    hinge.set_breakTorque(-kInf);
    EXPECT_EQ(hinge.breakForce(), kInf);
    EXPECT_EQ(hinge.breakTorque(), kInf);
    hinge.set_breakForce(kInf);  // unbounded: accepted
    hinge.set_anchor(Vector3(nan, 0, 0));
    EXPECT_EQ(hinge.anchor(), Vector3::zero);
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 6u);
}

TEST_F(JointTest, FixedJointHoldsAndAFixedJointEveryOtherStepLeaksNothing) {
    Rigidbody& body = BoxBody(Vector3(0, 5, 0));
    body.sceneNode().AddComponent<FixedJoint>();
    StepPhysics(50);
    ExpectNear(body.position(), Vector3(0, 5, 0), 2e-3f);
    EXPECT_EQ(world().jointCount(), 1);
    Engine::Object::DestroyImmediate(body.sceneNode().GetComponent<FixedJoint>());
    EXPECT_EQ(world().jointCount(), 0);

    // A rolling ball held by a fixed joint made at run time and dropped a step later.
    Ground();
    Rigidbody& ball = SphereBody(Vector3(10, 0.5f, 0));
    ball.set_velocity(Vector3(0, 0, 3));
    for (int i = 0; i < 1000; ++i) {
        if (i % 2 == 0) {
            ball.sceneNode().AddComponent<FixedJoint>();
        } else {
            Engine::Object::DestroyImmediate(ball.sceneNode().GetComponent<FixedJoint>());
        }
        StepPhysics();
        EXPECT_EQ(world().jointCount(), i % 2 == 0 ? 1 : 0);
    }
    EXPECT_TRUE(Finite(ball.position()));
    EXPECT_EQ(ball.sceneNode().GetComponent<FixedJoint>(), nullptr);
}

TEST_F(JointTest, AJointBreaksOnceUnderALoadAboveItsBreakForce) {
    struct Case {
        float breakForce;
        float breakTorque;
        float twist;  // N·m added about z every step
        bool breaks;
    };
    // A 1 kg box held where it is: about 9.81 N hold it up, and the twist's torque.
    const Case cases[] = {{5.0f, kInf, 0.0f, true}, {kInf, 5.0f, 10.0f, true}, {20.0f, 20.0f, 10.0f, false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        Rigidbody& body = BoxBody(Vector3(x += 5.0f, 5, 0));
        auto& listener = body.sceneNode().AddComponent<BreakListener>();
        auto& joint = body.sceneNode().AddComponent<FixedJoint>();
        joint.set_breakForce(c.breakForce);
        joint.set_breakTorque(c.breakTorque);
        Ref<FixedJoint> held(&joint);
        for (int i = 0; i < 10; ++i) {
            body.AddTorque(Vector3(0, 0, c.twist));
            player.Step(kDt);
        }
        if (c.breaks) {
            ASSERT_EQ(listener.breaks.size(), 1u);
            EXPECT_EQ(listener.breaks[0], c.breakForce);
            EXPECT_FALSE(held.IsAlive());        // destroyed at the end of its frame
            EXPECT_LT(body.position().y, 4.9f);  // falling
        } else {
            EXPECT_TRUE(listener.breaks.empty());
            ASSERT_TRUE(held.IsAlive());
            EXPECT_TRUE(held->IsInWorld());
            EXPECT_NEAR(held->currentForce().magnitude(), 9.81f, 0.1f);
            EXPECT_NEAR(held->currentTorque().magnitude(), 10.0f, 0.1f);
        }
    }
    EXPECT_EQ(world().jointCount(), 1);
}

TEST_F(JointTest, RemovalPathsLeaveNoConstraintOnAFreedBody) {
    struct Rig {
        Rigidbody* own;
        Rigidbody* other;
        HingeJoint* joint;
    };
    struct Case {
        const char* what;
        std::function<void(Rig&)> act;
        int jointsAfter;
        bool connectedAfter;  // whether connectedBody still names a body
    };
    const Case cases[] = {
        {"connected body destroyed", [](Rig& r) { Engine::Object::DestroyImmediate(r.other); }, 1, false},
        {"connected node destroyed", [](Rig& r) { Engine::Object::DestroyImmediate(&r.other->sceneNode()); }, 1, false},
        {"own body destroyed", [](Rig& r) { Engine::Object::DestroyImmediate(r.own); }, 0, true},
        {"own node destroyed", [](Rig& r) { Engine::Object::DestroyImmediate(&r.own->sceneNode()); }, 0, false},
        {"joint destroyed", [](Rig& r) { Engine::Object::DestroyImmediate(r.joint); }, 0, true},
        {"connected node deactivated", [](Rig& r) { r.other->sceneNode().SetActive(false); }, 0, true},
        {"own node deactivated", [](Rig& r) { r.own->sceneNode().SetActive(false); }, 0, true},
        {"connected body rebuilt", [](Rig& r) { r.other->set_isKinematic(true); }, 1, true},
        {"own node re-parented under the other",
         [](Rig& r) { r.own->transform().SetParent(&r.other->transform(), true); }, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rigidbody& own = SphereBody(Vector3(0, 3, 0));
        Rigidbody& other = BoxBody(Vector3(0, 3, 1.5f));
        auto& joint = own.sceneNode().AddComponent<HingeJoint>();
        joint.set_connectedBody(&other);
        joint.set_useMotor(true);
        joint.set_motor(JointMotor{100.0f, 10.0f, false});
        StepPhysics(3);
        ASSERT_EQ(world().jointCount(), 1);
        Rig rig{&own, &other, &joint};
        Ref<HingeJoint> held(&joint);
        Ref<SceneNode> ownNode(&own.sceneNode());
        Ref<SceneNode> otherNode(&other.sceneNode());
        c.act(rig);
        StepPhysics(3);
        EXPECT_EQ(world().jointCount(), c.jointsAfter);
        if (held.IsAlive()) {
            EXPECT_EQ(static_cast<bool>(held->connectedBody()), c.connectedAfter);
        }
        if (ownNode.IsAlive()) Engine::Object::DestroyImmediate(ownNode.get());
        if (otherNode.IsAlive()) Engine::Object::DestroyImmediate(otherNode.get());
        EXPECT_EQ(world().jointCount(), 0);
    }
}

TEST_F(JointTest, ConnectedBodyDestroyedFromABreakCallbackMidStep) {
    // Two joints on one body break in the same step; the first call destroys the other
    // joint's connected body and the second joint.
    Rigidbody& body = BoxBody(Vector3(0, 5, 0));
    Rigidbody& anchorBody = BoxBody(Vector3(3, 5, 0));
    anchorBody.set_isKinematic(true);
    auto& listener = body.sceneNode().AddComponent<BreakListener>();
    auto& first = body.sceneNode().AddComponent<FixedJoint>();
    first.set_breakForce(1.0f);
    auto& second = body.sceneNode().AddComponent<FixedJoint>();
    second.set_connectedBody(&anchorBody);
    second.set_breakForce(1.0f);
    Ref<Rigidbody> anchorRef(&anchorBody);
    Ref<FixedJoint> secondRef(&second);
    listener.act = [&] {
        if (anchorRef.IsAlive()) Engine::Object::DestroyImmediate(&anchorRef->sceneNode());
        if (secondRef.IsAlive()) Engine::Object::DestroyImmediate(secondRef.get());
    };
    player.Frames(3, kDt);
    EXPECT_GE(listener.breaks.size(), 1u);
    EXPECT_EQ(world().jointCount(), 0);
    EXPECT_EQ(body.sceneNode().GetComponent<FixedJoint>(), nullptr);
}

TEST_F(JointTest, WithoutABodyAJointLogsAndDoesNothing) {
    SceneNode& node = SceneNode::Create("bare");
    node.AddComponent<HingeJoint>();
    StepPhysics(2);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u);
    EXPECT_EQ(world().jointCount(), 0);
}

class JointDataTest : public JointTest {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        player.context().resources().set_dataRoot(std::filesystem::path(CORVEL_TESTS_DIR) / "engine/physics/fixtures");
    }
};

TEST_F(JointDataTest, JointTypesAreRegisteredAndAClonedHingeNamesItsOwnChassis) {
    for (const char* name : {"Engine.Joint", "Engine.FixedJoint", "Engine.HingeJoint", "Engine.JointMotor",
                             "Engine.JointLimits", "Engine.JointSpring"}) {
        EXPECT_NE(Engine::Reflect::Registry::FindTypeByFullName(name), nullptr) << name;
    }
    Ref<SceneNode> prefab = Engine::Resources::Load<SceneNode>("Rigs/Wheel@Prefab");
    ASSERT_TRUE(prefab);
    SceneNode& one = Engine::Object::Instantiate(*prefab, Vector3(0, 3, 0), Quaternion::identity);
    SceneNode& two = Engine::Object::Instantiate(*prefab, Vector3(5, 3, 0), Quaternion::identity);
    StepPhysics(50);
    EXPECT_EQ(world().jointCount(), 2);
    for (SceneNode* clone : {&one, &two}) {
        auto* hinge = clone->transform().GetChild(0).GetComponent<HingeJoint>();
        ASSERT_NE(hinge, nullptr);
        EXPECT_EQ(hinge->connectedBody().get(), clone->GetComponent<Rigidbody>());
        EXPECT_EQ(hinge->motor().targetVelocity, 180.0f);
        EXPECT_EQ(hinge->breakForce(), 1e9f);
        EXPECT_NEAR(hinge->velocity(), 180.0f, 0.5f);
    }
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace PhysicsTest
