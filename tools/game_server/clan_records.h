#pragma once

#include <optional>

#include "tools/game_server/clan_store.h"
#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class ServerContext;
class Session;

// A clan as served: {"_id", "clanName", "clanLogo", "memberCount", "maxMemberCount",
// "clanCountry", "userRatingRestriction", "clanDescription", "privateMode", "rating",
// "currentLevel", "currentExp", "nextLevelExp"}.
Json ClanRecord(const GameServerConfig& config, const ClanStore::Clan& clan);
// The record and "members": each member's short user record with "role", highest role first.
Json ClanDetailsRecord(ServerContext& server, const ClanStore::Clan& clan);
// The caller's own clan as its "clanData": the details, "onlineMembers", the running "quests"
// (kept up first, so only inside a transaction) and the caller's "questRewards"; none
// without a clan.
std::optional<Json> OwnClanData(Session& session);

}  // namespace Tools::GameServer
