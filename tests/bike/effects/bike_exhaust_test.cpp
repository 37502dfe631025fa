/*
 * Checks the values a BikeExhaust offers to bound effects: rpm and forsage from the throttle and
 * rear wheel, and the world velocity of its pipe from the bike's body. SetUp builds a complete
 * bike whose exhaust has not yet looked for a pipe; the first player step makes it do so. Tests
 * set inputs or velocities, step once, then compare the exhaust's own values, in some cases along
 * with an EffectProbe bound to the same property. Probes are bound before the step, so they
 * receive what that frame produces.
 */
#include "bike/effects/bike_exhaust.h"

#include <gtest/gtest.h>

#include "bike/effects/effects_test_support.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace BikeExhaustTests {

using namespace EffectsTests;
using Corvel::Brolt::BikeExhaust;
using Corvel::Brolt::BikeExhaustPipe;
using Engine::SceneNode;
using Engine::Vector3;

// A bike root with fake dynamics, a rear wheel and a body; the pipe at (0, 0.5, -1) under a
// frame node, the exhaust source on its own node.
class BikeExhaustTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        NoGravity();
        root = &SceneNode::Create("Bike");
        root->AddComponent<Engine::SphereCollider>();
        body = &root->AddComponent<Engine::Rigidbody>();
        // Keeps the spin a test sets from being damped during the step.
        body->set_angularDrag(0.0f);
        dynamic = &root->AddComponent<FakeDynamic>();
        rear = &Child("Rear").AddComponent<FakeWheel>();
        dynamic->rear = rear;
        SceneNode& frame = Child("Frame");
        // The pipe is a grandchild of the root, so finding it takes a search deeper than the
        // direct children. Its offset from the centre is what makes a spinning body show in the
        // pipe's velocity.
        SceneNode& pipeNode = SceneNode::Create("Pipe");
        pipeNode.transform().SetParent(&frame.transform());
        pipeNode.transform().set_localPosition(Vector3(0, 0.5f, -1));
        pipe = &pipeNode.AddComponent<BikeExhaustPipe>();
        // No pipe is handed over here; a test that wants a particular one calls Init before the
        // first step.
        exhaust = &Child("Exhaust").AddComponent<BikeExhaust>();
    }

    SceneNode& Child(const char* name) {
        SceneNode& node = SceneNode::Create(name);
        node.transform().SetParent(&root->transform());
        return node;
    }

    SceneNode* root = nullptr;
    Engine::Rigidbody* body = nullptr;
    FakeDynamic* dynamic = nullptr;
    FakeWheel* rear = nullptr;
    BikeExhaustPipe* pipe = nullptr;
    BikeExhaust* exhaust = nullptr;
};

TEST_F(BikeExhaustTest, RpmAndForsageFollowTheThrottleAndTheRearWheel) {
    struct Row {
        float throttle;
        bool grounded;
        float rpm;
        float forsage;
    };
    // Both values are switches of 0 or 1 that change within the frame. Rpm needs only the
    // throttle; forsage also needs the rear wheel on the ground. Exactly 0.9 counts as open here,
    // whereas BikeEngine needs more than 0.9 to enter Forsage.
    const Row rows[] = {
        {0.9f, true, 1.0f, 1.0f},   // at least 0.9
        {1.0f, false, 1.0f, 0.0f},  // the rear wheel up
        {0.89f, true, 0.0f, 0.0f}, {0.0f, true, 0.0f, 0.0f}, {1.0f, true, 1.0f, 1.0f}, {0.0f, false, 0.0f, 0.0f},
    };
    EffectProbe& rpm = Bind(*exhaust, "rpm");
    EffectProbe& forsage = Bind(*exhaust, "forsage");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.throttle << (row.grounded ? " grounded" : " airborne"));
        dynamic->input.torque = row.throttle;
        rear->SetGrounded(row.grounded);
        player.Step();
        EXPECT_EQ(exhaust->rpm(), row.rpm);
        EXPECT_EQ(exhaust->forsage(), row.forsage);
        // The bound effects read the values of this frame.
        EXPECT_EQ(rpm.value(), row.rpm);
        EXPECT_EQ(forsage.value(), row.forsage);
    }
}

TEST_F(BikeExhaustTest, TheFirstFrameBindsTheFirstPipeUnderTheBikeRoot) {
    EXPECT_FALSE(exhaust->sourceEnabled());
    player.Step();
    EXPECT_TRUE(exhaust->sourceEnabled());
    EXPECT_EQ(exhaust->pipe().get(), pipe);
}

TEST_F(BikeExhaustTest, AnExplicitPipeIsKeptAndWithoutOneNothingIsReported) {
    SceneNode& otherNode = SceneNode::Create("OtherPipe");
    BikeExhaustPipe& other = otherNode.AddComponent<BikeExhaustPipe>();
    // This pipe lies outside the bike's tree, so the first frame's search would find the fixture's
    // pipe instead if it replaced the one given.
    exhaust->Init(other);
    player.Step();
    EXPECT_EQ(exhaust->pipe().get(), &other);

    // A bike without a pipe: unbound, the values stay at rest whatever the throttle.
    SceneNode& bare = SceneNode::Create("Bare");
    bare.AddComponent<FakeDynamic>().input.torque = 1.0f;
    SceneNode& exhaustNode = SceneNode::Create("Exhaust");
    exhaustNode.transform().SetParent(&bare.transform());
    BikeExhaust& lonely = exhaustNode.AddComponent<BikeExhaust>();
    EffectProbe& probe = Bind(lonely, "rpm");
    // Binding may already have written to the probe, so the count is compared with its value from
    // before the frames and not with zero.
    const int writesBefore = probe.writes;
    player.Frames(3);
    EXPECT_FALSE(lonely.sourceEnabled());
    EXPECT_EQ(lonely.rpm(), 0.0f);
    EXPECT_EQ(probe.writes, writesBefore);
}

TEST_F(BikeExhaustTest, ThePipeMovesWithTheSpinningMovingBody) {
    body->set_velocity(Vector3(2, 0, 0));
    body->set_angularVelocity(Vector3(3, 0, 0));
    EffectProbe& probe = Bind(*exhaust, "worldVelocity", true);
    player.Step(0.02f);
    // v + w × r, with r from the body's centre to the pipe.
    const Vector3 r = pipe->transform().position() - body->worldCenterOfMass();
    const Vector3 w = body->angularVelocity();
    const Vector3 expected =
        body->velocity() + Vector3(w.y * r.z - w.z * r.y, w.z * r.x - w.x * r.z, w.x * r.y - w.y * r.x);
    EXPECT_NEAR(exhaust->worldVelocity().x, expected.x, 1e-4f);
    EXPECT_NEAR(exhaust->worldVelocity().y, expected.y, 1e-4f);
    EXPECT_NEAR(exhaust->worldVelocity().z, expected.z, 1e-4f);
    // The body's own velocity has no y part, so this much of it can only come from the spin.
    EXPECT_GT(std::abs(exhaust->worldVelocity().y), 1.0f);  // the spin shows
    EXPECT_FLOAT_EQ(exhaust->worldVelocityMagnitude(), expected.magnitude());
    EXPECT_NEAR(exhaust->worldVelocityDirection().magnitude(), 1.0f, 1e-5f);
    EXPECT_EQ(probe.vector(), exhaust->worldVelocity());
}

TEST_F(BikeExhaustTest, ADirectionOnlyAbove1em5AndZeroWithoutABody) {
    // Half the limit: the magnitude is still reported, but the direction is zero instead of a unit
    // vector made from a tiny length.
    body->set_velocity(Vector3(5e-6f, 0, 0));
    player.Step(0.02f);
    EXPECT_NEAR(exhaust->worldVelocityMagnitude(), 5e-6f, 1e-7f);
    EXPECT_EQ(exhaust->worldVelocityDirection(), Vector3::zero);

    body->set_velocity(Vector3(0, 0, 2e-5f));
    player.Step(0.02f);
    EXPECT_NEAR(exhaust->worldVelocityDirection().z, 1.0f, 1e-5f);

    // Destroyed at once, so the next step already runs without a body. The values must fall to
    // zero and not keep those of the last frame.
    Engine::Object::DestroyImmediate(body);
    player.Step(0.02f);
    EXPECT_EQ(exhaust->worldVelocity(), Vector3::zero);
    EXPECT_EQ(exhaust->worldVelocityDirection(), Vector3::zero);
}

}  // namespace BikeExhaustTests
