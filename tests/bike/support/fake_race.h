#pragma once

#include <memory>
#include <vector>

#include "engine/core/scene_node.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"

namespace BikeTests {

// A participant whose unit owns a given bike node.
class FakeRidePlayer : public Corvel::Brolt::IRidePlayer {
public:
    bool isLocal() const override { return local; }
    // The local participant is the local player; any other one another player.
    Corvel::Brolt::RidePlayerType playerType() const override {
        return local ? Corvel::Brolt::RidePlayerType::LocalPlayer : Corvel::Brolt::RidePlayerType::OtherPlayer;
    }
    const Corvel::Brolt::RidePlayerStateData& stateData() const override { return state; }
    Corvel::Brolt::RideUnit* unit() const override { return unit_.get(); }

    bool local = false;
    Corvel::Brolt::RidePlayerStateData state;
    Engine::Ref<Corvel::Brolt::RideUnit> unit_;
};

// The running race of a test: its node names it the race while it lives.
class FakeRace : public Corvel::Brolt::Ride {
public:
    // A new race on its own node, running from now on.
    static FakeRace& Begin();

    const std::vector<std::shared_ptr<Corvel::Brolt::IRidePlayer>>& players() const override { return players_; }
    // A participant at the end of the race order, with a unit whose bike is `bike`.
    std::shared_ptr<FakeRidePlayer> Add(bool local, Engine::SceneNode* bike);

    std::vector<std::shared_ptr<Corvel::Brolt::IRidePlayer>> players_;

protected:
    void Awake() override { set_instance(this); }
    void OnDestroy() override {
        if (instance() == this) set_instance(nullptr);
    }
};

}  // namespace BikeTests
