#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bike/bike_data.h"
#include "bike/dynamics/bike_physical_wheel.h"
#include "bike/single/bike_dynamic.h"
#include "bike/support/dynamics_track.h"
#include "bike/support/scripted_bike_driver.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"

namespace BikeTests {
namespace SingleBodyRideTests {

using Corvel::Brolt::BikeDynamic;
using Corvel::Brolt::BikeDynamicInput;
using Engine::Vector3;

// The single-body test bike (Bikes/Test/SingleBodyBike: placeholder tuning) on the test track
// past its ramp, with the climbing step (Tracks/Test/ClimbStep: a 25 degree rise from z 56 to
// z 59.6, 1.7 m high) ahead. Full throttle up the step, leaning forward from just before the
// step; off the throttle in the air, leaning gently forward, then upright.
class SingleBodyRideTest : public DynamicsTrackTest {
protected:
    static constexpr int32_t kSteps = 260;
    static constexpr float kAirTilt = 0.2f;

    // What one fixed step left, read after the driver's input for it.
    struct Sample {
        Vector3 position;
        Engine::Quaternion rotation;
        Vector3 velocity;
        Vector3 angularVelocity;
        bool frontDown = false;
        bool rearDown = false;
        float tilt = 0.0f;
        // The bike's climbing test passed for this step's input.
        bool push = false;
    };

    static std::vector<ScriptedInput> Script() {
        return {{0, BikeDynamicInput{0, 0.0f, 1, 0}},
                {150, BikeDynamicInput{0, 0.4f, 1, 0}},
                {200, BikeDynamicInput{0, kAirTilt, 0, 0}},
                {230, BikeDynamicInput{0, 0.0f, 0, 0}}};
    }

    // A whole run in a player of its own.
    static std::vector<Sample> Ride() {
        Engine::TestPlayer run;
        run.context().resources().set_dataRoot(DataRoot());
        Engine::Object::Instantiate(*Engine::Resources::Load<Engine::SceneNode>("Tracks/Test/TestTrack").operator->());
        Engine::Object::Instantiate(*Engine::Resources::Load<Engine::SceneNode>("Tracks/Test/ClimbStep").operator->());
        const auto bike = Engine::Resources::Load<Engine::SceneNode>("Bikes/Test/SingleBodyBike");
        Engine::SceneNode& clone =
            Engine::Object::Instantiate(*bike.operator->(), Vector3(0, kRideHeight, 36), Engine::Quaternion::identity);
        BikeDynamic& dynamic = *clone.GetComponent<BikeDynamic>();
        dynamic.CalculateStats(Corvel::Brolt::BikeData());
        auto& driver = clone.AddComponent<ScriptedBikeDriver>();
        driver.script = Script();
        const Engine::Rigidbody& body = *clone.GetComponent<Engine::Rigidbody>();
        std::vector<Sample> samples;
        for (int32_t i = 0; i < kSteps; ++i) {
            run.Frames(1, kStep);
            Sample s;
            s.position = body.position();
            s.rotation = body.rotation();
            s.velocity = body.velocity();
            s.angularVelocity = body.angularVelocity();
            s.frontDown = dynamic._frontWheel->isGrounded();
            s.rearDown = dynamic._rearWheel->isGrounded();
            s.tilt = dynamic.tilt();
            s.push = s.tilt > 0.0f && dynamic.NeedTilt(dynamic._frontWheel.get(), 0.1f, -0.2f);
            samples.push_back(s);
        }
        // The driver starts in the first frame's Start pass, before its fixed step: one input per step.
        EXPECT_EQ(driver.history.size(), static_cast<size_t>(kSteps));
        EXPECT_EQ(dynamic.wheels()[1]->maxSpeed, 1440.0f) << "the speed stat reached the wheels";
        EXPECT_EQ(dynamic.wheels()[1]->motorForce, 60.0f) << "the power stat reached the wheels";
        return samples;
    }
};

TEST_F(SingleBodyRideTest, ClimbsTheStepWithThePushLeansInTheAirAndReplaysBitIdentically) {
    const std::vector<Sample> ride = Ride();

    // The push: leaning forward with the front wheel on the step, never on the flat.
    int32_t pushes = 0;
    float highest = 0.0f;
    for (const Sample& s : ride) {
        if (s.push) {
            ++pushes;
            EXPECT_GT(s.position.z, 54.5f);
            EXPECT_LT(s.position.z, 60.0f);
        }
        highest = std::max(highest, s.position.y);
        // The body stays in its plane and turns about x only.
        EXPECT_EQ(s.position.x, 0.0f);
        EXPECT_EQ(s.angularVelocity.y, 0.0f);
        EXPECT_EQ(s.angularVelocity.z, 0.0f);
    }
    EXPECT_GT(pushes, 3);
    EXPECT_GT(highest, 1.7f + kRideHeight) << "over the top of the step";

    // In the air the forward lean keeps turning the bike nose down (the couple on the body,
    // shared through the joints with wheels and rider).
    int32_t leaning = 0;
    for (size_t i = 1; i < ride.size(); ++i) {
        const Sample& before = ride[i - 1];
        const Sample& after = ride[i];
        if (before.frontDown || before.rearDown || after.frontDown || after.rearDown) continue;
        if (std::fabs(after.angularVelocity.x) > 3.5f) continue;  // near the angular cap
        const float turn = after.angularVelocity.x - before.angularVelocity.x;
        if (before.tilt == kAirTilt) {
            ++leaning;
            EXPECT_GT(turn, 0.03f) << "step " << i;
        }
    }
    EXPECT_GT(leaning, 10);

    const std::vector<Sample> again = Ride();
    ASSERT_EQ(again.size(), ride.size());
    for (size_t i = 0; i < ride.size(); ++i) {
        ASSERT_EQ(again[i].position, ride[i].position) << "step " << i;
        ASSERT_EQ(again[i].rotation, ride[i].rotation) << "step " << i;
        ASSERT_EQ(again[i].velocity, ride[i].velocity) << "step " << i;
        ASSERT_EQ(again[i].angularVelocity, ride[i].angularVelocity) << "step " << i;
        ASSERT_EQ(again[i].push, ride[i].push) << "step " << i;
    }
}

TEST_F(SingleBodyRideTest, AFullyBrakedBikeStaysPutOnFlatGround) {
    // Braked from the start: it lands on its wheels, settles for a second, then must not
    // creep for the next ten. A stronger brake holds the wheels no better: they are held
    // already, and what gives is the contacts.
    const struct {
        const char* name;
        float brakeFactor;  // 0: the template's
    } cases[] = {{"the template's brake", 0}, {"a thousandfold brake", 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::TestPlayer run;
        run.context().resources().set_dataRoot(DataRoot());
        Engine::Object::Instantiate(*Engine::Resources::Load<Engine::SceneNode>("Tracks/Test/TestTrack").operator->());
        Engine::SceneNode& bike = Engine::Object::Instantiate(
            *Engine::Resources::Load<Engine::SceneNode>("Bikes/Test/SingleBodyBike").operator->(),
            Vector3(0, kRideHeight, 0), Engine::Quaternion::identity);
        BikeDynamic& dynamic = *bike.GetComponent<BikeDynamic>();
        dynamic.CalculateStats(Corvel::Brolt::BikeData());
        if (c.brakeFactor > 0) {
            for (const auto& wheel : dynamic.wheels()) wheel->brakeFactor = c.brakeFactor;
        }
        bike.AddComponent<ScriptedBikeDriver>().script = {{0, BikeDynamicInput{0, 0, 0, 1}}};
        const Engine::Rigidbody& body = *bike.GetComponent<Engine::Rigidbody>();
        run.Frames(50, kStep);
        const Vector3 settled = body.position();
        float farthest = 0.0f;
        for (int32_t i = 0; i < 500; ++i) {
            run.Frames(1, kStep);
            farthest = std::max(farthest, Vector3::Distance(body.position(), settled));
        }
        EXPECT_LT(farthest, 0.001f);
        EXPECT_TRUE(dynamic._frontWheel->isGrounded() && dynamic._rearWheel->isGrounded());
    }
}

}  // namespace SingleBodyRideTests
}  // namespace BikeTests
