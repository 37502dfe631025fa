#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/net/room_client.h"
#include "online/i_game_network.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One region of the room service: its code and its address "host:port".
struct RealtimeRegionData {
    std::string code;
    std::string address;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A player of the room. `userId` is the id the room server bound from the player's signed
// ticket, so one player cannot pass for another.
class RealtimeRoomPlayer : public IRoomPlayer {
public:
    explicit RealtimeRoomPlayer(Engine::Net::RoomPlayer player) : realtimePlayer(std::move(player)) {}

    Engine::Net::RoomPlayer realtimePlayer;

    std::string userId() const override { return realtimePlayer.userId; }
    bool isLocal() const override { return realtimePlayer.isLocal; }
    // Read from the live client: the room's master now.
    bool isRoomMaster() const override;
};

// The room network over the engine's room client, which it owns: one per game, on the
// network helper's node. The client is made in Awake from `regions` (or the override),
// dispatched in the player's early-update pass, and destroyed with this component. The other
// realtime classes reach it through client(); without one every operation reads as not
// connected (one warning).
class RealtimeGameNetwork : public Engine::Behaviour, public IGameNetwork {
public:
    static constexpr const char* kBestRegionKey = "RealtimeBestRegion";

    // Editor data.
    std::vector<RealtimeRegionData> regions;

    // Replaces the data's regions for every instance made afterwards (the game's
    // --room-server option; tests).
    static void SetRegionsOverride(std::vector<RealtimeRegionData> regions) { _regionsOverride = std::move(regions); }
    // Forgets the override and the warning (tests).
    static void ResetStatics();

    static RealtimeGameNetwork* instance() { return _instance.get(); }
    // The live instance's client; none (one warning until an instance appears, unless
    // `warn` is false) without one.
    static Engine::Net::RoomClient* client(bool warn = true);
    // The regions the client was made with.
    const std::vector<Engine::Net::RoomRegion>& clientRegions() const { return clientRegions_; }

    std::string networkName() const override { return "room service"; }
    double GetNetworkTime() override;
    int32_t GetNetworkTimeMilliseconds() override;
    bool IsNetworkConnected() override;
    bool IsNetworkReady() override;
    bool IsInRoom() override;
    bool IsRoomMaster() override;
    bool IsConnecting() override;
    bool IsDisconnecting() override;
    int32_t GetRoomPlayerCount() override;
    void CloseRoom() override;
    std::shared_ptr<IRoomPlayer> GetRoomMasterPlayer() override;
    std::vector<std::shared_ptr<IRoomPlayer>> GetRoomPlayers() override;
    // Master only: asks the room server to remove the player bound to `player`'s user id.
    void KickPlayer(const std::shared_ptr<IRoomPlayer>& player) override;

    // Wraps a service player.
    virtual std::shared_ptr<IRoomPlayer> CreatePlayer(const Engine::Net::RoomPlayer& player);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The stored best region follows the region the client reached.
    void OnConnectedToMaster();

    static inline Engine::Ref<RealtimeGameNetwork> _instance;
    static inline std::optional<std::vector<RealtimeRegionData>> _regionsOverride;
    static inline bool _warnedNoClient = false;
    std::vector<Engine::Net::RoomRegion> clientRegions_;
    std::unique_ptr<Engine::Net::RoomClient> client_;
};

}  // namespace Corvel::Brolt
