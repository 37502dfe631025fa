#pragma once

#include "app/db/db_item.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A leaderboard of the game server. Its template (or that of its implementation supported on
// the running platform) holds the GameLeaderboard controller that loads its rows.
class GameLeaderboardInfo : public DB::DBItem {
public:
    // The leaderboard screen scrolls to the local player's row.
    bool focusOnMe = false;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The global rating boards.
class GlobalLeaderboardInfo : public GameLeaderboardInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
