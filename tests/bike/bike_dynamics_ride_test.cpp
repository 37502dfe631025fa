#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bike/dynamics/bike_dynamic_controller.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "bike/support/dynamics_track.h"
#include "bike/support/scripted_bike_driver.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace BikeTests {
namespace BikeDynamicsRideTests {

using Corvel::Brolt::BikeDynamicController;
using Engine::Quaternion;
using Engine::Vector3;

// One step of a ride as the bike root and its wheels left it.
struct RideStep {
    Vector3 position;
    Quaternion rotation;
    Vector3 velocity;
    Vector3 riderPosition;
    bool frontGrounded = false;
    bool rearGrounded = false;
    bool usingNitro = false;
};

constexpr int32_t kNitroStep = 280;
constexpr int32_t kBrakeStep = 360;
// Long enough after the brakes for the rider's spring to settle too.
constexpr int32_t kRideSteps = 620;

// The controller bike on the test track under a scripted log: full throttle from the start
// over the ramp, one nitro request once it has landed, then brakes (and the finish's
// ForceBrake) until it stands.
std::vector<RideStep> Ride(int32_t* errors = nullptr) {
    Engine::TestPlayer player;
    DynamicsTrackTest::UseGameData(player);
    DynamicsTrackTest::LoadTrack();
    Engine::SceneNode& bike = DynamicsTrackTest::LoadControllerBike();
    auto& driver = bike.AddComponent<ScriptedBikeDriver>();
    driver.script = {
        {0, {0, 0, 1, 0}}, {kNitroStep, {1, 0, 1, 0}}, {kNitroStep + 1, {0, 0, 1, 0}}, {kBrakeStep, {0, 0, 0, 1}}};
    driver.finishStep = kBrakeStep;
    auto& nitro = *bike.GetComponentInChildren<Corvel::Brolt::BikeDynamicNitro>();
    nitro.nitroAvailable = true;
    const auto& controller = *bike.GetComponent<BikeDynamicController>();
    const Engine::Rigidbody& body = *bike.GetComponent<Engine::Rigidbody>();
    const Engine::Transform& rider = bike.transform().Find("Rider")->sceneNode().transform();
    std::vector<RideStep> ride;
    for (int32_t step = 0; step < kRideSteps; ++step) {
        DynamicsTrackTest::Steps(player, 1);
        RideStep s;
        s.position = bike.transform().position();
        s.rotation = bike.transform().rotation();
        s.velocity = body.velocity();
        s.riderPosition = rider.position();
        s.frontGrounded = controller.frontWheel()->isGrounded();
        s.rearGrounded = controller.rearWheel()->isGrounded();
        s.usingNitro = nitro.usingNitro();
        ride.push_back(s);
    }
    if (errors != nullptr) {
        *errors = static_cast<int32_t>(player.log().Count(Engine::LogType::Error) +
                                       player.log().Count(Engine::LogType::Exception));
    }
    return ride;
}

// Degrees the nose is up (negative: down).
float Pitch(const Quaternion& rotation) {
    const Vector3 forward = rotation * Vector3::forward;
    return std::atan2(forward.y, forward.z) * 57.29578f;
}

TEST(BikeRide, RidesTheTestTrackOverTheRampBoostsAndBrakesToAStop) {
    int32_t errors = -1;
    const std::vector<RideStep> ride = Ride(&errors);
    EXPECT_EQ(errors, 0);

    // Only along +z, turning about x only.
    for (const RideStep& s : ride) {
        ASSERT_EQ(s.position.x, 0);
        ASSERT_NEAR(s.rotation.y, 0, 1e-6f);
        ASSERT_NEAR(s.rotation.z, 0, 1e-6f);
    }
    // It speeds up from standing.
    EXPECT_GT(ride[50].velocity.z, 4);
    EXPECT_GT(ride[150].velocity.z, ride[50].velocity.z);
    EXPECT_GT(ride[150].position.z, 20);

    // Over the ramp it leaves the ground and lands back on both wheels, nose level.
    int32_t airborne = -1;
    int32_t landed = -1;
    for (int32_t i = 0; i < kNitroStep; ++i) {
        const RideStep& s = ride[static_cast<size_t>(i)];
        if (airborne < 0 && s.position.z > 30 && !s.frontGrounded && !s.rearGrounded) airborne = i;
        if (airborne >= 0 && landed < 0 && s.frontGrounded && s.rearGrounded) landed = i;
    }
    ASSERT_GE(airborne, 0);
    ASSERT_GE(landed, 0);
    EXPECT_GT(ride[static_cast<size_t>(airborne)].position.y, 1);
    const RideStep& settled = ride[static_cast<size_t>(landed) + 10];
    EXPECT_TRUE(settled.frontGrounded && settled.rearGrounded);
    EXPECT_LT(std::abs(Pitch(settled.rotation)), 10);
    EXPECT_GT(settled.riderPosition.y, settled.position.y + 0.5f);
    EXPECT_LT(landed, kNitroStep);

    // The boost lasts its 1.5 s and raises the speed well beyond what the throttle holds.
    const RideStep& before = ride[kNitroStep];
    const RideStep& after = ride[kNitroStep + 76];
    EXPECT_TRUE(ride[kNitroStep + 1].usingNitro);
    EXPECT_FALSE(after.usingNitro);
    EXPECT_GT(after.velocity.z, before.velocity.z + 5);

    // Braking stops it, still on its wheels, and it comes to rest rather than shaking.
    const RideStep& last = ride.back();
    for (size_t i = ride.size() - 20; i < ride.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(ride[i].velocity.magnitude(), 0.001f);
        EXPECT_LT(Vector3::Distance(ride[i].riderPosition, last.riderPosition), 0.001f);
    }
    EXPECT_NEAR(last.position.z, ride[ride.size() - 20].position.z, 0.001f);
    EXPECT_NEAR(last.position.y, ride[ride.size() - 20].position.y, 0.001f);
    EXPECT_LT(std::abs(Pitch(last.rotation)), 10);
    EXPECT_TRUE(last.frontGrounded && last.rearGrounded);
}

TEST(BikeRide, TwoRunsAreBitIdentical) {
    const std::vector<RideStep> first = Ride();
    const std::vector<RideStep> second = Ride();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(std::memcmp(&first[i].position, &second[i].position, sizeof(Vector3)), 0);
        ASSERT_EQ(std::memcmp(&first[i].rotation, &second[i].rotation, sizeof(Quaternion)), 0);
        ASSERT_EQ(std::memcmp(&first[i].velocity, &second[i].velocity, sizeof(Vector3)), 0);
        ASSERT_EQ(std::memcmp(&first[i].riderPosition, &second[i].riderPosition, sizeof(Vector3)), 0);
        ASSERT_EQ(first[i].frontGrounded, second[i].frontGrounded);
        ASSERT_EQ(first[i].rearGrounded, second[i].rearGrounded);
    }
}

}  // namespace BikeDynamicsRideTests
}  // namespace BikeTests
