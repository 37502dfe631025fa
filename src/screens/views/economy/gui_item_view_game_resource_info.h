#pragma once

#include "economy/counters/game_counter_info.h"
#include "engine/core/ref.h"
#include "screens/views/economy/gui_item_view_game_counter_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A currency with the player's balance, and the way to the shop that sells it.
class GUIItemViewGameResourceInfo : public GUIItemViewGameCounterInfo {
public:
    // None for an empty view or a counter that is no currency.
    Engine::Ref<GameCurrencyInfo> currencyInfo() const;
    // The shop popup at the category that sells the currency.
    void ShowPurchases();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
