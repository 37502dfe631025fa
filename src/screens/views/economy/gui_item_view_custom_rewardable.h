#pragma once

#include <memory>
#include <vector>

#include "economy/rewards/reward_data.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The item rewards of a source: a data item or shared object that is an IRewardableSource.
// Anything else reads no rewards.
class GUIItemViewCustomRewardable : public GUIItemView {
public:
    std::vector<std::shared_ptr<CustomRewardData>> rewardItems() const;
    // Exactly one reward (two rewards of one item are two).
    bool hasMainReward() const { return rewardItems().size() == 1; }
    std::shared_ptr<CustomRewardData> mainReward() const;
    bool hasRewards() const { return !rewardItems().empty(); }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    const IRewardableSource* source() const;
};

}  // namespace Corvel::Brolt
