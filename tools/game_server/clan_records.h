#pragma once

#include "tools/game_server/clan_store.h"
#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class ServerContext;

// A clan as served: {"_id", "clanName", "clanLogo", "memberCount", "maxMemberCount",
// "clanCountry", "userRatingRestriction", "clanDescription", "privateMode", "rating",
// "currentLevel", "currentExp", "nextLevelExp"}.
Json ClanRecord(const GameServerConfig& config, const ClanStore::Clan& clan);
// The record and "members": each member's short user record with "role", highest role first.
Json ClanDetailsRecord(ServerContext& server, const ClanStore::Clan& clan);

}  // namespace Tools::GameServer
