#pragma once

#include <memory>

#include "engine/core/ref.h"
#include "social/leaderboards/game_leaderboard.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

// A board the game server ranks: its rows come from one command, all players' or only those
// of the player's own country.
class GlobalGameLeaderboard : public GameLeaderboard {
public:
    Engine::Ref<GameServerCommandInfo> getPlayersCommand;
    // Sent with every request under this name.
    bool useCountry = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Waits while logged out (not cancelled); a failed command gives no rows.
    Engine::Routine C_LoadPlayers(std::shared_ptr<GameLeaderboardPlayers> result) override;
};

}  // namespace Corvel::Brolt
