#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/db/db_item.h"
#include "economy/rewards/profile_rewards.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// So many of one data item ({"item", "count"}); the item's kind and colour when it is a
// rewardable item, else none.
class GUIItemViewCustomRewardData : public GUIItemView {
public:
    std::shared_ptr<CustomRewardData> rewardData() const { return GetItem<std::shared_ptr<CustomRewardData>>(); }
    Engine::Ref<DB::IDBItem> rewardItem() const;
    // None without an item or for one that is not rewardable.
    Engine::Ref<IRewardableItem> rewardableItem() const;
    // The profile entry of the item; none without the rewards' profile module.
    RewardItemEntry* itemEntry() const;
    // The count with group separators.
    std::string title() const { return RewardItemEntry::GetTitle(count()); }
    int32_t count() const;
    Engine::Ref<ItemColorInfo> rewardItemColorInfo() const;
    Engine::Ref<RewardItemType> rewardType() const;
    bool hasMany() const { return count() > 1; }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
