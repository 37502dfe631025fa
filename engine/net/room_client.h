#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/room_value.h"

namespace Engine {
class PlayerContext;
}  // namespace Engine

namespace Engine::Net {

struct RoomRegion {
    std::string code;
    std::string host;
    uint16_t port = 0;
};

struct RoomClientOptions {
    std::vector<RoomRegion> regions;
    // One HTTP request of a region check or a region connect.
    std::chrono::milliseconds requestTimeout{2000};
    // From the matchmaking request to the room's welcome.
    std::chrono::milliseconds joinTimeout{10000};
    // A room socket that carries no frame this long is lost (the client pings it meanwhile).
    std::chrono::milliseconds idleTimeout{10000};
    // How long a leave waits for the server's close before closing the socket itself.
    std::chrono::milliseconds leaveTimeout{2000};
    // The region ping repeated while connected to a region and in no room.
    std::chrono::milliseconds regionKeepAlive{5000};
    // Event and remote-call notices waiting for Dispatch; past it new ones are dropped.
    size_t maxQueuedMessages = 10000;
    // Outgoing bytes waiting to be written; past it new messages are refused.
    size_t maxPendingSendBytes = 1024 * 1024;
};

enum class RoomClientState : uint8_t {
    Disconnected,
    CheckingRegions,
    ConnectingToRegion,
    ConnectedToRegion,
    JoiningLobby,
    InLobby,
    JoiningRoom,
    InRoom,
    LeavingRoom,
    Disconnecting,
};

enum class RoomTransport : uint8_t { Udp, Tcp, WebSocket, WebSocketSecure };
std::string_view RoomTransportName(RoomTransport transport);

struct RoomOptions {
    int32_t maxPlayers = 0;  // 0: the server's maximum
    bool open = true;
    bool visible = false;
    RoomProperties playerProperties;
};

struct RoomInfo {
    std::string name;
    bool open = true;
    bool visible = false;
    int32_t maxPlayers = 0;
    RoomProperties properties;
};

struct RoomPlayer {
    int32_t number = 0;
    std::string userId;
    RoomProperties properties;
    bool isLocal = false;
};

struct RoomLobbyEntry {
    std::string roomId;
    std::string name;
    bool open = true;
    int32_t players = 0;
    int32_t maxPlayers = 0;
    RoomProperties properties;
    int64_t createdAtMs = 0;  // milliseconds since 1970, 0 when not given
};

struct RoomRegionPing {
    std::string code;
    int32_t milliseconds = 0;
};

struct RoomTargets {
    enum class Kind : uint8_t { Others, All, Master, Players };
    Kind kind = Kind::Others;
    std::vector<int32_t> players;  // player numbers, for Players (at most 16)

    static RoomTargets Others() { return {}; }
    static RoomTargets All() { return {Kind::All, {}}; }
    static RoomTargets Master() { return {Kind::Master, {}}; }
    static RoomTargets List(std::vector<int32_t> numbers) { return {Kind::Players, std::move(numbers)}; }
};

// Client-side codes in failures and disconnects; the server's own are positive.
enum RoomClientCode : int32_t {
    kRoomTimeout = -1,
    kRoomConnectionLost = -2,
    kRoomBadReply = -3,
    kRoomRefusedLocally = -4,
};

enum class RoomLeaveCause : uint8_t { Left, Kicked, RoomClosed, Lost };

struct RoomDisconnectCause {
    enum class Kind : uint8_t {
        ByClient,       // Disconnect
        ConnectFailed,  // no region answered, the region did not answer, a transport not offered
        RegionLost,     // the region stopped answering its ping
        RoomLost,       // the room socket closed for another reason than a leave, kick or room end
    };
    Kind kind = Kind::ByClient;
    int32_t code = 0;  // the socket's close code, or a client-side code
    std::string reason;
};

// Every method is a no-op by default. Data passed by reference is valid during the call only.
class RoomClientListener {
public:
    virtual ~RoomClientListener() = default;
    virtual void OnConnected() {}
    virtual void OnConnectedToRegion() {}
    virtual void OnConnectFailed(const std::string& /*message*/) {}
    virtual void OnDisconnected(const RoomDisconnectCause& /*cause*/) {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnLobbyRooms(const std::vector<RoomLobbyEntry>& /*rooms*/) {}
    virtual void OnRoomCreated() {}
    virtual void OnCreateRoomFailed(int32_t /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(int32_t /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom(RoomLeaveCause /*cause*/) {}
    virtual void OnMasterSwitched(const RoomPlayer& /*player*/) {}
    virtual void OnRoomPropertiesChanged(const std::vector<std::string>& /*keys*/) {}
    virtual void OnPlayerEntered(const RoomPlayer& /*player*/) {}
    virtual void OnPlayerLeft(const RoomPlayer& /*player*/) {}
    virtual void OnPlayerPropertiesChanged(const RoomPlayer& /*player*/, const std::vector<std::string>& /*keys*/) {}
    virtual void OnEvent(int32_t /*code*/, const RoomValue& /*data*/, const RoomPlayer& /*sender*/) {}
    virtual void OnRemoteCall(int32_t /*viewId*/, const std::string& /*method*/, const RoomValue::Array& /*args*/,
                              const RoomPlayer& /*sender*/) {}
};

struct RoomConnectRequest {
    std::string userId;
    // A configured region's code; empty: the stored best region, else a region check.
    std::string regionCode;
};

// The realtime room service's client: regions and their pings, the matchmaking request over
// HTTP, the room socket (WebSocket, MessagePack messages), the room's players, master and
// clock.
//
// Threads: the sockets run on one thread of the client's own (started by the first Connect,
// joined by the destructor). Every operation and read is for the main thread; an operation
// posts its request and never waits on the network. The socket thread turns what arrives
// into notices in a bounded queue; Dispatch (run by the early-update pass once AttachTo was
// called) takes them in one batch and, for each in arrival order, updates what the reads
// return and then calls the listener. So a read inside OnPlayerEntered sees the new player,
// and nothing changes between two Dispatch calls.
//
// Operations return false with a warning when the state refuses them; nothing is queued then.
// The client must not be destroyed from inside its own listener call.
class RoomClient {
public:
    explicit RoomClient(RoomClientOptions options);
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    void SetListener(RoomClientListener* listener) { listener_ = listener; }
    // Runs Dispatch in the context's early-update pass for as long as the client lives.
    void AttachTo(PlayerContext& context);
    void Dispatch();

    bool Connect(const RoomConnectRequest& request);
    bool Disconnect();
    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options, const std::string& ticket);
    bool JoinRoom(const std::string& name, const std::string& ticket);
    bool CreateRoom(const std::string& name, const RoomOptions& options, const std::string& ticket);
    bool LeaveRoom();
    bool JoinLobby();
    bool LeaveLobby();
    // Over WebSocket everything is delivered reliably and in order; `reliable` false is sent
    // the same way.
    bool SendEvent(int32_t code, const RoomValue& data, const RoomTargets& targets, bool reliable = true);
    bool SendRemoteCall(int32_t viewId, const std::string& method, const RoomValue::Array& args,
                        const RoomTargets& targets);
    // Changes of the room (master only) or the local player: a nil value removes its key.
    bool SetRoomProperties(const RoomProperties& changes);
    bool SetPlayerProperties(const RoomProperties& changes);
    // Locks the room against newcomers (master only).
    bool CloseRoom();
    // Asks the server to remove the player bound to `userId` (master only).
    bool Kick(const std::string& userId);
    bool SetTransport(RoomTransport transport);
    // Held and reported; the server's rate bucket is what bounds the rate.
    bool SetSendRate(int32_t messagesPerSecond);
    // A region code the caller persisted (empty: none); the client never writes files.
    bool SetStoredBestRegion(const std::string& code);

    // Benchmarks only: in a room, the socket thread queues `count` events from the local
    // player as one frame bringing that many would, so a benchmark can time the hand-over to
    // the listener without the network.
    void QueueEventsForBenchmark(int32_t count, int32_t code, const RoomValue& data);

    RoomClientState state() const { return state_; }
    // From the region's answer until the disconnected notice.
    bool isConnected() const { return connected_; }
    // Connected to a region, in the lobby or in a room, with no join or leave under way.
    bool isReady() const;
    bool inRoom() const { return state_ == RoomClientState::InRoom; }
    const RoomInfo& room() const { return room_; }
    // The local player first, then by number.
    const std::vector<RoomPlayer>& players() const { return players_; }
    const RoomPlayer* localPlayer() const;
    const RoomPlayer* master() const;
    bool isMaster() const;
    const std::string& currentRegion() const { return currentRegion_; }
    const std::vector<RoomRegionPing>& regionPings() const { return regionPings_; }
    const std::string& storedBestRegion() const { return storedBestRegion_; }
    RoomTransport transport() const { return transport_; }
    int32_t sendRate() const { return sendRate_; }
    // The room's clock in milliseconds, 0 until the room answered a clock request.
    uint32_t serverTimestamp();
    // The room's clock in seconds; never lower than a value it returned before.
    double serverTime();

    class Core;
    struct Notice;

private:
    bool Refuse(std::string_view operation) const;
    bool Join(int32_t method, const std::string& name, const RoomOptions* options, const std::string& ticket);
    bool SendFrame(std::string frame, std::string_view operation);
    void Apply(Notice& notice);
    void Call(Notice& notice);

    RoomClientOptions options_;
    std::shared_ptr<Core> core_;
    std::shared_ptr<RoomClient*> alive_;  // the phase hook's way to tell the client is gone
    RoomClientListener* listener_ = nullptr;
    bool dispatching_ = false;
    uint64_t operations_ = 0;    // operations sent to the socket thread
    uint64_t joins_ = 0;         // room and lobby joins sent, to match the clock's notices
    std::vector<Notice> batch_;  // the first batchCount_ are the batch being dispatched
    size_t batchCount_ = 0;
    std::string userId_;

    RoomClientState state_ = RoomClientState::Disconnected;
    bool connected_ = false;
    RoomInfo room_;
    std::vector<RoomPlayer> players_;
    int32_t masterNumber_ = 0;
    std::string currentRegion_;
    std::vector<RoomRegionPing> regionPings_;
    std::string storedBestRegion_;
    RoomTransport transport_ = RoomTransport::WebSocket;
    int32_t sendRate_ = 20;
    bool pendingTransportRefusal_ = false;

    // The clock: offset from the steady clock in ms, known once the current room answered.
    bool clockKnown_ = false;
    double clockOffsetMs_ = 0;
    double lastServerTime_ = 0;
};

}  // namespace Engine::Net
