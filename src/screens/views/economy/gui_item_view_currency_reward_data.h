#pragma once

#include <cstdint>

#include "economy/counters/game_counter_info.h"
#include "economy/economy_services.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A currency amount of a reward; 0 and none without an item.
class GUIItemViewCurrencyRewardData : public GUIItemView {
public:
    CurrencyRewardData rewardData() const;
    int32_t count() const { return rewardData().count; }
    Engine::Ref<ScoreCounterInfo> gameResourceInfo() const { return rewardData().gameResource; }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
