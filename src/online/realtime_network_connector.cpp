/*
 * Drives a connect through its steps: reach a region, join or create the room, then wait for the
 * room's clock. TryConnect stores the request and sets `connecting`; the later steps are started
 * by the RealtimeEvents notices, whose handlers advance the sequence only while that flag is set.
 * Each outcome clears the flag, and a failed join or clock wait also drops the connection through
 * DisconnectClient. The notices are heard only while the component is enabled, so a connect needs
 * it enabled until the end.
 */
#include "online/realtime_network_connector.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "online/realtime_events.h"
#include "online/realtime_game_network.h"

namespace Corvel::Brolt {

namespace Net = Engine::Net;

namespace {

// For the log only. The "?" is reached by a value outside the listed states.
const char* StateName(Net::RoomClientState state) {
    switch (state) {
        case Net::RoomClientState::Disconnected:
            return "Disconnected";
        case Net::RoomClientState::CheckingRegions:
            return "CheckingRegions";
        case Net::RoomClientState::ConnectingToRegion:
            return "ConnectingToRegion";
        case Net::RoomClientState::ConnectedToRegion:
            return "ConnectedToRegion";
        case Net::RoomClientState::JoiningLobby:
            return "JoiningLobby";
        case Net::RoomClientState::InLobby:
            return "InLobby";
        case Net::RoomClientState::JoiningRoom:
            return "JoiningRoom";
        case Net::RoomClientState::InRoom:
            return "InRoom";
        case Net::RoomClientState::LeavingRoom:
            return "LeavingRoom";
        case Net::RoomClientState::Disconnecting:
            return "Disconnecting";
    }
    return "?";
}

}  // namespace

void RealtimeNetworkConnector::Start() {
    // Given once: a later change of `sendRate` does not reach the client. Without a client at this
    // point the rate is not set at all.
    if (Net::RoomClient* client = RealtimeGameNetwork::client()) client->SetSendRate(sendRate);
}

void RealtimeNetworkConnector::OnEnable() {
    RealtimeEvents::connectedToMaster.Add(this, &RealtimeNetworkConnector::OnConnectedToMaster);
    RealtimeEvents::failedToConnectToRealtime.Add(this, &RealtimeNetworkConnector::OnFailedToConnect);
    RealtimeEvents::joinedRoom.Add(this, &RealtimeNetworkConnector::OnJoinedRoom);
    RealtimeEvents::joinRoomFailed.Add(this, &RealtimeNetworkConnector::OnJoinFailed);
    // Joining and creating are one request here, so either failure ends the connect the same way.
    RealtimeEvents::createRoomFailed.Add(this, &RealtimeNetworkConnector::OnJoinFailed);
    RealtimeEvents::disconnectedRealtime.Add(this, &RealtimeNetworkConnector::OnDisconnected);
}

void RealtimeNetworkConnector::OnDisable() {
    RealtimeEvents::connectedToMaster.Remove(this, &RealtimeNetworkConnector::OnConnectedToMaster);
    RealtimeEvents::failedToConnectToRealtime.Remove(this, &RealtimeNetworkConnector::OnFailedToConnect);
    RealtimeEvents::joinedRoom.Remove(this, &RealtimeNetworkConnector::OnJoinedRoom);
    RealtimeEvents::joinRoomFailed.Remove(this, &RealtimeNetworkConnector::OnJoinFailed);
    RealtimeEvents::createRoomFailed.Remove(this, &RealtimeNetworkConnector::OnJoinFailed);
    RealtimeEvents::disconnectedRealtime.Remove(this, &RealtimeNetworkConnector::OnDisconnected);
}

// True means the sequence was started, not that it succeeded: the outcome is read from `connected`
// once `connecting` clears.
bool RealtimeNetworkConnector::TryConnect(const NetworkConnectData& data) {
    if (busy()) return false;
    Net::RoomClient* client = RealtimeGameNetwork::client();
    if (client == nullptr) return false;
    // Set before the client is asked, because the handlers ignore a notice that arrives while the
    // flag is clear.
    connecting = true;
    _connectData = data;
    // A usable connection is kept and the sequence goes straight to the room step; no region
    // notice would come to start it.
    if (client->isConnected() && client->isReady()) {
        RealtimeConnectedResult(true);
        return true;
    }
    // A region the client does not list goes through the region check.
    Net::RoomConnectRequest request;
    request.userId = data.userName;
    // The instance is not null here, as client() returns a client only from a live instance.
    for (const Net::RoomRegion& region : RealtimeGameNetwork::instance()->clientRegions()) {
        if (!data.regionCode.empty() && region.code == data.regionCode) request.regionCode = data.regionCode;
    }
    if (client->Connect(request)) return true;
    Engine::Log::Warning(Engine::Format("Can't connect in current state: {0}", StateName(client->state())));
    // The refused request is over, and leaving the flag set would make busy() refuse every later
    // attempt.
    connecting = false;
    return false;
}

bool RealtimeNetworkConnector::TryDisconnect() {
    // A connect under way also refuses this; it has to end first.
    if (busy()) return false;
    if (RealtimeGameNetwork::client() == nullptr) return false;
    connected = false;
    DisconnectClient();
    return true;
}

void RealtimeNetworkConnector::DisconnectClient() {
    // Set before Disconnect(), so that a notice raised inside that call can clear it. Set
    // afterwards, it would stay on and block busy() for good.
    disconnecting = true;
    Net::RoomClient* client = RealtimeGameNetwork::client();
    if (client == nullptr || client->state() == Net::RoomClientState::Disconnected) {
        disconnecting = false;
        return;
    }
    // When the client is already on its way down, only the notice is awaited.
    if (client->state() != Net::RoomClientState::Disconnecting) client->Disconnect();
}

// With `disconnect` false the connection is left as it is, and a later TryConnect can use it.
void RealtimeNetworkConnector::ConnectFailed(bool disconnect) {
    connecting = false;
    if (disconnect) DisconnectClient();
}

void RealtimeNetworkConnector::ConnectSucceed() {
    connecting = false;
    connected = true;
}

void RealtimeNetworkConnector::JoinRoomResult(bool result) {
    if (result) {
        // An earlier clock wait is stopped first, so only one routine can report. `connecting`
        // stays set until SyncNetworkTimeResult.
        StopRoutine(_sync);
        _sync = StartRoutine(C_SyncNetwrokTime());
        return;
    }
    connecting = false;
    // A failed join gives up the connection as well, so `disconnecting` may keep the connector
    // busy until the notice comes.
    DisconnectClient();
}

void RealtimeNetworkConnector::SyncNetworkTimeResult(bool result) {
    connecting = false;
    if (result) {
        connected = true;
    } else {
        DisconnectClient();
    }
}

void RealtimeNetworkConnector::RealtimeConnectedResult(bool result) {
    // No region was reached, so there is nothing to disconnect.
    if (!result) {
        connecting = false;
        return;
    }
    // Held by its own pointer, so the room data stays alive even if an event handler below leads
    // to a new `_connectData`.
    const std::shared_ptr<RoomConnectData> room = _connectData.roomData;
    if (room == nullptr) {
        ConnectSucceed();
        return;
    }
    // Tickets are checked at the join: without one nothing is sent and the join fails now.
    if (room->ticket.empty()) {
        // The flag is not cleared here: the event comes back through OnJoinFailed to
        // JoinRoomResult(false), which clears it and disconnects.
        RealtimeEvents::RaiseJoinRoomFailed(Net::kRoomRefusedLocally, "no ticket");
        return;
    }
    Net::RoomOptions options;
    options.maxPlayers = room->maxPlayers;
    options.open = true;
    options.visible = false;
    Net::RoomClient* client = RealtimeGameNetwork::client();
    // True only means the request was taken; the result arrives later as a joined or failed
    // notice. A refusal takes the same path as a missing ticket.
    if (client == nullptr || !client->JoinOrCreateRoom(room->roomName, options, room->ticket)) {
        RealtimeEvents::RaiseJoinRoomFailed(Net::kRoomRefusedLocally, "join refused");
    }
}

void RealtimeNetworkConnector::OnConnectedToMaster() {
    // The notice is shared by everything using the client, so it counts only during a connect of
    // this component.
    if (connecting) RealtimeConnectedResult(true);
}

void RealtimeNetworkConnector::OnFailedToConnect() {
    if (connecting) RealtimeConnectedResult(false);
}

void RealtimeNetworkConnector::OnJoinedRoom() {
    if (connecting) JoinRoomResult(true);
}

void RealtimeNetworkConnector::OnJoinFailed() {
    if (connecting) JoinRoomResult(false);
}

void RealtimeNetworkConnector::OnDisconnected() {
    disconnecting = false;
    // A connect still under way ends as failed.
    if (connecting) {
        // Otherwise the routine would go on and could still report a result for a connect that has
        // already failed.
        StopRoutine(_sync);
        connecting = false;
    }
}

Engine::Routine RealtimeNetworkConnector::C_SyncNetwrokTime() {
    // Real time, so scaled or paused game time does not stretch the wait. With the default 1.5, a
    // wait begun at 10.0 gives up at 11.5.
    const double endAt = Engine::Time::realtimeSinceStartupAsDouble() + timerSyncTimeout;
    // Looks the client up on each call, since it may be destroyed between two yields. Zero stands
    // both for no clock yet and for no client.
    const auto timestamp = [] {
        Net::RoomClient* client = RealtimeGameNetwork::client();
        return client != nullptr ? client->serverTimestamp() : 0U;
    };
    while (timestamp() == 0 && Engine::Time::realtimeSinceStartupAsDouble() < endAt) co_yield nullptr;
    // Read once more instead of judging by the deadline: a clock that arrived by the last pass
    // still counts as success.
    SyncNetworkTimeResult(timestamp() != 0);
}

void RealtimeNetworkConnector::DescribeType(Engine::Reflect::Module& module) {
    // Only the two settings are described as data; the flags are run-time state.
    Engine::ComponentClass<RealtimeNetworkConnector>(module, "Corvel.Brolt.RealtimeNetworkConnector")
        .Base<Engine::Behaviour>()
        .Field("sendRate", &RealtimeNetworkConnector::sendRate)
        .Field("timerSyncTimeout", &RealtimeNetworkConnector::timerSyncTimeout);
}

}  // namespace Corvel::Brolt
