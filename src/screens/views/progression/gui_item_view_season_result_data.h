#pragma once

#include <cstdint>
#include <memory>

#include "economy/ranks/game_league_info.h"
#include "economy/rewards/reward_data.h"
#include "economy/seasons/ranked_seasons.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One unclaimed season result; its claim button claims the ranked-season module's first
// result, which is the first row of a list in the module's order.
class GUIItemViewSeasonResultData : public GUIItemView {
public:
    std::shared_ptr<SeasonResultData> data() const;
    // The season's number; -1 without a result.
    int32_t index() const;
    int32_t rating() const;
    int32_t dropRating() const;
    std::shared_ptr<const RewardDescription> rewardDescription() const;
    // The division the result's rating is in on the current season's ladder, for its popup.
    Engine::Ref<GameDivisionInfo> division() const;
    // Nothing without the ranked-season module.
    void ClaimReward();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
