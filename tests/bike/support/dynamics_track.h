#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/test_player.h"
#include "engine/math/vector3.h"

namespace Engine {
class SceneNode;
}

namespace BikeTests {

// The source tree's game data, with the test bikes and the test track:
//   Bikes/Test/ControllerBike  a bike driven by BikeDynamicController: bike body, rider on a
//                              configurable joint, front fork and rear swingarm with their
//                              suspensions, two contact-model wheels on hinges, tilt and nitro;
//   Tracks/Test/TestTrack      flat ground 40 wide along +z (top at y 0, z from -20 to 200), a
//                              10 degree ramp from z 26 to 34 (1.4 high at its end).
// Their tuning (masses, forces, stat values under Bikes/Test/Stats) is a placeholder that
// makes a plausible ride, not the game's.
class DynamicsTrackTest : public ::testing::Test {
public:
    // The fixed step: a frame of this length runs exactly one.
    static constexpr float kStep = 0.02f;
    // The bike root's height that puts its wheels on the ground.
    static constexpr float kRideHeight = 0.36f;

    static std::filesystem::path DataRoot();
    // Points a player (the fixture's, or one a test makes) at the game data.
    static void UseGameData(Engine::TestPlayer& player);
    // A clone of the track at the origin.
    static Engine::SceneNode& LoadTrack();
    // A clone of the controller bike at `position`, its stats calculated from an empty bike.
    static Engine::SceneNode& LoadControllerBike(const Engine::Vector3& position = {0.0f, kRideHeight, 0.0f});
    // Runs `steps` frames of exactly one fixed step each.
    void Steps(int32_t steps) { Steps(player, steps); }
    static void Steps(Engine::TestPlayer& player, int32_t steps);

protected:
    void SetUp() override;
    void TearDown() override;

    Engine::TestPlayer player;
};

}  // namespace BikeTests
