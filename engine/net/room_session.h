#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/room_client.h"
#include "engine/net/room_protocol.h"

namespace Engine::Net {

// The room client's socket-thread side and what it hands to the main thread; for
// room_client.cpp only. Beast and Asio stay inside room_session.cpp.

inline double SteadyMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the socket thread hands to the main thread. One struct for every kind keeps the
// queue a plain vector; only the fields of its kind are set.
struct RoomClient::Notice {
    enum class Kind : uint8_t {
        Pings,
        Connected,
        ConnectedToRegion,
        ConnectFailed,
        Disconnected,
        JoinedLobby,
        LeftLobby,
        LobbyRooms,
        JoinedRoom,
        JoinFailed,
        LeftRoom,
        PlayerEntered,
        PlayerLeft,
        MasterSwitched,
        RoomChanged,
        PlayerChanged,
        Event,
        Call,
        Clock,
        Log,
        State,
    };
    Kind kind = Kind::State;
    // The socket thread's state once this notice was made, and how many operations it had
    // taken by then: the state applies only when the main thread has sent no newer one.
    RoomClientState state = RoomClientState::Disconnected;
    uint64_t operations = 0;
    uint64_t joins = 0;
    int32_t code = 0;
    int32_t number = 0;
    bool flag = false;  // JoinedRoom: created; JoinFailed: a create request
    std::string text;
    RoomLeaveCause leaveCause = RoomLeaveCause::Left;
    RoomValue data;
    RoomValue::Array args;
    double clockOffset = 0;

    // What only the rare kinds carry, apart so that the event and call notices stay small.
    struct Details {
        RoomDisconnectCause cause;
        RoomProtocol::Welcome welcome;
        RoomProtocol::PlayerRecord player;
        RoomProtocol::RoomChange roomChange;
        RoomProperties properties;
        std::vector<RoomLobbyEntry> rooms;
        std::vector<RoomRegionPing> pings;
    };
    std::unique_ptr<Details> details;
    // The details, made on first use.
    Details& More() {
        if (!details) details = std::make_unique<Details>();
        return *details;
    }
};

// Owns the socket thread. Every operation posts its request to that thread and returns; the
// thread answers with notices, taken in one batch by Take.
class RoomClient::Core {
public:
    explicit Core(const RoomClientOptions& options);
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    void Start();
    // Sends a leave when in a room, closes everything and joins the thread (bounded by a short
    // grace for the leave frame to go out). Nothing is queued after it returns.
    void Stop();
    // Takes the whole queue: the first `count` notices of `batch`, whose earlier notices become
    // the slots the next ones are written into; `dropped` gets the messages dropped since the
    // last take.
    void Take(std::vector<Notice>& batch, size_t& count, size_t& dropped);

    // Bytes handed to Send and not yet written.
    size_t pendingSendBytes() const;

    // Operations that may change the state; each counts as one on the socket thread, so that
    // notices made before it took an operation do not overwrite the main thread's newer state.
    void Connect(std::string userId, std::optional<RoomRegion> region);
    void Disconnect();
    void Join(std::string method, std::string name, std::string body, std::string ticket, bool create);
    void JoinLobby();
    void Leave();
    // An encoded frame for the room socket; dropped when no room is open by the time it goes.
    void Send(std::string frame);
    // An empty buffer to encode a frame into, reusing a written frame's; and a buffer given
    // back unsent.
    std::string TakeBuffer();
    void Recycle(std::string frame);
    // Benchmarks only: see RoomClient::QueueEventsForBenchmark.
    void QueueEvents(int32_t count, int32_t code, RoomValue data);

private:
    class Session;
    std::shared_ptr<Session> session_;
};

}  // namespace Engine::Net
