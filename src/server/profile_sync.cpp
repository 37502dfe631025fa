/*
 * Runs the two server commands that link a profile across devices: one fetches a token for this
 * device, the other sends a token that came from elsewhere. Each public method starts a coroutine
 * that creates its command, waits for it and uses the outcome only if the result flag is set.
 * Success is announced through the static events; any failure ends the coroutine quietly and
 * leaves the fields as they were.
 */
#include "server/profile_sync.h"

#include "app/app_modules.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

Engine::RoutineHandle ProfileSync::GetToken() { return StartRoutine(C_GetToken()); }

Engine::RoutineHandle ProfileSync::SyncWithOherProfile() { return StartRoutine(C_SyncWithOtherProfile()); }

Engine::Routine ProfileSync::C_GetToken() {
    GameServer* server = GameServer::instance();
    if (server == nullptr || !getTokenCommand) co_return;
    Corvel::Server::ServerCommandPtr command = server->CreateCommand(*getTokenCommand);
    co_yield command->start();
    if (!ServerCommandUtils::GetResultFlag(*command)) co_return;
    // Both fields are set before the event, so handlers see a token together with its own expiry
    // time.
    myToken = Json::JsonValuesUtils::GetString(command->result, "token", std::string());
    myTokenFinishedAt = Json::JsonValuesUtils::GetDateTime(command->result, "finishedAt", Engine::DateTime());
    myTokenChanged.Invoke();
}

Engine::Routine ProfileSync::C_SyncWithOtherProfile() {
    GameServer* server = GameServer::instance();
    if (server == nullptr || !syncWithTokeCommand) co_return;
    Corvel::Server::ServerCommandPtr command = server->CreateCommand(*syncWithTokeCommand);
    // The token has to be in the command's data before start() is called.
    command->data->SetValue("token", Engine::Any(otherProfileToken));
    co_yield command->start();
    if (!ServerCommandUtils::GetResultFlag(*command)) co_return;
    // Handlers run before the forced login below, and they run even when no ServerProfile module
    // is installed.
    profileWasSynced.Invoke();
    if (ServerProfile* profile = AppModules::GetInstance<ServerProfile>()) profile->Login(true);
}

void ProfileSync::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ProfileSync>(module, "Corvel.Brolt.ProfileSync")
        .Base<Engine::Behaviour>()
        .Field("getTokenCommand", &ProfileSync::getTokenCommand)
        .Field("syncWithTokeCommand", &ProfileSync::syncWithTokeCommand)
        .Field("myToken", &ProfileSync::myToken)
        .Field("myTokenFinishedAt", &ProfileSync::myTokenFinishedAt)
        .Field("otherProfileToken", &ProfileSync::otherProfileToken)
        .Event("myTokenChanged", &ProfileSync::myTokenChanged)
        .Event("profileWasSynced", &ProfileSync::profileWasSynced);
}

}  // namespace Corvel::Brolt
