/*
 * Exercises WheelBrolt by stepping a simulated player and reading back the values the spray
 * publishes. The fixture builds a wheel whose grounding and rpm are faked but whose body is real,
 * so velocities come from physics while ground contact is set by hand. The usual order is to bind
 * the wheel, choose selection and grounding, then step, because the spray updates its values
 * during the step. The first tests cover the timing of the enable ramp; the later ones check that
 * wheel and contact values are scaled by it, and what remains when the wheel, its body or a
 * contact is missing.
 */
#include "bike/effects/wheel_brolt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "bike/effects/effects_test_support.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace WheelBroltTests {

using namespace EffectsTests;
using Corvel::Brolt::WheelBrolt;
using Engine::SceneNode;
using Engine::Vector3;

// Keeps the first contact its body reports.
class ContactRecorder : public Engine::Behaviour {
public:
    std::optional<Engine::Collision> first;

protected:
    void OnCollisionEnter(const Engine::Collision& collision) override {
        if (!first) first = collision;
    }
};

// A wheel (fake contact, its own body) and a spray bound to it, without gravity.
class WheelBroltTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        NoGravity();
        SceneNode& wheelNode = SceneNode::Create("Wheel");
        // Fifty units up, the wheel stays clear of the ground and the balls that Contact places
        // near y = 0.
        wheelNode.transform().set_position(Vector3(0, 50, 0));
        wheelNode.AddComponent<Engine::SphereCollider>();
        body = &wheelNode.AddComponent<Engine::Rigidbody>();
        // Without angular drag, an angular velocity set by a test is unchanged after a step, which
        // the 1e-4 tolerances rely on.
        body->set_angularDrag(0.0f);
        wheel = &wheelNode.AddComponent<FakeWheel>();
        spray = &SceneNode::Create("Spray").AddComponent<WheelBrolt>();
    }

    // The enter record of a ball of radius 0.5 at `at` moving with `velocity` onto a static
    // ground whose top is at y = 0.
    Engine::Collision Contact(const Vector3& at, const Vector3& velocity) {
        SceneNode& ground = SceneNode::Create("Ground");
        ground.transform().set_position(Vector3(0, -0.5f, 0));
        ground.AddComponent<Engine::BoxCollider>().set_size(Vector3(100, 1, 100));
        SceneNode& ball = SceneNode::Create("Ball");
        ball.transform().set_position(at);
        ball.AddComponent<Engine::SphereCollider>().set_radius(0.5f);
        ball.AddComponent<Engine::Rigidbody>().set_velocity(velocity);
        ContactRecorder& recorder = ball.AddComponent<ContactRecorder>();
        // Stops at the first contact and gives up after 20 steps, 0.4 s. A ball at height 0.6
        // falling at 3 units per second has a gap of 0.1 to close and covers 0.06 a step, so it
        // lands within a few steps.
        for (int i = 0; i < 20 && !recorder.first; ++i) player.Step(0.02f);
        EXPECT_TRUE(recorder.first.has_value());
        // The record is copied out before the ball, and the recorder on it, is destroyed. If
        // nothing was hit the caller gets a default collision, so it must check contactCount
        // before reading a contact.
        Engine::Collision contact = recorder.first.value_or(Engine::Collision());
        // Both nodes go before returning, so that a second call does not stack its ground on the
        // first one's or meet the earlier ball.
        Engine::Object::DestroyImmediate(&ground);
        Engine::Object::DestroyImmediate(&ball);
        return contact;
    }

    Engine::Rigidbody* body = nullptr;
    FakeWheel* wheel = nullptr;
    WheelBrolt* spray = nullptr;
};

// Each row is one frame: whether the spray is selected and the wheel grounded, the frame
// time, and the ramp after it.
TEST_F(WheelBroltTest, TheRampRisesOverEnableTimeAndFallsOverDisableTime) {
    struct Row {
        const char* what;
        bool selected;
        bool grounded;
        float dt;
        float ramp;
    };
    // The rows form one continuous run, each ramp starting from the row before. Rising adds dt /
    // 0.1 and falling removes dt / 0.5: 0.05 s up gives 0.5, 0.125 s down takes 0.25. The test
    // sets neither time, so these are the component's defaults. Losing the ground lowers the ramp
    // just as deselecting does.
    const Row rows[] = {
        {"selected, grounded", true, true, 0.05f, 0.5f},
        {"full after 0.1 s", true, true, 0.05f, 1.0f},
        {"stays full", true, true, 0.05f, 1.0f},
        {"deselected", false, true, 0.125f, 0.75f},
        {"", false, true, 0.125f, 0.5f},
        {"", false, true, 0.125f, 0.25f},
        {"empty after 0.5 s", false, true, 0.125f, 0.0f},
        {"stays empty", false, true, 0.125f, 0.0f},
        {"selected again", true, true, 0.1f, 1.0f},
        {"in the air", true, false, 0.125f, 0.75f},
        {"half after 0.25 s in the air", true, false, 0.125f, 0.5f},
        {"a paused frame", true, false, 0.0f, 0.5f},
        {"down again", true, true, 0.025f, 0.75f},
    };
    spray->SetWheel(wheel, body);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        spray->ChangeEnable(row.selected);
        wheel->SetGrounded(row.grounded);
        player.Step(row.dt);
        EXPECT_FLOAT_EQ(spray->broltEnablePercent(), row.ramp);
        // The spray counts as enabled while anything of the ramp is left, so also while it fades
        // out.
        EXPECT_EQ(spray->broltEnabled(), row.ramp > 0.0f);
    }
}

TEST_F(WheelBroltTest, AZeroOrNegativeTimeSwitchesTheRampAtOnceEvenInAPausedFrame) {
    struct Row {
        float enableTime;
        float disableTime;
        bool selected;
        float dt;
        float ramp;
    };
    // The last row is the control: with ordinary times a paused frame moves nothing, so the ramp
    // stays at 0 although the spray is selected.
    const Row rows[] = {
        {0.0f, 0.5f, true, 0.0f, 1.0f},    {0.0f, 0.5f, true, 0.02f, 1.0f},  {0.1f, 0.0f, false, 0.0f, 0.0f},
        {0.0f, 0.0f, true, 0.0f, 1.0f},    {0.0f, 0.0f, false, 0.02f, 0.0f}, {-1.0f, 0.5f, true, 0.02f, 1.0f},
        {0.1f, -1.0f, false, 0.02f, 0.0f}, {0.1f, 0.5f, true, 0.0f, 0.0f},
    };
    wheel->SetGrounded(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.enableTime << " / " << row.disableTime << " selected " << row.selected
                                        << " dt " << row.dt);
        // A new spray for each row keeps the ramp of one row from leaking into the next.
        WheelBrolt& fresh = SceneNode::Create("Spray").AddComponent<WheelBrolt>();
        fresh.enableTime = row.enableTime;
        fresh.disableTime = row.disableTime;
        fresh.SetWheel(wheel, body);
        // Start from the other end, so each row shows a switch.
        fresh.ChangeEnable(!row.selected);
        // 0.2 s is longer than the 0.1 s rise, so a row that deselects starts from a full ramp; a
        // row that selects starts from 0, as its spray has never been on.
        player.Step(0.2f);
        fresh.ChangeEnable(row.selected);
        player.Step(row.dt);
        // A dt of 0 divided by a time of 0 would give NaN, which would then persist through later
        // additions; the check is therefore repeated after one more step.
        EXPECT_FALSE(std::isnan(fresh.broltEnablePercent()));
        EXPECT_EQ(fresh.broltEnablePercent(), row.ramp);
        // And it goes on from there.
        fresh.ChangeEnable(!row.selected);
        player.Step(0.2f);
        EXPECT_FALSE(std::isnan(fresh.broltEnablePercent()));
    }
}

TEST_F(WheelBroltTest, WheelValuesAreScaledByTheRamp) {
    body->set_velocity(Vector3(3, 4, 0));
    body->set_angularVelocity(Vector3(0, 0, 2));
    wheel->rpm_ = 120.0f;
    wheel->SetGrounded(true);
    spray->SetWheel(wheel, body);
    spray->ChangeEnable(true);
    EffectProbe& speed = Bind(*spray, "wheelSpeedNormalized");
    EffectProbe& spin = Bind(*spray, "wheelAnugularVelocityNormalized");
    // Half of the 0.1 s rise gives a ramp of 0.5, so each normalized value is half its raw one:
    // speed 5, the length of (3, 4, 0), becomes 2.5, spin 2 becomes 1 and rpm 120 becomes 60.
    player.Step(0.05f);
    ASSERT_FLOAT_EQ(spray->broltEnablePercent(), 0.5f);
    EXPECT_NEAR(spray->wheelSpeed(), 5.0f, 1e-4f);
    EXPECT_NEAR(spray->wheelSpeedNormalized(), 2.5f, 1e-4f);
    EXPECT_NEAR(spray->wheelAnugularVelocity(), 2.0f, 1e-4f);
    EXPECT_NEAR(spray->wheelAnugularVelocityNormalized(), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(spray->rpm(), 120.0f);
    EXPECT_FLOAT_EQ(spray->rpmNormalized(), 60.0f);
    EXPECT_TRUE(spray->hasContact());
    EXPECT_TRUE(spray->sourceEnabled());
    EXPECT_NEAR(speed.value(), 2.5f, 1e-4f);
    EXPECT_NEAR(spin.value(), 1.0f, 1e-4f);
}

TEST_F(WheelBroltTest, WithoutAWheelBodyTheSprayIsDisabledAndVelocitiesAreZero) {
    wheel->SetGrounded(true);
    spray->SetWheel(wheel, nullptr);
    spray->ChangeEnable(true);
    player.Step(0.05f);
    EXPECT_FALSE(spray->sourceEnabled());
    EXPECT_EQ(spray->wheelSpeed(), 0.0f);
    EXPECT_EQ(spray->wheelAnugularVelocity(), 0.0f);
    // The ramp still rises without a body, since selection and grounding are enough to drive it.
    EXPECT_FLOAT_EQ(spray->broltEnablePercent(), 0.5f);
}

TEST_F(WheelBroltTest, WithoutAWheelNothingHappens) {
    spray->transform().set_position(Vector3(1, 2, 3));
    spray->ChangeEnable(true);
    EffectProbe& probe = Bind(*spray, "broltEnablePercent");
    // Counted after binding, so that only writes made during the three frames could change it.
    const int writes = probe.writes;
    player.Frames(3);
    EXPECT_EQ(spray->broltEnablePercent(), 0.0f);
    EXPECT_EQ(spray->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(probe.writes, writes);
}

TEST_F(WheelBroltTest, ContactValuesComeFromTheLastContactAndTheNodeFollowsIt) {
    const Engine::Collision hit = Contact(Vector3(2, 0.6f, 1), Vector3(0, -3, 0));
    // Overlapping at rest: the solver separates them, but the record keeps the velocities
    // going into the step, both zero.
    const Engine::Collision resting = Contact(Vector3(-4, 0.49f, 0), Vector3::zero);
    ASSERT_GE(hit.contactCount(), 1);
    ASSERT_GE(resting.contactCount(), 1);
    ASSERT_EQ(resting.relativeVelocity(), Vector3::zero);

    spray->SetWheel(wheel, body);
    // No contact yet: zero values, and the node goes to the origin.
    spray->transform().set_position(Vector3(7, 7, 7));
    player.Step();
    EXPECT_EQ(spray->contactPoint(), Vector3::zero);
    EXPECT_EQ(spray->contactPower(), 0.0f);
    EXPECT_EQ(spray->transform().position(), Vector3::zero);

    wheel->SetGrounded(true);
    spray->ChangeEnable(true);
    spray->SetLastCollision(hit);
    EffectProbe& power = Bind(*spray, "contactPowerNormalized");
    player.Step(0.05f);
    EXPECT_EQ(spray->contactPoint(), hit.GetContact(0).point);
    EXPECT_NEAR(spray->contactPoint().x, 2.0f, 0.05f);
    EXPECT_NEAR(spray->contactPoint().y, 0.0f, 0.05f);
    EXPECT_NEAR(spray->contactDirection().y, 1.0f, 1e-5f);  // the ground's (zero) minus the ball's
    EXPECT_NEAR(spray->contactPower(), 3.0f, 1e-4f);
    EXPECT_NEAR(spray->contactPowerNormalized(), 1.5f, 1e-4f);
    EXPECT_NEAR(power.value(), 1.5f, 1e-4f);
    EXPECT_EQ(spray->transform().position(), spray->contactPoint());

    // The contact is kept after it ends: the values stay.
    wheel->SetGrounded(false);
    // The ramp drops from 0.5 to 0.4 in this frame, yet the raw power stays at 3.
    player.Step(0.05f);
    EXPECT_NEAR(spray->contactPower(), 3.0f, 1e-4f);

    spray->_lastCollision = resting;
    player.Step(0.05f);
    // With no relative velocity there is nothing to normalize, and the direction must come out as
    // zero, not NaN. The node still moves to the new contact although the wheel is off the ground.
    EXPECT_EQ(spray->contactDirection(), Vector3::zero);
    EXPECT_EQ(spray->contactPower(), 0.0f);
    EXPECT_NEAR(spray->transform().position().x, -4.0f, 0.05f);
    EXPECT_EQ(spray->contactPoint(), resting.GetContact(0).point);
}

}  // namespace WheelBroltTests
