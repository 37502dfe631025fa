/*
 * Keeps onlineUsersCount up to date by sending a command at intervals and raises activityChanged
 * after a successful reply. Starting and stopping control a single endless routine, which waits
 * for the poll time, then for the login, then for the reply. _nextUpdateTime outlives the routine
 * and so spaces the polls across restarts.
 */
#include "server/game_server_activity.h"

#include "app/app_modules.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

void GameServerActivity::StartUpdateOnlineUsers() {
    // Stops a running poll before its handle is overwritten, so two never run side by side.
    StopUpdaeOnlineUsers();
    _routine = StartRoutine(&GameServerActivity::C_UpdateOnlineUsersCount);
}

void GameServerActivity::StopUpdaeOnlineUsers() {
    if (_routine) StopRoutine(_routine);
    _routine = {};
}

Engine::Routine GameServerActivity::C_UpdateOnlineUsersCount() {
    while (true) {
        while (Engine::Time::realtimeSinceStartupAsDouble() < _nextUpdateTime) co_yield nullptr;
        while (true) {
            // Looked up again each frame, so the wait copes with a profile module that appears or
            // changes later.
            ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
            if (profile != nullptr && profile->isLoggedIn()) break;
            co_yield nullptr;
        }
        GameServer* server = GameServer::instance();
        if (server != nullptr && getOnlineUsersCommand) {
            Corvel::Server::ServerCommandPtr command = server->CreateCommand(*getOnlineUsersCommand);
            co_yield command->start();
            if (ServerCommandUtils::GetResultFlag(*command)) {
                // A reply without the key keeps the previous count; a failed command skips both
                // the update and the event.
                onlineUsersCount =
                    Json::JsonValuesUtils::GetInt32(command->result, "onlineUsersCount", onlineUsersCount);
                activityChanged.Invoke();
            }
        }
        // Counted from the end of the command: with a refreshDelay of 30, a reply at second 100
        // puts the next poll at 130. A pass without a server or command item waits as long.
        _nextUpdateTime = Engine::Time::realtimeSinceStartupAsDouble() + refreshDelay;
        // Gives up the frame on every pass; with a refreshDelay of 0 and no server, the loop would
        // otherwise never yield.
        co_yield nullptr;
    }
}

void GameServerActivity::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameServerActivity>(module, "Corvel.Brolt.GameServerActivity")
        .Base<Engine::Behaviour>()
        .Field("getOnlineUsersCommand", &GameServerActivity::getOnlineUsersCommand)
        .Field("refreshDelay", &GameServerActivity::refreshDelay)
        .Field("onlineUsersCount", &GameServerActivity::onlineUsersCount)
        .Event("activityChanged", &GameServerActivity::activityChanged)
        .Method("StartUpdateOnlineUsers", &GameServerActivity::StartUpdateOnlineUsers)
        .Method("StopUpdaeOnlineUsers", &GameServerActivity::StopUpdaeOnlineUsers);
}

}  // namespace Corvel::Brolt
