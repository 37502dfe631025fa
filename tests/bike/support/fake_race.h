#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"

namespace BikeTests {

// A participant whose unit owns a given bike node.
class FakeRidePlayer : public Corvel::Brolt::IRidePlayer {
public:
    std::shared_ptr<Corvel::Brolt::RidePlayerData> playerData() const override { return nullptr; }
    std::string playerId() const override { return {}; }
    bool isLocal() const override { return local; }
    // The local participant is the local player; any other one another player.
    Corvel::Brolt::RidePlayerType playerType() const override {
        return local ? Corvel::Brolt::RidePlayerType::LocalPlayer : Corvel::Brolt::RidePlayerType::OtherPlayer;
    }
    const Corvel::Brolt::RidePlayerStateData& stateData() const override { return state; }
    Corvel::Brolt::RideUnit* unit() const override { return unit_.get(); }
    void set_unit(Corvel::Brolt::RideUnit* value) override { unit_ = value; }

    bool local = false;
    Corvel::Brolt::RidePlayerStateData state;
    Engine::Ref<Corvel::Brolt::RideUnit> unit_;

protected:
    Corvel::Brolt::RidePlayerStateData& mutableStateData() override { return state; }
};

// The running race of a test: its node names it the race while it lives.
class FakeRace : public Corvel::Brolt::Ride {
public:
    // A new race on its own node, running from now on.
    static FakeRace& Begin();

    // A participant at the end of the race order, with a unit whose bike is `bike`.
    std::shared_ptr<FakeRidePlayer> Add(bool local, Engine::SceneNode* bike);

    PlayerList GetAllPlayers() override { return players_; }
    void Initialize() override {}
    void LocalPlayerDie(const PlayerPtr&) override {}
    void LocalPlayerFinished(const PlayerPtr&) override {}
};

}  // namespace BikeTests
