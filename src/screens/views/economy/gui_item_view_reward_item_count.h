#pragma once

#include <cstdint>
#include <memory>

#include "app/db/db_item.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// How much of `targetItem` a data item's rewards give.
class GUIItemViewRewardItemCount : public GUIDBItemView {
public:
    // Set in the scene.
    Engine::Ref<DB::DBItem> targetItem;

    Engine::Any rewardable() const { return item(); }
    // The first reward of `targetItem`; none without one.
    std::shared_ptr<CustomRewardData> rewardData() const;
    // The sum of the counts of its rewards of `targetItem`; 0 without any.
    int32_t count() const;
    bool hasCurrency() const { return rewardData() != nullptr; }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
