/*
 * Lists the currency rewards of the view's data item by asking the item whether it is a source of
 * them. The main reward is simply the first of that list, so the source's order decides it.
 */
#include "screens/views/economy/gui_item_view_rewardable.h"

#include "economy/rewards/reward_items.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

std::vector<CurrencyRewardData> GUIItemViewRewardable::rewards() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    // A null item casts to null, so it takes the same path as an item of another kind.
    const auto* source = dynamic_cast<const ICurrencyRewardableSource*>(item.get());
    return source != nullptr ? source->rewardCurrencies() : std::vector<CurrencyRewardData>();
}

std::optional<CurrencyRewardData> GUIItemViewRewardable::mainReward() const {
    const std::vector<CurrencyRewardData> all = rewards();
    // Calling front() on an empty list is undefined, so this check must come first.
    if (all.empty()) return std::nullopt;
    return all.front();
}

void GUIItemViewRewardable::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRewardable;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRewardable")
        .Base<GUIDBItemView>()
        .Property("rewards", &T::rewards)
        .Property("mainReward", &T::mainReward);
}

}  // namespace Corvel::Brolt
