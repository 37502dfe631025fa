/*
 * Shows one item of a granted reward and lets the player open it. Open only passes the item to the
 * rewards module; the view itself reacts through the module's static event, which it listens to
 * while enabled. The getters read the held item on each call and return a neutral value without
 * one.
 */
#include "screens/views/economy/gui_item_view_reward_item_data.h"

#include "core/extra/small_behaviours.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

// False without an item, whereas GUIItemViewRewardData::opened is true without a reward.
bool GUIItemViewRewardItemData::opened() const {
    const std::shared_ptr<RewardItemData> held = rewardItemData();
    return held != nullptr && held->opened;
}

int32_t GUIItemViewRewardItemData::count() const {
    const std::shared_ptr<RewardItemData> held = rewardItemData();
    return held != nullptr ? held->count() : 0;
}

Engine::Ref<ItemColorInfo> GUIItemViewRewardItemData::itemColorInfo() const {
    const std::shared_ptr<RewardItemData> held = rewardItemData();
    return held != nullptr ? held->itemColorInfo() : Engine::Ref<ItemColorInfo>();
}

Engine::Ref<DB::IDBItem> GUIItemViewRewardItemData::rewardInfo() const {
    const std::shared_ptr<RewardItemData> held = rewardItemData();
    return held != nullptr ? held->rewardInfo() : Engine::Ref<DB::IDBItem>();
}

Engine::Any GUIItemViewRewardItemData::rewardItem() const {
    const std::shared_ptr<RewardItemData> held = rewardItemData();
    return held != nullptr ? held->rewardItem() : Engine::Any();
}

// Does not raise itemOpen itself. That is left to the handler added in OnEnable, so a disabled
// view raises nothing.
void GUIItemViewRewardItemData::Open() {
    Rewards* rewards = Rewards::instance();
    const std::shared_ptr<RewardItemData> held = rewardItemData();
    if (rewards != nullptr && held != nullptr) rewards->OpenRewardItem(held);
}

void GUIItemViewRewardItemData::OnEnable() {
    onOpened_ = Rewards::itemOpened.Add([this](const std::shared_ptr<RewardItemData>& opened) {
        // Other items are opened through the same event, so only the very object this view holds
        // passes.
        if (opened == nullptr || opened != rewardItemData()) return;
        // Marking the view changed may run code that ends this view's life. The reference is
        // therefore taken before and tested after, since itemOpen is a member and can be raised
        // only while the view exists.
        const Engine::Ref<GUIItemViewRewardItemData> self(this);
        MarkAsChanged();
        if (self) itemOpen.Invoke();
    });
}

// The handler captures this, so it must not stay on the static event after the view is disabled.
void GUIItemViewRewardItemData::OnDisable() { Rewards::itemOpened.Remove(onOpened_); }

void GUIItemViewRewardItemData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRewardItemData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRewardItemData")
        .Base<GUIItemView>()
        .Property("rewardItemData", &T::rewardItemData)
        .Property("opened", &T::opened)
        .Property("count", &T::count)
        .Property("itemColorInfo", &T::itemColorInfo)
        .Property("rewardInfo", &T::rewardInfo)
        .Property("rewardItem", &T::rewardItem)
        .Event("itemOpen", &T::itemOpen)
        .Method("Open", &T::Open);
}

}  // namespace Corvel::Brolt
