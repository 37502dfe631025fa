#pragma once

#include <string>

#include "core/events_map.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/dictionary.h"
#include "server/game_server_command_info.h"
#include "server/game_server_info.h"
#include "server/game_server_message.h"
#include "server/server_base.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The game's face of the command pipeline: commands built from command items, push
// messages dispatched by message item. The transport members are its subclass's; one
// server lives for the whole run.
class GameServer : public Corvel::Server::ServerBase {
public:
    using MessageEvents = EventsMap<Engine::Ref<GameServerMessageInfo>, GameServerMessage>;

    // Receivers by message item; one map for the whole run, so a receiver may subscribe
    // before any server exists.
    static inline MessageEvents messageEvents;

    // The live server, or none.
    static GameServer* instance() { return _instance.get(); }

    Engine::Ref<ServerHostInfo> serverInfo;
    // Seconds; the default time-out of every command.
    float timeout = 10;

    void Init() override;
    void InitCommand(const Corvel::Server::ServerCommandPtr& command) override;
    using ServerBase::CreateCommand;
    // A command with the item's flags and key lists in its options, "context" when the
    // item has one, "commandInfo" naming the item, and maxTime = max(timeout, customTimeout).
    Corvel::Server::ServerCommandPtr CreateCommand(const GameServerCommandInfo& commandInfo);

    virtual bool connected() const = 0;
    virtual std::string host() const { return serverInfo ? serverInfo->host : std::string(); }
    // The transport's gate-then-connector handshake; here it ends at once.
    virtual Engine::Routine C_Connect();
    virtual void Disconnect() {}

    // Starts the reconnect routine on this component. While one runs, its handle is
    // returned and nothing new starts: two routines over one client would close each
    // other's connection.
    Engine::RoutineHandle Reconnect();
    // Connects through the transport, then logs in; `connecting` for its whole length.
    Engine::Routine C_Recconnect();

    bool connecting() const { return connecting_; }
    bool disconnected() const { return !connected() && !connecting_; }
    const Engine::Dictionary<std::string, Engine::Ref<GameServerMessageInfo>>& messagesByKeys() const {
        return messagesByKeys_;
    }

    // Dispatches one push message (main thread, from the transport's drain).
    void GotMessage(const GameServerMessage& message);
    // A command of the item's name is running.
    bool IsCommandExecuted(const GameServerCommandInfo& commandInfo) const;

    // Forgets the live server and every receiver (tests; a new player context).
    static void Reset() {
        _instance = {};
        messageEvents = MessageEvents();
    }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool connecting_ = false;

private:
    static inline Engine::Ref<GameServer> _instance;
    Engine::RoutineHandle reconnectRoutine_;
    Engine::Dictionary<std::string, Engine::Ref<GameServerMessageInfo>> messagesByKeys_;
};

}  // namespace Corvel::Brolt
