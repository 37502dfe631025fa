#pragma once

#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "server/game_server_command_info.h"
#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Server {

// Tells other modules when a command starts and ends, and for "checkResult" items whether
// it succeeded. Each event carries the command item; commands without one raise nothing.
class MiddlewareCommandExecutionEvent : public Corvel::Server::ServerMiddleware {
public:
    using CommandEvent = Engine::Event<Engine::Ref<GameServerCommandInfo>>;

    static inline CommandEvent commandStarted;
    static inline CommandEvent commandFinished;
    static inline CommandEvent commandFailed;
    static inline CommandEvent commandSucceed;

    bool PreProcessImmediate(Corvel::Server::ServerCommand& command) override;
    bool PostProcessImmediate(Corvel::Server::ServerCommand& command) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Server
