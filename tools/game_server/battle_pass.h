#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class ServerContext;

// The battle pass (docs/game_server.md): seasons on the config's schedule, each player's
// progress per season in the table battle_pass(profile_id, season, data), points from checked
// race finishes, level-ups and claims decided here.

// DefaultBattlePass and ReadBattlePassConfigKey (game_server_config.h) are defined with them:
// the config key is taken only with every key present, of its type and within its bounds.

// Season k (from 1) runs from firstStartAt + (k - 1) × seasonSeconds for seasonSeconds.
struct BattlePassSeason {
    int64_t number = 0;
    std::chrono::system_clock::time_point expiredAt;
};

// The season running at `now`; none before the first start.
std::optional<BattlePassSeason> CurrentBattlePassSeason(const Json& battlePass,
                                                        std::chrono::system_clock::time_point now);

// Sets "hasPass" of the profile's progress in the current season; false without a season, for
// an unknown profile or when the store fails. Runs its own transaction (a test control).
bool SetBattlePassOwnedNow(ServerContext& server, const std::string& profileId, bool owned);

}  // namespace Tools::GameServer
