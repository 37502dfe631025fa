#pragma once

#include <cstdint>
#include <vector>

#include "economy/global_ranked_levels.h"
#include "economy/ranks/game_league_info.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameLeaderboardInfo;

// The global rating screen: the player's rating (Profile.rating, 0 without a profile) with its
// league and division, and the ranked levels' leaderboards.
class GUIViewGlobalRating : public Forms::Binding::GUIViewDataSource {
public:
    // None without the module.
    Engine::Ref<GlobalRankedLevels> module() const;
    int32_t globalRating() const;
    Engine::Ref<GameLeagueInfo> globalRank() const;
    float rankProgress() const;
    Engine::Ref<GameDivisionInfo> globalDivision() const;
    float divisionProgress() const;
    std::vector<Engine::Ref<GameLeaderboardInfo>> leaderboards() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
