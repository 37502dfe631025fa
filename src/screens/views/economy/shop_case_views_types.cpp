/*
 * Describes the shop item and game case views to a reflection module supplied by the caller.
 */
#include "screens/views/economy/shop_case_views_types.h"

#include "engine/reflect/module.h"
#include "screens/views/economy/gui_item_view_game_case_info_model.h"
#include "screens/views/economy/gui_item_view_game_case_slot_info.h"
#include "screens/views/economy/gui_item_view_shop_item.h"

namespace Corvel::Brolt {

// Has no once-only block of its own, unlike the functions built on RegisterLibrary: each call
// describes every class again, so the caller decides when it runs.
void DescribeShopAndCaseViewTypes(Engine::Reflect::Module& brolt) {
    GUIItemViewShopItem::DescribeType(brolt);
    GUIItemViewShopItemBikeBundle::DescribeType(brolt);
    GUIItemViewShopItemCurrency::DescribeType(brolt);
    GUIItemViewShopItemGameCase::DescribeType(brolt);
    Shop::GUIItemViewShopItemRemoteRewardBundle::DescribeType(brolt);
    GUIItemViewShopItemPrice::DescribeType(brolt);
    GUIItemViewGameCaseSlotInfo::DescribeType(brolt);
    GUIItemViewGameCaseInfoModel::DescribeType(brolt);
}

}  // namespace Corvel::Brolt
