#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "engine/core/key_code.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/lang/event.h"
#include "engine/math/vector3.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_view.h"
#include "forms/views/gui_item_view.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_player_data.h"
#include "race/ride_player_state_data.h"
#include "race/smile_pack_info.h"
#include "race/unit/player_durability.h"
#include "race/unit/player_nitro.h"
#include "race/unit/ride_player_perks.h"
#include "race/unit/ride_unit_smiles.h"
#include "social/users/user_data.h"
#include "widgets/buttons/i_custom_frame_back.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IPlayableInfo;
class RideUnit;

// The countdown as the race screens show it, from the running race's clock.
class RideCountdown {
public:
    RideCountdown() = delete;

    // Seconds left, within [0, the race's countdown length]; the full length until the
    // clock reaches the start time.
    static float TimeBeforeStart(const Ride& ride) { return ride.timeBeforeStart(); }
    // The seconds left rounded up (4.2 shows 5, 0 shows 0).
    static int32_t SecondsBeforeStart(const Ride& ride);
    static bool FullyStarted(const Ride& ride) { return ride.isRideStarted() && TimeBeforeStart(ride) <= 0.0f; }
};

// The race frame's source: the race, its participants and state, and its exits.
class GUIViewRide : public Forms::Binding::GUIViewDataSource, public ICustomFrameBack {
public:
    Engine::Ref<Ride> ride() const { return Engine::Ref<Ride>(Ride::instance()); }
    Ride::PlayerList players() const;
    Ride::PlayerPtr localPlayer() const;
    bool rideStarted() const;
    bool rideFullyStarted() const;
    // The level raced, as its data item.
    Engine::Ref<DB::IDBItem> levelInfo() const;

    // Leave the race; the warning "No ride" outside one.
    void G_Exit();
    void DefaultExit() { G_Exit(); }
    // Restarts a race that can; otherwise the warning "Race cannot restart".
    void Restart();
    // The back key on the frame leaves the race.
    bool CustomBack() override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Event<>::Handler onPreStart_;
    Engine::Event<>::Handler onStart_;
    Engine::Event<>::Handler onUnitsCreated_;
};

// The pre-start countdown: announces each new second and the full start.
class GUIViewRideTimers : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Event<> rideFullyStarted;
    // A new whole second of the countdown is shown (secondsBeforeStart).
    Engine::Event<> ridePreStartTimeChanged;

    bool rideStarted() const;
    float timeBeforeStart() const;
    int32_t secondsBeforeStart() const;
    bool fullyStarted() const;

    Engine::Routine C_WaitPreStart();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnShow() override;

private:
    void RestartCountdown();

    Engine::RoutineHandle _routine;
    Engine::Event<>::Handler onPreStart_;
};

// Shows its root `_time` seconds of game time after the view shows; at once once the view was
// restored from its saved data.
class GUIViewRideDelay : public Forms::GUIView, public Forms::IGUIViewSavable {
public:
    Engine::Ref<Engine::SceneNode> _root;
    float _time = 1.0f;
    bool _noDelay = false;

    void OnLoadData(const Json::HashPtr& data) override;
    void OnSaveData(const Json::HashPtr& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void OnHide() override;

private:
    Engine::Routine C_Delay();

    Engine::RoutineHandle _routine;
};

// One racer's row: name, place, time, progress and its marks.
class GUIItemViewRidePlayer : public GUIItemView {
public:
    std::shared_ptr<IRidePlayer> ridePlayer() const { return GetItem<std::shared_ptr<IRidePlayer>>(); }
    std::shared_ptr<RidePlayerData> playerData() const;
    RidePlayerStateData stateData() const;
    bool hasData() const { return playerData() != nullptr; }
    bool isReady() const;
    bool isLocal() const;
    bool isBot() const;
    bool isMe() const;
    // Finished with a ride time above 0.
    bool finished() const;
    float rideTime() const;
    int32_t rideResultPosition() const;
    float rideProgress() const;
    int32_t wayIndex() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlayerFinished(const Ride::PlayerPtr& player);

    Engine::Event<const Ride::PlayerPtr&>::Handler onFinished_;
};

// A racer record's row.
class GUIItemViewRidePlayerData : public GUIItemView {
public:
    std::shared_ptr<RidePlayerData> playerData() const { return GetItem<std::shared_ptr<RidePlayerData>>(); }
    std::shared_ptr<IUserData> userData() const;
    std::string userName() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One entry of the ranking strip: it sits between `from` (last place) and `to` (first) by its
// racer's place, redrawn at most every `updateRate` seconds of unscaled time.
class GUIItemViewRidePlayerProgressTable : public GUIItemView {
public:
    Engine::Vector3 from;
    Engine::Vector3 to;
    float updateRate = 0.5f;
    float _nextUpdateAt = -1.0f;

    std::shared_ptr<IRidePlayer> player() const { return GetItem<std::shared_ptr<IRidePlayer>>(); }
    int32_t resultPosition() const;
    int32_t bestResultPosition() const { return 1; }
    // The number of participants.
    int32_t worstResultPosition() const;
    // 1 for the leader, 0 for the last, evenly spaced; 0 with one participant.
    float resultPositionProgress() const;
    Engine::Vector3 position() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void Update() override;
};

// Makes a marker for every racer of the race under its node, and opens the race frame of the
// start-frame component beside it when the countdown begins.
class GUI3DRide : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneNode> _playerTemplate;
    std::map<std::shared_ptr<IRidePlayer>, Engine::Ref<Engine::SceneNode>> _players;

    // False for a racer that already has a marker.
    bool AddPlayer(const std::shared_ptr<IRidePlayer>& player);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OpenFrame();

    Engine::Event<>::Handler onPreStart_;
    Engine::Event<const Ride::PlayerPtr&>::Handler onRespawn_;
};

// A racer's marker: `_followRoot` follows the rider, and stays where it was last seen while
// the rider is gone.
class GUI3DRidePlayer : public GUIItemView {
public:
    Engine::Ref<Engine::SceneNode> _followRoot;
    Engine::Vector3 _position;

    std::shared_ptr<IRidePlayer> player() const { return GetItem<std::shared_ptr<IRidePlayer>>(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void LateUpdate() override;
    void OnUpdateItem() override { _racer = player(); }
    void OnClear() override { _racer = nullptr; }

private:
    // The item's racer, kept so that following the rider each frame copies no handle.
    std::shared_ptr<IRidePlayer> _racer;
};

// An emote button: shows the emote on the local racer's unit.
class GUIItemViewRideSmileInfo : public GUIDBItemView {
public:
    Engine::Ref<SmileInfo> info() const;
    Engine::KeyCode keyCode() const;
    // The race input's keyboard binding that shows the emote; none without one.
    Engine::Ref<KeyboardInputKeyInfo> keyboardKey() const;

    void Use();

    static void DescribeType(Engine::Reflect::Module& module);
};

// A racer's emotes: its pack, how many it may still show and the one on display.
class GUIItemViewRidePlayerSmiles : public GUIItemView {
public:
    Engine::Event<> usedSmile;
    Engine::Event<> clearSmile;

    std::shared_ptr<IRidePlayer> player() const { return GetItem<std::shared_ptr<IRidePlayer>>(); }
    Engine::Ref<RideUnit> unit() const;
    std::shared_ptr<RidePlayerData> playerData() const;
    std::vector<Engine::Ref<SmileInfo>> smiles() const;
    // Looked up on first need, kept until the item changes.
    Engine::Ref<RideUnitSmiles> unitSmiles() const;
    bool hasSmilesToUse() const;
    Engine::Ref<SmileInfo> lastUsedSmile() const;
    bool hasUsedSmile() const { return static_cast<bool>(lastUsedSmile()); }

    bool sourceEnabled() const override { return GUIItemView::sourceEnabled() && unitSmiles(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdateItem() override { _unitSmiles = {}; }
    void OnClear() override { _unitSmiles = {}; }

private:
    void OnUsed(const Engine::Ref<RideUnitSmiles>& smiles);
    void OnCleared(const Engine::Ref<RideUnitSmiles>& smiles);

    mutable Engine::Ref<RideUnitSmiles> _unitSmiles;
    Engine::Event<const Engine::Ref<RideUnitSmiles>&>::Handler onUsed_;
    Engine::Event<const Engine::Ref<RideUnitSmiles>&>::Handler onCleared_;
};

// The local racer's perks: its nitro and durability.
class GUIViewRideLocalPlayerPerks : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<RidePlayerPerks> _perks;

    Engine::Ref<PlayerNitro> playerNitro() const;
    Engine::Ref<PlayerDurability> playerDurability() const;

    bool sourceEnabled() const override { return GUIViewDataSource::sourceEnabled() && _perks; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LookUp();

    Engine::Event<>::Handler onUnitsCreated_;
};

class GUIItemViewPlayerNitro : public GUIItemView {
public:
    Engine::Ref<PlayerNitro> playerNitro() const { return GetItem<Engine::Ref<PlayerNitro>>(); }
    bool cooldownReady() const;
    float cooldownProgress() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

class GUIItemViewPlayerDurability : public GUIItemView {
public:
    Engine::Ref<PlayerDurability> playerDurability() const { return GetItem<Engine::Ref<PlayerDurability>>(); }
    float durabilityProgress() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
