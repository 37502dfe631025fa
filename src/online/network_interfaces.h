#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/lang/event.h"
#include "online/network_data_event.h"

namespace Corvel::Brolt {

// The room a connect joins (or creates).
class RoomConnectData {
public:
    // The room id from the game server's room record.
    std::string roomName;
    // The room's capacity: its human players.
    int32_t maxPlayers = 0;
    // The game server's signed join ticket for this room and profile. Never logged.
    std::string ticket;
};

// One connect request.
class NetworkConnectData {
public:
    // The local player's name in the room: always the local profile id.
    std::string userName;
    // Empty, or a code the service does not offer: the service's best region.
    std::string regionCode;
    // None: only connect.
    std::shared_ptr<RoomConnectData> roomData;
};

// Connecting to and disconnecting from the realtime service. Both operations are ignored
// while either is in progress; the flags clear in every outcome.
class INetworkConnector {
public:
    virtual ~INetworkConnector() = default;
    // A connect (with its room join) started here is in progress.
    virtual bool IsConnecting() = 0;
    virtual bool IsDisconnecting() = 0;
    virtual void Connect(const NetworkConnectData& data) = 0;
    virtual void Disconnect() = 0;
};

// The race-event channel: JSON texts between the players of the room, reliable and in order.
class INetworkEventMessenger {
public:
    virtual ~INetworkEventMessenger() = default;
    // (the event's text, the sender's user id as the room server bound it from its ticket).
    virtual Engine::Event<const std::string&, const std::string&>& eventReceived() = 0;
    // To every other player of the room.
    virtual void SendEvent(const std::string& json) = 0;
};

// The data channel: byte arrays under a byte code, to every other player of the room.
class INetworkDataMessenger {
public:
    virtual ~INetworkDataMessenger() = default;
    // (code, bytes valid during the call only, the sender's user id as the room server bound
    // it from its ticket).
    virtual Corvel::Brolt::NetworkDataEvent& dataReceived() = 0;
    // Messages per second a sender should send.
    virtual int32_t GetSendRate() = 0;
    virtual void SendData(uint8_t code, std::span<const uint8_t> data) = 0;
};

}  // namespace Corvel::Brolt
