#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/db_item.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "economy/i_playable_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/time_source.h"
#include "race/i_player_respawn_provider.h"
#include "race/i_ride_custom_params_handler.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_camera_module.h"
#include "race/ride_unit.h"
#include "screens/app_action.h"
#include "support/item_data_test.h"

namespace RaceTests {

// What the test components saw, in order; cleared by the fixture.
std::vector<std::string>& Journal();

// A participant whose id, kind and state the test sets.
class TestRidePlayer : public Corvel::Brolt::IRidePlayer {
public:
    TestRidePlayer(std::string id, Corvel::Brolt::RidePlayerType type) : id(std::move(id)), type(type) {}

    std::shared_ptr<Corvel::Brolt::RidePlayerData> playerData() const override { return data; }
    std::string playerId() const override { return id; }
    bool isLocal() const override { return type == Corvel::Brolt::RidePlayerType::LocalPlayer; }
    Corvel::Brolt::RidePlayerType playerType() const override { return type; }
    Corvel::Brolt::RideUnit* unit() const override { return unit_.get(); }
    void set_unit(Corvel::Brolt::RideUnit* value) override { unit_ = value; }
    const Corvel::Brolt::RidePlayerStateData& stateData() const override { return state; }

    std::string id;
    Corvel::Brolt::RidePlayerType type;
    std::shared_ptr<Corvel::Brolt::RidePlayerData> data;
    Corvel::Brolt::RidePlayerStateData state;
    Engine::Ref<Corvel::Brolt::RideUnit> unit_;

protected:
    Corvel::Brolt::RidePlayerStateData& mutableStateData() override { return state; }
};

// The abstract controller completed for tests: the participants and the set-up come from
// the test.
class TestRide : public Corvel::Brolt::Ride {
public:
    PlayerList GetAllPlayers() override { return participants; }
    void Initialize() override {
        ++initializeCalls;
        if (onInitialize) onInitialize(*this);
    }
    void OnStartRide() override { Journal().push_back("OnStartRide"); }
    const Corvel::Brolt::IPlayableInfo* levelInfo() const override { return level; }
    // As a concrete race does, when set: announce, then agree on the clock's time.
    void LocalPlayerDie(const PlayerPtr& player) override {
        if (agreeAtOnce) CrashPlayer(player, timer());
    }
    void LocalPlayerFinished(const PlayerPtr& player) override {
        if (agreeAtOnce) PlayerFinished(player, timer());
    }
    // The scene hand-over's routines, noted in the journal when they begin and end.
    Engine::Routine C_ScenePreHide(Engine::Ref<Corvel::SceneInfo> sceneInfo) override;
    Engine::Routine C_ScenePreReady(Engine::Ref<Corvel::SceneInfo> sceneInfo) override;

    PlayerList participants;
    const Corvel::Brolt::IPlayableInfo* level = nullptr;
    int32_t initializeCalls = 0;
    std::function<void(TestRide&)> onInitialize;
    bool agreeAtOnce = false;
};

// A module that notes its node's name when it wakes.
class ModuleProbe : public Engine::Behaviour {
public:
    void Awake() override;
};

// A module whose cloning takes `seconds` of real time on the test's manual clock.
class SlowModule : public Engine::Behaviour {
public:
    static inline Engine::ManualTimeSource* clock = nullptr;
    void Awake() override {
        if (clock != nullptr) clock->Advance(0.010);
    }
};

// A racer unit that notes, when it wakes, whether it already has its owner and whether the
// owner already points back at it.
class UnitProbe : public Corvel::Brolt::RideUnit {
public:
    void Awake() override;
};

class CameraProbe : public Corvel::Brolt::RideCameraModule {
public:
    void SetPlayers(const std::vector<std::shared_ptr<Corvel::Brolt::IRidePlayer>>& players) override;
    void ResetCameras() override { Journal().push_back("ResetCameras"); }
};

class ParamsProbe : public Engine::Behaviour, public Corvel::Brolt::IRideCustomParamsHandler {
public:
    void HandleCustomParams(const std::shared_ptr<Corvel::Brolt::RideCustomParams>& customParams) override;
    int32_t calls = 0;
};

class RespawnProbe : public Engine::Behaviour, public Corvel::Brolt::IPlayerRespawnProvider {
public:
    bool FindPlayerSpawnPoint(Corvel::Brolt::Ride&, const std::shared_ptr<Corvel::Brolt::IRidePlayer>&,
                              Engine::Vector3& position) override {
        position = {};
        return false;
    }
};

// A bike's dynamics that counts the stats it was given.
class DynamicProbe : public Engine::Behaviour, public Corvel::Brolt::IBikeDynamic {
public:
    Corvel::Brolt::BikeDynamicInput lastInput() const override { return {}; }
    Corvel::Brolt::IBikeWheel* frontWheel() const override { return nullptr; }
    Corvel::Brolt::IBikeWheel* rearWheel() const override { return nullptr; }
    Engine::Transform& transform() const override { return Engine::Component::transform(); }
    void CalculateStats(const Corvel::Brolt::BikeData&) override { ++stats; }
    void UpdateInput(const Corvel::Brolt::BikeDynamicInput&) override {}
    void ForceBrake(float) override {}
    int32_t stats = 0;
};

// Level kinds: a ranked level is a base level.
class BaseLevel : public Corvel::DB::DBItem, public virtual Corvel::Brolt::IPlayableInfo {
public:
    const std::string& name() const override { return Corvel::DB::DBItem::name(); }
    Corvel::Brolt::IPlayableModuleBase* GetModule() const override { return nullptr; }
};
class RankedLevel : public BaseLevel {};

// A flow step that counts its starts and reports `busy` as executing.
class CountingAction : public Corvel::Brolt::AppAction {
public:
    bool executing() const override { return busy; }
    int32_t starts = 0;
    bool busy = false;

protected:
    void OnStartAction() override { ++starts; }
};

// Registers the game's types and the test components ("RaceTests.*,RaceTests").
void RegisterTestTypes();

// An item registry over race kinds, modules and a unit, and a scene to race in. Every
// race event is cleared before and after each test.
class RaceTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A module item `name` whose template carries a component of `type` ("RaceTests.ModuleProbe"
    // or a game type); `fields` are the item's further fields ("enabled", "rides", "priority").
    void AddModule(std::string_view name, std::string_view componentType, std::string_view fields = "");
    // The "Unit" item with a UnitProbe template.
    void AddUnit();
    // Writes the loader over every item added so far, with the race kinds "Race" and "Other".
    void WriteItems();

    // A controller on a node made for the race kind `rideInfo` ("" for none), awake.
    TestRide& MakeRide(std::string_view rideInfo = "Race");
    static std::shared_ptr<TestRidePlayer> Player(
        std::string id, Corvel::Brolt::RidePlayerType type = Corvel::Brolt::RidePlayerType::Bot);

    std::vector<std::string> listed_;
    int32_t guid_ = 0;
};

void ClearRideEvents();

}  // namespace RaceTests
