/*
 * Holds the per-target state behind rewarded adverts and the reflection descriptions of the advert
 * types. An AdsTargetEntry keeps no attempt numbers of its own: each question goes through
 * attemptsCounter() to the live game counter, and only the last usage time is copied from the
 * server profile by Reload. RegisterAdsTypes gathers the descriptions of the whole advert library
 * in one callback.
 */
#include "services/ads/ads_types.h"

#include <utility>

#include "economy/counters/game_counter_info.h"
#include "economy/counters/game_counters.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "screens/views/ads/gui_item_view_ads_target_info.h"
#include "server/game_server_command_info.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_module.h"
#include "services/ads/ads_module_mediation.h"
#include "services/ads/game_ads.h"
#include "services/ads/race_ads_trigger.h"
#include "services/ads/server_ads_setting_loader.h"
#include "services/ads/show_context_ads_on_focus.h"

namespace Corvel::Brolt::Ads {

AdsTargetEntry::AdsTargetEntry(Engine::Ref<AdsTargetInfo> target) : DBItemEntry<AdsTargetInfo>(std::move(target)) {
    // The profile key is built once here and reused by each Reload.
    lastUsageKey_ = GetItemKey("lastUsage");
}

// Finds the counter anew on each call, so callers always see the current one. The result is empty
// when the target has no attempts item, when no counter is found, or when the counter is not
// refreshable; callers must test it.
Engine::Ref<RefreshableGameCounter> AdsTargetEntry::attemptsCounter() const {
    const GameCounterInfo* item = info ? info->attemptsInfo.get() : nullptr;
    // A counter of another kind counts as none (the typed look-up would throw).
    const Engine::Ref<GameCounter> any =
        item == nullptr ? Engine::Ref<GameCounter>() : GameCountersUtils::GetCounter(item);
    Engine::Ref<RefreshableGameCounter> counter(dynamic_cast<RefreshableGameCounter*>(any.get()));
    // Logged once per entry: the three questions below all come through here and would otherwise
    // repeat the error on each call.
    if (!counter && !reported_) {
        reported_ = true;
        Engine::Log::Error("No refreshable attempts counter for the ads target " + itemKey());
    }
    return counter;
}

int32_t AdsTargetEntry::attempts() const {
    const Engine::Ref<RefreshableGameCounter> counter = attemptsCounter();
    return counter ? counter->count() : 0;
}

// Zero also stands for a missing counter, so a cooldown of 0 alone does not mean an attempt can be
// used; canUseAttempt tells the two apart.
float AdsTargetEntry::cooldownLeft() const {
    const Engine::Ref<RefreshableGameCounter> counter = attemptsCounter();
    return counter ? counter->secondsToNextAttempt() : 0;
}

// Needs a counter, no time left and at least one attempt. With 2 attempts and 30 seconds left it
// is false, and at 0 seconds it turns true; with 0 attempts it stays false whatever the time.
bool AdsTargetEntry::canUseAttempt() const {
    const Engine::Ref<RefreshableGameCounter> counter = attemptsCounter();
    return counter && counter->secondsToNextAttempt() <= 0 && counter->count() > 0;
}

void AdsTargetEntry::Reload(const ServerProfileData& data) {
    // A profile without the key gives MinValue, which reads as a target never used, and replaces
    // any earlier time.
    lastUsage = data.GetDateTime(lastUsageKey_, Engine::DateTime::MinValue);
}

void AdsTargetInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<AdsTargetInfo>(module, "Corvel.Brolt.Ads.AdsTargetInfo")
        .Base<DB::DBItem>()
        .Field("rewardInfo", &AdsTargetInfo::rewardInfo)
        .Field("attemptsInfo", &AdsTargetInfo::attemptsInfo)
        .Field("commandInfo", &AdsTargetInfo::commandInfo);
}

// Besides its fields the item exposes IAppPlatformable, the interface whose helper AdsManager asks
// whether the item is supported here.
void AdsModuleInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<AdsModuleInfo>(module, "Corvel.Brolt.Ads.AdsModuleInfo")
        .Base<DB::DBItem>()
        .Interface<DB::App::IAppPlatformable>()
        .Field("enabled", &AdsModuleInfo::enabled)
        .Field("rewardedAds", &AdsModuleInfo::rewardedAds)
        .Field("interstitialAds", &AdsModuleInfo::interstitialAds)
        .Field("appPlatforms", &AdsModuleInfo::appPlatforms);
}

// Described as a plain struct, without a base: it is a value handed to the listeners of adsShowed,
// not an asset or a component.
void AdsResult::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<AdsResult>("Corvel.Brolt.Ads.AdsResult")
        .Field("target", &AdsResult::target)
        .Field("success", &AdsResult::success)
        .Field("canceled", &AdsResult::canceled)
        .Field("viewToken", &AdsResult::viewToken);
}

void RegisterAdsTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Ads", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        AdsTargetInfo::DescribeType(brolt);
        AdsModuleInfo::DescribeType(brolt);
        AdsResult::DescribeType(brolt);
        // From base to derived.
        AdsModule::DescribeType(brolt);
        AdsModuleMediation::DescribeType(brolt);
        AdsManager::DescribeType(brolt);
        GameAds::DescribeType(brolt);
        ServerAdsSettingLoader::SessionsData::DescribeType(brolt);
        ServerAdsSettingLoader::DescribeType(brolt);
        RaceAdsTrigger::DescribeType(brolt);
        ShowContextAdsOnFocus::DescribeType(brolt);
        Views::GUIItemViewAdsTargetInfo::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt::Ads
