/*
 * Holds the flow steps that deal with rewards, ranks and the shop: they refresh server data, wait
 * for the reward queue, and show popups one after another. Modules are looked up when a step runs,
 * and a missing one ends the step or makes it refuse to start. Popup steps open a form, wait for
 * its Ready state and then for None, which means it has closed. The claim and offer steps build on
 * this: they choose what to show, pass it to the form as a named argument and go on to the next
 * only when the earlier one is done.
 */
#include "screens/flow/economy_steps.h"

#include <algorithm>
#include <unordered_map>

#include "app/app_modules.h"
#include "app/db/db_resources.h"
#include "app/stores/db_store.h"
#include "core/jobs/async_job_routine.h"
#include "economy/daily_bonus/daily_bonus.h"
#include "economy/ranks/player_rank_utils.h"
#include "economy/rewards/profile_rewards.h"
#include "economy/rewards/rewards.h"
#include "economy/seasons/ranked_seasons.h"
#include "economy/shop/game_shop.h"
#include "economy/shop/shop_item.h"
#include "economy/shop/shop_new_items.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/routine_handle.h"
#include "engine/core/yield.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager_utils.h"
#include "race/finish/ride_global_ranked_level_module.h"
#include "race/ride.h"
#include "server/profile_lockers.h"

namespace Corvel::Brolt::Actions {

bool AppActionWaitForRewardQueue::IsBusy() {
    const Rewards* rewards = Rewards::instance();
    const RewardQueue* queue = rewards != nullptr ? rewards->queue() : nullptr;
    // An emptied queue still counts as busy while it reports releasing. Without Rewards or its
    // queue there is nothing to wait for, so the step ends at once.
    return queue != nullptr && (queue->hasRewards() || queue->releasing());
}

Engine::Routine AppActionWaitForRewardQueue::C_Action() {
    while (IsBusy()) co_yield nullptr;
}

Engine::Routine AppActionUpdateServerRewards::C_Action() {
    ProfileRewards* rewards = AppModules::GetInstance<ProfileRewards>();
    if (rewards == nullptr) co_return;
    const Engine::RoutineHandle load = rewards->LoadServerRewards();
    // Yielding the handle keeps this step running until the load routine ends, so a later step in
    // a queue does not start in the middle of the load.
    co_yield load;
}

Engine::Routine AppActionUpdateShop::C_Action() {
    GameShop* shop = AppModules::GetInstance<GameShop>();
    if (shop == nullptr) co_return;
    const Engine::RoutineHandle update = shop->UpdateShopData();
    co_yield update;
}

// One entry is enough, but it must meet both conditions itself: an unlocked entry on cooldown next
// to a locked one without cooldown gives false.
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
    // Without a finish rating there is nothing to compare, so no popup is shown.
    if (ranked == nullptr || !ranked->hasFinishRating()) co_return;
    // Both ratings are reduced to their division's own rating before the comparison, so a change
    // inside one division shows nothing. If the divisions rate 3 at the start and 4 at the finish,
    // the earn popup opens; 4 and then 3 opens the lose popup.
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
    // Ready has to come first: a form that has not appeared yet may still be in None, and a wait
    // for None alone could end before the player saw the popup.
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

namespace {

// Opens the form with "key" = `value`; false when no record follows the request.
template <typename V>
bool OpenWith(const Engine::Ref<Forms::IGUIFormInfo>& form, const char* key, V value) {
    if (!form) return false;
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    // The argument holds exactly the type V, so a caller must pass the pointer type that the
    // form's view reads.
    args->Add(key, Engine::Any(std::move(value)));
    Forms::GUIFormManagerUtils::SimpleOpen(form, false, std::move(args));
    // Success is judged by the form's record after the request. The steps here wait for the form's
    // states only after a true result.
    return Forms::GUIFormManagerUtils::FindRecord(form) != nullptr;
}

}  // namespace

// Shows the season results one by one, reading the module and its list afresh on each pass.
// Nothing here removes a result; the loop moves on when the shown one has left the list, and ends
// when none remain. `shows` counts the showings per result id, so a result that stays listed
// cannot keep the loop going for ever.
Engine::Routine AppActionClaimSeasonRewards::C_Action() {
    // Local to the run, so the next run counts from zero again.
    std::unordered_map<std::string, int32_t> shows;
    while (true) {
        RankedSeasons* seasons = AppModules::GetInstance<RankedSeasons>();
        if (seasons == nullptr || !seasons->hasSeasonResult()) co_return;
        std::shared_ptr<SeasonResultData> result;
        for (const std::shared_ptr<SeasonResultData>& candidate : seasons->seasonResults()) {
            // Picks the lowest index, so indexes 7, 5, 6 are shown as 5, 6, 7 when each leaves the
            // list in turn. Null entries are skipped.
            if (candidate != nullptr && (result == nullptr || candidate->index < result->index)) result = candidate;
        }
        if (result == nullptr) co_return;
        // The first use of an id inserts a count of 0. If kMaxShows were 2, a result still listed
        // on its third turn would end the step with the warning.
        int32_t& count = shows[result->id()];
        if (count >= kMaxShows) {
            Engine::Log::Warning(Engine::Format("Season result {0} not claimed", result->id()));
            co_return;
        }
        ++count;
        const Engine::Ref<Forms::IGUIFormInfo> popup(messagePopup);
        if (!OpenWith(popup, "item", result)) {
            Engine::Log::Error("Season result popup did not open");
            co_return;
        }
        co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::Ready);
        co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::None);
        // A popup that opens and closes in one frame must not turn this into a busy loop.
        co_yield nullptr;
    }
}

// Queues one show request per pending reward, with the text popup as its pre-show job and the
// server claim as its post-show job, then waits until Rewards no longer reports showing.
Engine::Routine AppActionClaimServerRewards::C_Action() {
    ProfileRewards* profile = AppModules::GetInstance<ProfileRewards>();
    Rewards* rewards = Rewards::instance();
    if (profile == nullptr || rewards == nullptr) co_return;
    // The claims remove entries while the queue runs.
    const std::vector<std::shared_ptr<ServerRewardData>> pending = profile->currentServerRewards();
    if (pending.empty()) co_return;
    const Engine::Ref<Engine::Behaviour> self(this);
    for (const std::shared_ptr<ServerRewardData>& reward : pending) {
        if (reward == nullptr) continue;
        RewardShowRequest request;
        request.rewardData = reward->rewardData;
        // Both routines take the shared pointer by value, so their frames keep the reward alive
        // even after its entry has left the profile's list.
        request.preShow = std::make_shared<AsyncJobRoutine>(self, C_ShowText(reward));
        request.postShow = std::make_shared<AsyncJobRoutine>(self, C_Claim(reward));
        rewards->AddRewardToQueue(std::move(request));
    }
    while (true) {
        // Looked up anew each frame, because Rewards may go away during the wait; the step then
        // ends.
        const Rewards* current = Rewards::instance();
        if (current == nullptr || !current->showingRewards()) break;
        co_yield nullptr;
    }
}

Engine::Routine AppActionClaimServerRewards::C_ShowText(std::shared_ptr<ServerRewardData> reward) {
    // A reward without text needs no popup, so the pre-show job ends at once.
    if (reward->text.empty()) co_return;
    // The reward's own popup takes precedence over the step's `messagePopup`.
    const Engine::Ref<Forms::IGUIFormInfo> popup =
        reward->customPopup ? reward->customPopup : Engine::Ref<Forms::IGUIFormInfo>(messagePopup);
    // If the popup does not open, the job ends here rather than wait for a form that has no
    // record.
    if (!OpenWith(popup, "text", reward->text)) co_return;
    co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::Ready);
    co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::None);
}

Engine::Routine AppActionClaimServerRewards::C_Claim(std::shared_ptr<ServerRewardData> reward) {
    // Fetched again because this runs later than the queueing, when the module may be gone.
    ProfileRewards* profile = AppModules::GetInstance<ProfileRewards>();
    if (profile == nullptr) co_return;
    const Engine::RoutineHandle claim = profile->ClaimServerReward(reward->id);
    co_yield claim;
}

// Walks the shop's active items and presents each one still marked new, one at a time. The first
// presentation that accepts an item shows it; `ready` then marks the item as viewed.
Engine::Routine AppActionShowNewSpecialOffers::C_Action() {
    // Built on the first run and kept for later ones. The order counts, since the search below
    // stops at the first match.
    if (_presentations.empty()) {
        _presentations.push_back(std::make_unique<GenericBundlePresentation<ShopItemBikeBundle>>(bundleDetailsPopup));
        _presentations.push_back(
            std::make_unique<GenericBundlePresentation<RemoteRewardBundleShopItemData>>(remoteRewardBundlePopup));
    }
    GameShop* shop = AppModules::GetInstance<GameShop>();
    if (shop == nullptr || AppModules::GetInstance<ShopNewItems>() == nullptr) co_return;
    // Held: presenting may make the shop answer a new list.
    const std::shared_ptr<const ShopItemList> items = shop->activeShopItems();
    if (items == nullptr) co_return;
    for (const std::shared_ptr<ShopItem>& item : *items) {
        // Looked up for each item, since a presentation lasts several frames and the module may be
        // gone afterwards.
        ShopNewItems* marks = AppModules::GetInstance<ShopNewItems>();
        if (item == nullptr || marks == nullptr || !marks->IsNew(*item)) continue;
        IShopItemPresentation* presentation = nullptr;
        for (const std::unique_ptr<IShopItemPresentation>& candidate : _presentations) {
            if (candidate->CanPresent(*item)) {
                presentation = candidate.get();
                break;
            }
        }
        // An item that no presentation accepts is not marked, so it stays new.
        if (presentation == nullptr) continue;
        // Saved at once, so an offer shown before a kill is not shown again.
        std::function<void()> ready = [item] {
            // The callback runs later, from within the presentation, so it looks the module up
            // itself. Its captured pointer keeps the item alive even if the shop has changed its
            // list.
            ShopNewItems* now = AppModules::GetInstance<ShopNewItems>();
            if (now == nullptr) return;
            now->MarkAsViewed(item);
            DB::DBSettingsUtils::ForceSaveSettings(DB::DBUtils::GetDBItem(now).get());
        };
        // Named first: this compiler destroys a lambda that is a temporary of a co_yield
        // expression twice, and the second time dropped a reference to the offer the shop
        // still held.
        Engine::Routine present = presentation->Present(item, std::move(ready));
        // Waits for the whole presentation, so two offers are never on screen together through
        // this loop.
        co_yield StartRoutine(std::move(present));
    }
}

// Opens the screen for an offer, calls `ready` once the screen is confirmed to be up, and returns
// after it has closed.
Engine::Routine AppActionShowNewSpecialOffers::C_ShowScreen(Engine::Ref<Forms::GUIFormInfo> screen,
                                                            std::shared_ptr<IShopItemData> item,
                                                            std::function<void()> ready) {
    const Engine::Ref<Forms::IGUIFormInfo> form(screen);
    if (!form) co_return;
    const Forms::GUIFormRecordPtr before = Forms::GUIFormManagerUtils::FindRecord(form);
    // A form already in Showing is on its way up, so it is not opened a second time; the wait
    // below joins it.
    if (before == nullptr || before->formState() != Forms::GUILayerFormState::Showing) {
        // Views read shop offers as the item itself.
        const std::shared_ptr<ShopItem> shopItem = std::dynamic_pointer_cast<ShopItem>(item);
        // A shop item goes in as a ShopItem pointer, any other item as the interface pointer;
        // OpenWith keeps that type in the argument.
        const bool opened = shopItem != nullptr ? OpenWith(form, "item", shopItem) : OpenWith(form, "item", item);
        if (!opened) co_return;
    }
    co_yield GUIExtraUtils::C_WaitForState(form, Forms::GUILayerFormState::Ready);
    const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(form);
    // The state is read again after the wait, as the form may have closed by then. In that case
    // `ready` is not called and the offer stays new.
    if (record == nullptr || record->formState() != Forms::GUILayerFormState::Ready) co_return;
    // The callback may be empty, and calling an empty std::function throws.
    if (ready) ready();
    co_yield GUIExtraUtils::C_WaitForState(form, Forms::GUILayerFormState::None);
}

void AppActionClaimSeasonRewards::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionClaimSeasonRewards>(module, "Corvel.Brolt.Actions.AppActionClaimSeasonRewards")
        .Base<AppActionRoutine>()
        .Field("messagePopup", &AppActionClaimSeasonRewards::messagePopup);
}

void AppActionClaimServerRewards::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionClaimServerRewards>(module, "Corvel.Brolt.Actions.AppActionClaimServerRewards")
        .Base<AppActionRoutine>()
        .Field("messagePopup", &AppActionClaimServerRewards::messagePopup);
}

// Only the two popups are described; `_presentations` is built from them at run time.
void AppActionShowNewSpecialOffers::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionShowNewSpecialOffers>(module, "Corvel.Brolt.Actions.AppActionShowNewSpecialOffers")
        .Base<AppActionRoutine>()
        .Field("bundleDetailsPopup", &AppActionShowNewSpecialOffers::bundleDetailsPopup)
        .Field("remoteRewardBundlePopup", &AppActionShowNewSpecialOffers::remoteRewardBundlePopup);
}

}  // namespace Corvel::Brolt::Actions
