#pragma once

#include <cstdint>

#include "economy/ranks/game_league_info.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A division item with its place in the current season and the player's rating against it.
class GUIItemViewGameDivisionInfo : public GUIItemView {
public:
    // None for an empty view or an item of another kind.
    Engine::Ref<GameDivisionInfo> info() const;
    int32_t index() const;
    int32_t localIndex() const;
    Engine::Ref<GameLeagueInfo> leagueInfo() const;
    // The player's rating; 0 without a profile.
    int32_t currentRating() const;
    bool isCurrent() const;
    bool earned() const;
    Engine::Ref<GameDivisionInfo> nextInfo() const;
    bool hasNext() const { return static_cast<bool>(nextInfo()); }

    static void DescribeType(Engine::Reflect::Module& module);
};

// A league item with its rating range and neighbours in the current season.
class GUIItemViewGameLeagueInfo : public GUIDBItemView {
public:
    Engine::Ref<GameLeagueInfo> info() const;
    int32_t index() const;
    int32_t startRating() const;
    int32_t endRating() const;
    Engine::Ref<GameLeagueInfo> prevRank() const;
    Engine::Ref<GameLeagueInfo> nextRank() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
