#pragma once

#include <cstdint>
#include <memory>

#include "economy/ranks/game_league_info.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A division of the current season against the player's rating (Profile.rating, 0 without a
// profile). Everything is read from the rank lookups at each read.
class GUIItemViewDivisionInfo : public GUIDBItemView {
public:
    // None for an empty view or an item of another kind.
    Engine::Ref<GameDivisionInfo> info() const;
    std::shared_ptr<const RewardDescription> rewardDescription() const;
    // The position within the league.
    int32_t index() const;
    Engine::Ref<GameLeagueInfo> leagueInfo() const;
    int32_t startRating() const;
    int32_t endRating() const;
    int32_t dropRating() const;
    Engine::Ref<GameDivisionInfo> next() const;
    bool hasNext() const { return static_cast<bool>(next()); }
    Engine::Ref<GameDivisionInfo> prev() const;
    bool hasPrev() const { return static_cast<bool>(prev()); }
    int32_t currentRating() const;
    bool isCurrent() const;
    bool earned() const;
    float progress() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
