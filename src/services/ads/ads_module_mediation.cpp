/*
 * Bridges the device's advert service events to the report calls of AdsModule. Initialize passes
 * on the consent and starts the service, and OnEnable and OnDisable tie the handlers to the
 * component's enabled time. A rewarded show collects its reward and token from events, and its
 * first end event starts the delayed C_Report. An interstitial is reported straight from its close
 * event, which also loads the next one.
 */
#include "services/ads/ads_module_mediation.h"

#include <vector>

#include "app/db/db_resources.h"
#include "app/settings/setting_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/yield.h"
#include "engine/device/advert_service.h"
#include "engine/device/device.h"
#include "engine/reflect/module.h"
#include "services/analytics/data_consent_utils.h"
#include "services/service_keys.h"

namespace Corvel::Brolt::Ads {

Engine::AdvertService& AdsModuleMediation::Service() { return Engine::Device::adverts(); }

bool AdsModuleMediation::canShowInterstitialAds() const { return Service().isInterstitialReady(); }

bool AdsModuleMediation::IsAdsTargetReady(const AdsTargetInfo*) const { return Service().isRewardedVideoAvailable(); }

// Consent goes in before Start, so the service never runs without the player's choice. A missing
// item is logged but does not stop the start: the unit list is then empty and no interstitial is
// loaded. The key from ServiceKeys wins over `appId`.
void AdsModuleMediation::Initialize() {
    Engine::AdvertService& service = Service();
    // The player's own choice, never a consent the player did not give.
    service.SetConsent(DataConsentUtils::granted());
    const Engine::Ref<AdsModuleInfo> item = DB::DBUtils::GetDBItem<AdsModuleInfo>(&sceneNode());
    if (!item) Engine::Log::Error("No ads module item for the provider " + sceneNode().name());
    std::vector<Engine::AdvertService::Unit> units;
    if (item && item->rewardedAds) units.push_back(Engine::AdvertService::Unit::RewardedVideo);
    if (item && item->interstitialAds) units.push_back(Engine::AdvertService::Unit::Interstitial);
    service.Start(ServiceKeys::adsAppKey().value_or(appId), units);
    if (item && item->interstitialAds) service.LoadInterstitial();
    _isInitialized = true;
}

void AdsModuleMediation::OnEnable() {
    Engine::AdvertService& service = Service();
    // Remembered so that OnDisable removes the handlers from this very service, even if
    // Device::adverts() returns another one by then.
    _listened = &service;
    _loadFailedHandler = service.interstitialLoadFailed.Add(this, &AdsModuleMediation::OnInterstitialLoadFailed);
    _closedHandler = service.interstitialClosed.Add(this, &AdsModuleMediation::OnInterstitialClosed);
    _rewardedHandler = service.rewardedVideoRewarded.Add(this, &AdsModuleMediation::OnRewarded);
    _rewardedClosedHandler = service.rewardedVideoClosed.Add(this, &AdsModuleMediation::OnRewardedEnded);
    _showFailedHandler = service.rewardedVideoShowFailed.Add(this, &AdsModuleMediation::OnRewardedShowFailed);
    SettingInfo::settingChanged.Add(this, &AdsModuleMediation::OnSettingChanged);
}

void AdsModuleMediation::OnDisable() {
    SettingInfo::settingChanged.Remove(this, &AdsModuleMediation::OnSettingChanged);
    // The setting handler above is removed in either case; the service handlers exist only when a
    // service was noted.
    if (_listened == nullptr) return;
    // The service outlives its player's components; only the one listened to is told.
    Engine::AdvertService& service = *_listened;
    _listened = nullptr;
    service.interstitialLoadFailed.Remove(_loadFailedHandler);
    service.interstitialClosed.Remove(_closedHandler);
    service.rewardedVideoRewarded.Remove(_rewardedHandler);
    service.rewardedVideoClosed.Remove(_rewardedClosedHandler);
    service.rewardedVideoShowFailed.Remove(_showFailedHandler);
}

void AdsModuleMediation::OnSettingChanged(SettingInfo* setting) {
    // Before Initialize there is nothing to pass on, since it reads the current consent itself.
    if (!_isInitialized || setting == nullptr || setting->name() != DataConsentUtils::kSettingName) return;
    Service().SetConsent(DataConsentUtils::granted());
}

void AdsModuleMediation::PlatformShowAds(const Engine::Ref<AdsTargetInfo>& target) {
    // Opens a new show: rewards count from here on, its end has not been reported, and no token of
    // an earlier show can leak into its result.
    _rewardedShow = true;
    _endReported = false;
    _viewToken.clear();
    Engine::AdvertService& service = Service();
    if (!service.isRewardedVideoAvailable()) {
        Engine::Log::Info("Reward based video ad is not ready yet");
        // Ends the waiting advert routine: nothing will be shown.
        _endReported = true;
        // Reporting a frame later lets ShowAdsTarget return its routine before the listeners hear
        // of the result.
        StartRoutine(C_ReportNextFrame(true));
        return;
    }
    service.ShowRewardedVideo(target ? target->name() : std::string());
}

void AdsModuleMediation::PlatformShowInterstitialAds() {
    Engine::AdvertService& service = Service();
    if (!service.isInterstitialReady()) {
        Engine::Log::Info("Interstitial is not ready yet");
        StartRoutine(C_ReportNextFrame(false));
        return;
    }
    _interstitialShow = true;
    service.ShowInterstitial();
}

// Only notes the reward; the result goes out with C_Report. A reward arriving after that report
// finds `_rewardedShow` false and is dropped.
void AdsModuleMediation::OnRewarded(const std::string&, const std::string& viewToken) {
    if (!_rewardedShow) return;
    Engine::Log::Info("RewardedVideoAdRewardedEvent event received");
    _rewardReceived = true;
    _viewToken = viewToken;
}

void AdsModuleMediation::OnRewardedEnded() {
    // One report per show: a second end event of the same show could end the next advert.
    if (!_rewardedShow || _endReported) return;
    _endReported = true;
    StartRoutine(C_Report());
}

// A failed show takes the same path as a closed one: with no reward noted, it is reported as
// cancelled after the delay.
void AdsModuleMediation::OnRewardedShowFailed(const std::string&) { OnRewardedEnded(); }

Engine::Routine AdsModuleMediation::C_Report() {
    co_yield Engine::Yield::Seconds(kReportDelay);
    // The result is built after the wait, which is what lets a late reward count. For a close at
    // 10.0 s and a reward at 10.4 s, the report at 11.0 s has success and the token; without the
    // reward it is cancelled with an empty token.
    AdsResult result{_currentTarget, _rewardReceived, !_rewardReceived, _rewardReceived ? _viewToken : std::string()};
    // The show's state is reset before OnAdsShowed, because a listener may start the next show
    // inside that call and a later reset would wipe it.
    _rewardReceived = false;
    _rewardedShow = false;
    _viewToken.clear();
    OnAdsShowed(std::move(result));
}

Engine::Routine AdsModuleMediation::C_ReportNextFrame(bool rewarded) {
    // Waits exactly one frame; `rewarded` then picks which of the two kinds of show is ended.
    co_yield nullptr;
    if (rewarded) {
        _rewardedShow = false;
        _rewardReceived = false;
        OnAdsShowed(AdsResult{_currentTarget, false, true, {}});
    } else {
        OnInterstitialAdsShowed();
    }
}

void AdsModuleMediation::OnInterstitialClosed() {
    // A close that belongs to no show of this provider is not reported, yet still loads the next
    // interstitial.
    if (_interstitialShow) {
        _interstitialShow = false;
        const Engine::Ref<AdsModuleMediation> self(this);
        OnInterstitialAdsShowed();
        // A listener of the report may have destroyed this provider, so nothing more is done for
        // it.
        if (!self) return;
    }
    Service().LoadInterstitial();
}

void AdsModuleMediation::OnInterstitialLoadFailed(const std::string&) {
    // Never reset: at most two failed loads are retried in a run.
    ++_tries;
    // The first and second failures load again; the third brings `_tries` to 3, above
    // kLoadRetries, and stops. The load after a closed interstitial does not depend on this count.
    if (_tries <= kLoadRetries) Service().LoadInterstitial();
}

void AdsModuleMediation::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<AdsModuleMediation>(module, "Corvel.Brolt.Ads.AdsModuleMediation")
        .Base<AdsModule>()
        .Field("appId", &AdsModuleMediation::appId)
        .Field("_tries", &AdsModuleMediation::_tries, Reflect::Private)
        .Field("_rewardReceived", &AdsModuleMediation::_rewardReceived, Reflect::Private)
        .Field("_isInitialized", &AdsModuleMediation::_isInitialized, Reflect::Private);
}

}  // namespace Corvel::Brolt::Ads
