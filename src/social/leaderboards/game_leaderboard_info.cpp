#include "social/game_leaderboard_info.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void GameLeaderboardInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GameLeaderboardInfo>(module, "Corvel.Brolt.GameLeaderboardInfo").Base<DB::DBItem>();
}

}  // namespace Corvel::Brolt
