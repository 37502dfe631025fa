/*
 * Finds which of a data item's custom rewards give one chosen target item, and how much of it they
 * give in total. Both the first match and the sum come from the same list and the same match test,
 * so they agree on what counts as a reward of the target.
 */
#include "screens/views/economy/gui_item_view_reward_item_count.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// The cast of a null item is null too, so an empty view and an item that gives no rewards both end
// in an empty list.
std::vector<std::shared_ptr<CustomRewardData>> RewardsOf(const GUIDBItemView& view) {
    const Engine::Ref<DB::IDBItem> item = view.dbItem();
    const auto* source = dynamic_cast<const IRewardableSource*>(item.get());
    return source != nullptr ? source->rewardItems() : std::vector<std::shared_ptr<CustomRewardData>>();
}

// Matching is by address, not by content, with the target converted to the interface type first. A
// null target matches nothing, so an unset targetItem gives no reward and a count of 0.
bool Names(const std::shared_ptr<CustomRewardData>& reward, const DB::DBItem* target) {
    return reward != nullptr && target != nullptr && reward->item().get() == static_cast<const DB::IDBItem*>(target);
}

}  // namespace

std::shared_ptr<CustomRewardData> GUIItemViewRewardItemCount::rewardData() const {
    for (const std::shared_ptr<CustomRewardData>& reward : RewardsOf(*this)) {
        if (Names(reward, targetItem.get())) return reward;
    }
    return nullptr;
}

int32_t GUIItemViewRewardItemCount::count() const {
    // Summed in 64 bits so that the clamp sees the true total: two rewards of 2000000000 make
    // 4000000000, which is returned as 2147483647.
    int64_t sum = 0;
    for (const std::shared_ptr<CustomRewardData>& reward : RewardsOf(*this)) {
        if (Names(reward, targetItem.get())) sum += reward->count();
    }
    // Data counts are ints; their sum saturates rather than wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void GUIItemViewRewardItemCount::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRewardItemCount;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRewardItemCount")
        .Base<GUIDBItemView>()
        .Field("targetItem", &T::targetItem)
        .Property("rewardable", &T::rewardable)
        .Property("rewardData", &T::rewardData)
        .Property("count", &T::count)
        .Property("hasCurrency", &T::hasCurrency);
}

}  // namespace Corvel::Brolt
