/*
 * Unpacks a CurrencyRewardData item into an amount and a currency, both read through rewardData().
 */
#include "screens/views/economy/gui_item_view_currency_reward_data.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

CurrencyRewardData GUIItemViewCurrencyRewardData::rewardData() const {
    const Engine::Any held = item();
    const CurrencyRewardData* value = held.GetIf<CurrencyRewardData>();
    // Returned by value because `held` is local to this call. An item of another type gives the
    // same default value as no item.
    return value != nullptr ? *value : CurrencyRewardData();
}

void GUIItemViewCurrencyRewardData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewCurrencyRewardData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewCurrencyRewardData")
        .Base<GUIItemView>()
        .Property("count", &T::count)
        .Property("gameResourceInfo", &T::gameResourceInfo);
}

}  // namespace Corvel::Brolt
