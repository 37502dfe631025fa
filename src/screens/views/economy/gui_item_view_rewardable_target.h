#pragma once

#include <memory>

#include "app/db/db_item.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Whether a rewardable target has its reward; the entry is taken when the item is set (and
// again on each refresh). No entry reads as no reward.
class GUIItemViewRewardableTarget : public GUIDBItemView {
public:
    std::shared_ptr<IRewardableTargetEntry> _entry;

    Engine::Ref<DB::IDBItem> info() const { return dbItem(); }
    std::shared_ptr<IRewardableTargetEntry> entry() const { return _entry; }
    bool hasReward() const { return _entry != nullptr && _entry->hasReward(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override;
    void OnClear() override { _entry = nullptr; }
};

}  // namespace Corvel::Brolt
