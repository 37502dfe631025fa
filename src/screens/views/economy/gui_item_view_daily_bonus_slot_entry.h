#pragma once

#include <memory>
#include <optional>

#include "economy/daily_bonus/daily_bonus.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One slot of a daily bonus row. The item names the slot by its owner and index; every read
// goes to the live module's slot, so a row redrawn after a claim shows the new marks, and a
// slot whose owner is gone reads none.
class GUIItemViewDailyBonusSlotEntry : public GUIItemView {
public:
    const DailyBonusSlotEntry* entry() const;
    bool isCurrent() const;
    std::shared_ptr<CustomRewardData> rewardData() const;
    bool claimed() const;
    Engine::Ref<DailyBonusInfo> dailyBonusInfo() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
