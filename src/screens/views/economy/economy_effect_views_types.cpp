/*
 * Registers the economy screens' counter, purchase and effect types with the reflection module in
 * a single call. Each type describes itself through its own DescribeType, so a new type of this
 * group needs its header and one more line here.
 */
#include "screens/views/economy/economy_effect_views_types.h"

#include "engine/reflect/module.h"
#include "screens/views/economy/fx_manager.h"
#include "screens/views/economy/gui_item_view_game_counter_info.h"
#include "screens/views/economy/gui_item_view_game_resource_info.h"
#include "screens/views/economy/gui_item_view_reward_currency_count.h"
#include "screens/views/economy/gui_view_game_purchases.h"
#include "screens/views/economy/gui_view_game_resource_payment_effect.h"
#include "screens/views/economy/gui_view_game_resource_reward_effect.h"
#include "screens/views/economy/gui_view_purchase_get_more_resoures.h"

namespace Corvel::Brolt {

void DescribeEconomyEffectViewTypes(Engine::Reflect::Module& brolt) {
    GUIItemViewGameCounterInfo::DescribeType(brolt);
    GUIItemViewGameResourceInfo::DescribeType(brolt);
    GUIItemViewRewardCurrencyCount::DescribeType(brolt);
    GUIViewGamePurchases::DescribeType(brolt);
    GUIViewPurchaseGetMoreResoures::DescribeType(brolt);
    GUIViewGameResourcePaymentEffect::DescribeType(brolt);
    GUIViewGameResourceRewardEffect::DescribeType(brolt);
    // The entry struct stands before FXManager, whose countersEffects field is a list of these
    // entries.
    FX::FXManager::CounterEffectData::DescribeType(brolt);
    FX::FXManager::DescribeType(brolt);
}

}  // namespace Corvel::Brolt
