/*
 * Gives each new command a fresh guid and its own empty options and data.
 */
#include "server/server_command.h"

#include "engine/lang/guid.h"

namespace Corvel::Server {

ServerCommand::ServerCommand()
    : guid(Engine::Guid::NewGuid().ToString()),
      options(std::make_shared<Json::Hash>()),
      data(std::make_shared<Json::Hash>()) {}

}  // namespace Corvel::Server
