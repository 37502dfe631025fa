/*
 * Passes the changes in a synchronous command's reply to the profile and acts on the outcome: an
 * error fails the command with code 5, a change reloads the profile, and no change does nothing.
 * Background commands are handled too, since only `sync` is tested.
 */
#include "server/middlewares/middleware_sync_profile.h"

#include "app/app_modules.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log.h"
#include "server/game_server_command_info.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

bool MiddlewareSyncProfile::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    const Engine::Ref<GameServerCommandInfo> item = ServerCommandUtils::GetServerCommandInfo(command);
    if (!item || !item->sync) return true;
    // Without a reply the changes are read from an empty object.
    const Json::HashPtr reply = command.result != nullptr ? command.result : std::make_shared<Json::Hash>();
    // A reply may lack either section; an empty object then stands in for it, so the sync call has
    // the same form in each case.
    const Json::HashPtr changes = Json::JsonValuesUtils::GetChildOrCreate<Json::Hash>(reply, "changes");
    const Json::HashPtr customChanges = Json::JsonValuesUtils::GetChildOrCreate<Json::Hash>(reply, "customChanges");
    ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    if (profile == nullptr) Engine::Log::Error("Not logged in");
    // A missing profile counts as a failed sync, so both cases share the error branch below.
    const ServerProfile::SyncResult result =
        profile != nullptr ? profile->SyncChanges(changes, customChanges) : ServerProfile::SyncResult::Error;
    switch (result) {
        case ServerProfile::SyncResult::Error:
            // A command that has already failed keeps its first error code and is not stopped
            // here.
            if (command.hasError) return true;
            ServerCommandUtils::SetErrorCode(command, 5);
            return false;
        case ServerProfile::SyncResult::Change:
            // The changes have been applied by now; `customReload` only leaves out the reload.
            if (!item->customReload) {
                // The reload may end the module; ask for it again.
                if (ServerProfile* live = AppModules::GetInstance<ServerProfile>()) live->ReloadProfile();
            }
            return true;
        case ServerProfile::SyncResult::None:
            return true;
    }
    // Not reached for the three results above, which each return; it gives the function a value on
    // every path.
    return true;
}

}  // namespace Corvel::Brolt

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

// Registers the type with its base only, as it has no fields to set.
void MiddlewareSyncProfile::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareSyncProfile>(module, "Corvel.Brolt.MiddlewareSyncProfile")
        .Base<Corvel::Server::ServerMiddleware>();
}

}  // namespace Corvel::Brolt
