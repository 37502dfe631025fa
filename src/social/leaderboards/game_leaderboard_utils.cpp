/*
 * Turns one JSON row of a leaderboard reply into a player record, reading the user and the numbers
 * from the same object.
 */
#include "social/leaderboards/game_leaderboard_utils.h"

#include <memory>

#include "core/json/json_coding_utils.h"
#include "core/json/json_values_utils.h"
#include "social/users/user_data.h"

namespace Corvel::Brolt {

GameLeaderboardPlayerPtr GameLeaderboardUtils::ParsePlayer(Json::JsonView row) {
    auto player = std::make_shared<GameLeaderboardPlayer>();
    player->userData = Json::JsonCodingUtils::ToDecoding<std::shared_ptr<UserData>>(row);
    player->points = Json::JsonValuesUtils::GetInt32(row, "score");
    // Kept 0-based here; the row view adds 1 for display.
    player->index = Json::JsonValuesUtils::GetInt32(row, "index");
    return player;
}

}  // namespace Corvel::Brolt
