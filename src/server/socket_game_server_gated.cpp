/*
 * Runs a game-server session in which a socket thread produces events and the main thread consumes
 * them. A connect is a routine of two hops, each with a fresh client, and only the second hop's
 * client carries pushes and ordinary commands. Update drains the shared inbox in the order state,
 * pushes, replies, so a lost connection ends the running commands before late replies are looked
 * at. state_ is the main thread's own copy of the connection state; connected() and the connect
 * routine's waits read that copy, not the client. Commands that can't be sent, or that lose their
 * connection, end through ClearCommand with one common failure reply.
 */
#include "server/socket_game_server_gated.h"

#include <algorithm>
#include <utility>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/debuggable_utils.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/stack_trace.h"
#include "engine/device/device.h"
#include "engine/device/device_info.h"
#include "engine/reflect/module.h"
#include "server/game_server_command_info.h"
#include "server/game_server_connect_steps.h"
#include "server/log_redaction.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

namespace {

using Corvel::Server::ServerCommandPtr;
using Json::JsonValuesUtils;

// Builds a new hash per call, so commands cleared in one pass don't share a reply object. It has
// no "messageGuid" because it goes straight to FinishCommand and is never matched through the
// inbox.
Json::HashPtr DisconnectReply() {
    auto reply = std::make_shared<Json::Hash>();
    reply->SetValue("result", Engine::Any(false));
    reply->SetValue("error", Engine::Any(std::string("Disconnected from server")));
    reply->SetValue("errorCode", Engine::Any(int32_t{161}));
    return reply;
}

// Negative settings count as zero and fractions of a millisecond are cut off: 2.5 gives 2500,
// 0.0015 gives 1 and -1 gives 0.
std::chrono::milliseconds Milliseconds(float seconds) {
    return std::chrono::milliseconds(static_cast<int64_t>(std::max(seconds, 0.0f) * 1000.0f));
}

// The player's logout when the connection is lost.
void LogoutProfile() {
    // Without a profile module there is nobody to log out, and the call does nothing.
    if (ServerProfile* profile = AppModules::GetInstance<ServerProfile>()) profile->Logout();
}

}  // namespace

void SocketGameServerGated::ServerMessageEntry::Callback(const std::string& body) const {
    // Parsed here, outside the lock; a body that is not an object is queued as none and
    // reported by the main thread.
    GameServerMessage message{messageName, Json::Hash::FromString(body)};
    std::lock_guard lock(inbox->messagesLock);
    // A full queue keeps what it has and discards the newcomer, so the order of the waiting pushes
    // stays intact. With 10000 waiting, the next push only raises droppedMessages, which
    // CheckMessages reports and sets back to zero.
    if (inbox->nextMessages.size() >= kMaxQueuedMessages) {
        ++inbox->droppedMessages;
        return;
    }
    inbox->nextMessages.push_back(std::move(message));
}

SocketGameServerGated::SocketGameServerGated() = default;

// The client's destructor disconnects and joins its thread; its callbacks reach only the
// inbox, which they share.
SocketGameServerGated::~SocketGameServerGated() = default;

// Values may come from nextState(), which casts a plain integer, so the return after the switch
// covers numbers outside the enumerators. The results are string literals, which lets the socket
// thread's listener use them as well.
const char* SocketGameServerGated::StateName(State state) {
    switch (state) {
        case State::CLOSED:
            return "CLOSED";
        case State::CONNECTING:
            return "CONNECTING";
        case State::CONNECTED:
            return "CONNECTED";
        case State::DISCONNECTED:
            return "DISCONNECTED";
        case State::TIMEOUT:
            return "TIMEOUT";
        case State::ERROR:
            return "ERROR";
    }
    return "UNKNOWN";
}

void SocketGameServerGated::Init() {
    GameServer::Init();
    // Emptied first so that a second Init doesn't list each message twice. The entries take effect
    // at the next C_Connect, which subscribes them on the new client.
    messageEntries_.clear();
    for (const auto& [name, info] : messagesByKeys()) messageEntries_.push_back({info, name, inbox_});
}

// Both hashes are replaced here, so values put into data or options beforehand are lost; callers
// add theirs once the command has been set up.
void SocketGameServerGated::InitCommand(const ServerCommandPtr& command) {
    GameServer::InitCommand(command);
    command->data = std::make_shared<Json::Hash>();
    command->options = std::make_shared<Json::Hash>();
    // The guid travels inside the request and is expected back in the reply, where CheckCommands
    // uses it to find the command.
    command->data->SetValue("messageGuid", Engine::Any(command->guid));
}

// While a connect is under way the socket can be up with hasConnecter_ still false; ordinary
// commands are then refused, and only one carrying "ignoreConnecter", such as the gate command,
// passes. A refused command isn't kept for later: it ends here with the disconnect reply.
void SocketGameServerGated::StartCommand(const ServerCommandPtr& command) {
    if (connected() && (JsonValuesUtils::GetBool(command->options, "ignoreConnecter") || hasConnecter_)) {
        Send(command);
        return;
    }
    if (connected()) Engine::Log::Warning("No connecter");
    ClearCommand(command);
}

void SocketGameServerGated::Send(const ServerCommandPtr& command) {
    const std::string contextName = JsonValuesUtils::GetString(command->options, "context");
    const Engine::Ref<GameServerCommandContextInfo> context =
        contextName.empty() ? Engine::Ref<GameServerCommandContextInfo>()
                            : DB::DBList::GetItem<GameServerCommandContextInfo>(contextName);
    if (!context) {
        // No route to send it on: it ends at once rather than waiting for a reply that cannot come.
        DebuggableUtils::LogError(*this, "No route context for command " + command->commandName);
        ClearCommand(command);
        return;
    }
    // For example, server "a", handler "b" and command "c" give the route "a.b.c".
    std::string route = context->server + "." + context->handler + "." + command->commandName;
    // Both ends on the monotonic clock: the wall clock may be stepped while the command is out.
    command->transportStartedAt = SyncTime::utcTimer().now();
    const std::string body = command->data->ToString();
    std::shared_ptr<Inbox> inbox = inbox_;
    // The callback captures the inbox and the route by value, never this component or the command,
    // because it runs on the socket thread. The command field is left null for CheckCommands to
    // fill in on the main thread, so the running list is not touched from here.
    const bool sent = client_->Request(route, body, [inbox, route](const std::string& reply) {
        // Read before the body is parsed, so neither the parsing nor the wait for the next frame
        // counts as transport time.
        const int64_t arrivedAt = SyncTime::LocalTicks();
        Json::HashPtr result = Json::Hash::FromString(reply);
        std::lock_guard lock(inbox->commandsLock);
        inbox->nextFinishedCommands.push_back({std::move(result), arrivedAt, route, nullptr});
    });
    if (!sent) {
        // The client refused it (and logged why); no reply will come.
        ClearCommand(command);
        return;
    }
    // 64 is the size at which tidying starts, not a cap: expired and finished commands are
    // removed, and if all of them are still running the list simply grows.
    if (sentOnClient_.size() >= 64) {
        std::erase_if(sentOnClient_, [](const std::weak_ptr<Corvel::Server::ServerCommand>& weak) {
            const ServerCommandPtr sentCommand = weak.lock();
            return sentCommand == nullptr || sentCommand->finished;
        });
    }
    // Only requests the client accepted are listed. The pointer is weak, so the list doesn't keep
    // a command alive.
    sentOnClient_.push_back(command);
}

void SocketGameServerGated::Update() {
    // A receiver or a logout may destroy this component.
    const Engine::Ref<SocketGameServerGated> self(this);
    // A muted step leaves its input waiting in the inbox. Muted pushes pile up until the queue
    // limit drops new ones, and with the state muted state_ no longer follows the client's
    // reports.
    if (!muteStateUpdate) CheckState();
    if (!self) return;
    if (!muteMessagesUpdate) CheckMessages();
    if (!self) return;
    if (!muteCommandsUpdate) CheckCommands();
}

void SocketGameServerGated::CheckState() {
    // Only the latest report is visible: CONNECTING followed by CONNECTED within one frame shows
    // up as a single change.
    const State next = nextState();
    if (state_ == next) return;
    const Engine::Ref<SocketGameServerGated> self(this);
    // Taken before state_ is overwritten, since connected() is computed from it. The clean-up
    // below is for leaving CONNECTED; an attempt that fails while CONNECTING skips it.
    const bool wasConnected = connected();
    // Stored before the commands are cleared, so a command started in response to a failure finds
    // connected() false and is refused.
    state_ = next;
    if (wasConnected && !connected()) {
        Engine::Log::Warning("Disconnect handler");
        ClearCommands();
        if (!self) return;
        GameServerConnectSteps::Clear();
        if (!self) return;
    }
    Engine::Log::Info(std::string("State changed: ") + StateName(state_));
    OnStateChanged();
}

// Called with the lock still held and measured from just after it was taken, so time spent waiting
// for the lock isn't included. Only the longest hold is kept.
void SocketGameServerGated::NoteLockHold(std::chrono::steady_clock::time_point from) {
    const auto held = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - from);
    if (held > longestLockHold_) longestLockHold_ = held;
}

void SocketGameServerGated::CheckMessages() {
    size_t dropped = 0;
    {
        std::lock_guard lock(inbox_->messagesLock);
        const auto from = std::chrono::steady_clock::now();
        // messages_ is empty at this point, so the socket thread gets back an empty vector, often
        // with capacity from an earlier batch, and isn't held up while receivers run.
        messages_.swap(inbox_->nextMessages);
        std::swap(dropped, inbox_->droppedMessages);
        NoteLockHold(from);
    }
    if (dropped > 0) {
        Engine::Log::Warning("Server message queue full: " + std::to_string(dropped) + " messages dropped");
    }
    if (messages_.empty()) return;
    // Taken out of the member: a receiver may destroy this component.
    std::vector<GameServerMessage> batch;
    batch.swap(messages_);
    const Engine::Ref<SocketGameServerGated> self(this);
    for (const GameServerMessage& message : batch) {
        if (!self) return;
        if (message.data == nullptr) {
            DebuggableUtils::LogWarning(*this, "Bad server message body: " + message.action);
            continue;
        }
        GotMessage(message);
    }
    if (!self) return;
    batch.clear();
    // Hands the emptied buffer back for reuse. The test keeps anything that reached messages_
    // during the dispatch from being swapped into the local batch and lost.
    if (messages_.empty()) messages_.swap(batch);
}

void SocketGameServerGated::CheckCommands() {
    {
        std::lock_guard lock(inbox_->commandsLock);
        const auto from = std::chrono::steady_clock::now();
        finishedCommands_.swap(inbox_->nextFinishedCommands);
        NoteLockHold(from);
    }
    for (FinishedCommand& entry : finishedCommands_) {
        if (entry.result == nullptr) {
            // Its command ends by its time-out.
            DebuggableUtils::LogWarning(*this, "Bad reply body on " + entry.route);
            continue;
        }
        const std::string guid = JsonValuesUtils::GetString(entry.result, "messageGuid");
        const std::vector<ServerCommandPtr>& running = executedCommands();
        auto found = std::find_if(running.begin(), running.end(),
                                  [&guid](const ServerCommandPtr& command) { return command->guid == guid; });
        // The shared pointer is copied into the entry before FinishCommand runs, so the command
        // stays alive even if the running list lets go of it.
        if (found != running.end()) entry.command = *found;
        if (entry.command != nullptr) {
            // Converts the socket thread's clock reading to UTC, so the finish time is when the
            // reply arrived and not the frame that drained it.
            entry.command->transportFinishedAt = SyncTime::UtcAt(entry.arrivedAt);
            FinishCommand(entry.command, std::move(entry.result));
        } else {
            // A reply whose command has already left the running list ends up here. Its body is
            // logged through the redaction because it may hold secret values.
            DebuggableUtils::LogWarningFormat(*this, "Result for unknown command: {0}",
                                              Corvel::Server::LogRedaction::Text(entry.result.get()));
        }
    }
    finishedCommands_.clear();
}

size_t SocketGameServerGated::queuedMessages() const {
    std::lock_guard lock(inbox_->messagesLock);
    return inbox_->nextMessages.size();
}

size_t SocketGameServerGated::queuedReplies() const {
    std::lock_guard lock(inbox_->commandsLock);
    return inbox_->nextFinishedCommands.size();
}

void SocketGameServerGated::ClearCommand(const ServerCommandPtr& command) {
    // Lets the clearing paths overlap: Disconnect can reach a command through FailUnboundedSent
    // and again through ClearCommands, and one already done or timed out keeps its first outcome.
    if (command->done || command->timeout) return;
    FinishCommand(command, DisconnectReply());
}

void SocketGameServerGated::ClearCommands() {
    // Dropped first, so an ordinary command started while the others are being ended is refused
    // instead of sent.
    hasConnecter_ = false;
    // A copy: nothing below may move the list under the loop.
    const std::vector<ServerCommandPtr> running = executedCommands();
    for (const ServerCommandPtr& command : running) ClearCommand(command);
    LogoutProfile();
}

void SocketGameServerGated::CreateClient() {
    SilentDisconnect();
    Engine::Net::SocketClientOptions options;
    options.connectTimeout = Milliseconds(connectTimeout);
    options.handshakeTimeout = Milliseconds(handshakeTimeout);
    client_ = std::make_unique<Engine::Net::SocketClient>(options);
    state_ = State::CLOSED;
    // Reset before the listener is attached; done afterwards, it could overwrite the new client's
    // first report.
    inbox_->nextState = static_cast<int32_t>(State::CLOSED);
    inbox_->logStates = debugSettings_.log;
    std::shared_ptr<Inbox> inbox = inbox_;
    stateListener_ = client_->AddStateListener([inbox](State reported) {
        if (inbox->logStates) {
            Engine::Log::Info(std::string("Current client state chnaged: ") + StateName(reported) + "\n" +
                              Engine::StackTrace::ToText(Engine::StackTrace::Capture()));
        }
        inbox->nextState = static_cast<int32_t>(reported);
    });
}

// Taking the listener off before disconnecting is what keeps the close silent: the client's
// closing report never reaches the inbox. Setting both state_ and nextState to CLOSED leaves
// CheckState no difference to act on, so no logout follows. Commands are failed last, when
// connected() is already false and a follow-up command can't reach the dropped client.
void SocketGameServerGated::SilentDisconnect() {
    if (client_ == nullptr) return;
    client_->RemoveStateListener(stateListener_);
    client_->Disconnect();
    client_.reset();
    state_ = State::CLOSED;
    inbox_->nextState = static_cast<int32_t>(State::CLOSED);
    FailUnboundedSent();
}

void SocketGameServerGated::FailUnboundedSent() {
    // A command without a deadline whose connection closed silently would wait for ever;
    // those with a deadline end by it.
    std::vector<std::weak_ptr<Corvel::Server::ServerCommand>> sent;
    // Swapped into a local so the list starts empty for the next client and nothing sent meanwhile
    // changes the vector being walked.
    sent.swap(sentOnClient_);
    for (const std::weak_ptr<Corvel::Server::ServerCommand>& weak : sent) {
        const ServerCommandPtr command = weak.lock();
        if (command == nullptr || command->finished || command->maxTime > 0) continue;
        ClearCommand(command);
    }
}

// SilentDisconnect has already moved state_ to CLOSED, so CheckState won't notice this close; the
// state event, the clearing of commands and the reset of the connect steps are therefore done here
// by hand.
void SocketGameServerGated::Disconnect() {
    const Engine::Ref<SocketGameServerGated> self(this);
    SilentDisconnect();
    OnStateChanged();
    if (!self) return;
    ClearCommands();
    if (!self) return;
    GameServerConnectSteps::Clear();
}

// Milder than Disconnect: commands with a deadline are left to it, and the player isn't logged
// out.
void SocketGameServerGated::OnDisable() {
    SilentDisconnect();
    OnStateChanged();
}

Engine::Routine SocketGameServerGated::C_ConnectToServer(std::shared_ptr<ServerConnectData> connectData) {
    // Raised before Connect, because the handshake may be answered on the socket thread before
    // Connect returns; raised later, the mark could wipe out that answer and leave the wait below
    // hanging on it.
    inbox_->handshakePending = true;
    CreateClient();
    connectData->result = false;
    Engine::Log::Info("Start init " + connectData->host + ":" + std::to_string(connectData->port));
    // The range test keeps the narrowing cast exact: 65537 would otherwise wrap to 1. Port 0, the
    // default when there is no server info, is turned away here too.
    if (connectData->port > 0 && connectData->port <= 65535) {
        Engine::Net::SocketClient* client = client_.get();
        std::shared_ptr<Inbox> inbox = inbox_;
        // The client is alive while its callbacks run: it is closed (and its thread joined)
        // before it is dropped.
        client->Connect(connectData->host, static_cast<uint16_t>(connectData->port), [client, inbox, connectData] {
            client->Handshake([inbox, connectData](const std::string&) {
                // The result before the mark: the main thread reads them in the other order.
                connectData->result = true;
                inbox->handshakePending = false;
            });
        });
    } else {
        DebuggableUtils::LogError(*this, "Bad port " + std::to_string(connectData->port));
        inbox_->handshakePending = false;
    }
    // Gives Update a frame to bring the client's first report into state_, which CreateClient left
    // at CLOSED; tested at once, the loop would end immediately. The loop has no clock of its own:
    // it ends when the handshake answers or the state leaves CONNECTING and CONNECTED, for example
    // on TIMEOUT.
    co_yield nullptr;
    while ((state_ == State::CONNECTING || state_ == State::CONNECTED) && inbox_->handshakePending) co_yield nullptr;
    // One more frame, so Update applies the last reported state before the caller goes on.
    co_yield nullptr;
}

// Reports no result itself: every early return leaves hasConnecter_ false and the client closed,
// and callers judge by those.
Engine::Routine SocketGameServerGated::C_Connect() {
    hasConnecter_ = false;
    SilentDisconnect();
    // Shared with the socket thread's callbacks, which may still write the result after this
    // routine has been dropped.
    auto gate = std::make_shared<ServerConnectData>();
    if (serverInfo) {
        gate->host = serverInfo->host;
        gate->port = serverInfo->port;
    }
    co_yield C_ConnectToServer(gate);
    GameServerConnectSteps::AddStep("Connecting to gate");
    if (!gate->result) {
        DebuggableUtils::LogWarning(*this, "Can't connect to gate");
        SilentDisconnect();
        co_return;
    }
    GameServerConnectSteps::AddStep("Start getting connector address");
    ServerCommandPtr command;
    if (gateCommandInfo) {
        command = CreateCommand(*gateCommandInfo);
        // Needed because hasConnecter_ is false until the end of this routine; without it
        // StartCommand would end the gate command unsent.
        command->options->SetValue("ignoreConnecter", Engine::Any(true));
        command->data->SetValue("platform",
                                Engine::Any(std::string(Engine::RuntimePlatformName(Engine::Device::platform()))));
        co_yield command->start();
    } else {
        DebuggableUtils::LogError(*this, "No gate command");
    }
    GameServerConnectSteps::AddStep("Getting connector address");
    // A missing gate command and one that ended in failure are treated alike from here on.
    const bool gotConnector = command != nullptr && ServerCommandUtils::GetResultFlag(*command);
    auto connector = std::make_shared<ServerConnectData>();
    if (gotConnector) {
        connector->host = JsonValuesUtils::GetString(command->result, "host");
        connector->port = JsonValuesUtils::GetInt32(command->result, "port");
    }
    SilentDisconnect();
    if (!gotConnector) {
        DebuggableUtils::LogWarning(*this, "No connector data");
        co_return;
    }
    GameServerConnectSteps::AddStep("Got connector data");
    // Set before the attempt, so host() names the connector even if connecting to it fails.
    host_ = connector->host;
    co_yield C_ConnectToServer(connector);
    GameServerConnectSteps::AddStep("Connected to connector");
    if (!connector->result) {
        Engine::Log::Warning("Can't connect to connector");
        SilentDisconnect();
        co_return;
    }
    for (const ServerMessageEntry& entry : messageEntries_) {
        // A copy of the entry per subscription: the callback outlives this list.
        client_->On(entry.messageName, [entry](const std::string& body) { entry.Callback(body); });
    }
    // Raised after the subscriptions, so pushes set off by the first ordinary commands find their
    // callbacks in place.
    hasConnecter_ = true;
    GameServerConnectSteps::AddStep("Connection done");
}

// The settings are bound by member pointer, while hasConnecter is bound to its getter alone and so
// can't be set through this description.
void SocketGameServerGated::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SocketGameServerGated>(module, "Corvel.Brolt.SocketGameServerGated")
        .Base<GameServer>()
        .Field("gateCommandInfo", &SocketGameServerGated::gateCommandInfo)
        .Field("connectTimeout", &SocketGameServerGated::connectTimeout)
        .Field("handshakeTimeout", &SocketGameServerGated::handshakeTimeout)
        .Field("muteStateUpdate", &SocketGameServerGated::muteStateUpdate)
        .Field("muteMessagesUpdate", &SocketGameServerGated::muteMessagesUpdate)
        .Field("muteCommandsUpdate", &SocketGameServerGated::muteCommandsUpdate)
        .Property("hasConnecter", &SocketGameServerGated::hasConnecter);
}

}  // namespace Corvel::Brolt
