/*
 * Lists the rewards offered by the view's item and picks out a single main one. source() finds the
 * IRewardableSource behind the item, rewardItems() copies its list, and the other getters work
 * from that list.
 */
#include "screens/views/economy/gui_item_view_custom_rewardable.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/views/economy/item_view_cast.h"

namespace Corvel::Brolt {

const IRewardableSource* GUIItemViewCustomRewardable::source() const {
    // The pointer carries no ownership, so it is for immediate use, as in rewardItems().
    return ItemViewCast::As<IRewardableSource>(item());
}

std::vector<std::shared_ptr<CustomRewardData>> GUIItemViewCustomRewardable::rewardItems() const {
    const IRewardableSource* held = source();
    return held != nullptr ? held->rewardItems() : std::vector<std::shared_ptr<CustomRewardData>>();
}

std::shared_ptr<CustomRewardData> GUIItemViewCustomRewardable::mainReward() const {
    const std::vector<std::shared_ptr<CustomRewardData>> rewards = rewardItems();
    // This is the same rule as hasMainReward(): one reward is returned, while none or two give
    // null. Change both together.
    return rewards.size() == 1 ? rewards.front() : nullptr;
}

void GUIItemViewCustomRewardable::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewCustomRewardable;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewCustomRewardable")
        .Base<GUIItemView>()
        .Property("rewardItems", &T::rewardItems)
        .Property("hasMainReward", &T::hasMainReward)
        .Property("mainReward", &T::mainReward)
        .Property("hasRewards", &T::hasRewards);
}

}  // namespace Corvel::Brolt
