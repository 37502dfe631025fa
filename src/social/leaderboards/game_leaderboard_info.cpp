/*
 * Registers the leaderboard item types with reflection, the global one building on the general
 * one.
 */
#include "social/leaderboards/game_leaderboard_info.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void GameLeaderboardInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GameLeaderboardInfo>(module, "Corvel.Brolt.GameLeaderboardInfo")
        .Base<DB::DBItem>()
        .Field("focusOnMe", &GameLeaderboardInfo::focusOnMe);
}

void GlobalLeaderboardInfo::DescribeType(Engine::Reflect::Module& module) {
    // Adds no field; `focusOnMe` comes with the base registered above.
    Engine::AssetClass<GlobalLeaderboardInfo>(module, "Corvel.Brolt.GlobalLeaderboardInfo").Base<GameLeaderboardInfo>();
}

}  // namespace Corvel::Brolt
