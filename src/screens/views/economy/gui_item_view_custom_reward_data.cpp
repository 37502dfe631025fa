/*
 * Presents a reward made of a data item and a count. rewardData() is the root: rewardItem() and
 * count() read from it, and rewardableItem() casts the data item for the getters that need a kind,
 * a colour or a profile entry. The profile entry comes from the ProfileRewards module, while the
 * rest needs no module.
 */
#include "screens/views/economy/gui_item_view_custom_reward_data.h"

#include "app/app_modules.h"
#include "core/extra/small_behaviours.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

Engine::Ref<DB::IDBItem> GUIItemViewCustomRewardData::rewardItem() const {
    const std::shared_ptr<CustomRewardData> held = rewardData();
    return held != nullptr ? held->item() : Engine::Ref<DB::IDBItem>();
}

Engine::Ref<IRewardableItem> GUIItemViewCustomRewardData::rewardableItem() const {
    const Engine::Ref<DB::IDBItem> item = rewardItem();
    // The cast looks at the object's real type, so it yields none for a data item that does not
    // implement IRewardableItem, and for a null one.
    return Engine::Ref<IRewardableItem>(dynamic_cast<IRewardableItem*>(item.get()));
}

RewardItemEntry* GUIItemViewCustomRewardData::itemEntry() const {
    const ProfileRewards* rewards = AppModules::GetInstance<ProfileRewards>();
    const Engine::Ref<IRewardableItem> item = rewardableItem();
    // Both the module and a rewardable item are needed before the lookup. The result is a raw
    // pointer that the caller does not own.
    return rewards != nullptr && item ? rewards->GetRewardItemEntry(item.get()) : nullptr;
}

int32_t GUIItemViewCustomRewardData::count() const {
    const std::shared_ptr<CustomRewardData> held = rewardData();
    // The count does not depend on the item being rewardable: 3 of a plain data item still read as
    // 3, with hasMany() true, but without colour or type.
    return held != nullptr ? held->count() : 0;
}

Engine::Ref<ItemColorInfo> GUIItemViewCustomRewardData::rewardItemColorInfo() const {
    const Engine::Ref<IRewardableItem> item = rewardableItem();
    return item ? item->itemColorInfo() : Engine::Ref<ItemColorInfo>();
}

Engine::Ref<RewardItemType> GUIItemViewCustomRewardData::rewardType() const {
    const Engine::Ref<IRewardableItem> item = rewardableItem();
    return item ? item->type() : Engine::Ref<RewardItemType>();
}

void GUIItemViewCustomRewardData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewCustomRewardData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewCustomRewardData")
        .Base<GUIItemView>()
        .Property("rewardData", &T::rewardData)
        .Property("rewardItem", &T::rewardItem)
        .Property("rewardableItem", &T::rewardableItem)
        .Property("title", &T::title)
        .Property("count", &T::count)
        .Property("rewardItemColorInfo", &T::rewardItemColorInfo)
        .Property("rewardType", &T::rewardType)
        .Property("hasMany", &T::hasMany);
}

}  // namespace Corvel::Brolt
