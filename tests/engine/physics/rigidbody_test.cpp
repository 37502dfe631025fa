/*
 * Checks how a Rigidbody turns forces, velocities, limits and direct moves into motion, one fixed
 * step of 0.02 s at a time. A typical test sets up a body in the air, often without gravity or
 * angular drag so that one effect stands alone, steps the world and compares velocity and pose
 * with a formula. Inputs take effect in the next step, so reads usually follow a step. The later
 * tests cover kinematic bodies, nodes moved by code, and non-finite or excessive values.
 */
#include "engine/physics/rigidbody.h"
#include "engine/core/log_sink.h"

#include <cstring>
#include <limits>
#include <string>

#include "physics_fixture.h"

namespace PhysicsTest {
namespace RigidbodyTests {

using RigidbodyTest = PhysicsFixture;

// The order shows in the sum: after 50 steps the fall is 9.81 · 0.0004 · 1275 = 5.003 m, while
// moving before the velocity update would give 1225 in place of 1275 and 4.807 m.
TEST_F(RigidbodyTest, FreeFallFollowsTheStepOrder) {
    // Velocities first, then the pose: after n steps v = n·g·dt, y = y0 + g·dt²·n(n+1)/2.
    Rigidbody& body = SphereBody(Vector3(0, 100, 0));
    const float g = -9.81f;
    for (int n = 1; n <= 50; ++n) {
        StepPhysics();
        EXPECT_NEAR(body.velocity().y, n * g * kDt, 1e-4f) << n;
        EXPECT_NEAR(body.position().y, 100.0f + g * kDt * kDt * n * (n + 1) / 2.0f, 2e-4f) << n;
    }
    EXPECT_FLOAT_EQ(body.position().x, 0.0f);
}

// The factor is 1 - drag · 0.02 and stops at zero: drag 10 gives 0.8, so 5 m/s becomes 4, while
// drag 60 would give -0.2 and reverse the motion, and so gives 0.
TEST_F(RigidbodyTest, DragScalesVelocityByOneMinusDragTimesStep) {
    struct Case {
        float drag;
        float factor;
    };
    for (const Case& c : {Case{1, 0.98f}, Case{10, 0.8f}, Case{60, 0.0f}}) {
        Rigidbody& body = SphereBody(Vector3(0, 10, 0));
        // Gravity would add its own speed to the step being measured.
        body.set_useGravity(false);
        body.set_drag(c.drag);
        body.set_angularDrag(c.drag);
        body.set_velocity(Vector3(5, 0, 0));
        body.set_angularVelocity(Vector3(0, 2, 0));
        StepPhysics();
        EXPECT_NEAR(body.velocity().x, 5.0f * c.factor, 1e-5f) << c.drag;
        EXPECT_NEAR(body.angularVelocity().y, 2.0f * c.factor, 1e-5f) << c.drag;
        Engine::Object::DestroyImmediate(&body.sceneNode());
    }
}

// Force divides by mass and multiplies by the step: (1, 2, 3) / 2 · 0.02. Acceleration leaves out
// the mass, Impulse leaves out the step and VelocityChange leaves out both. Torques follow the
// same scheme with the inertia in place of the mass: (4, 4, 8) / (2, 4, 8) = (2, 1, 1).
TEST_F(RigidbodyTest, ForceModesChangeVelocitiesAsTheirTable) {
    // Mass 2, inertia (2, 4, 8), axes aligned with the world; one step of 0.02 s.
    struct Case {
        const char* name;
        ForceMode mode;
        Vector3 dv;  // for a linear input of (1, 2, 3)
        Vector3 dw;  // for a torque of (4, 4, 8)
    };
    const Case cases[] = {
        {"Force", ForceMode::Force, Vector3(0.5f, 1, 1.5f) * kDt, Vector3(2, 1, 1) * kDt},
        {"Acceleration", ForceMode::Acceleration, Vector3(1, 2, 3) * kDt, Vector3(4, 4, 8) * kDt},
        {"Impulse", ForceMode::Impulse, Vector3(0.5f, 1, 1.5f), Vector3(2, 1, 1)},
        {"VelocityChange", ForceMode::VelocityChange, Vector3(1, 2, 3), Vector3(4, 4, 8)},
    };
    for (const Case& c : cases) {
        Rigidbody& body = SphereBody(Vector3(0, 10, 0));
        body.set_useGravity(false);
        body.set_angularDrag(0);
        // The largest result, (4, 4, 8), is 9.8 rad/s long and would be cut by the default limit
        // of 7.
        body.set_maxAngularVelocity(1000);
        body.set_mass(2);
        body.set_inertiaTensor(Vector3(2, 4, 8));
        body.AddForce(Vector3(1, 2, 3), c.mode);
        body.AddTorque(Vector3(4, 4, 8), c.mode);
        StepPhysics();
        ExpectNear(body.velocity(), c.dv, 1e-5f, c.name);
        ExpectNear(body.angularVelocity(), c.dw, 1e-5f, c.name);
        // The accumulators were cleared: the next step adds nothing.
        StepPhysics();
        ExpectNear(body.velocity(), c.dv, 1e-5f, c.name);
        Engine::Object::DestroyImmediate(&body.sceneNode());
    }
}

// Two opposite forces, 1 m above and below the centre, cancel as a push and add as a turn: 2 · 3 ·
// 1 · 0.02 = 0.12 rad/s about x. Both inertias must give the same result, since Acceleration
// leaves inertia out for forces applied at a point too.
TEST_F(RigidbodyTest, AccelerationCoupleTurnsWithoutInertiaAndLeavesTheCentre) {
    for (const Vector3& inertia : {Vector3(1, 1, 1), Vector3(50, 3, 0.2f)}) {
        Rigidbody& body = BoxBody(Vector3(0, 10, 0));
        body.set_useGravity(false);
        body.set_angularDrag(0);
        body.set_inertiaTensor(inertia);
        const float t = 3.0f;
        // Taken before the forces are added; both points are measured from the centre of mass, or
        // the arms would not be equal.
        const Vector3 p = body.worldCenterOfMass();
        body.AddForceAtPosition(Vector3(0, 0, t), p + Vector3::up, ForceMode::Acceleration);
        body.AddForceAtPosition(Vector3(0, 0, -t), p - Vector3::up, ForceMode::Acceleration);
        StepPhysics();
        ExpectNear(body.angularVelocity(), Vector3(2 * t * kDt, 0, 0), 1e-5f);
        ExpectNear(body.velocity(), Vector3::zero, 1e-6f);
        Engine::Object::DestroyImmediate(&body.sceneNode());
    }
}

// The input (30, 40, 0) has a length of 50 and must come out with 7, the default limit.
TEST_F(RigidbodyTest, AngularSpeedIsCappedAtMaxAngularVelocity) {
    Rigidbody& body = SphereBody(Vector3(0, 10, 0));
    body.set_useGravity(false);
    body.set_angularVelocity(Vector3(30, 40, 0));
    StepPhysics();
    EXPECT_NEAR(body.angularVelocity().magnitude(), 7.0f, 1e-4f);
    body.set_maxAngularVelocity(100);
    body.set_angularVelocity(Vector3(0, 80, 0));  // beyond Bullet's quarter turn per step
    // At 80 rad/s a step turns 1.6 rad, just past the quarter turn of 1.571, so the test would
    // notice if the rotation were held there.
    const Quaternion before = body.rotation();
    StepPhysics();
    const float turned = Quaternion::Angle(before, body.rotation());
    // 0.999 is what angular drag leaves after one step, and 57.29578 turns radians into degrees,
    // which gives about 91.6 degrees.
    EXPECT_NEAR(turned, 80.0f * 0.999f * kDt * 57.29578f, 0.05f);
}

// An infinite inertia means an inverse of zero, and infinity times zero is NaN, so a conversion
// that multiplies by inertia and divides again would spoil the body. Every mode is used in each
// step, both as a torque and as a force off the centre.
TEST_F(RigidbodyTest, InfiniteInertiaAxesNeverTurn) {
    const float inf = std::numeric_limits<float>::infinity();
    Rigidbody& body = BoxBody(Vector3(0, 10, 0), Vector3(1, 0.5f, 2));
    body.set_useGravity(false);
    body.set_inertiaTensor(Vector3(15, inf, inf));
    for (int i = 0; i < 50; ++i) {
        for (ForceMode mode :
             {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange}) {
            body.AddTorque(Vector3(0.1f, 5, -7), mode);
            body.AddForceAtPosition(Vector3(1, 2, 3) * 0.01f, body.worldCenterOfMass() + Vector3(0.3f, 0.2f, 0.1f),
                                    mode);
        }
        StepPhysics();
        const Vector3 w = body.angularVelocity();
        // Stops at the first non-finite step, since the later ones would only repeat it.
        ASSERT_TRUE(Finite(w) && Finite(body.position())) << i;
        // Exactly zero, not nearly: a tiny remainder would add up to a visible turn over time.
        EXPECT_EQ(w.y, 0.0f) << i;
        EXPECT_EQ(w.z, 0.0f) << i;
    }
    // The free axis has to respond, otherwise a body that ignored all torques would pass as well.
    EXPECT_GT(std::fabs(body.angularVelocity().x), 0.0f);
    // Turned about x only: the right axis has not moved.
    ExpectNear(body.transform().right(), Vector3::right, 1e-5f);
}

TEST_F(RigidbodyTest, FrozenAxesStayBitIdenticalWhileHitFromTheSide) {
    Ground();
    Rigidbody& body = BoxBody(Vector3(0, 0.5f, 0));
    // Leaves y, z and the turn about x free, so the body still rests on the ground and reacts to
    // the hit.
    body.set_constraints(Engine::RigidbodyConstraints::FreezePositionX | Engine::RigidbodyConstraints::FreezeRotationY |
                         Engine::RigidbodyConstraints::FreezeRotationZ);
    // The ball comes along x but off the centre in y and z, so that the hit pushes on the frozen x
    // axis and twists about both frozen rotation axes.
    Rigidbody& ball = SphereBody(Vector3(-3, 0.7f, 0.3f), 0.3f);
    ball.set_velocity(Vector3(20, 0, 0));
    // The reference pose is taken after one step and before the ball arrives: at 20 m/s it covers
    // 0.4 m per step from x = -3.
    StepPhysics();
    const float x = body.position().x;
    const Quaternion r = body.rotation();
    bool hit = false;
    for (int i = 0; i < 1000; ++i) {
        StepPhysics();
        // With a radius of 0.3 the ball touches the box's face at about x = -0.8. Getting past -1
        // shows that it came to the body and that the checks were not passed for want of a hit.
        hit = hit || ball.position().x > -1.0f;
        const float now = body.transform().position().x;
        // Compares the bits, because == would take 0 and -0 as equal. Over 1000 steps even the
        // smallest drift would show.
        ASSERT_EQ(std::memcmp(&x, &now, sizeof(float)), 0) << i;
        ASSERT_EQ(body.rotation().y, r.y) << i;
        ASSERT_EQ(body.rotation().z, r.z) << i;
    }
    EXPECT_TRUE(hit);
    EXPECT_LT(ball.velocity().x, 15.0f);  // the ball was stopped by the body
}

// The centre of mass is given in the node's own axes: node (1, 10, 2) plus (0.7, 0.2, 0) is (1.7,
// 10.2, 2). Moving it must not show in the node's position.
TEST_F(RigidbodyTest, SetCentreOfMassLeavesTheNodeAndAForceThereTurnsNothing) {
    Rigidbody& body = BoxBody(Vector3(1, 10, 2), Vector3(2, 1, 1));
    body.set_useGravity(false);
    // Steps once first, so that the centre changes on a body already in the simulation.
    StepPhysics();
    body.set_centerOfMass(Vector3(0.7f, 0.2f, 0));
    StepPhysics(3);
    ExpectNear(body.transform().position(), Vector3(1, 10, 2), 1e-6f);
    ExpectNear(body.worldCenterOfMass(), Vector3(1.7f, 10.2f, 2), 1e-5f);
    // At the centre the force has no lever arm, so all of it goes into linear speed.
    body.AddForceAtPosition(Vector3(0, 0, 50), body.worldCenterOfMass());
    StepPhysics();
    ExpectNear(body.angularVelocity(), Vector3::zero, 1e-7f);
    EXPECT_GT(body.velocity().z, 0.0f);
    body.AddForceAtPosition(Vector3(0, 0, 50), body.transform().position());  // off the centre: turns
    StepPhysics();
    EXPECT_GT(body.angularVelocity().magnitude(), 0.0f);
}

TEST_F(RigidbodyTest, AutomaticMassPropertiesFollowTheColliders) {
    // A 1 m box at the node and a 1 m box 2 m along x: centroid at x = 1.
    Rigidbody& body = BoxBody(Vector3(0, 10, 0));
    SceneNode& child = SceneNode::Create("second");
    child.transform().SetParent(&body.transform(), false);
    child.transform().set_localPosition(Vector3(2, 0, 0));
    child.AddComponent<BoxCollider>();
    body.set_useGravity(false);
    // The step takes the second box into the body before its mass properties are read.
    StepPhysics();
    ExpectNear(body.centerOfMass(), Vector3(1, 0, 0), 1e-5f);
    // Each half of the mass: (1² + 1²)/12 about its own centre, plus 0.5 · 1² moved on y and z.
    ExpectNear(body.inertiaTensor(), Vector3(1.0f / 6.0f, 1.0f / 6.0f + 1.0f, 1.0f / 6.0f + 1.0f), 1e-5f);
    // A tensor set by hand replaces the computed one; resetting has to bring back 1/6 + 1 from the
    // colliders, not leave the 3.
    body.set_inertiaTensor(Vector3(3, 3, 3));
    body.ResetInertiaTensor();
    StepPhysics();
    EXPECT_NEAR(body.inertiaTensor().y, 1.0f / 6.0f + 1.0f, 1e-5f);
}

// The velocity at a point is v + ω × r. For r = (1, 0, 0) the spin adds (0, 2, 0), which gives (1,
// 2, 0); for r = (0, 1, 0) it adds (-2, 0, 0), which gives (-1, 0, 0). No step runs, so the
// setters must show at once.
TEST_F(RigidbodyTest, PointVelocityOfASpinningBody) {
    Rigidbody& body = SphereBody(Vector3(0, 10, 0));
    body.set_useGravity(false);
    body.set_angularDrag(0);
    body.set_velocity(Vector3(1, 0, 0));
    body.set_angularVelocity(Vector3(0, 0, 2));
    ExpectNear(body.GetPointVelocity(body.worldCenterOfMass() + Vector3(1, 0, 0)), Vector3(1, 2, 0), 1e-6f);
    ExpectNear(body.GetPointVelocity(body.worldCenterOfMass() + Vector3(0, 1, 0)), Vector3(-1, 0, 0), 1e-6f);
    // Takes the point in the body's own axes. The body is not turned and its centre lies at the
    // node, so the result equals the first one.
    ExpectNear(body.GetRelativePointVelocity(Vector3(1, 0, 0)), Vector3(1, 2, 0), 1e-6f);
}

// Fixes the sign of rotation: a turn about +x takes forward (+z) towards -y. Ten steps at about 2
// rad/s are roughly 0.4 rad, far from a half turn, so angle and axis stay unambiguous.
TEST_F(RigidbodyTest, PositiveTorqueAboutRightPutsTheNoseDown) {
    Rigidbody& body = BoxBody(Vector3(0, 10, 0), Vector3(0.5f, 0.5f, 2));
    body.set_useGravity(false);
    body.AddTorque(Vector3(2, 0, 0), ForceMode::VelocityChange);
    StepPhysics(10);
    EXPECT_GT(body.angularVelocity().x, 0.0f);
    float angle = 0;
    Vector3 axis;
    body.rotation().ToAngleAxis(angle, axis);
    EXPECT_GT(angle, 0.0f);
    ExpectNear(axis, Vector3::right, 1e-4f);
    EXPECT_LT(body.transform().forward().y, 0.0f);
}

// A sleeping body keeps still even with a velocity set and gravity on. The push wakes it, and as 1
// N upwards is less than its weight, it starts to fall.
TEST_F(RigidbodyTest, SleepStopsIntegrationUntilPushed) {
    Rigidbody& body = SphereBody(Vector3(0, 10, 0));
    body.set_velocity(Vector3(3, 0, 0));
    // Called after the velocity is set, so that sleep is the last word before the steps.
    body.Sleep();
    StepPhysics(5);
    EXPECT_TRUE(body.IsSleeping());
    ExpectNear(body.position(), Vector3(0, 10, 0), 1e-6f);
    body.AddForce(Vector3(0, 1, 0));
    StepPhysics();
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_LT(body.position().y, 10.0f);
}

// --- kinematic bodies and moves ---

TEST_F(RigidbodyTest, KinematicPusherMovesADynamicBox) {
    Ground();
    // Its leading face starts at x = -1.5, a metre short of the box, so it has to travel before it
    // touches.
    Rigidbody& pusher = BoxBody(Vector3(-2, 0.5f, 0));
    pusher.set_isKinematic(true);
    Rigidbody& box = BoxBody(Vector3(0, 0.5f, 0));
    StepPhysics();
    for (int i = 1; i <= 100; ++i) {
        // Gives a target 3 cm further before each step, which amounts to 1.5 m/s. After 100 steps
        // the pusher is at -2 + 3 = 1 with its face at 1.5.
        pusher.MovePosition(Vector3(-2 + 0.03f * i, 0.5f, 0));
        StepPhysics();
    }
    EXPECT_NEAR(pusher.position().x, 1.0f, 1e-4f);
    EXPECT_GT(box.position().x, 1.5f);        // pushed ahead of the pusher's face
    pusher.set_velocity(Vector3(100, 0, 0));  // ignored on a kinematic body
    StepPhysics();
    EXPECT_NEAR(pusher.position().x, 1.0f, 1e-4f);
}

// On a dynamic body the move places it and the step then carries on from there: 5 + 1 · 0.02 on x.
// The jump itself must not turn up as velocity.
TEST_F(RigidbodyTest, DynamicMovePositionKeepsVelocity) {
    Rigidbody& body = SphereBody(Vector3(0, 10, 0));
    body.set_useGravity(false);
    body.set_velocity(Vector3(1, 0, 0));
    body.MovePosition(Vector3(5, 3, 0));
    StepPhysics();
    ExpectNear(body.position(), Vector3(5 + kDt, 3, 0), 1e-5f);
    ExpectNear(body.velocity(), Vector3(1, 0, 0), 1e-6f);
}

// Both ways of moving a body are jumps that keep its velocity. After two steps at 2 m/s z is 4 ·
// 0.02 = 0.08; set_position then starts z again at 0, and one more step makes it 0.04.
TEST_F(RigidbodyTest, NodeMovedByCodeTeleportsItsBody) {
    SceneNode& root = SceneNode::Create("root");
    Rigidbody& body = SphereBody(Vector3(0, 10, 0));
    body.transform().SetParent(&root.transform());
    body.set_useGravity(false);
    body.set_velocity(Vector3(0, 0, 2));
    StepPhysics();
    root.transform().set_position(Vector3(50, 0, 0));  // an ancestor's write moves it too
    StepPhysics();
    ExpectNear(body.position(), Vector3(50, 10, 4 * kDt), 1e-4f);
    ExpectNear(body.velocity(), Vector3(0, 0, 2), 1e-6f);
    body.set_position(Vector3(-5, 0, 0));
    // Readable at once, before a step has passed it on to the node.
    EXPECT_EQ(body.position(), Vector3(-5, 0, 0));
    StepPhysics();
    ExpectNear(body.transform().position(), Vector3(-5, 0, 2 * kDt), 1e-4f);
}

// Counts the updates made for nodes moved by code. Neither the 300 still colliders nor a moved
// node without physics may add to it, so the cost of a step does not grow with the still scene.
TEST_F(RigidbodyTest, StillSceneCostsNothingPerCollider) {
    for (int i = 0; i < 300; ++i) {
        SceneNode& node = SceneNode::Create("static");
        node.transform().set_position(Vector3(i * 2.0f, 0, 0));
        node.AddComponent<BoxCollider>();
    }
    Rigidbody& body = SphereBody(Vector3(0, 10, 0));
    SceneNode& unrelated = SceneNode::Create("no physics");
    StepPhysics();
    // Taken after the first step, which still has the new colliders to deal with.
    const int64_t settled = world().updateCount();
    for (int i = 0; i < 20; ++i) {
        unrelated.transform().set_position(Vector3(i, 0, 0));
        StepPhysics();
    }
    // The ball has been falling all the while, so poses written by the simulation itself must not
    // count as moves either.
    EXPECT_EQ(world().updateCount(), settled);
    body.transform().set_position(Vector3(0, 20, 0));
    StepPhysics();
    // One write to one node costs one update.
    EXPECT_EQ(world().updateCount(), settled + 1);
}

// Each setter or force gets a NaN, an infinity and a NaN again. All three must be dropped and
// counted, with a single warning per body, and the motion has to go on as if they had not been
// made.
TEST_F(RigidbodyTest, NonFiniteInputsAreRefusedAndTheBodyKeepsItsState) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3 bad(1, nan, 0);
    const Vector3 huge(inf, 0, 0);
    struct Case {
        const char* name;
        void (*call)(Rigidbody&, const Vector3&);
    };
    // The scalar cases add x and y to get one bad number out of the vector: 1 + NaN is NaN, and
    // infinity + 0 is infinity.
    const Case cases[] = {
        {"AddForce", [](Rigidbody& b, const Vector3& v) { b.AddForce(v); }},
        {"AddRelativeForce", [](Rigidbody& b, const Vector3& v) { b.AddRelativeForce(v, ForceMode::Impulse); }},
        {"AddTorque", [](Rigidbody& b, const Vector3& v) { b.AddTorque(v); }},
        {"AddRelativeTorque", [](Rigidbody& b, const Vector3& v) { b.AddRelativeTorque(v); }},
        {"AddForceAtPosition force", [](Rigidbody& b, const Vector3& v) { b.AddForceAtPosition(v, Vector3::zero); }},
        {"AddForceAtPosition point", [](Rigidbody& b, const Vector3& v) { b.AddForceAtPosition(Vector3::one, v); }},
        {"velocity", [](Rigidbody& b, const Vector3& v) { b.set_velocity(v); }},
        {"angularVelocity", [](Rigidbody& b, const Vector3& v) { b.set_angularVelocity(v); }},
        {"position", [](Rigidbody& b, const Vector3& v) { b.set_position(v); }},
        {"rotation", [](Rigidbody& b, const Vector3& v) { b.set_rotation(Quaternion(v.x, v.y, v.z, 1)); }},
        {"MovePosition", [](Rigidbody& b, const Vector3& v) { b.MovePosition(v); }},
        {"centerOfMass", [](Rigidbody& b, const Vector3& v) { b.set_centerOfMass(v); }},
        {"inertiaTensor", [](Rigidbody& b, const Vector3& v) { b.set_inertiaTensor(Vector3(v.x, v.y, 1)); }},
        {"mass", [](Rigidbody& b, const Vector3& v) { b.set_mass(v.x + v.y); }},
        {"drag", [](Rigidbody& b, const Vector3& v) { b.set_drag(v.x + v.y); }},
        {"angularDrag", [](Rigidbody& b, const Vector3& v) { b.set_angularDrag(v.x + v.y); }},
    };
    for (const Case& c : cases) {
        player.log().Clear();
        // A new body for each case, so that its counter starts at zero and its first refusal
        // warns.
        Rigidbody& body = SphereBody(Vector3(0, 10, 0));
        body.set_useGravity(false);
        body.set_velocity(Vector3(1, 0, 0));
        StepPhysics();
        const Vector3 position = body.position();
        const float mass = body.mass();
        c.call(body, bad);
        c.call(body, huge);
        c.call(body, bad);
        StepPhysics();
        EXPECT_EQ(body.refusedInputs(), 3) << c.name;
        EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u) << c.name << ": warned once, then counted";
        ExpectNear(body.velocity(), Vector3(1, 0, 0), 1e-6f, c.name);
        // One step at 1 m/s moves it 0.02 m, which shows that the simulation still advances it.
        ExpectNear(body.position(), position + Vector3(kDt, 0, 0), 1e-5f, c.name);
        EXPECT_EQ(body.mass(), mass) << c.name;
        EXPECT_TRUE(Finite(body.angularVelocity())) << c.name;
        Engine::Object::DestroyImmediate(&body.sceneNode());
    }
}

// Bullet itself can blow up (a degenerate contact, a solver overflow). The body must come
// back at its last finite pose, at rest, with an error, and then simulate normally again.
TEST_F(RigidbodyTest, ABodyTurnedNonFiniteInsideBulletGetsItsLastFinitePoseBack) {
    using Corruption = Engine::PhysicsWorld::TestCorruption;
    // One kind of state at a time, so that each has to be noticed by itself.
    const Corruption cases[] = {Corruption::Velocity, Corruption::AngularVelocity, Corruption::Position};
    for (Corruption what : cases) {
        const int which = static_cast<int>(what);
        player.log().Clear();
        Rigidbody& body = BoxBody(Vector3(0, 10, 0));
        // A tilted and spinning body, so that the pose brought back can't be mistaken for a
        // default one.
        body.set_rotation(Quaternion::Euler(10, 20, 30));
        body.set_angularVelocity(Vector3(0, 1, 0));
        StepPhysics(5);
        // The last finite pose, read just before the state is spoiled. The next step must give
        // back exactly this, without moving on from it.
        const Vector3 position = body.position();
        const Quaternion rotation = body.rotation();
        world().CorruptBulletStateForTests(body, what);
        StepPhysics();
        EXPECT_EQ(body.position(), position) << which;
        EXPECT_EQ(body.rotation(), rotation) << which;
        EXPECT_EQ(body.velocity(), Vector3::zero) << which;
        EXPECT_EQ(body.angularVelocity(), Vector3::zero) << which;
        EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "non-finite state")) << which;
        StepPhysics(3);  // falls again from rest
        EXPECT_TRUE(Finite(body.position())) << which;
        EXPECT_LT(body.position().y, position.y) << which;
        // Three steps from rest give -9.81 · 0.06 = -0.589 m/s, so nothing of the earlier fall or
        // of the bad values is left.
        EXPECT_NEAR(body.velocity().y, -9.81f * kDt * 3, 1e-4f) << which;
        Engine::Object::DestroyImmediate(&body.sceneNode());
    }
}

// 1e30 is finite and so is accepted, but its square exceeds the range of a float. A limit worked
// out from the plain squared length would divide by infinity and stop the body instead of leaving
// it at 50.
TEST_F(RigidbodyTest, SpeedIsCappedBySettings) {
    Engine::Physics::settings().maxLinearSpeed = 50.0f;
    Rigidbody& body = SphereBody(Vector3(0, 10, 0));
    body.set_useGravity(false);
    body.AddForce(Vector3(1e30f, 0, 0), ForceMode::VelocityChange);
    StepPhysics(3);
    EXPECT_NEAR(body.velocity().magnitude(), 50.0f, 1e-3f);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "capped"));
}

}  // namespace RigidbodyTests
}  // namespace PhysicsTest
