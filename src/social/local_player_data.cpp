/*
 * Reads the local player's id from the server profile on each call, so a login shows without
 * updating the shared record.
 */
#include "social/local_player_data.h"

#include "app/app_modules.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

std::string LocalPlayerData::id() const {
    ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    return profile != nullptr ? profile->serverId() : std::string();
}

}  // namespace Corvel::Brolt
