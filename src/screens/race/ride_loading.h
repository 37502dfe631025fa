#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "binding/data_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/event.h"
#include "engine/math/vector3.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/views/gui_item_view.h"
#include "race/i_ride_player.h"
#include "race/ride_player_data.h"

namespace Engine {
class Camera;
class RenderTexture;
}  // namespace Engine

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class RideLoading;
class RideReportsModule;
class RideUnit;
class RideUnitLoading;
class RoomLoadingData;

// One slot of the loading screen: its number from 0 and its preview unit.
class RideLoadingPlayer {
public:
    int32_t index = 0;
    Engine::Ref<RideUnitLoading> unitLoading;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A live preview of one racer: the unit builds the racer's bike and rider at the two
// points, and the camera draws them into the slot's render texture.
class RideUnitLoading : public Corvel::Binding::DataSource {
public:
    // Set from scene data; either point may be missing.
    Engine::Ref<Engine::SceneNode> bikePoint;
    Engine::Ref<Engine::SceneNode> riderPoint;
    Engine::Ref<RideUnit> unit;
    Engine::Ref<Engine::Camera> camera;
    std::shared_ptr<RidePlayerData> _playerData;
    Engine::Ref<Engine::RenderTexture> _cameraTexture;

    const std::shared_ptr<RidePlayerData>& playerData() const { return _playerData; }
    bool hasPlayerData() const { return _playerData != nullptr; }
    const Engine::Ref<Engine::RenderTexture>& cameraTexture() const { return _cameraTexture; }

    // The texture becomes the camera's target; the camera's aspect follows the texture.
    void Init(const Engine::Ref<Engine::RenderTexture>& cameraTexture);
    void SetPlayerData(std::shared_ptr<RidePlayerData> player);
    // Builds the racer's bike and rider and places them; nothing without player data.
    void Show();
    // Sets the rider's profile animation and fires it; the warning "No rider" without one.
    void PlayUnitAnimation();
    void Clear() { SetPlayerData(nullptr); }
    // Drops the built bike and rider.
    void Hide();

    static void DescribeType(Engine::Reflect::Module& module);
};

// The race loading screen's model: `maxPlayers` slots built once from the template, filled
// from the matchmaking request's loading data. Matchmaking shows, hides and clears the first
// instance created; a flow step shows or hides the one under the race controller.
class RideLoading : public Engine::Behaviour {
public:
    using PlayerPtr = std::shared_ptr<RideLoadingPlayer>;

    static inline Engine::Event<> playersChanged;
    static inline Engine::Event<> rideLoadingShowed;
    static inline Engine::Event<> rideLoadingHided;
    static inline Engine::Event<const PlayerPtr&> gotPlayer;
    static inline Engine::Event<const PlayerPtr&> lostPlayer;

    // Set from scene data.
    int32_t maxPlayers = 4;
    std::vector<Engine::Ref<Engine::RenderTexture>> cameraTextures;
    Engine::Ref<Engine::SceneNode> playerTemplate;
    Engine::Ref<Engine::SceneNode> playersRoot;
    Engine::Vector3 distanceBetween;

    std::vector<PlayerPtr> _players;
    bool _showed = false;

    const std::vector<PlayerPtr>& players() const { return _players; }

    // The first instance still alive, or none.
    static RideLoading* instance() { return _instance.get(); }
    // Forgets the instance and the events' handlers (tests).
    static void ResetState();

    void Show();
    void Hide();
    void Clear();
    // Fills the slots from the current matchmaking request (none: every slot empties).
    void UpdatePlayers();
    // The same from given loading data (none: no racers).
    void UpdatePlayers(const RoomLoadingData* loadingData);
    void OnRideReady() {}

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CreatePlayers();
    void SetCamerasEnabled(bool enabled);

    Engine::Event<>::Handler onUsersChanged_;
    static inline Engine::Ref<RideLoading> _instance;
};

// Makes the render textures of the loading model on its node when it wakes (before the model,
// so it stands first on the node), one per slot: render textures are no data kind.
class RideLoadingTextures : public Engine::Behaviour {
public:
    int32_t width = 256;
    int32_t height = 256;
    int32_t depth = 24;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

// The loading screen's source: the slots of the module found when shown.
class GUIViewRideLoading : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<RideLoading> loading;

    std::vector<RideLoading::PlayerPtr> players() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnShow() override;

private:
    Engine::Event<>::Handler onPlayersChanged_;
};

// One slot's row: number, racer, preview texture and the racer's ready mark.
class GUIItemViewLoadingPlayer : public GUIItemView {
public:
    // Raised after the row redrew for a new racer in its slot.
    Engine::Event<> gotPlayer;

    RideLoading::PlayerPtr loadingPlayer() const { return GetItem<RideLoading::PlayerPtr>(); }
    Engine::Ref<RideUnitLoading> unitLoading() const;
    // The slot number from 1.
    int32_t index() const;
    bool hasPlayer() const { return playerData() != nullptr; }
    std::shared_ptr<RidePlayerData> playerData() const;
    Engine::Ref<Engine::RenderTexture> cameraTexture() const;
    // The race's participant of this racer exists and is ready.
    bool playerReady() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGotPlayer(const RideLoading::PlayerPtr& player);

    Engine::Event<const RideLoading::PlayerPtr&>::Handler onGotPlayer_;
};

// The report of another racer: the comment typed and whether the report was accepted.
class GUIItemViewRidePlayerReport : public GUIItemView {
public:
    Engine::Ref<RideReportsModule> module;

    std::shared_ptr<IRidePlayer> player() const { return GetItem<std::shared_ptr<IRidePlayer>>(); }
    bool reported() const;
    std::string comment() const;
    void set_comment(std::string value);
    bool hasComment() const { return !comment().empty(); }
    void Report();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
};

}  // namespace Corvel::Brolt
