#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "race/bots/ride_bots.h"
#include "race/support/race_test_support.h"

namespace BotsTests {

// A wheel whose contact the test sets.
class FakeWheel : public Engine::Behaviour, public Corvel::Brolt::IBikeWheel {
public:
    bool grounded = false;
    bool isGrounded() const override { return grounded; }
    Engine::Transform& transform() const override { return Engine::Component::transform(); }
    Engine::SceneNode& sceneNode() const override { return Engine::Component::sceneNode(); }
    float rpm() const override { return 0.0f; }
    float lastCollisionTime() const override { return 0.0f; }
};

// A bike that records what its driver hands it; its wheels are the children "Front" and
// "Rear", one metre ahead and behind.
class FakeBike : public Engine::Behaviour, public Corvel::Brolt::IBikeDynamic {
public:
    Corvel::Brolt::BikeDynamicInput lastInput() const override {
        return inputs.empty() ? Corvel::Brolt::BikeDynamicInput{} : inputs.back();
    }
    Corvel::Brolt::IBikeWheel* frontWheel() const override { return front; }
    Corvel::Brolt::IBikeWheel* rearWheel() const override { return rear; }
    Engine::Transform& transform() const override { return Engine::Component::transform(); }
    void CalculateStats(const Corvel::Brolt::BikeData&) override {}
    void UpdateInput(const Corvel::Brolt::BikeDynamicInput& input) override { inputs.push_back(input); }
    void ForceBrake(float force) override { brakes.push_back(force); }

    FakeWheel* front = nullptr;
    FakeWheel* rear = nullptr;
    std::vector<Corvel::Brolt::BikeDynamicInput> inputs;
    std::vector<float> brakes;
};

// A racer whose kind and owner the test sets.
class BotRacer : public RaceTests::TestRidePlayer {
public:
    using TestRidePlayer::TestRidePlayer;
    bool isLocal() const override { return local; }
    bool local = true;
};

// The test race with the race difficulty of each racer set by the test.
class BotsRide : public RaceTests::TestRide {
public:
    float GetBotDifficult(const PlayerPtr& player) override {
        const auto found = difficulty.find(player->playerId());
        return found != difficulty.end() ? found->second : 0.0f;
    }
    std::map<std::string, float> difficulty;
};

void RegisterBotsTestTypes();

// A race on a bot race controller with a clock, units carrying their emotes, and fake bikes.
class BotsTest : public RaceTests::RaceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The race controller, awake, with its clock and the "BotUnit" unit item.
    BotsRide& MakeBotsRide();
    // The bot module under the controller, with the driver class and kinds given.
    Corvel::Brolt::RideBots& AddBots(const std::string& controllerTypeName,
                                     std::vector<Corvel::Brolt::RidePlayerType> types = {
                                         Corvel::Brolt::RidePlayerType::Bot});
    std::shared_ptr<BotRacer> Racer(const std::string& id,
                                    Corvel::Brolt::RidePlayerType type = Corvel::Brolt::RidePlayerType::Bot);
    // The racers' units, made from the unit item.
    void CreateUnits(const std::vector<std::shared_ptr<BotRacer>>& racers);
    // A fake bike on the racer's unit, level at the origin, wheels grounded; with a kinematic
    // body when `body`.
    FakeBike& GiveBike(const std::shared_ptr<BotRacer>& racer, bool body = true);
    // Starts the race now (the countdown already over).
    void StartNow();
    // Advances `steps` frames of one fixed step each.
    void Steps(int32_t steps);

    BotsRide* ride = nullptr;
};

}  // namespace BotsTests
