#pragma once

#include "core/json/json_object.h"
#include "social/leaderboards/game_leaderboard_player.h"

namespace Corvel::Brolt {

class GameLeaderboardUtils {
public:
    GameLeaderboardUtils() = delete;

    // A reply row: the user record decoded from the same object, "score" as the points and
    // "index" as the place (each 0 when missing).
    static GameLeaderboardPlayerPtr ParsePlayer(Json::JsonView row);
};

}  // namespace Corvel::Brolt
