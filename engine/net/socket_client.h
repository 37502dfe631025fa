#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine::Net {

// The connection states the client reports. CONNECTED means the socket is up, before the
// protocol handshake; DISCONNECTED that the peer closed or kicked the connection.
enum class NetWorkState : int32_t {
    CLOSED = 0,
    CONNECTING = 1,
    CONNECTED = 2,
    DISCONNECTED = 3,
    TIMEOUT = 4,
    ERROR = 5,
};

struct SocketClientOptions {
    std::chrono::milliseconds connectTimeout{10000};
    // From sending the handshake to its answer, while the socket stays up.
    std::chrono::milliseconds handshakeTimeout{10000};
    // The largest package body accepted or sent; a peer announcing more is a protocol error.
    size_t maxBodySize = 4 * 1024 * 1024;
    // Sent in the handshake as the client's version.
    std::string clientVersion = "0.1.0";
};

// A client of the game server's socket protocol (see pomelo_codec.h) on a thread of its own.
//
// Threads: each connection runs one io_context on one thread, started by Connect. Every
// callback runs on that thread, except the CONNECTING report, which Connect makes before it
// returns. No internal lock is held while a callback runs, so a callback may call any
// method (Disconnect and RemoveStateListener from a callback mark and return).
//
// Teardown: once Disconnect or RemoveStateListener returns on another thread, none of the
// client's (or that listener's) callbacks is running or will run; reply callbacks still
// pending are released without being called. The destructor disconnects and joins the
// thread, so it must not run on the client's own thread.
class SocketClient {
public:
    using StateListener = std::function<void(NetWorkState)>;
    using BodyCallback = std::function<void(const std::string& body)>;

    explicit SocketClient(SocketClientOptions options = {});
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    uint64_t AddStateListener(StateListener listener);
    void RemoveStateListener(uint64_t token);

    // Connects to host:port; `onConnected` runs once the socket is up. Reports CONNECTING
    // before returning; a refused connection reports ERROR, one that takes longer than the
    // connect time-out TIMEOUT. A connection already open is closed first, silently. A
    // listener that disconnects from the CONNECTING report stops the connection being made.
    void Connect(std::string host, uint16_t port, std::function<void()> onConnected);
    // Sends the handshake; `onAnswer` gets the server's answer text once it accepted it (code
    // 200) and the acknowledgement went out. A refusal reports ERROR and drops `onAnswer`;
    // without a connection (never made, disconnected, or ended) it is logged and dropped.
    void Handshake(BodyCallback onAnswer);
    // Queues a request; `onReply` gets the reply body once. False (logged, callback dropped)
    // when the route is longer than 255 bytes, the message would exceed the size limit, or
    // there is no connection (never made, disconnected, or ended by the peer or a failure).
    bool Request(std::string_view route, std::string_view jsonBody, BodyCallback onReply);
    // Subscribes `onPush` to the pushes on `route`.
    void On(std::string route, BodyCallback onPush);
    void Disconnect();

    NetWorkState state() const;
    // Tests only: stops sending heartbeats and watching the server's, so only the server
    // decides when the connection is dead.
    void set_heartbeatsPaused(bool paused);

private:
    class Connection;
    struct Shared;

    void Close(bool join);

    SocketClientOptions options_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Connection> connection_;
};

}  // namespace Engine::Net
