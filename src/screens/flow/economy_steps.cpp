#include "screens/flow/economy_steps.h"

#include "app/app_modules.h"
#include "economy/daily_bonus/daily_bonus.h"
#include "economy/ranks/player_rank_utils.h"
#include "economy/rewards/profile_rewards.h"
#include "economy/rewards/rewards.h"
#include "economy/shop/game_shop.h"
#include "engine/core/component_factory.h"
#include "engine/core/routine_handle.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_manager_utils.h"
#include "race/finish/ride_global_ranked_level_module.h"
#include "race/ride.h"
#include "server/profile_lockers.h"

namespace Corvel::Brolt::Actions {

bool AppActionWaitForRewardQueue::IsBusy() {
    const Rewards* rewards = Rewards::instance();
    const RewardQueue* queue = rewards != nullptr ? rewards->queue() : nullptr;
    return queue != nullptr && (queue->hasRewards() || queue->releasing());
}

Engine::Routine AppActionWaitForRewardQueue::C_Action() {
    while (IsBusy()) co_yield nullptr;
}

Engine::Routine AppActionUpdateServerRewards::C_Action() {
    ProfileRewards* rewards = AppModules::GetInstance<ProfileRewards>();
    if (rewards == nullptr) co_return;
    const Engine::RoutineHandle load = rewards->LoadServerRewards();
    co_yield load;
}

Engine::Routine AppActionUpdateShop::C_Action() {
    GameShop* shop = AppModules::GetInstance<GameShop>();
    if (shop == nullptr) co_return;
    const Engine::RoutineHandle update = shop->UpdateShopData();
    co_yield update;
}

bool AppActionDailyBonus::canStart() const {
    const DailyBonus* bonus = AppModules::GetInstance<DailyBonus>();
    if (bonus == nullptr) return false;
    for (const std::unique_ptr<DailyBonusEntry>& entry : bonus->entries()) {
        if (entry != nullptr && !entry->hasCooldown() && LocakableUtils::IsUnlocked(entry->info.get())) return true;
    }
    return false;
}

void AppActionDailyBonus::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionDailyBonus>(module, "Corvel.Brolt.Actions.AppActionDailyBonus")
        .Base<AppActionLinkBase>()
        .Field("targetAction", &AppActionDailyBonus::targetAction);
}

Engine::Routine RideActionCheckRank::C_Action() {
    if (Ride::instance() == nullptr) co_return;
    const RideGlobalRankedLevelModule* ranked = Ride::GetModule<RideGlobalRankedLevelModule>();
    if (ranked == nullptr || !ranked->hasFinishRating()) co_return;
    const int32_t start = PlayerRankUtils::GetRating(PlayerRankUtils::GetDivision(ranked->myRatingAtStart()));
    const int32_t finish = PlayerRankUtils::GetRating(PlayerRankUtils::GetDivision(ranked->myRatingAtFinish()));
    if (start < finish) {
        co_yield StartRoutine(C_ShowPopup(earnDivisionPopupInfo));
    } else if (start > finish) {
        co_yield StartRoutine(C_ShowPopup(loseDivisionPopupInfo));
    }
}

Engine::Routine RideActionCheckRank::C_ShowPopup(Engine::Ref<GUIPopupInfo> popup) {
    const Engine::Ref<Forms::IGUIFormInfo> info(popup);
    Forms::GUIFormManagerUtils::SimpleOpen(info, false);
    co_yield GUIExtraUtils::C_WaitForState(info, Forms::GUILayerFormState::Ready);
    co_yield GUIExtraUtils::C_WaitForState(info, Forms::GUILayerFormState::None);
}

void RideActionCheckRank::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideActionCheckRank>(module, "Corvel.Brolt.Actions.RideActionCheckRank")
        .Base<AppActionRoutine>()
        .Field("earnDivisionPopupInfo", &RideActionCheckRank::earnDivisionPopupInfo)
        .Field("loseDivisionPopupInfo", &RideActionCheckRank::loseDivisionPopupInfo);
}

void AppActionWaitForRewardQueue::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionWaitForRewardQueue>(module, "Corvel.Brolt.Actions.AppActionWaitForRewardQueue")
        .Base<AppActionRoutine>();
}

void AppActionUpdateServerRewards::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionUpdateServerRewards>(module, "Corvel.Brolt.Actions.AppActionUpdateServerRewards")
        .Base<AppActionRoutine>();
}

void AppActionUpdateShop::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionUpdateShop>(module, "Corvel.Brolt.Actions.AppActionUpdateShop")
        .Base<AppActionRoutine>();
}

}  // namespace Corvel::Brolt::Actions
