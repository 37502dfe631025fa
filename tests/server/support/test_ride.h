/*
 * Gives tests a racer and a race that hold plain public data in place of real ride units and
 * levels. A test fills a TestRide's participants and level, sets each Racer's type and state
 * directly, and the code under test reads them back through the ride interfaces.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "race/i_ride_player.h"
#include "race/ride.h"

namespace ServerTests {

// A racer whose kind and state the test sets.
class Racer : public Corvel::Brolt::IRidePlayer {
public:
    Racer(std::string id, Corvel::Brolt::RidePlayerType type) : id(std::move(id)), type(type) {}
    std::shared_ptr<Corvel::Brolt::RidePlayerData> playerData() const override { return nullptr; }
    std::string playerId() const override { return id; }
    // Derived from `type`, so changing that field in a test changes both answers together.
    bool isLocal() const override { return type == Corvel::Brolt::RidePlayerType::LocalPlayer; }
    Corvel::Brolt::RidePlayerType playerType() const override { return type; }
    Corvel::Brolt::RideUnit* unit() const override { return nullptr; }
    // Drops the unit: unit() stays null whatever is set.
    void set_unit(Corvel::Brolt::RideUnit*) override {}
    const Corvel::Brolt::RidePlayerStateData& stateData() const override { return state; }

    std::string id;
    Corvel::Brolt::RidePlayerType type;
    Corvel::Brolt::RidePlayerStateData state;

protected:
    // The same object as the public `state`, so changes made through the interface show up in the
    // test's field.
    Corvel::Brolt::RidePlayerStateData& mutableStateData() override { return state; }
};

// A race of the test's racers on the test's level; nothing of its own set-up.
class TestRide : public Corvel::Brolt::Ride {
public:
    PlayerList GetAllPlayers() override { return participants; }
    void Initialize() override {}
    const Corvel::Brolt::IPlayableInfo* levelInfo() const override { return level; }
    void LocalPlayerDie(const PlayerPtr&) override {}
    void LocalPlayerFinished(const PlayerPtr&) override {}

    PlayerList participants;
    // Not owned: the test keeps the level alive as long as the ride may be asked for it. Null
    // until set.
    const Corvel::Brolt::IPlayableInfo* level = nullptr;
};

}  // namespace ServerTests
