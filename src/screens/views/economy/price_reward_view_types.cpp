/*
 * Describes the price, reward, daily bonus and ride reward views to the reflection registry as one
 * named library. The single function hands the registry a block that opens the "Corvel.Brolt"
 * module and passes it to each class's static DescribeType.
 */
#include "screens/views/economy/price_reward_view_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/views/economy/gui_item_view_buyable.h"
#include "screens/views/economy/gui_item_view_buyable_price_entry.h"
#include "screens/views/economy/gui_item_view_completable.h"
#include "screens/views/economy/gui_item_view_currency_reward_data.h"
#include "screens/views/economy/gui_item_view_custom_reward_data.h"
#include "screens/views/economy/gui_item_view_custom_rewardable.h"
#include "screens/views/economy/gui_item_view_daily_bonus_info.h"
#include "screens/views/economy/gui_item_view_daily_bonus_slot_entry.h"
#include "screens/views/economy/gui_item_view_enableable.h"
#include "screens/views/economy/gui_item_view_game_case_info.h"
#include "screens/views/economy/gui_item_view_i_reward_item_description.h"
#include "screens/views/economy/gui_item_view_payment_data.h"
#include "screens/views/economy/gui_item_view_priceable.h"
#include "screens/views/economy/gui_item_view_reward_data.h"
#include "screens/views/economy/gui_item_view_reward_description.h"
#include "screens/views/economy/gui_item_view_reward_item_count.h"
#include "screens/views/economy/gui_item_view_reward_item_data.h"
#include "screens/views/economy/gui_item_view_rewardable.h"
#include "screens/views/economy/gui_item_view_rewardable_target.h"
#include "screens/views/economy/gui_view_ride_reward.h"

namespace Corvel::Brolt {

// A view added to this group needs both its include above and a DescribeType line in the block.
// Unlike RegisterResourcePointTypes, this does not register the economy and form types itself.
void RegisterPriceAndRewardViewTypes() {
    // The name identifies the block, so it has to differ from that of other libraries such as
    // "Corvel.ResourcePoints". The lambda captures nothing and so does not depend on this call's
    // locals.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.PriceAndRewardViews", [] {
        // The resource point block uses the same module name, so the class names described in both
        // have to stay distinct.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIItemViewBuyable::DescribeType(brolt);
        GUIItemViewBuyablePriceEntry::DescribeType(brolt);
        GUIItemViewPaymentData::DescribeType(brolt);
        GUIItemViewPriceable::DescribeType(brolt);
        GUIItemViewCompletable::DescribeType(brolt);
        GUIItemViewEnableable::DescribeType(brolt);
        GUIItemViewRewardData::DescribeType(brolt);
        GUIItemViewRewardItemData::DescribeType(brolt);
        GUIItemViewCurrencyRewardData::DescribeType(brolt);
        GUIItemViewCustomRewardData::DescribeType(brolt);
        GUIItemViewCustomRewardable::DescribeType(brolt);
        GUIItemViewRewardable::DescribeType(brolt);
        GUIItemViewRewardItemCount::DescribeType(brolt);
        GUIItemViewRewardableTarget::DescribeType(brolt);
        GUIItemViewIRewardItemDescription::DescribeType(brolt);
        GUIItemViewRewardDescription::DescribeType(brolt);
        GUIItemViewDailyBonusInfo::DescribeType(brolt);
        GUIItemViewDailyBonusSlotEntry::DescribeType(brolt);
        // The one entry from a gui_view header rather than a gui_item_view one: it reads the
        // ride's module instead of showing a bound item.
        GUIViewRideReward::DescribeType(brolt);
        GUIItemViewGameCaseInfo::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
