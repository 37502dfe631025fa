/*
 * Takes the reward entry from the view's data item when the item is updated and keeps it, so later
 * reads of the entry do not ask the target again.
 */
#include "screens/views/economy/gui_item_view_rewardable_target.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void GUIItemViewRewardableTarget::OnUpdateItem() {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    const auto* target = dynamic_cast<const IRewardableTarget*>(item.get());
    // Assigned in both cases, so an entry from an earlier item does not linger when the new one is
    // no target.
    _entry = target != nullptr ? target->GetEntry() : nullptr;
}

void GUIItemViewRewardableTarget::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRewardableTarget;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRewardableTarget")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("entry", &T::entry)
        .Property("hasReward", &T::hasReward);
}

}  // namespace Corvel::Brolt
