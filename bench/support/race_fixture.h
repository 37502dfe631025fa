// What the race benchmarks' fixtures share: a racer that is no room user, a race controller
// whose racers the benchmark sets, a bike's dynamics stand-in that keeps its inputs, racer
// units with their bikes, and the source tree's game data. Header-only: every benchmark is
// one file.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"

namespace BenchSupport {
// Internal to each benchmark, as when every file defined these itself: dynamic casts to a
// type of internal linkage compare type identities by address, to one of external linkage
// by name, which would add to every frame's component look-ups.
namespace {

// `data` of the source tree named by CORVEL_SOURCE_DIR, else of `sourceDir` (the one the
// benchmark was built from).
inline std::filesystem::path GameDataRoot(const char* sourceDir) {
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : sourceDir) / "data";
}

class BenchRacer : public Corvel::Brolt::IRidePlayer {
public:
    BenchRacer(std::string id, bool local, Corvel::Brolt::RidePlayerType type)
        : id_(std::move(id)), local_(local), type_(type) {}
    std::shared_ptr<Corvel::Brolt::RidePlayerData> playerData() const override { return nullptr; }
    std::string playerId() const override { return id_; }
    bool isLocal() const override { return local_; }
    Corvel::Brolt::RidePlayerType playerType() const override { return type_; }
    Corvel::Brolt::RideUnit* unit() const override { return unit_.get(); }
    void set_unit(Corvel::Brolt::RideUnit* value) override { unit_ = value; }
    const Corvel::Brolt::RidePlayerStateData& stateData() const override { return state_; }

protected:
    Corvel::Brolt::RidePlayerStateData& mutableStateData() override { return state_; }

private:
    std::string id_;
    bool local_;
    Corvel::Brolt::RidePlayerType type_;
    Engine::Ref<Corvel::Brolt::RideUnit> unit_;
    Corvel::Brolt::RidePlayerStateData state_;
};

// The local racer (the first) or a bot.
inline std::shared_ptr<BenchRacer> MakeRacer(std::string id, bool local) {
    return std::make_shared<BenchRacer>(
        std::move(id), local, local ? Corvel::Brolt::RidePlayerType::LocalPlayer : Corvel::Brolt::RidePlayerType::Bot);
}

class BenchRide : public Corvel::Brolt::Ride {
public:
    PlayerList GetAllPlayers() override { return players_; }
    void Initialize() override {}
    void LocalPlayerDie(const PlayerPtr&) override {}
    void LocalPlayerFinished(const PlayerPtr&) override {}
    // The racers in their start order; the first is the local player with `firstIsLocal`.
    void SetPlayers(const PlayerList& players, bool firstIsLocal = true) {
        players_ = players;
        playersByPosition_ = players;
        if (firstIsLocal) localPlayer_ = players.front();
    }
};

// A bike's dynamics that keeps its last input and counts them; its wheels are the
// benchmark's (none by default).
class BenchBikeDynamic : public Engine::Behaviour, public Corvel::Brolt::IBikeDynamic {
public:
    Corvel::Brolt::BikeDynamicInput lastInput() const override { return last; }
    Corvel::Brolt::IBikeWheel* frontWheel() const override { return front; }
    Corvel::Brolt::IBikeWheel* rearWheel() const override { return rear; }
    Engine::Transform& transform() const override { return Engine::Component::transform(); }
    void CalculateStats(const Corvel::Brolt::BikeData&) override {}
    void UpdateInput(const Corvel::Brolt::BikeDynamicInput& input) override {
        last = input;
        ++inputs;
    }
    void ForceBrake(float) override {}

    Corvel::Brolt::IBikeWheel* front = nullptr;
    Corvel::Brolt::IBikeWheel* rear = nullptr;
    Corvel::Brolt::BikeDynamicInput last;
    int64_t inputs = 0;
};

// A racer unit of `racer` on a node of its own, the two linked; the node stays inactive so
// that the benchmark adds its components before it wakes.
inline Corvel::Brolt::RideUnit& AddRacerUnit(const std::shared_ptr<Corvel::Brolt::IRidePlayer>& racer) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Unit");
    node.SetActive(false);
    Corvel::Brolt::RideUnit& unit = node.AddComponent<Corvel::Brolt::RideUnit>();
    unit.set_ridePlayer(racer);
    racer->set_unit(&unit);
    return unit;
}

// The unit's bike: a bike node (under the unit with `underUnit`, else at the root) with its
// constructor.
inline Engine::SceneNode& AddBike(Corvel::Brolt::RideUnit& unit, bool underUnit) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Bike");
    if (underUnit) node.transform().SetParent(&unit.transform(), false);
    unit.set_bike(&node.AddComponent<Corvel::Brolt::BikeConstructor>());
    return node;
}

}  // namespace
}  // namespace BenchSupport
