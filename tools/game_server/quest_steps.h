#pragma once

#include <cstdint>
#include <string>

#include "tools/game_server/game_server_config.h"
#include "tools/game_server/ride_finish.h"

namespace Tools::GameServer {

class ServerContext;

// The start's check of every quest template, the clan quests' too: each quest type has a
// source, and each counter source a per-race cap; else false with `error`.
bool CheckQuestConfig(const GameServerConfig& config, std::string& error);

// What one checked finish gives a quest source: "race" 1 for a finished race, "win" 1 for
// first place, a counter key its count cut to its quests.maxPerRace cap (logged with the
// profile and the counter when cut; 0 for a counter without a cap).
int64_t RaceStepsOf(ServerContext& server, const std::string& profileId, const FinishedRace& race,
                    const std::string& source);

}  // namespace Tools::GameServer
