#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/shared_object.h"

namespace Corvel::Brolt {

class IUserData;
class PointType;

// One row of a leaderboard.
class GameLeaderboardPlayer : public Engine::SharedObject {
public:
    std::shared_ptr<IUserData> userData;
    // The player's 0-based place as the server reports it.
    int32_t index = 0;
    int32_t points = 0;
    // The unit of the points.
    Engine::Ref<PointType> pointType;
};

using GameLeaderboardPlayerPtr = std::shared_ptr<GameLeaderboardPlayer>;
using GameLeaderboardPlayers = std::vector<GameLeaderboardPlayerPtr>;

}  // namespace Corvel::Brolt
