#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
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

}  // namespace Corvel::Brolt
