/*
 * Answers what is still to be opened in the reward the view holds, reading that reward again on
 * each call instead of caching its state. While the view is enabled, a handler on a static event
 * marks it changed when one of the reward's items is opened.
 */
#include "screens/views/economy/gui_item_view_reward_data.h"

#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

bool GUIItemViewRewardData::opened() const {
    const std::shared_ptr<RewardData> reward = rewardData();
    return reward == nullptr || reward->opened();
}

std::vector<std::shared_ptr<RewardItemData>> GUIItemViewRewardData::items() const {
    const std::shared_ptr<RewardData> reward = rewardData();
    return reward != nullptr ? reward->items : std::vector<std::shared_ptr<RewardItemData>>();
}

std::shared_ptr<RewardItemData> GUIItemViewRewardData::currentRewardItem() const {
    const std::shared_ptr<RewardData> reward = rewardData();
    if (reward == nullptr) return nullptr;
    // List order decides: for opened, unopened, unopened the second entry is returned. Null
    // entries are skipped.
    for (const std::shared_ptr<RewardItemData>& entry : reward->items) {
        if (entry != nullptr && !entry->opened) return entry;
    }
    return nullptr;
}

void GUIItemViewRewardData::OnEnable() {
    // The event carries items of any reward, so the item's parent is compared with the held one.
    // An expired parent locks to null and cannot match, as the reward was checked first. The
    // lambda captures this, so OnDisable needs the stored handler to remove it.
    onOpened_ = Rewards::itemOpened.Add([this](const std::shared_ptr<RewardItemData>& opened) {
        const std::shared_ptr<RewardData> reward = rewardData();
        if (reward != nullptr && opened != nullptr && opened->parent.lock() == reward) MarkAsChanged();
    });
}

void GUIItemViewRewardData::OnDisable() { Rewards::itemOpened.Remove(onOpened_); }

void GUIItemViewRewardData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRewardData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRewardData")
        .Base<GUIItemView>()
        .Property("rewardData", &T::rewardData)
        .Property("opened", &T::opened)
        .Property("items", &T::items)
        .Property("currentRewardItem", &T::currentRewardItem);
}

}  // namespace Corvel::Brolt
