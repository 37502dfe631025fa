#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Brolt {

// One player of the realtime room.
class IRoomPlayer {
public:
    virtual ~IRoomPlayer() = default;
    // The name given at connect: the player's profile id.
    virtual std::string userId() const = 0;
    virtual bool isLocal() const = 0;
    virtual bool isRoomMaster() const = 0;
};

// The realtime room and its players, as the race sees them. A component on the network
// helper's node implements it (GameNetworkHelper::gameNetwork); the realtime room adapter
// is that component.
class IGameNetwork {
public:
    virtual ~IGameNetwork() = default;

    // A display name of the network, for log lines.
    virtual std::string networkName() const = 0;
    // The shared clock in seconds.
    virtual double GetNetworkTime() = 0;
    // The shared clock in milliseconds as a 32-bit counter (read it as unsigned); 0 while
    // no time is known.
    virtual int32_t GetNetworkTimeMilliseconds() = 0;
    virtual bool IsNetworkConnected() = 0;
    // Connected and able to take operations.
    virtual bool IsNetworkReady() = 0;
    virtual bool IsInRoom() = 0;
    // Whether the local player is the room's master.
    virtual bool IsRoomMaster() = 0;
    virtual bool IsConnecting() = 0;
    virtual bool IsDisconnecting() = 0;
    // Players in the current room, the local one included.
    virtual int32_t GetRoomPlayerCount() = 0;
    // No further player may join the current room.
    virtual void CloseRoom() = 0;
    // None when there is no master.
    virtual std::shared_ptr<IRoomPlayer> GetRoomMasterPlayer() = 0;
    // The local player first, then the others.
    virtual std::vector<std::shared_ptr<IRoomPlayer>> GetRoomPlayers() = 0;
    // Removes the player from the room (master only).
    virtual void KickPlayer(const std::shared_ptr<IRoomPlayer>& player) = 0;
};

}  // namespace Corvel::Brolt
