/*
 * Exposes a reward summary as two lists, items and bike part rarities, with flags for which of
 * them hold anything. The getters go through description(), so they share its fallback when the
 * view holds no summary.
 */
#pragma once

#include <memory>
#include <vector>

#include "economy/rewards/reward_data.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A reward summary; without an item it reads as the empty one.
class GUIItemViewRewardDescription : public GUIItemView {
public:
    std::shared_ptr<const RewardDescription> description() const;
    std::vector<RewardItemDescription> rewardDescriptionItems() const { return description()->items; }
    bool hasItems() const { return !description()->items.empty(); }
    std::vector<BikePartRarityDescription> rewardDescriptionBikePartRarities() const {
        return description()->bikePartRarities;
    }
    bool hasBikeParts() const { return !description()->bikePartRarities.empty(); }
    // Both lists must be empty: a reward with no items but one bike part rarity is not an empty
    // reward.
    bool isEmptyReward() const { return !hasItems() && !hasBikeParts(); }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
