/*
 * Turns whatever the view holds into a reward summary that can be read without a null check, then
 * publishes the getters built on it. The summary is looked up again on each call.
 */
#include "screens/views/economy/gui_item_view_reward_description.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

std::shared_ptr<const RewardDescription> GUIItemViewRewardDescription::description() const {
    const Engine::Any held = item();
    std::shared_ptr<const RewardDescription> shared;
    // A pointer to const and a pointer to non-const are different held types, so each is tried in
    // turn. A null pointer of either type falls through to the empty description, because the
    // header's getters dereference the result unchecked.
    if (held.TryGet(shared) && shared != nullptr) return shared;
    std::shared_ptr<RewardDescription> mutableShared;
    if (held.TryGet(mutableShared) && mutableShared != nullptr) return mutableShared;
    return RewardDescriptionUtils::GetEmptyDescription();
}

void GUIItemViewRewardDescription::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRewardDescription;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRewardDescription")
        .Base<GUIItemView>()
        .Property("description", &T::description)
        .Property("rewardDescriptionItems", &T::rewardDescriptionItems)
        .Property("hasItems", &T::hasItems)
        .Property("rewardDescriptionBikePartRarities", &T::rewardDescriptionBikePartRarities)
        .Property("hasBikeParts", &T::hasBikeParts)
        .Property("isEmptyReward", &T::isEmptyReward);
}

}  // namespace Corvel::Brolt
