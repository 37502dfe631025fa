/*
 * Attaches hinge, fixed, configurable and character joints to small bodies, advances the
 * simulation and compares velocities, angles, joint counts and log entries with values worked out
 * by hand. The fixtures build a rig with known mass and inertia; a test then sets a motor, limit,
 * spring or break load, runs a number of fixed steps and reads the result. Joints are constructed
 * at the physics step after they are attached or connected, so poses and settings written before
 * that step are the ones they are built from. Later parts cover bit-identical repeat runs, the
 * poses that nodes show between physics steps, and how setters treat out-of-range values.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/wheel_collider.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "physics_fixture.h"

namespace PhysicsTest {
namespace JointsTests {

using Engine::FixedJoint;
using Engine::HingeJoint;
using Engine::JointLimits;
using Engine::JointMotor;
using Engine::Ref;

// One turn in radians. Motors take degrees per second while angularVelocity is in radians per
// second, so a 360 degree target reads back as this value.
constexpr float kTwoPi = 6.2831853f;
// Stands for "no bound" where a break load or a drive's maximum force is given; other setters are
// handed it to show that they refuse it.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Records the force passed with each break report and can run a test's own action from inside the
// callback, which lets a test destroy objects while breaks are still being dealt with.
class BreakListener : public Engine::Behaviour {
public:
    std::vector<float> breaks;
    std::function<void()> act;

protected:
    void OnJointBreak(float breakForce) override {
        // Recorded before the action runs, so the report is kept whatever the action destroys.
        breaks.push_back(breakForce);
        if (act) act();
    }
};

class JointTest : public PhysicsFixture {
protected:
    // A weightless, undamped ball of radius 0.5 and mass 1 (inertia 0.1) on a hinge about
    // +x to the world.
    HingeJoint& Wheel(Rigidbody*& body) {
        // The body goes back through the reference parameter because the hinge is the return
        // value. The caller's pointer is overwritten whatever it held.
        body = &SphereBody(Vector3(0, 2, 0));
        body->set_useGravity(false);
        body->set_angularDrag(0.0f);
        // Leaves room above the fastest spin used with this rig, 20 rad/s, so that a speed cap
        // does not pass for a motor or a brake.
        body->set_maxAngularVelocity(100.0f);
        // The hinge is attached but not yet constructed, so a test may still move or turn the body
        // before its first step, and that pose becomes the build pose.
        return body->sceneNode().AddComponent<HingeJoint>();
    }
};

TEST_F(JointTest, HingeMotorDrivesPositiveAboutTheAxisInDegreesPerSecond) {
    Rigidbody* body = nullptr;
    HingeJoint& hinge = Wheel(body);
    hinge.set_useMotor(true);
    // 1000 N·m on an inertia of 0.1 could add far more speed in one step than the target asks for,
    // so the target speed decides the result and not the strength of the motor.
    hinge.set_motor(JointMotor{360.0f, 1000.0f, false});
    StepPhysics(20);
    // 360 degrees per second is one turn per second, hence 2π rad/s. The y and z checks show that
    // the motor adds no spin off the hinge axis.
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
    // Moved before the first step, so this second hinge is built at x = 5 and its ball stays clear
    // of the first one, which is still spinning at x = 0.
    slow->transform().set_position(Vector3(5, 2, 0));
    weak.set_useMotor(true);
    weak.set_motor(JointMotor{360.0f, 0.1f, false});
    StepPhysics(10);
    // The motor is too weak to get near its target here: 1 rad/s² over ten steps of 0.02 s gives
    // 0.2 rad/s, or about 11.5 degrees per second against a target of 360. The literal 0.2 in the
    // next check relies on that step length.
    EXPECT_NEAR(slow->angularVelocity().x, 1.0f * 10 * kDt, 2e-3f);
    EXPECT_NEAR(weak.velocity(), 0.2f * 57.29578f, 0.2f);
}

TEST_F(JointTest, HingeAngleFollowsTheTurnFromTheBuildPose) {
    Rigidbody* body = nullptr;
    HingeJoint& hinge = Wheel(body);
    // Turned before the first step, so the 30 degrees belong to the build pose. They also tilt the
    // hinge axis away from world x, which is why the test reads the hinge and not the body's x
    // spin.
    body->transform().set_rotation(Quaternion::AngleAxis(30.0f, Vector3::forward));  // not at identity
    hinge.set_useMotor(true);
    hinge.set_motor(JointMotor{90.0f, 1000.0f, false});
    StepPhysics(1);
    // The angle is read after one step, when the joint exists and the motor has already begun to
    // turn it. Taking the difference keeps that first movement out of the result.
    const float start = hinge.angle();
    StepPhysics(50);  // 1 s at 90°/s
    // The tolerance is a little more than one step of travel, which is 90 × 0.02 = 1.8 degrees.
    EXPECT_NEAR(hinge.angle() - start, 90.0f, 2.5f);
    EXPECT_NEAR(hinge.velocity(), 90.0f, 0.1f);
}

TEST_F(JointTest, HingeMotorFreeSpinAndMotorOff) {
    // One row per combination of motor, free spin and starting speed. With free spin the motor may
    // only add speed in its own direction; without it, the motor also slows a wheel that is too
    // fast.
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
        // The position advances with each case, giving 3, 6, 9 and so on. It is set before the
        // step that builds the hinge, so the hinge holds the ball at the new place.
        body->transform().set_position(Vector3(x += 3.0f, 2, 0));
        body->set_angularVelocity(Vector3(c.startSpin, 0, 0));
        hinge.set_useMotor(c.useMotor);
        // 50 N·m on an inertia of 0.1 changes the spin by up to 10 rad/s per 0.02 s step. Braking
        // from 20 to about 6.28 rad/s therefore takes two steps, and the rest of the second shows
        // that the speed is held.
        hinge.set_motor(JointMotor{360.0f, 50.0f, c.freeSpin});
        StepPhysics(50);
        EXPECT_NEAR(body->angularVelocity().x, c.expected, 1e-2f) << c.what;
        EXPECT_NEAR(hinge.velocity(), c.expected * 57.29578f, 0.6f) << c.what;
        // Destroying the node takes the body and its hinge with it, so the next case starts
        // without a leftover wheel.
        Engine::Object::DestroyImmediate(&body->sceneNode());
    }
}

TEST_F(JointTest, HingeLimitsHoldTheTurn) {
    Rigidbody* body = nullptr;
    HingeJoint& hinge = Wheel(body);
    hinge.set_useLimits(true);
    // Minimum and maximum are given the wrong way round on purpose. The setter exchanges them and
    // logs the one warning counted below.
    hinge.set_limits(JointLimits{45.0f, -30.0f});  // swapped, warned
    EXPECT_EQ(hinge.limits().min, -30.0f);
    EXPECT_EQ(hinge.limits().max, 45.0f);
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
    for (int i = 0; i < 100; ++i) {
        // The torque is added anew before every step to keep a steady push on the stop. At 20
        // rad/s² the 45 degrees are covered in about 0.28 s, or 14 steps, and the remaining steps
        // let the body settle against the limit.
        body->AddTorque(Vector3(2, 0, 0));
        StepPhysics();
    }
    EXPECT_NEAR(hinge.angle(), 45.0f, 1.5f);
    for (int i = 0; i < 100; ++i) {
        body->AddTorque(Vector3(-2, 0, 0));
        StepPhysics();
    }
    // Pushed the other way, the body crosses the full 75 degree range and has to stop at the lower
    // limit, so both ends are tested on the same joint.
    EXPECT_NEAR(hinge.angle(), -30.0f, 1.5f);
}

TEST_F(JointTest, HingeSpringSettlesAtItsTargetAngleAgainstALoad) {
    // A steady torque τ against a spring k: at rest k·(target − angle) = −τ.
    Rigidbody* body = nullptr;
    HingeJoint& hinge = Wheel(body);
    hinge.set_useSpring(true);
    // The first value is the spring constant in N·m per radian and the last is the target angle in
    // degrees, which is why the expected sag has to be converted.
    hinge.set_spring(Engine::JointSpring{20.0f, 2.0f, 40.0f});
    for (int i = 0; i < 300; ++i) {
        body->AddTorque(Vector3(-2.0f, 0, 0));
        StepPhysics();
    }
    // The load of 2 N·m against 20 N·m per radian gives 0.1 rad, or 5.73 degrees, of sag, so the
    // hinge rests near 34.27 degrees and not at 40.
    EXPECT_NEAR(hinge.angle(), 40.0f - 2.0f / 20.0f * 57.29578f, 0.3f);
    EXPECT_NEAR(hinge.velocity(), 0.0f, 0.1f);
}

TEST_F(JointTest, HingeBetweenTwoBodiesReadsTheRelativeSpin) {
    // A chassis carrying a wheel; the wheel turns against the chassis, the pair keeps its
    // momentum, and the reading is the difference about the world axis.
    Rigidbody& chassis = BoxBody(Vector3(0, 3, 0), Vector3(0.5f, 0.5f, 2));
    // Without gravity and angular drag no outside torque acts on the pair, so any spin the wheel
    // gains has to be matched by a reaction on the chassis.
    chassis.set_useGravity(false);
    chassis.set_angularDrag(0.0f);
    Rigidbody& wheel = SphereBody(Vector3(0, 3, 1.5f), 0.4f);
    wheel.set_useGravity(false);
    wheel.set_angularDrag(0.0f);
    auto& hinge = wheel.sceneNode().AddComponent<HingeJoint>();
    hinge.set_connectedBody(&chassis);
    // The wheel's centre (0, 3, 1.5) seen from the chassis at (0, 3, 0). It can be read at once,
    // before any step has built the joint.
    EXPECT_EQ(hinge.connectedAnchor(), Vector3(0, 0, 1.5f));  // auto-configured, chassis space
    hinge.set_useMotor(true);
    hinge.set_motor(JointMotor{180.0f, 500.0f, false});
    StepPhysics(30);
    // Both bodies spin, in opposite directions, so the wheel's own speed alone would be less than
    // the motor's 180 degrees per second. Only the difference matches the target.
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
    // A valid setting comes first, so there is a known value for the refused ones to fall back to.
    hinge.set_motor(JointMotor{90.0f, 10.0f, false});
    hinge.set_motor(JointMotor{nan, 10.0f, false});
    // The velocity in this struct is finite and only the force is not. The force still reading 10
    // afterwards shows that the old value was kept.
    hinge.set_motor(JointMotor{90.0f, kInf, false});
    EXPECT_EQ(hinge.motor().targetVelocity, 90.0f);
    EXPECT_EQ(hinge.motor().force, 10.0f);
    hinge.set_limits(JointLimits{-kInf, 0.0f});
    // No limits were set before, so the previous value is the 0 a new hinge starts with.
    EXPECT_EQ(hinge.limits().min, 0.0f);
    hinge.set_breakForce(nan);
    hinge.set_breakTorque(-kInf);
    // Break loads start out unbounded. NaN and minus infinity leave them so, while plus infinity
    // is an ordinary value for them.
    EXPECT_EQ(hinge.breakForce(), kInf);
    EXPECT_EQ(hinge.breakTorque(), kInf);
    hinge.set_breakForce(kInf);  // unbounded: accepted
    hinge.set_anchor(Vector3(nan, 0, 0));
    EXPECT_EQ(hinge.anchor(), Vector3::zero);
    // Six refusals: two motors, one pair of limits, two break loads and one anchor. Setting the
    // break force to plus infinity adds none.
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 6u);
}

TEST_F(JointTest, FixedJointHoldsAndAFixedJointEveryOtherStepLeaksNothing) {
    Rigidbody& body = BoxBody(Vector3(0, 5, 0));
    body.sceneNode().AddComponent<FixedJoint>();
    StepPhysics(50);
    ExpectNear(body.position(), Vector3(0, 5, 0), 2e-3f);
    EXPECT_EQ(world().jointCount(), 1);
    Engine::Object::DestroyImmediate(body.sceneNode().GetComponent<FixedJoint>());
    // No step runs in between, so the constraint has to leave the world during DestroyImmediate
    // itself.
    EXPECT_EQ(world().jointCount(), 0);

    // A rolling ball held by a fixed joint made at run time and dropped a step later.
    Ground();
    Rigidbody& ball = SphereBody(Vector3(10, 0.5f, 0));
    ball.set_velocity(Vector3(0, 0, 3));
    // Even passes add a joint and odd ones drop it, so each joint lives for exactly one step. The
    // count is compared after every step, which would show a leaked constraint on the pass where
    // it happens; the last pass, 999, is odd and leaves no joint.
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
        // The breaking cases destroy the joint while the loop runs, so the plain reference must
        // not be used afterwards. This handle can be asked whether the object still exists.
        Ref<FixedJoint> held(&joint);
        for (int i = 0; i < 10; ++i) {
            body.AddTorque(Vector3(0, 0, c.twist));
            // Whole frames are needed here because a broken joint is destroyed at the end of its
            // frame.
            player.Step(kDt);
        }
        if (c.breaks) {
            ASSERT_EQ(listener.breaks.size(), 1u);
            // The reported number is the joint's break force setting and not the measured load.
            // When only the torque limit was passed it is therefore infinity, which compares equal
            // to itself.
            EXPECT_EQ(listener.breaks[0], c.breakForce);
            EXPECT_FALSE(held.IsAlive());        // destroyed at the end of its frame
            // Ten steps are 0.2 s, and a free fall of that length covers nearly 0.2 m, so a drop
            // of more than 0.1 m tells a released box from a held one.
            EXPECT_LT(body.position().y, 4.9f);  // falling
        } else {
            EXPECT_TRUE(listener.breaks.empty());
            ASSERT_TRUE(held.IsAlive());
            EXPECT_TRUE(held->IsInWorld());
            EXPECT_NEAR(held->currentForce().magnitude(), 9.81f, 0.1f);
            EXPECT_NEAR(held->currentTorque().magnitude(), 10.0f, 0.1f);
        }
    }
    // The cases do not clean up after themselves. The two broken joints are gone and the one that
    // held is still in the world.
    EXPECT_EQ(world().jointCount(), 1);
}

TEST_F(JointTest, RemovalPathsLeaveNoConstraintOnAFreedBody) {
    // What an action may destroy or change. The pointers are only used inside the action, since
    // afterwards any of them may refer to an object that no longer exists.
    struct Rig {
        Rigidbody* own;
        Rigidbody* other;
        HingeJoint* joint;
    };
    struct Case {
        const char* what;
        std::function<void(Rig&)> act;
        int jointsAfter;
        // Only compared when the joint component is still alive. In the rows that destroy the
        // joint or its own node the value plays no part.
        bool connectedAfter;  // whether connectedBody still names a body
    };
    // Losing the connected body leaves one constraint, now against the world. Losing or
    // deactivating the joint's own body, or deactivating the connected node, takes the constraint
    // out but leaves the component and what it names. Making the other body kinematic, or
    // re-parenting, must end with the constraint present again.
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
        // The joint has to be constructed and in use before the action runs, or the action would
        // not exercise the removal of a live constraint.
        StepPhysics(3);
        ASSERT_EQ(world().jointCount(), 1);
        Rig rig{&own, &other, &joint};
        Ref<HingeJoint> held(&joint);
        // Handles to both nodes are taken before the action, since the references to the bodies
        // may be invalid after it.
        Ref<SceneNode> ownNode(&own.sceneNode());
        Ref<SceneNode> otherNode(&other.sceneNode());
        c.act(rig);
        // Steps again after the removal, so that a constraint still pointing at a freed body would
        // be used by the solver and not go unnoticed.
        StepPhysics(3);
        EXPECT_EQ(world().jointCount(), c.jointsAfter);
        if (held.IsAlive()) {
            EXPECT_EQ(static_cast<bool>(held->connectedBody()), c.connectedAfter);
        }
        // Each node is checked on its own. In the re-parented case the own node is a child of the
        // other one, and it goes first here, so neither is destroyed twice.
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
    // A kinematic body does not fall, so the second joint ties the box to something fixed and
    // shares the load with the first.
    anchorBody.set_isKinematic(true);
    auto& listener = body.sceneNode().AddComponent<BreakListener>();
    auto& first = body.sceneNode().AddComponent<FixedJoint>();
    first.set_breakForce(1.0f);
    auto& second = body.sceneNode().AddComponent<FixedJoint>();
    second.set_connectedBody(&anchorBody);
    // Both limits are far below the 9.81 N that hold up the box, so the two joints are overloaded
    // together.
    second.set_breakForce(1.0f);
    Ref<Rigidbody> anchorRef(&anchorBody);
    Ref<FixedJoint> secondRef(&second);
    listener.act = [&] {
        // The action runs once per break report, so a second report would find both objects
        // already gone. The handles turn that second run into a no-op.
        if (anchorRef.IsAlive()) Engine::Object::DestroyImmediate(&anchorRef->sceneNode());
        if (secondRef.IsAlive()) Engine::Object::DestroyImmediate(secondRef.get());
    };
    player.Frames(3, kDt);
    // One or two reports are both accepted, because the first callback may remove the second joint
    // before its own break is reported. What must hold is that no joint or component remains.
    EXPECT_GE(listener.breaks.size(), 1u);
    EXPECT_EQ(world().jointCount(), 0);
    EXPECT_EQ(body.sceneNode().GetComponent<FixedJoint>(), nullptr);
}

// Runs a test's action when its body first touches something, so that the action takes place
// inside contact handling. It may run again on a later contact, and the action has to allow for
// that.
class HitListener : public Engine::Behaviour {
public:
    std::function<void()> act;

protected:
    void OnCollisionEnter(const Engine::Collision&) override {
        if (act) act();
    }
};

TEST_F(JointTest, ConnectedBodyDestroyedFromAContactCallbackHoldsTheJointToTheWorld) {
    Ground();
    Rigidbody& hanging = BoxBody(Vector3(0, 3, 0));
    Rigidbody& falling = BoxBody(Vector3(0, 0.6f, 3));  // the pair falls until this one lands
    auto& joint = hanging.sceneNode().AddComponent<HingeJoint>();
    // The body that lands, and is then destroyed, is the connected one. The joint itself sits on
    // the body that survives.
    joint.set_connectedBody(&falling);
    joint.set_useMotor(true);
    joint.set_motor(JointMotor{90.0f, 5.0f, false});
    auto& listener = falling.sceneNode().AddComponent<HitListener>();
    Ref<SceneNode> fallingNode(&falling.sceneNode());
    listener.act = [&] {
        if (fallingNode.IsAlive()) Engine::Object::DestroyImmediate(fallingNode.get());
    };
    StepPhysics(30);
    EXPECT_FALSE(fallingNode.IsAlive());
    EXPECT_FALSE(joint.connectedBody());
    EXPECT_TRUE(joint.IsInWorld());  // now held to the world where it was
    // The pose is taken after the changeover. A box left without support would drop about 0.8 m in
    // the next 20 steps (0.4 s), far beyond the 0.01 allowed. The anchor is at the box's centre,
    // so the motor can turn the box without moving this position.
    const Vector3 held = hanging.position();
    StepPhysics(20);
    ExpectNear(hanging.position(), held, 0.01f);
}

TEST_F(JointTest, WithoutABodyAJointLogsAndDoesNothing) {
    SceneNode& node = SceneNode::Create("bare");
    node.AddComponent<HingeJoint>();
    StepPhysics(2);
    // Two steps were run, yet there is one error: the missing body is reported once and not at
    // every step.
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u);
    EXPECT_EQ(world().jointCount(), 0);
}

class JointDataTest : public JointTest {
protected:
    void SetUp() override {
        // The types are registered before anything is loaded, so that the prefab's components can
        // be found by their names.
        Engine::Reflect::RegisterEngineTypes();
        player.context().resources().set_dataRoot(std::filesystem::path(CORVEL_TESTS_DIR) / "engine/physics/fixtures");
    }
};

TEST_F(JointDataTest, JointTypesAreRegisteredAndAClonedHingeNamesItsOwnChassis) {
    for (const char* name :
         {"Engine.Joint", "Engine.FixedJoint", "Engine.HingeJoint", "Engine.JointMotor", "Engine.JointLimits",
          "Engine.JointSpring", "Engine.ConfigurableJoint", "Engine.ConfigurableJointMotion", "Engine.JointDrive",
          "Engine.SoftJointLimit", "Engine.CharacterJoint"}) {
        EXPECT_NE(Engine::Reflect::Registry::FindTypeByFullName(name), nullptr) << name;
    }
    Ref<SceneNode> prefab = Engine::Resources::Load<SceneNode>("Rigs/Wheel@Prefab");
    ASSERT_TRUE(prefab);
    SceneNode& one = Engine::Object::Instantiate(*prefab, Vector3(0, 3, 0), Quaternion::identity);
    SceneNode& two = Engine::Object::Instantiate(*prefab, Vector3(5, 3, 0), Quaternion::identity);
    StepPhysics(50);
    // Two clones with a hinge and a configurable joint each. The loaded prefab itself puts no
    // joint into the world.
    EXPECT_EQ(world().jointCount(), 4);
    for (SceneNode* clone : {&one, &two}) {
        // Children are taken by index: 0 carries the hinge and 1 the configurable joint. Changing
        // their order in the prefab breaks these lookups.
        auto* seat = clone->transform().GetChild(1).GetComponent<Engine::ConfigurableJoint>();
        ASSERT_NE(seat, nullptr);
        // The connection has to point at the body of this clone, not at the prefab's or the other
        // clone's. Comparing pointers tells them apart where equal values would not.
        EXPECT_EQ(seat->connectedBody().get(), clone->GetComponent<Rigidbody>());
        EXPECT_EQ(seat->yMotion(), Engine::ConfigurableJointMotion::Limited);
        EXPECT_EQ(seat->yDrive().positionSpring, 500.0f);
        EXPECT_EQ(seat->yDrive().maximumForce, kInf);  // not in the file: unbounded
        // Driven up by the target against the rig, within its limit.
        const float lift = seat->transform().position().y - clone->transform().position().y - 0.8f;
        EXPECT_GT(lift, 0.02f);
        EXPECT_LT(lift, 0.1f);
        auto* hinge = clone->transform().GetChild(0).GetComponent<HingeJoint>();
        ASSERT_NE(hinge, nullptr);
        EXPECT_EQ(hinge->connectedBody().get(), clone->GetComponent<Rigidbody>());
        EXPECT_EQ(hinge->motor().targetVelocity, 180.0f);
        EXPECT_EQ(hinge->breakForce(), 1e9f);
        EXPECT_NEAR(hinge->velocity(), 180.0f, 0.5f);
    }
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 0u);
}

}  // namespace JointsTests
}  // namespace PhysicsTest

namespace PhysicsTest {
namespace JointsTests {

using Engine::CharacterJoint;
using Engine::ConfigurableJoint;
using Engine::ConfigurableJointMotion;
using Engine::JointDrive;
using Engine::SoftJointLimit;

// Euler angles (x, then y, then z; degrees) of a rotation.
Vector3 EulerXYZ(const Quaternion& q) {
    // Fills in just the matrix entries needed to undo a rotation composed as X·Y·Z, and expects a
    // unit quaternion. For 30 degrees about x, m12 is −0.5 and m22 is 0.866, and atan2(0.5, 0.866)
    // gives 30 back. Close to ±90 degrees about y, x and z can no longer be told apart.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float m01 = 2.0f * (x * y - z * w);
    const float m00 = 1.0f - 2.0f * (y * y + z * z);
    const float m02 = 2.0f * (x * z + y * w);
    const float m12 = 2.0f * (y * z - x * w);
    const float m22 = 1.0f - 2.0f * (x * x + y * y);
    // Rounding can push m02 slightly past ±1, where asin would return NaN, hence the clamp.
    return Vector3(std::atan2(-m12, m22), std::asin(std::clamp(m02, -1.0f, 1.0f)), std::atan2(-m01, m00)) * 57.29578f;
}

// The turn of a joint's body against its connected body (or the world) from the build pose.
Quaternion JointTurn(const Engine::Joint& joint) {
    // Compares the joint's frame as carried by its own body with the same frame as carried by the
    // other side. They coincide at the build pose, so the result starts as identity. It is
    // expressed in joint axes, which puts the turn about the joint's main axis into x whatever
    // that axis is in the world.
    const auto& f = joint.frames();
    // The body is dereferenced without a check, so the joint's node must still carry one.
    const Rigidbody& own = *joint.sceneNode().GetComponent<Rigidbody>();
    const Quaternion ownFrame = own.rotation() * f.ownRotation;
    // Without a connected body the other frame is already in world space and needs no body
    // rotation in front.
    const Quaternion otherFrame =
        joint.connectedBody() ? joint.connectedBody()->rotation() * f.otherRotation : f.otherRotation;
    return Quaternion::Inverse(otherFrame) * ownFrame;
}

class ConfigurableJointTest : public JointTest {
protected:
    // Starts with all six axes locked, so a test opens only the one it is about and any other
    // movement counts as an error.
    ConfigurableJoint& Held(Rigidbody*& body, const Vector3& at, float mass = 1.0f) {
        body = &BoxBody(at);
        body->set_mass(mass);
        body->set_angularDrag(0.0f);
        auto& joint = body->sceneNode().AddComponent<ConfigurableJoint>();
        const auto locked = ConfigurableJointMotion::Locked;
        joint.set_xMotion(locked);
        joint.set_yMotion(locked);
        joint.set_zMotion(locked);
        joint.set_angularXMotion(locked);
        joint.set_angularYMotion(locked);
        joint.set_angularZMotion(locked);
        return joint;
    }
};

TEST_F(ConfigurableJointTest, EachAxisLockedLimitedOrFree) {
    // The index order is linear x, y, z and then angular x, y, z. The loop below relies on it:
    // axis and axis − 3 pick the matching direction for a force or a torque.
    const std::function<void(ConfigurableJoint&, ConfigurableJointMotion)> setters[6] = {
        [](ConfigurableJoint& j, ConfigurableJointMotion m) { j.set_xMotion(m); },
        [](ConfigurableJoint& j, ConfigurableJointMotion m) { j.set_yMotion(m); },
        [](ConfigurableJoint& j, ConfigurableJointMotion m) { j.set_zMotion(m); },
        [](ConfigurableJoint& j, ConfigurableJointMotion m) { j.set_angularXMotion(m); },
        [](ConfigurableJoint& j, ConfigurableJointMotion m) { j.set_angularYMotion(m); },
        [](ConfigurableJoint& j, ConfigurableJointMotion m) { j.set_angularZMotion(m); },
    };
    const Vector3 axes[3] = {Vector3::right, Vector3::up, Vector3::forward};
    float x = 0.0f;
    for (int axis = 0; axis < 6; ++axis) {
        for (ConfigurableJointMotion motion :
             {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Limited, ConfigurableJointMotion::Free}) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " motion " << static_cast<int>(motion));
            Rigidbody* body = nullptr;
            ConfigurableJoint& joint = Held(body, Vector3(x += 4.0f, 5, 0));
            body->set_useGravity(false);
            body->set_maxAngularVelocity(50.0f);
            // Limits are set on all axes for every motion, so the Locked and Free runs also show
            // that a limit has no effect unless the axis is Limited.
            joint.set_linearLimit(SoftJointLimit{0.2f});
            joint.set_lowAngularXLimit(SoftJointLimit{-20.0f});
            joint.set_highAngularXLimit(SoftJointLimit{20.0f});
            joint.set_angularYLimit(SoftJointLimit{20.0f});
            joint.set_angularZLimit(SoftJointLimit{20.0f});
            setters[axis](joint, motion);
            const Vector3 start = body->position();
            for (int i = 0; i < 80; ++i) {
                // A steady load is applied again on each of the 80 steps. It has to be held by a
                // locked axis, come to rest against a limited one and carry a free one away.
                if (axis < 3) {
                    body->AddForce(axes[axis] * 50.0f);
                } else {
                    body->AddTorque(axes[axis - 3] * 2.0f);
                }
                StepPhysics();
            }
            // Linear movement is signed along the tested axis. The angle has no sign, which is
            // enough because the torque pushes one way only.
            const float moved = axis < 3 ? Vector3::Dot(body->position() - start, axes[axis])
                                         : Quaternion::Angle(Quaternion::identity, body->rotation());
            const float limit = axis < 3 ? 0.2f : 20.0f;
            // Bullet's linear stop settles a little inside the limit under a steady push.
            const float tolerance = axis < 3 ? (motion == ConfigurableJointMotion::Limited ? 0.025f : 0.01f) : 1.5f;
            const float expected = motion == ConfigurableJointMotion::Locked ? 0.0f : limit;
            if (motion == ConfigurableJointMotion::Free) {
                // A free axis must go clearly past the point where a limit would have stopped it:
                // more than 0.4 m or 40 degrees.
                EXPECT_GT(moved, limit * 2.0f);
            } else {
                EXPECT_NEAR(moved, expected, tolerance);
            }
            // The other five stay where they were.
            for (int other = 0; other < 3; ++other) {
                // For an angular axis the index is 3 or more and never equals a linear one, so all
                // three linear directions are checked then.
                if (other != axis) {
                    EXPECT_NEAR(Vector3::Dot(body->position() - start, axes[other]), 0.0f, 0.01f);
                }
            }
        }
    }
}

TEST_F(ConfigurableJointTest, SpringDrivesSettleAtTheTargetWithTheirSag) {
    // Y spring under gravity: at rest k·(target − y) = m·g.
    Rigidbody* body = nullptr;
    ConfigurableJoint& joint = Held(body, Vector3(0, 5, 0));
    joint.set_yMotion(ConfigurableJointMotion::Free);
    joint.set_yDrive(JointDrive{100.0f, 20.0f, kInf});
    joint.set_targetPosition(Vector3(0, 0.5f, 0));
    StepPhysics(300);
    // The weight of 9.81 N stretches the spring of 100 N/m by 0.0981 m, so the box rests at 5.4019
    // and not at 5.5. The target is an offset from the build pose at y = 5.
    EXPECT_NEAR(body->position().y, 5.0f + 0.5f - 9.81f / 100.0f, 2e-3f);
    EXPECT_NEAR(body->position().x, 0.0f, 1e-4f);

    // Angular X spring to a target turn, no load.
    Rigidbody* turned = nullptr;
    ConfigurableJoint& hinge = Held(turned, Vector3(5, 5, 0));
    turned->set_useGravity(false);
    hinge.set_angularXMotion(ConfigurableJointMotion::Free);
    hinge.set_angularXDrive(JointDrive{50.0f, 5.0f, kInf});
    // Without a load there is no sag, so the body has to reach the full 30 degrees, and in the
    // positive direction.
    hinge.set_targetRotation(Quaternion::AngleAxis(30.0f, Vector3::right));
    StepPhysics(300);
    EXPECT_NEAR(EulerXYZ(turned->rotation()).x, 30.0f, 0.3f);
    // The body was built unrotated and is held to the world, so its own rotation and the joint's
    // turn have to agree. This also checks the helper that later tests depend on.
    EXPECT_NEAR(EulerXYZ(JointTurn(hinge)).x, 30.0f, 0.3f);

    // A capped drive lets a heavy body sink to the limit; uncapped it holds with its sag.
    for (float cap : {50.0f, kInf}) {
        Rigidbody* heavy = nullptr;
        ConfigurableJoint& drive = Held(heavy, Vector3(cap == kInf ? 10.0f : 15.0f, 5, 0), 10.0f);
        drive.set_yMotion(ConfigurableJointMotion::Limited);
        drive.set_linearLimit(SoftJointLimit{0.3f});
        drive.set_yDrive(JointDrive{1000.0f, 100.0f, cap});
        StepPhysics(200);
        // The 10 kg box weighs 98.1 N. A cap of 50 N cannot carry it, so it sinks to the 0.3 m
        // limit at 4.7. Uncapped, the spring gives way by 0.0981 m and holds it at about 4.9019,
        // short of the limit.
        EXPECT_NEAR(heavy->position().y, cap == kInf ? 5.0f - 98.1f / 1000.0f : 4.7f, 5e-3f) << cap;
    }
}

TEST_F(ConfigurableJointTest, ATargetMovedEveryStepIsFollowed) {
    for (float cap : {kInf, 500.0f}) {
        Rigidbody* body = nullptr;
        ConfigurableJoint& joint = Held(body, Vector3(cap == kInf ? 0.0f : 5.0f, 5, 0));
        body->set_useGravity(false);
        joint.set_zMotion(ConfigurableJointMotion::Free);
        joint.set_zDrive(JointDrive{4000.0f, 120.0f, cap});
        float worst = 0.0f;
        for (int i = 0; i < 200; ++i) {
            // 0.5·sin(2t) peaks at 1 m/s and 2 m/s², so accelerating the 1 kg box along the path
            // takes about 2 N, well under the 500 N cap. The 200 steps cover a little more than
            // one full cycle.
            const float target = 0.5f * std::sin(i * kDt * 2.0f);
            joint.set_targetPosition(Vector3(0, 0, target));
            StepPhysics();
            // The first steps are left out because the box starts at rest while the target is
            // already moving.
            if (i > 20) worst = std::max(worst, std::fabs(body->position().z - target));
        }
        EXPECT_LT(worst, 0.03f) << cap;
    }
}

class CharacterJointTest : public JointTest {
protected:
    // Three boxes hanging down from `top`, each joined to the one above by a character joint.
    std::vector<Rigidbody*> Chain(const Vector3& top) {
        std::vector<Rigidbody*> parts;
        for (int i = 0; i < 3; ++i) {
            // The boxes are 1 m tall and set 1.1 m apart, which leaves a gap of 0.1 m. The first
            // has no joint and forms the top of the chain.
            Rigidbody& part = BoxBody(top - Vector3(0, 1.1f * i, 0), Vector3(0.3f, 1.0f, 0.3f));
            if (i > 0) {
                auto& joint = part.sceneNode().AddComponent<CharacterJoint>();
                // 0.5 m to the top face plus half the gap puts the anchor midway between two
                // neighbours.
                joint.set_anchor(Vector3(0, 0.55f, 0));
                // The twist axis runs along the boxes, so turning about their length is limited by
                // the twist pair and bending by the two swing limits.
                joint.set_axis(Vector3::up);
                joint.set_swingAxis(Vector3::right);
                joint.set_lowTwistLimit(SoftJointLimit{-20.0f});
                joint.set_highTwistLimit(SoftJointLimit{70.0f});
                joint.set_swing1Limit(SoftJointLimit{30.0f});
                joint.set_swing2Limit(SoftJointLimit{45.0f});
                // The part is appended only after this, so back() is still the box above it.
                joint.set_connectedBody(parts.back());
            }
            parts.push_back(&part);
        }
        return parts;
    }
    void ExpectWithinLimits(const CharacterJoint& joint, float tolerance) {
        // In joint axes x is the twist, y the first swing and z the second. Twist has separate low
        // and high bounds, while each swing limit applies to both sides. The joint must have a
        // connected body, which is dereferenced below.
        const Vector3 e = EulerXYZ(JointTurn(joint));
        EXPECT_GE(e.x, joint.lowTwistLimit().limit - tolerance);
        EXPECT_LE(e.x, joint.highTwistLimit().limit + tolerance);
        EXPECT_LE(std::fabs(e.y), joint.swing1Limit().limit + tolerance);
        EXPECT_LE(std::fabs(e.z), joint.swing2Limit().limit + tolerance);
        // Linear motion locked: the anchors stay together.
        const Rigidbody& own = *joint.sceneNode().GetComponent<Rigidbody>();
        ExpectNear(own.transform().TransformPoint(joint.anchor()),
                   joint.connectedBody()->transform().TransformPoint(joint.connectedAnchor()), 0.05f);
    }
};

TEST_F(CharacterJointTest, AFallingChainStaysWithinItsLimits) {
    Ground();
    std::vector<Rigidbody*> parts = Chain(Vector3(0, 4, 0));
    parts[0]->set_angularVelocity(Vector3(3, 1, -2));
    parts[2]->set_angularVelocity(Vector3(-4, 6, 5));
    parts[2]->set_velocity(Vector3(3, 0, -2));
    for (int i = 0; i < 200; ++i) {
        StepPhysics();
        // Checked after every step, as a violation during the fall or on impact could be gone by
        // the end. Parts 1 and 2 carry the joints; part 0 has none.
        for (int p = 1; p < 3; ++p) ExpectWithinLimits(*parts[p]->sceneNode().GetComponent<CharacterJoint>(), 3.0f);
    }
}

TEST_F(CharacterJointTest, ReconnectedAfterPosingTheJointsAreBuiltAtThatPose) {
    std::vector<Rigidbody*> parts = Chain(Vector3(0, 4, 0));
    // The kinematic top part keeps the chain from falling, so a later change of angle can only
    // come from the joints or the applied torque.
    parts[0]->set_isKinematic(true);
    SceneNode& holder = SceneNode::Create("ragdoll");
    // All parts go under one node with their world poses kept, so a single SetActive switches the
    // whole chain off and on.
    for (Rigidbody* p : parts) p->transform().SetParent(&holder.transform(), true);
    StepPhysics(5);
    // Disabled: connections cleared while inactive.
    holder.SetActive(false);
    std::vector<CharacterJoint*> joints;
    for (int p = 1; p < 3; ++p) joints.push_back(parts[p]->sceneNode().GetComponent<CharacterJoint>());
    for (CharacterJoint* j : joints) j->set_connectedBody(nullptr);
    // Enabled again: parts posed by code, then connected again.
    holder.SetActive(true);
    const Quaternion posed = Quaternion::AngleAxis(60.0f, Vector3::up);  // a twist beyond nothing
    parts[2]->transform().set_rotation(posed);
    // One spacing below its neighbour again. The anchor lies on the axis of the 60 degree turn, so
    // the two anchor points still meet and the joint has no offset to pull together.
    parts[2]->transform().set_position(parts[1]->position() - Vector3(0, 1.1f, 0));
    // joints[p − 1] sits on parts[p] and connects it to the part above. The connection is restored
    // after the posing, so the new pose becomes the joint's zero.
    for (int p = 1; p < 3; ++p) joints[p - 1]->set_connectedBody(parts[p - 1]);
    EXPECT_EQ(world().jointCount(), 0);  // made at the next step
    // Gravity is off so that any turn during the next steps would come from the joint itself.
    parts[1]->set_useGravity(false);
    parts[2]->set_useGravity(false);
    StepPhysics(20);
    EXPECT_EQ(world().jointCount(), 2);
    // Rest is the posed turn: nothing pulls the part back.
    EXPECT_LT(Quaternion::Angle(parts[2]->rotation(), posed), 0.5f);
    // Measured from the old pose this would read about 60 degrees. Zero shows that the reference
    // was taken afresh.
    EXPECT_NEAR(EulerXYZ(JointTurn(*joints[1])).x, 0.0f, 0.5f);
    // Limits are measured from it: a twist pushes it at most 70 degrees on from there.
    for (int i = 0; i < 100; ++i) {
        // The posed up direction is the twist axis, so the torque turns the part about its length
        // without bending the joint.
        parts[2]->AddTorque(posed * Vector3::up * 5.0f);
        StepPhysics();
    }
    // The stop lies 70 degrees beyond the posed 60, which is about 130 degrees in the world. With
    // the old reference the part would have stopped after 10 more.
    EXPECT_NEAR(EulerXYZ(JointTurn(*joints[1])).x, 70.0f, 3.0f);
}

}  // namespace JointsTests
}  // namespace PhysicsTest

namespace PhysicsTest {
namespace JointsTests {

// A chassis on the ground with a motored wheel on a hinge and a rider on a sprung
// configurable joint whose target moves every step; beside it a cart on two wheel colliders,
// driven and braked in turns.
std::vector<float> RunRig() {
    // Each call has its own player and builds its whole scene in the same order, so two runs share
    // no bodies and start from the same state.
    Engine::TestPlayer player;
    Engine::PhysicsWorld& world = Engine::PhysicsWorld::Of(player.context());
    SceneNode& ground = SceneNode::Create("ground");
    // With a height of 1 and its centre at −0.5 the ground's top is at y = 0, so the wheel of
    // radius 0.4, placed at y = 0.4, starts out touching it.
    ground.transform().set_position(Vector3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().set_size(Vector3(200, 1, 200));
    SceneNode& chassisNode = SceneNode::Create("chassis");
    chassisNode.transform().set_position(Vector3(0, 1.0f, 0));
    chassisNode.AddComponent<BoxCollider>().set_size(Vector3(0.4f, 0.4f, 1.6f));
    auto& chassis = chassisNode.AddComponent<Rigidbody>();
    chassis.set_mass(80.0f);
    SceneNode& wheelNode = SceneNode::Create("wheel");
    wheelNode.transform().set_position(Vector3(0, 0.4f, 0.9f));
    wheelNode.AddComponent<SphereCollider>().set_radius(0.4f);
    auto& wheel = wheelNode.AddComponent<Rigidbody>();
    wheel.set_mass(8.0f);
    auto& hinge = wheelNode.AddComponent<Engine::HingeJoint>();
    hinge.set_connectedBody(&chassis);
    hinge.set_useMotor(true);
    hinge.set_motor(Engine::JointMotor{400.0f, 60.0f, true});
    SceneNode& riderNode = SceneNode::Create("rider");
    riderNode.transform().set_position(Vector3(0, 1.8f, 0));
    riderNode.AddComponent<BoxCollider>().set_size(Vector3(0.4f, 1.0f, 0.3f));
    auto& rider = riderNode.AddComponent<Rigidbody>();
    rider.set_mass(70.0f);
    auto& seat = riderNode.AddComponent<Engine::ConfigurableJoint>();
    seat.set_connectedBody(&chassis);
    seat.set_yMotion(Engine::ConfigurableJointMotion::Limited);
    seat.set_linearLimit(Engine::SoftJointLimit{0.3f});
    seat.set_angularXMotion(Engine::ConfigurableJointMotion::Limited);
    seat.set_lowAngularXLimit(Engine::SoftJointLimit{-30.0f});
    seat.set_highAngularXLimit(Engine::SoftJointLimit{30.0f});
    seat.set_yDrive(Engine::JointDrive{3000.0f, 200.0f, 5000.0f});
    seat.set_angularXDrive(Engine::JointDrive{800.0f, 40.0f, std::numeric_limits<float>::infinity()});
    SceneNode& cartNode = SceneNode::Create("cart");
    cartNode.transform().set_position(Vector3(3, 0.6f, 0));
    cartNode.AddComponent<BoxCollider>().set_size(Vector3(0.4f, 0.2f, 1.2f));
    auto& cart = cartNode.AddComponent<Rigidbody>();
    cart.set_mass(120.0f);
    std::vector<Engine::WheelCollider*> cartWheels;
    for (float z : {0.5f, -0.5f}) {
        SceneNode& node = SceneNode::Create("cart wheel");
        // Attached without keeping the world pose; the local position set next then places the
        // wheel directly in cart space, 0.5 m ahead of or behind the centre.
        node.transform().SetParent(&cartNode.transform(), false);
        node.transform().set_localPosition(Vector3(0, 0, z));
        auto& w = node.AddComponent<Engine::WheelCollider>();
        w.set_radius(0.3f);
        w.set_suspensionDistance(0.4f);
        w.set_suspensionSpring(Engine::JointSpring{20000.0f, 2000.0f, 0.5f});
        cartWheels.push_back(&w);
    }
    std::vector<float> out;
    for (int i = 0; i < 1000; ++i) {
        // The inputs depend on the step index alone and never on a clock or a random source, so
        // both runs get the same sequence. The target moves by 0.1, inside the seat's limit of
        // 0.3.
        seat.set_targetPosition(Vector3(0, 0.1f * std::sin(i * 0.05f), 0));
        chassis.AddForce(Vector3(0, 0, 50.0f));
        cartWheels[0]->set_motorTorque(40.0f * std::sin(i * 0.01f));
        // The second wheel brakes during the first 30 of every 200 steps, so the run passes in and
        // out of braking several times.
        cartWheels[1]->set_brakeTorque(i % 200 < 30 ? 300.0f : 0.0f);
        cart.AddTorque(Vector3(0, 5.0f, 0));
        world.Step();
        // Every step is recorded, so a difference that later evens out still shows. A step adds
        // two wheel speeds and 13 numbers for each of the four bodies, 54 in all, or 54,000 values
        // over the run. New values must be appended in a fixed order.
        for (const Engine::WheelCollider* w : cartWheels) out.push_back(w->rpm());
        for (Rigidbody* b : {&chassis, &wheel, &rider, &cart}) {
            for (const Vector3& v : {b->position(), b->velocity(), b->angularVelocity()}) {
                out.insert(out.end(), {v.x, v.y, v.z});
            }
            const Quaternion q = b->rotation();
            out.insert(out.end(), {q.x, q.y, q.z, q.w});
        }
    }
    return out;
}

TEST(JointDeterminismTest, TwoRunsOfARigWithMotorsDrivesWheelsAndContactsAreBitIdentical) {
    const std::vector<float> first = RunRig();
    const std::vector<float> second = RunRig();
    // Has to stop the test on failure, because the comparison below reads as many bytes from the
    // second buffer as the first one holds.
    ASSERT_EQ(first.size(), second.size());
    // Compares bits and not values, so even 0 and −0 count as different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Two equal NaN patterns would pass the byte comparison, so finiteness is checked separately.
    for (float v : first) ASSERT_TRUE(std::isfinite(v));
}

}  // namespace JointsTests
}  // namespace PhysicsTest

namespace PhysicsTest {
namespace JointsTests {

using Engine::RigidbodyInterpolation;

class InterpolationTest : public PhysicsFixture {};

TEST_F(InterpolationTest, NodesShowPosesBetweenStepsAtFrameRatesOffTheStep) {
    // Frame times of 1/60 and 1/33 s do not divide evenly into 0.02 s steps, so the number of
    // steps per frame varies and an uncorrected pose would visibly stutter.
    struct Case {
        RigidbodyInterpolation mode;
        float frame;  // seconds per frame
    };
    const Case cases[] = {{RigidbodyInterpolation::Interpolate, 1.0f / 60},
                          {RigidbodyInterpolation::Interpolate, 1.0f / 33},
                          {RigidbodyInterpolation::Extrapolate, 1.0f / 60},
                          {RigidbodyInterpolation::None, 1.0f / 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.frame);
        Engine::TestPlayer local;
        Rigidbody& body = [&]() -> Rigidbody& {
            SceneNode& node = SceneNode::Create("mover");
            node.AddComponent<SphereCollider>();
            return node.AddComponent<Rigidbody>();
        }();
        body.set_useGravity(false);
        body.set_drag(0.0f);
        body.set_interpolation(c.mode);
        body.set_velocity(Vector3(0, 0, 3));
        // A few frames are run first, so that the modes have past steps to work from before the
        // movement is measured.
        local.Frames(10, c.frame);
        float last = body.transform().position().z;
        float worst = 0.0f;
        for (int i = 0; i < 40; ++i) {
            local.Step(c.frame);
            const float z = body.transform().position().z;
            // The largest departure from an even advance, which is 3 m/s times the frame time, or
            // 0.05 m at 60 frames per second.
            worst = std::max(worst, std::fabs((z - last) - 3.0f * c.frame));
            last = z;
            // Shown poses never stray from the body's path; the physics pose is its own.
            EXPECT_NEAR(body.transform().position().x, 0.0f, 1e-6f);
        }
        if (c.mode == RigidbodyInterpolation::None) {
            // At 60 frames per second a frame without a step is off by 0.05 m and one with a step
            // by 0.01 m, so the uneven movement clearly exceeds the bound.
            EXPECT_GT(worst, 0.01f);  // steps of 0 or 0.06 m at 60 frames per second
        } else {
            EXPECT_LT(worst, 1e-3f);  // smooth: the same advance every frame
        }
        const float physicsZ = body.position().z;
        if (c.mode == RigidbodyInterpolation::Interpolate) {
            // The node shows a pose between the last two steps, so it may trail the body by up to
            // one step's travel of 3 × 0.02 = 0.06 m but must not run ahead. The small extra
            // allows for rounding.
            EXPECT_LE(body.transform().position().z, physicsZ + 1e-5f);  // at most one step behind
            EXPECT_GE(body.transform().position().z, physicsZ - 3.0f * kDt - 1e-5f);
        }
        Engine::Object::DestroyImmediate(&body.sceneNode());
    }
}

// Reads the body's pose and writes it back every fixed step, as a controller that rights
// its body does.
class RewritesPose : public Engine::Behaviour {
public:
    // Has to be set before the first fixed step, since FixedUpdate uses it without a check.
    Rigidbody* body = nullptr;
    void FixedUpdate() override {
        // If the getter returned the pose shown by the node, this write would move the body to the
        // shown place at each step, and the error would add up over the second.
        body->set_position(body->position());
        body->set_rotation(body->rotation());
    }
};

// The body's pose is the physics pose whatever the node shows: writing back what was read
// leaves the body where it was, at frame rates off the step too.
TEST_F(InterpolationTest, WritingBackTheBodysOwnPoseDoesNotMoveIt) {
    struct Case {
        RigidbodyInterpolation mode;
        float frame;
        int frames;  // one second's worth
    };
    const Case cases[] = {{RigidbodyInterpolation::Interpolate, 1.0f / 80, 80},
                          {RigidbodyInterpolation::Extrapolate, 1.0f / 80, 80},
                          {RigidbodyInterpolation::Interpolate, 1.0f / 60, 60},
                          {RigidbodyInterpolation::None, 1.0f / 80, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.frame);
        Engine::TestPlayer local;
        SceneNode& node = SceneNode::Create("glider");
        node.AddComponent<SphereCollider>();
        Rigidbody& body = node.AddComponent<Rigidbody>();
        body.set_useGravity(false);
        body.set_angularDrag(0.0f);
        body.set_interpolation(c.mode);
        body.set_velocity(Vector3(0, 0, 1));
        body.set_angularVelocity(Vector3(0, 1, 0));
        // Assigned right after the component is added and before any frame runs, so FixedUpdate
        // finds the pointer set.
        node.AddComponent<RewritesPose>().body = &body;
        local.Frames(c.frames, c.frame);
        // 1 m/s and 1 rad/s over the steps run.
        const float ran = Engine::Time::fixedTime();
        EXPECT_NEAR(body.position().z, ran, 1e-4f);
        EXPECT_NEAR(Quaternion::Angle(body.rotation(), Quaternion::AngleAxis(ran * 57.29578f, Vector3::up)), 0.0f,
                    0.05f);
        EXPECT_NEAR(body.velocity().z, 1.0f, 1e-5f);
    }
}

TEST_F(InterpolationTest, ATeleportByCodeWhileInterpolatingMovesTheBody) {
    SceneNode& node = SceneNode::Create("mover");
    node.AddComponent<SphereCollider>();
    Rigidbody& body = node.AddComponent<Rigidbody>();
    body.set_useGravity(false);
    body.set_interpolation(RigidbodyInterpolation::Interpolate);
    body.set_velocity(Vector3(0, 0, 3));
    player.Frames(10, 1.0f / 60);
    // Written to the node and not to the body. The engine has to tell this from its own
    // interpolated writes and take it over as the new physics pose.
    node.transform().set_position(Vector3(7, 0, 0));
    player.Frames(3, 1.0f / 60);
    // Teleported, velocity kept; the shown pose starts from the new place.
    EXPECT_NEAR(body.position().x, 7.0f, 1e-5f);
    EXPECT_NEAR(node.transform().position().x, 7.0f, 1e-5f);
    EXPECT_NEAR(body.velocity().z, 3.0f, 1e-5f);
    // Before the jump the node had travelled about 0.5 m along z. Three frames are 0.05 s, or
    // about 0.15 m from the new start at z = 0, so a value under 0.2 shows that nothing is blended
    // in from the old place, and one above 0 that the body still moves.
    EXPECT_LT(node.transform().position().z, 0.2f);
    EXPECT_GT(node.transform().position().z, 0.0f);
}

}  // namespace JointsTests
}  // namespace PhysicsTest

namespace PhysicsTest {
namespace JointsTests {

using Engine::CharacterJoint;
using Engine::ConfigurableJoint;
using Engine::JointDrive;
using Engine::SoftJointLimit;

class JointValuesTest : public PhysicsFixture {};

// Each case writes one value on a fresh joint: a refused one keeps the previous value with one
// warning, +infinity where it means "unbounded" is taken, limits given low above high are swapped.
TEST_F(JointValuesTest, NonFiniteValuesAreRefusedAndReversedLimitsSwapped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(ConfigurableJoint&, CharacterJoint&)> write;
        // Tells whether both the written value and anything it may have displaced are as expected.
        std::function<bool(const ConfigurableJoint&, const CharacterJoint&)> holds;
        size_t warnings;
    };
    // The values expected after a refusal are those a new joint starts with, such as 0, the
    // identity rotation or a second swing of 40 degrees, so changing a default means changing its
    // row. A first swing of 120 degrees is not refused but lowered to 89, also with one warning.
    const Case cases[] = {
        {"an infinite drive spring (rigid: use Locked)",
         [&](ConfigurableJoint& j, CharacterJoint&) {
             j.set_yDrive(JointDrive{inf, 10.0f, 100.0f});
         },
         [](const ConfigurableJoint& j, const CharacterJoint&) { return j.yDrive().positionSpring == 0.0f; }, 1},
        {"a NaN drive damper",
         [&](ConfigurableJoint& j, CharacterJoint&) {
             // The spring of 10 is valid by itself. Finding it still at 0 shows that a drive is
             // refused as a whole and not field by field.
             j.set_angularXDrive(JointDrive{10.0f, nan, 100.0f});
         },
         [](const ConfigurableJoint& j, const CharacterJoint&) { return j.angularXDrive().positionSpring == 0.0f; }, 1},
        {"an unbounded maximum force",
         [&](ConfigurableJoint& j, CharacterJoint&) {
             j.set_xDrive(JointDrive{10.0f, 1.0f, inf});
         },
         [&](const ConfigurableJoint& j, const CharacterJoint&) {
             return j.xDrive().positionSpring == 10.0f && j.xDrive().maximumForce == inf;
         },
         0},
        {"a maximum force of minus infinity",
         [&](ConfigurableJoint& j, CharacterJoint&) {
             j.set_zDrive(JointDrive{10.0f, 1.0f, -inf});
         },
         [](const ConfigurableJoint& j, const CharacterJoint&) { return j.zDrive().positionSpring == 0.0f; }, 1},
        {"a NaN target position",
         [&](ConfigurableJoint& j, CharacterJoint&) { j.set_targetPosition(Vector3(0, nan, 0)); },
         [](const ConfigurableJoint& j, const CharacterJoint&) { return j.targetPosition() == Vector3::zero; }, 1},
        {"an infinite target rotation",
         [&](ConfigurableJoint& j, CharacterJoint&) { j.set_targetRotation(Quaternion(inf, 0, 0, 1)); },
         [](const ConfigurableJoint& j, const CharacterJoint&) { return j.targetRotation() == Quaternion::identity; },
         1},
        {"an infinite linear limit",
         [&](ConfigurableJoint& j, CharacterJoint&) { j.set_linearLimit(SoftJointLimit{inf}); },
         [](const ConfigurableJoint& j, const CharacterJoint&) { return j.linearLimit().limit == 0.0f; }, 1},
        {"a low angular X limit above the high one",
         [&](ConfigurableJoint& j, CharacterJoint&) { j.set_lowAngularXLimit(SoftJointLimit{40.0f}); },
         [](const ConfigurableJoint& j, const CharacterJoint&) {
             // Both limits start at 0. Writing 40 as the low one puts it above the high one, so
             // the pair is exchanged and becomes 0 to 40.
             return j.lowAngularXLimit().limit == 0.0f && j.highAngularXLimit().limit == 40.0f;
         },
         1},
        {"a low twist above the high one",
         [&](ConfigurableJoint&, CharacterJoint& c) { c.set_lowTwistLimit(SoftJointLimit{80.0f}); },
         [](const ConfigurableJoint&, const CharacterJoint& c) {
             // The high twist limit starts at 70, so a low limit of 80 ends up as the high one and
             // the former 70 becomes the low one.
             return c.lowTwistLimit().limit == 70.0f && c.highTwistLimit().limit == 80.0f;
         },
         1},
        {"a NaN swing limit", [&](ConfigurableJoint&, CharacterJoint& c) { c.set_swing2Limit(SoftJointLimit{nan}); },
         [](const ConfigurableJoint&, const CharacterJoint& c) { return c.swing2Limit().limit == 40.0f; }, 1},
        {"a swing of 90 degrees or more, where the angles no longer hold",
         [&](ConfigurableJoint&, CharacterJoint& c) { c.set_swing1Limit(SoftJointLimit{120.0f}); },
         [](const ConfigurableJoint&, const CharacterJoint& c) { return c.swing1Limit().limit == 89.0f; }, 1},
        {"an infinite swing axis", [&](ConfigurableJoint&, CharacterJoint& c) { c.set_swingAxis(Vector3(0, inf, 0)); },
         [](const ConfigurableJoint&, const CharacterJoint& c) { return c.swingAxis() == Vector3::up; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the count below covers this case's write alone.
        player.log().Clear();
        Rigidbody& one = BoxBody(Vector3(0, 2, 0));
        Rigidbody& two = BoxBody(Vector3(0, 4, 0));
        auto& configurable = one.sceneNode().AddComponent<ConfigurableJoint>();
        auto& character = two.sceneNode().AddComponent<CharacterJoint>();
        c.write(configurable, character);
        EXPECT_TRUE(c.holds(configurable, character));
        // Counted before any step, so only warnings logged up to the write are included.
        EXPECT_EQ(player.log().Count(Engine::LogType::Warning), c.warnings);
        // Whatever was refused, the joints build and step finitely.
        StepPhysics(5);
        // Joints are made during a step, so this can only hold after the steps above. It shows
        // that the value left behind can be built into a constraint.
        EXPECT_TRUE(configurable.IsInWorld());
        EXPECT_TRUE(Finite(one.position()));
        EXPECT_TRUE(Finite(two.position()));
        Engine::Object::DestroyImmediate(&one.sceneNode());
        Engine::Object::DestroyImmediate(&two.sceneNode());
    }
}

}  // namespace JointsTests
}  // namespace PhysicsTest
