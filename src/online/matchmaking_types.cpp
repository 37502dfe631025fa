/*
 * Describes the leaderboard, ranked level and matchmaking types to reflection as one library,
 * placing them in the Corvel.Brolt module, the same module name that the realtime room types are
 * registered under.
 */
#include "online/matchmaking_types.h"

#include "economy/global_ranked_levels.h"
#include "engine/reflect/registry.h"
#include "online/server_matchmaking.h"
#include "social/leaderboards/game_leaderboard_info.h"

namespace Corvel::Brolt {

void RegisterMatchmakingTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Matchmaking", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GameLeaderboardInfo::DescribeType(brolt);
        GlobalRankedLevelInfo::DescribeType(brolt);
        GlobalRankedLevels::DescribeType(brolt);
        ServerMatchmaking::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
