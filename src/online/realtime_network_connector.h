#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "online/network_interfaces.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The connect, room join and clock sync sequence over the room client, with its busy flags.
// Every connect ends with `connecting` clear: connected, refused, failed, a failed join, no
// clock in time, or the disconnected notice (which also ends a connect still under way, as
// failed). `disconnecting` clears on the disconnected notice.
class RealtimeNetworkConnector : public Engine::Behaviour, public INetworkConnector {
public:
    static constexpr int32_t kDefaultSendRate = 20;

    // Data messages per second, given to the client at start.
    int32_t sendRate = kDefaultSendRate;
    // Seconds of real time to wait for the room's clock after the join.
    float timerSyncTimeout = 1.5f;

    bool disconnecting = false;
    bool connecting = false;
    bool connected = false;

    bool IsConnecting() override { return connecting; }
    bool IsDisconnecting() override { return disconnecting; }
    void Connect(const NetworkConnectData& data) override { TryConnect(data); }
    void Disconnect() override { TryDisconnect(); }

    // False when refused: busy, no client, or the client's state.
    bool TryConnect(const NetworkConnectData& data);
    // False when busy or without a client.
    bool TryDisconnect();

    void ConnectFailed(bool disconnect);
    void ConnectSucceed();
    void JoinRoomResult(bool result);
    void SyncNetworkTimeResult(bool result);
    bool busy() const { return connecting || disconnecting; }
    // The client reached a region (true) or did not (false).
    void RealtimeConnectedResult(bool result);

    const NetworkConnectData& connectData() const { return _connectData; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnConnectedToMaster();
    void OnFailedToConnect();
    void OnJoinedRoom();
    void OnJoinFailed();
    void OnDisconnected();
    // disconnecting = true and the client asked to disconnect; cleared at once when the
    // client is already disconnected (no notice will come).
    void DisconnectClient();

    Engine::Routine C_SyncNetwrokTime();

    NetworkConnectData _connectData;
    Engine::RoutineHandle _sync;
};

}  // namespace Corvel::Brolt
