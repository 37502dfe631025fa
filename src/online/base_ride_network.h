#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_player_state_data.h"
#include "race/ride_unit.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class GUIFrameInfo;
}

namespace Corvel::Brolt {

class IGameNetwork;
class IRoomPlayer;
class MatchmakingRequest;
class NetworkEventData;
class RideNetworkService;
class RoomData;

// One racer of the room: a user (this client's player or another) or a bot.
class RideNetworkPlayerSlot : public IRidePlayer {
public:
    RideNetworkPlayerSlot(std::shared_ptr<RidePlayerData> playerData, bool isMe, bool isBot)
        : playerData_(std::move(playerData)), _isMe(isMe), _isBot(isBot) {}

    // Another human player: whether that player is in the realtime room now.
    bool connected = false;
    // Network time of that player's ready event.
    double readyAt = 0.0;
    // The race time at which this client saw the racer cross the finish.
    float localRideTime = 0.0f;
    bool localFinished = false;

    std::shared_ptr<RidePlayerData> playerData() const override { return playerData_; }
    std::string playerId() const override;
    // Worked out on every read from the game network's state: this client's own player
    // always; a bot when this client owns the strays (room master, or out of a room);
    // another player when this client owns the strays and that player is not connected.
    bool isLocal() const override;
    RidePlayerType playerType() const override;
    RideUnit* unit() const override { return unit_.get(); }
    void set_unit(RideUnit* value) override { unit_ = Engine::Ref<RideUnit>(value); }
    const RidePlayerStateData& stateData() const override { return _stateData; }

    bool isMe() const { return _isMe; }
    bool isBot() const { return _isBot; }

protected:
    RidePlayerStateData& mutableStateData() override { return _stateData; }

private:
    std::shared_ptr<RidePlayerData> playerData_;
    bool _isMe = false;
    bool _isBot = false;
    RidePlayerStateData _stateData;
    Engine::Ref<RideUnit> unit_;
};

// The race controller of a race held in a server room: the racers come from the room
// record, the clock is the race network service's, and the clients agree through race
// events on the start, every crash and every finish. With the service in local mode (the
// offline race) every event stays on this device and this client drives every racer.
class BaseRideNetwork : public Ride {
public:
    using SlotPtr = std::shared_ptr<RideNetworkPlayerSlot>;

    // The largest gap, in seconds, between a reported and a locally seen finish time for
    // which the local one is taken.
    float maxRideResultDelay = 1.0f;
    // Seconds after the local player's ready before the start is forced.
    float maxTimeToWaitPlayersReady = 5.0f;
    // Seconds from the start event to the race start.
    float preStartDelay = 3.0f;
    // Opened when the race scene becomes ready; may be none.
    Engine::Ref<GUIFrameInfo> playMenuInfo;
    // Set by whoever created the controller, right after creating it.
    std::shared_ptr<MatchmakingRequest> matchmakingRequest;

    static IGameNetwork* gameNetwork();
    static bool inRoom();
    // True out of a room.
    static bool isMaster();
    const IPlayableInfo* levelInfo() const override { return _levelInfo; }
    bool wasConnected() const { return wasConnected_; }
    const std::shared_ptr<RoomData>& roomData() const { return _roomData; }
    const std::vector<SlotPtr>& allPlayers() const { return _allPlayers; }

    PlayerList GetAllPlayers() override;
    // The room's difficulty of the first bot with the player's id; 0 for no such bot and
    // for a player that is no bot; "No room data" and 0 without a room.
    float GetBotDifficult(const PlayerPtr& player) override;
    void Initialize() override;
    void LocalPlayerDie(const PlayerPtr& player) override;
    bool RidePlayerFinished(const PlayerPtr& player) override;
    void LocalPlayerFinished(const PlayerPtr& player) override;
    void OnExit() override;
    Engine::Routine C_ScenePreHide(Engine::Ref<SceneInfo> sceneInfo) override;
    Engine::Routine C_ScenePreReady(Engine::Ref<SceneInfo> sceneInfo) override;

    // Whether the client of `userId` drives the racer: in a room, the local player's racer
    // is driven here, another human's by that player while connected, and bots and absent
    // players by the room's current master; out of a room every racer is driven here.
    static bool IsDrivenBy(const RideNetworkPlayerSlot& slot, const std::string& userId);

    // Race event handlers; an event whose sender is no racer here is ignored, and so is one
    // from a client that may not send it (judged by the stamped sender): a ready only from
    // the racer's own player, a start only from the room's master (out of a room: only from
    // here), a crash or a finish only from the racer's driver.
    void OnPlayerReadyEvent(const NetworkEventData& data);
    void OnStartRideEvent(const NetworkEventData& data);
    void OnPlayerDieEvent(const NetworkEventData& data);
    void OnPlayerFinishedEvent(const NetworkEventData& data);

    // The first slot with that player id (ride id), else a warning and none.
    SlotPtr FindPlayer(const std::string& id) const;
    SlotPtr FindPlayer(int32_t ridePlayerId) const;

    // Sends the start when this client is master, the race has not started and the local
    // player and every connected other player are ready.
    void CheckStart();
    // What a wait for players that ran out does: kick the laggers, leave a lagging master,
    // or, out of a room, check the start.
    void ForceStart(double time);
    // Marks the other players connected or not from the room, the absent ones ready, and
    // raises playersChanged.
    void RefreshNetworkPlayers();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // The race's scene is ready once the controller is made: its control frame opens then.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine C_Initialize();
    Engine::Routine C_WaitStart(double startTime);
    Engine::Routine C_WaitForPlayers();
    void BuildSlots();
    void Reconcile(const SlotPtr& slot);
    void SendEvent(void (BaseRideNetwork::*handler)(const NetworkEventData&), const PlayerPtr& player);
    void OnRoomChanged();
    void WarnIgnored(const NetworkEventData& data) const;
    void OnRoomPlayerChanged(const std::shared_ptr<IRoomPlayer>& player);

    Engine::Ref<RideNetworkService> _networkService;
    std::shared_ptr<RoomData> _roomData;
    const IPlayableInfo* _levelInfo = nullptr;
    std::vector<SlotPtr> _allPlayers;
    bool _waitForStart = false;
    bool wasConnected_ = false;
};

}  // namespace Corvel::Brolt
