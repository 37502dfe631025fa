/*
 * Turns an untyped item into one reward line and reads its values for display. OnUpdateItem tells
 * the two kinds of line apart and stores a copy behind the IRewardItemDescription interface, so
 * the getters need not know which kind it was. The getters chain from the line to its item, its
 * rewardable side and its colour; a missing link gives an empty handle.
 */
#include "screens/views/economy/gui_item_view_i_reward_item_description.h"

#include "core/extra/small_behaviours.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void GUIItemViewIRewardItemDescription::OnUpdateItem() {
    // The summary's two kinds of line, held by value as the summary lists them.
    const Engine::Any held = item();
    // Dropped before the type tests, so an item of another kind does not leave the previous line
    // showing.
    _line = nullptr;
    if (const auto* line = held.GetIf<RewardItemDescription>()) {
        // Copied because GetIf points into `held`, which ends with this method.
        _line = std::make_shared<RewardItemDescription>(*line);
    } else if (const auto* part = held.GetIf<BikePartRarityDescription>()) {
        _line = std::make_shared<BikePartRarityDescription>(*part);
    }
}

Engine::Ref<DB::IDBItem> GUIItemViewIRewardItemDescription::rewardItemInfo() const {
    const IRewardItemDescription* line = description();
    return line != nullptr ? line->rewardItem() : Engine::Ref<DB::IDBItem>();
}

Engine::Ref<IRewardableItem> GUIItemViewIRewardItemDescription::rewardItem() const {
    const Engine::Ref<DB::IDBItem> info = rewardItemInfo();
    // An item that does not implement IRewardableItem still shows through rewardItemInfo but reads
    // none here, and so has no colour.
    return Engine::Ref<IRewardableItem>(dynamic_cast<IRewardableItem*>(info.get()));
}

Engine::Ref<ItemColorInfo> GUIItemViewIRewardItemDescription::rewardItemColorInfo() const {
    const Engine::Ref<IRewardableItem> item = rewardItem();
    return item ? item->itemColorInfo() : Engine::Ref<ItemColorInfo>();
}

// Without a line both ends read 0, which makes hasRandomCount false; a line of 2 to 5 makes it
// true.
int32_t GUIItemViewIRewardItemDescription::minCount() const {
    const IRewardItemDescription* line = description();
    return line != nullptr ? line->minCount() : 0;
}

int32_t GUIItemViewIRewardItemDescription::maxCount() const {
    const IRewardItemDescription* line = description();
    return line != nullptr ? line->maxCount() : 0;
}

void GUIItemViewIRewardItemDescription::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewIRewardItemDescription;
    // Under "description" bindings get the raw item, not the interface pointer that the C++ method
    // of that name returns.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewIRewardItemDescription")
        .Base<GUIItemView>()
        .Property("description", &T::item)
        .Property("rewardItemInfo", &T::rewardItemInfo)
        .Property("rewardItem", &T::rewardItem)
        .Property("rewardItemColorInfo", &T::rewardItemColorInfo)
        .Property("minCount", &T::minCount)
        .Property("maxCount", &T::maxCount)
        .Property("hasRandomCount", &T::hasRandomCount);
}

}  // namespace Corvel::Brolt
