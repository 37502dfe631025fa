#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "server/game_server_command_info.h"
#include "server/server_time_sync.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Asks the game server for its time with a command; the round trip is the command's time on
// the wire (the socket send to the socket answer).
class DefaultServerTimeProvider : public Engine::Behaviour, public IServerTimeProvider {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Ref<GameServerCommandInfo> getServerTimeCommand;

    std::shared_ptr<ServerTimeRequest> CreateRequest(Json::JsonView data) override;
};

// Reads a plain HTTP time service named by the login reply ("serverTimeHost"): the body is
// the milliseconds since 1970 UTC. A new query abandons the one still running.
class WebServiceServerTimeProvider : public Engine::Behaviour, public IServerTimeProvider {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    std::shared_ptr<ServerTimeRequest> CreateRequest(Json::JsonView data) override;

    // The UTC date-time of a body of decimal milliseconds since 1970 (white space around it
    // allowed); false for anything else, and for a value outside the date-time range.
    static bool ParseMilliseconds(std::string_view body, Engine::DateTime& time);

private:
    Engine::Routine C_Query(std::shared_ptr<ServerTimeRequest> request, std::string host);
};

}  // namespace Corvel::Brolt
