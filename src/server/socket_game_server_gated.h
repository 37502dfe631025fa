#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/date_time.h"
#include "engine/net/socket_client.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/game_server_message.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The game server over the socket client: a connect opens the gate, asks it with the gate
// command for a connector, closes the gate silently and opens the connector, then subscribes
// every push message. Commands go out as requests on "<server>.<handler>.<commandName>".
//
// Threads: the client's callbacks run on its thread and only take the time, parse the body
// and enqueue it under that queue's lock, store the reported state in an atomic, or (the two
// connect callbacks) ask for the handshake and set the handshake marks. They reach nothing
// but the shared inbox, which outlives the client. Each frame, in Update (before routines
// resume), the main thread applies the last reported state, dispatches the queued pushes and
// records the queued replies into their commands, matched by "messageGuid". The two queue
// locks are never held together and the main thread holds one only to swap the queue out.
class SocketGameServerGated : public GameServer {
public:
    using State = Engine::Net::NetWorkState;

    // Pushes beyond this many waiting for a drain are dropped (one warning per frame).
    static constexpr size_t kMaxQueuedMessages = 10000;

    // A reply as it arrived: none when its body was not a JSON object.
    struct FinishedCommand {
        Json::HashPtr result;
        int64_t arrivedAt = 0;  // the local clock's reading (SyncTime::LocalTicks)
        std::string route;
        Corvel::Server::ServerCommandPtr command;
    };

    // One connect attempt; `result` is set on the socket thread when the handshake answers.
    struct ServerConnectData {
        std::string host;
        int32_t port = 0;
        std::atomic<bool> result{false};
    };

    // What the socket threads share with the main thread.
    struct Inbox {
        std::atomic<int32_t> nextState{static_cast<int32_t>(State::CLOSED)};
        std::atomic<bool> handshakePending{false};
        // The log level of the state lines, copied when a client is made.
        std::atomic<bool> logStates{false};

        std::mutex messagesLock;
        std::vector<GameServerMessage> nextMessages;
        size_t droppedMessages = 0;

        std::mutex commandsLock;
        std::vector<FinishedCommand> nextFinishedCommands;
    };

    // One push-message item; its callback runs on the socket thread and only enqueues.
    struct ServerMessageEntry {
        Engine::Ref<GameServerMessageInfo> info;
        std::string messageName;
        std::shared_ptr<Inbox> inbox;

        void Callback(const std::string& body) const;
    };

    // The command sent to the gate; its context gives the gate route.
    Engine::Ref<GameServerCommandInfo> gateCommandInfo;
    // Seconds; the socket client's limits for the socket to come up and for the handshake.
    float connectTimeout = 10;
    float handshakeTimeout = 10;
    bool muteStateUpdate = false;
    bool muteMessagesUpdate = false;
    bool muteCommandsUpdate = false;

    SocketGameServerGated();
    ~SocketGameServerGated() override;

    void Init() override;
    void InitCommand(const Corvel::Server::ServerCommandPtr& command) override;
    void StartCommand(const Corvel::Server::ServerCommandPtr& command) override;

    bool connected() const override { return state_ == State::CONNECTED; }
    std::string host() const override { return host_; }
    bool hasConnecter() const { return hasConnecter_; }
    State state() const { return state_; }
    State nextState() const { return static_cast<State>(inbox_->nextState.load()); }

    Engine::Routine C_Connect() override;
    // Closes loudly: running commands get the disconnect reply and the player is logged out.
    void Disconnect() override;

    const std::vector<ServerMessageEntry>& messageEntries() const { return messageEntries_; }

    // Tests and benchmarks: what waits in the queues now, and the longest the main thread
    // has held one of their locks.
    size_t queuedMessages() const;
    size_t queuedReplies() const;
    std::chrono::nanoseconds longestLockHold() const { return longestLockHold_; }
    // Tests: the live client, or none.
    Engine::Net::SocketClient* client() const { return client_.get(); }

    static const char* StateName(State state);
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
    void OnDisable() override;

private:
    void CheckState();
    void CheckMessages();
    void CheckCommands();

    void ClearCommand(const Corvel::Server::ServerCommandPtr& command);
    void ClearCommands();
    void CreateClient();
    void SilentDisconnect();
    void FailUnboundedSent();
    void Send(const Corvel::Server::ServerCommandPtr& command);
    Engine::Routine C_ConnectToServer(std::shared_ptr<ServerConnectData> connectData);
    void NoteLockHold(std::chrono::steady_clock::time_point from);

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::unique_ptr<Engine::Net::SocketClient> client_;
    uint64_t stateListener_ = 0;
    std::string host_;
    bool hasConnecter_ = false;
    State state_ = State::CLOSED;
    std::vector<ServerMessageEntry> messageEntries_;
    // The main thread's lists for one drain; kept for their capacity.
    std::vector<GameServerMessage> messages_;
    std::vector<FinishedCommand> finishedCommands_;
    // Commands handed to the live client; a silent close fails those that have no deadline.
    std::vector<std::weak_ptr<Corvel::Server::ServerCommand>> sentOnClient_;
    std::chrono::nanoseconds longestLockHold_{0};
};

}  // namespace Corvel::Brolt
