/*
 * Replaces or drops a leaderboard's rows, raising `changed` only once the rows and the local
 * player's fields agree.
 */
#include "social/leaderboards/game_leaderboard_data.h"

#include <utility>

#include "social/users/user_data.h"
#include "social/users/user_data_utils.h"

namespace Corvel::Brolt {

void GameLeaderboardData::SetPlayers(GameLeaderboardPlayers rows) {
    _hasData = true;
    _players = std::move(rows);
    // Reset first, so a list without the local player keeps nothing from the previous one.
    _localPlayer = nullptr;
    _localPlayerPosition = -1;
    for (const GameLeaderboardPlayerPtr& row : _players) {
        if (row && UserDataUtils::IsLocalPlayer(row->userData.get())) {
            _localPlayer = row;
            // Taken from the row, not from its place in the list: index 41 makes MyPosition return
            // 42.
            _localPlayerPosition = row->index;
            break;
        }
    }
    changed.Invoke(this);
}

void GameLeaderboardData::Clear() {
    _hasData = false;
    _players.clear();
    _localPlayer = nullptr;
    _localPlayerPosition = -1;
    changed.Invoke(this);
}

}  // namespace Corvel::Brolt
