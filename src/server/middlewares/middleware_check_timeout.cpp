/*
 * Counts time-outs in the post step and disconnects once the limit is reached. While the component
 * is enabled it also listens to the server's state, which is what sets the count back to 0.
 */
#include "server/middlewares/middleware_check_timeout.h"

#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "server/game_server.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt::Server {

void MiddlewareCheckTimeout::OnEnable() {
    Corvel::Server::ServerBase::stateChanged.Add(this, &MiddlewareCheckTimeout::OnServerStateChanged);
}

void MiddlewareCheckTimeout::OnDisable() {
    // Must name the same object and method as the Add in OnEnable, or the event would keep calling
    // this component.
    Corvel::Server::ServerBase::stateChanged.Remove(this, &MiddlewareCheckTimeout::OnServerStateChanged);
}

void MiddlewareCheckTimeout::OnServerStateChanged() {
    GameServer* server = GameServer::instance();
    // A state change while still connected keeps the count.
    if (server == nullptr || !server->connected()) _currentTimeouts = 0;
}

bool MiddlewareCheckTimeout::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    const Engine::Ref<GameServerCommandInfo> item = ServerCommandUtils::GetServerCommandInfo(command);
    if (!item || !item->sync || item->background || !command.timeout) return true;
    ++_currentTimeouts;
    GameServer* server = GameServer::instance();
    // With a limit of 3, the first two time-outs pass and the third disconnects. Without a
    // connection the time-out is counted but nothing is closed.
    if (_currentTimeouts < maxTimeouts || server == nullptr || !server->connected()) return true;
    // Logged before the disconnect, since that resets the count.
    Engine::Log::Warning(Engine::Format("Disconnect by timeouts ({0})", _currentTimeouts));
    ServerCommandUtils::SetErrorCode(command, 4);
    // Fails the running commands and changes the state, which resets the count.
    server->Disconnect();
    return false;
}

}  // namespace Corvel::Brolt::Server
