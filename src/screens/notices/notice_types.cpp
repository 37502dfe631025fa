/*
 * Hands one reflection module to the DescribeType of each notice, lock, item view and economy step
 * type listed here. The function keeps no state and makes no checks, so the list itself decides
 * what gets registered and in which order. GameNotice and ItemNotice come before the notices here
 * that derive from them.
 */
#include "screens/notices/notice_types.h"

#include "engine/reflect/module.h"
#include "screens/flow/economy_steps.h"
#include "screens/notices/game_notices.h"
#include "screens/notices/notice_views.h"
#include "screens/notices/profile_locker_kinds.h"
#include "screens/views/economy/gui_item_view_shop_category_info.h"

namespace Corvel::Brolt {

// Defining DescribeType on a class registers nothing until something calls it, so a new type of
// this group needs its own line here. Put it after the line of its base when that base is in the
// list too.
void DescribeNoticeTypes(Engine::Reflect::Module& module) {
    GameNoticeInfo::DescribeType(module);
    ItemNoticeInfo::DescribeType(module);
    GameNotice::DescribeType(module);
    ItemNotice::DescribeType(module);
    EmptyGameNotice::DescribeType(module);
    DBItemsNotice::DescribeType(module);
    IsNewBikePartNotice::DescribeType(module);
    ProfileBikePartsNotice::DescribeType(module);
    GameNotices::DescribeType(module);
    ProfileLockerCompleted::DescribeType(module);
    ProfileLockerGameCounter::DescribeType(module);
    ProfileLockerRewarded::DescribeType(module);
    ProfileLockerViewFormat::DescribeType(module);
    CheckLockItems::DescribeType(module);
    GUIItemViewGameNoticeable::DescribeType(module);
    GUIItemViewGameNoticeInfo::DescribeType(module);
    GUIItemViewTargetNotice::DescribeType(module);
    GUIItemViewItemLockData::DescribeType(module);
    GUIItemViewLockable::DescribeType(module);
    Actions::AppActionWaitForRewardQueue::DescribeType(module);
    Actions::AppActionUpdateServerRewards::DescribeType(module);
    Actions::AppActionUpdateShop::DescribeType(module);
    Actions::RideActionCheckRank::DescribeType(module);
    Actions::AppActionDailyBonus::DescribeType(module);
    GUIItemViewShopCategoryInfo::DescribeType(module);
    Actions::AppActionClaimSeasonRewards::DescribeType(module);
    Actions::AppActionClaimServerRewards::DescribeType(module);
    Actions::AppActionShowNewSpecialOffers::DescribeType(module);
}

}  // namespace Corvel::Brolt
