/*
 * Runs one advert at a time and turns its outcome into a server command and static events. ShowAds
 * and ShowInterstitialAds test the shared _showing flag and start a routine, which picks the first
 * able provider in the manager's order, mutes the music and waits for it. A rewarded result does
 * not come back from that wait: it arrives through AdsModule::adsShowed, OnAdsShowed stores it in
 * _currentResult, and the resumed routine reads it there. Profile changes and the server's
 * settings feed interstitialAdsEnabled, which the show calls do not consult.
 */
#include "services/ads/game_ads.h"

#include <memory>
#include <utility>

#include "app/app_modules.h"
#include "app/audio/music.h"
#include "core/extra/game_extra_utils.h"
#include "core/json/hash.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_popup_info.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile_lockers.h"
#include "server/server_profile.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_module.h"
#include "services/ads/server_ads_setting_loader.h"

namespace Corvel::Brolt::Ads {

// The events are static and outlive any instance, so this drops the subscribers of all four at
// once, whoever added them.
void GameAds::ResetEvents() {
    adsShowedSuccess.Clear();
    adsRewardClaimed.Clear();
    interstitialAdsShowed.Clear();
    rewardedAdsShowed.Clear();
}

void GameAds::Awake() {
    // A refused instance leaves here with _accepted still false. OnEnable does not look at the
    // flag, so OnAdsShowed tests it to keep such an instance from raising the success event a
    // second time.
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    _accepted = true;
    _adsManager = Engine::Ref<AdsManager>(GetComponent<AdsManager>());
    settings();
}

void GameAds::OnEnable() {
    AdsModule::adsShowed.Add(this, &GameAds::OnAdsShowed);
    ServerProfile::profileChanged.Add(this, &GameAds::OnProfileChanged);
}

void GameAds::OnDisable() {
    AdsModule::adsShowed.Remove(this, &GameAds::OnAdsShowed);
    ServerProfile::profileChanged.Remove(this, &GameAds::OnProfileChanged);
}

// A player who has bought anything sees no interstitials.
void GameAds::OnProfileChanged() {
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    // Without the hasData test, a profile that has not come yet could read as one with no
    // purchases.
    if (profile != nullptr && profile->hasData) ReadProfile(profile->profileData());
}

void GameAds::ReadProfile(const ServerProfileData& data) {
    _hasData = true;
    // A missing count reads as 0: 0 gives true, 1 gives false.
    _profileInterstitialAdsEnabled = data.GetInt32("iapCount", 0) <= 0;
}

ServerAdsSettingLoader* GameAds::settings() const {
    // Without the modules (a bare front in tests) there is nothing to find.
    if (!_settings && AppModules::instance() != nullptr)
        _settings = Engine::Ref<ServerAdsSettingLoader>(AppModules::GetInstance<ServerAdsSettingLoader>());
    return _settings.get();
}

bool GameAds::interstitialAdsEnabled() const {
    // An override of false is an answer too: the optional is tested for presence, and its value
    // skips the checks below.
    if (_interstitialAdsEnabledOverride) return *_interstitialAdsEnabledOverride;
    const ServerAdsSettingLoader* loader = settings();
    if (loader == nullptr || !loader->hasSettings || !loader->interstitialAdsEnabled) return false;
    if (!ServerAdsSettingLoader::IsUnlocked(loader->interstitialAdsLock)) return false;
    if (!_hasData || !_profileInterstitialAdsEnabled) return false;
    const AdsManager* manager = _adsManager.get();
    return manager != nullptr && manager->hasInterstitialAdsModule();
}

void GameAds::OnDestroy() {
    // A refused second instance must not clear the accepted one when it is destroyed.
    if (_instance.get() == this) _instance = {};
}

void GameAds::OnAdsShowed(const AdsResult& result) {
    if (!_accepted) return;
    // This has to happen before the provider's show hands control back to C_ShowAds, which takes a
    // missing result as no success.
    _currentResult = result;
    if (result.success) adsShowedSuccess.Invoke(result.target);
}

void GameAds::ShowAds(const Engine::Ref<AdsTargetInfo>& target, const Server::ServerCommandPtr& command) {
    ShowAds(target, command, {});
}

void GameAds::ShowAds(const Engine::Ref<AdsTargetInfo>& target, const Server::ServerCommandPtr& command,
                      Engine::Action<> adsFailed) {
    // A refusal here only logs: neither the command nor adsFailed is run.
    if (_showing) {
        Engine::Log::Warning("Already showing");
        return;
    }
    if (!target || command == nullptr) {
        Engine::Log::Error(!target ? "No ads target to show" : "No command for the ads target");
        return;
    }
    command->options->SetValue("adsTarget", Engine::Any(target->name()));
    StartRoutine(C_ShowAds(target, command, std::move(adsFailed)));
}

// The arguments are taken by value because the routine uses them after its waits, when the
// caller's references may be gone.
Engine::Routine GameAds::C_ShowAds(Engine::Ref<AdsTargetInfo> target, Server::ServerCommandPtr command,
                                   Engine::Action<> adsFailed) {
    const Engine::Ref<GameAds> self(this);
    Engine::Ref<AdsModule> provider;
    if (AdsManager* manager = _adsManager.get()) {
        for (const Engine::Ref<AdsModule>& candidate : manager->modules()) {
            if (candidate && candidate->IsAdsTargetReady(target.get())) {
                provider = candidate;
                break;
            }
        }
    }
    if (!provider) {
        Engine::Log::Error("No ads module for target: " + target->ToString());
        co_return;
    }
    const AdsTargetEntry* entry = _adsManager->GetTargetEnrty(target.get());
    // A target without an attempts counter also stops here, since canUseAttempt is false for it.
    if (entry == nullptr || !entry->canUseAttempt()) {
        Engine::Log::Error("Ads target cooldown");
        co_return;
    }
    // Set after the last check, so the early returns above have no flag, popup or mute to undo.
    _showing = true;
    // A result left from an earlier advert would otherwise count as this one's.
    _currentResult.reset();
    // The local keeps the same popup for closing, even if loadingPopup is changed meanwhile.
    const Engine::Ref<Forms::IGUIFormInfo> popup(loadingPopup.get());
    if (popup) Forms::GUIFormManagerUtils::SimpleOpen(popup, false);
    MusicUtils::MuteMusic();
    co_yield provider->ShowAdsTarget(target);
    // Comes before the self test, so the music returns even when this component was destroyed
    // during the advert.
    MusicUtils::UnmuteMusic();
    if (!self) co_return;
    const bool success = _currentResult && _currentResult->success;
    if (success) {
        if (!_currentResult->viewToken.empty())
            command->data->SetValue("adsViewToken", Engine::Any(_currentResult->viewToken));
        // The command's own callback runs within it.
        if (command->start) co_yield command->start();
    } else {
        Engine::Log::Info("Ads canceled");
        if (adsFailed) adsFailed();
    }
    // The command's wait or adsFailed may have ended this component's life; its members must not
    // be touched then.
    if (!self) co_return;
    if (popup) Forms::GUIFormManagerUtils::SimpleClose(popup, false);
    // Cleared before the events, so a handler may start the next advert. The outcome is read from
    // the local below because the stored result is dropped here.
    _showing = false;
    _currentResult.reset();
    adsRewardClaimed.Invoke(target);
    if (success) rewardedAdsShowed.Invoke();
}

bool GameAds::ShowInterstitialAds(Engine::RoutineHandle& routine) {
    // A refused caller gets an empty handle back, not the one it passed in.
    routine = {};
    if (_showing) {
        Engine::Log::Warning("Already showing");
        return false;
    }
    routine = StartRoutine(C_ShowInterstitialAds());
    return true;
}

// Unlike the rewarded routine, this one reads no result: the command is sent once the provider's
// wait ends, however the advert went. The due flag is left as it is.
Engine::Routine GameAds::C_ShowInterstitialAds() {
    const Engine::Ref<GameAds> self(this);
    Engine::Ref<AdsModule> provider;
    if (AdsManager* manager = _adsManager.get()) {
        for (const Engine::Ref<AdsModule>& candidate : manager->modules()) {
            if (candidate && candidate->canShowInterstitialAds()) {
                provider = candidate;
                break;
            }
        }
    }
    if (!provider) {
        Engine::Log::Warning("No ads module for interstitial ads");
        co_return;
    }
    _showing = true;
    const Engine::Ref<Forms::IGUIFormInfo> popup(loadingPopup.get());
    if (popup) Forms::GUIFormManagerUtils::SimpleOpen(popup, false);
    MusicUtils::MuteMusic();
    co_yield provider->ShowInterstitialAds();
    MusicUtils::UnmuteMusic();
    if (!self) co_return;
    GameServer* server = GameServer::instance();
    if (server != nullptr && interstitialAdsShowedCommand) {
        // A failure is the pipeline's to report; the advert ends either way.
        const Server::ServerCommandPtr command = server->CreateCommand(*interstitialAdsShowedCommand);
        if (command->start) co_yield command->start();
    } else {
        Engine::Log::Error(server == nullptr ? "No game server for the interstitial command"
                                             : "No interstitial command item");
    }
    if (!self) co_return;
    if (popup) Forms::GUIFormManagerUtils::SimpleClose(popup, false);
    _showing = false;
    interstitialAdsShowed.Invoke();
}

void GameAds::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<GameAds>(module, "Corvel.Brolt.Ads.GameAds")
        .Base<Engine::Behaviour>()
        .Field("loadingPopup", &GameAds::loadingPopup)
        .Field("interstitialAdsShowedCommand", &GameAds::interstitialAdsShowedCommand)
        .Property("interstitialAdsEnabled", &GameAds::interstitialAdsEnabled)
        .Property("needInterstitialAds", &GameAds::needInterstitialAds, &GameAds::set_needInterstitialAds)
        .Property("showing", &GameAds::showing)
        .Event("adsShowedSuccess", &GameAds::adsShowedSuccess)
        .Event("adsRewardClaimed", &GameAds::adsRewardClaimed)
        .Event("interstitialAdsShowed", &GameAds::interstitialAdsShowed)
        .Event("rewardedAdsShowed", &GameAds::rewardedAdsShowed);
}

}  // namespace Corvel::Brolt::Ads
