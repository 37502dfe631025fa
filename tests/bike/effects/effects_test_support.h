#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "race/i_ride_player.h"

namespace EffectsTests {

// A wheel whose contact the test sets. While grounded its last contact is now; when it
// leaves the ground the time of its last grounded frame stays.
class FakeWheel : public Engine::Behaviour, public Corvel::Brolt::IBikeWheel {
public:
    bool isGrounded() const override { return grounded_; }
    Engine::Transform& transform() const override { return Engine::Behaviour::transform(); }
    Engine::SceneNode& sceneNode() const override { return Engine::Behaviour::sceneNode(); }
    float rpm() const override { return rpm_; }
    float lastCollisionTime() const override;

    void SetGrounded(bool value);

    float rpm_ = 0.0f;

private:
    bool grounded_ = false;
    float lastTouch_ = 0.0f;
};

// Dynamics that report the input the test hands them and a rear wheel.
class FakeDynamic : public Engine::Behaviour, public Corvel::Brolt::IBikeDynamic {
public:
    Corvel::Brolt::BikeDynamicInput lastInput() const override { return input; }
    Corvel::Brolt::IBikeWheel* frontWheel() const override { return nullptr; }
    Corvel::Brolt::IBikeWheel* rearWheel() const override { return rear.get(); }
    Engine::Transform& transform() const override { return Engine::Behaviour::transform(); }
    void CalculateStats(const Corvel::Brolt::BikeData&) override {}
    void UpdateInput(const Corvel::Brolt::BikeDynamicInput& value) override { input = value; }
    void ForceBrake(float) override {}

    Corvel::Brolt::BikeDynamicInput input;
    Engine::Ref<FakeWheel> rear;
};

class FakeRidePlayer : public Corvel::Brolt::IRidePlayer {
public:
    explicit FakeRidePlayer(Corvel::Brolt::RidePlayerType type) : type_(type) {}
    std::shared_ptr<Corvel::Brolt::RidePlayerData> playerData() const override { return nullptr; }
    std::string playerId() const override { return {}; }
    bool isLocal() const override { return type_ == Corvel::Brolt::RidePlayerType::LocalPlayer; }
    Corvel::Brolt::RidePlayerType playerType() const override { return type_; }
    const Corvel::Brolt::RidePlayerStateData& stateData() const override { return state_; }
    Corvel::Brolt::RideUnit* unit() const override { return nullptr; }
    void set_unit(Corvel::Brolt::RideUnit*) override {}

protected:
    Corvel::Brolt::RidePlayerStateData& mutableStateData() override { return state_; }

private:
    Corvel::Brolt::RidePlayerType type_;
    Corvel::Brolt::RidePlayerStateData state_;
};

// A float and a vector a bound receiver can write into by name.
class EffectProbe : public Engine::Behaviour {
public:
    float value() const { return value_; }
    void set_value(float v) {
        value_ = v;
        ++writes;
    }
    Engine::Vector3 vector() const { return vector_; }
    void set_vector(const Engine::Vector3& v) { vector_ = v; }

    int writes = 0;

private:
    float value_ = 0.0f;
    Engine::Vector3 vector_;
};

// A player with the game's types and the test types registered, sound effects unmuted and
// no effect queue.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A probe on a new node whose float `value` (or `vector`) a link fed from `property` of
    // `source` writes; the link subscribes as the node wakes.
    template <typename T>
    static EffectProbe& Bind(T& source, const std::string& property, bool vector = false) {
        return Bind(Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<T>(&source), property), vector);
    }

    // Gravity off, so velocities set by a test stay as set.
    static void NoGravity();

    Engine::TestPlayer player{7};

private:
    static EffectProbe& Bind(Corvel::Delegates::PropertyDelegate property, bool vector);
};

}  // namespace EffectsTests
