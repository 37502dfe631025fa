#pragma once

#include <cstdint>
#include <string>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class Reply;
class ServerContext;

// Clan quests. Every step is counted here from races the finish route has checked; nothing a
// client sends moves a quest. Each call runs inside the calling command's transaction.

// Drops the clan's quests that ran out unfinished and fills its free slots from the config's
// templates, going on cyclically from the clan's newest quest.
void ClanQuestUpkeep(ServerContext& server, const std::string& clanId);
// The clan's running quests and `profileId`'s own unclaimed rewards, as "quests" and
// "questRewards" of `record`.
void AddClanQuestRecords(ServerContext& server, const std::string& clanId, const std::string& profileId, Json& record);
// Adds `steps` to the quest (capped at its total); a quest reaching its total is finished:
// the clan's experience, one reward per member, the slot refilled and "clanChanged" queued
// on `reply`. False when the clan has no such quest.
bool AddClanQuestSteps(ServerContext& server, Reply& reply, const std::string& clanId, const std::string& questId,
                       int64_t steps);
// A member left or was kicked: their unclaimed rewards go.
void DropMemberQuestRewards(ServerContext& server, const std::string& profileId);
// The clan is deleted: its quests and rewards go.
void DropClanQuests(ServerContext& server, const std::string& clanId);
// The two tables, every row in key order: what the checks compare before and after.
Json ClanQuestTables(ServerContext& server);

}  // namespace Tools::GameServer
