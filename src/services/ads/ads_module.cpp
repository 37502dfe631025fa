/*
 * Runs a show as a small state machine on `_showing`. A Show call raises the flag, hands over to
 * the virtual Platform method and returns a routine that waits until the matching report lowers
 * the flag again. The report may come during the Platform call, as it does here in the base, or
 * many frames later.
 */
#include "services/ads/ads_module.h"

#include <utility>

#include "core/jobs/behaviour_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt::Ads {

void AdsModule::PlatformShowAds(const Engine::Ref<AdsTargetInfo>&) {
    OnAdsShowed(AdsResult{_currentTarget, true, false, {}});
}

void AdsModule::PlatformShowInterstitialAds() { OnInterstitialAdsShowed(); }

Engine::RoutineHandle AdsModule::WaitWhileShowing() {
    return Utils::BehaviourUtils::WaitWhile<AdsModule>(
        *this, Engine::Delegate<bool(AdsModule&)>([](AdsModule& module) { return module._showing; }), {});
}

Engine::RoutineHandle AdsModule::ShowAdsTarget(const Engine::Ref<AdsTargetInfo>& target) {
    _currentTarget = target;
    // Must be set before PlatformShowAds: a report made inside that call lowers it, and setting it
    // afterwards would leave the routine waiting for good.
    _showing = true;
    const Engine::Ref<AdsModule> self(this);
    PlatformShowAds(target);
    // The report's listeners may have destroyed the provider.
    if (!self) return {};
    return WaitWhileShowing();
}

void AdsModule::OnAdsShowed(AdsResult result) {
    _currentTarget = {};
    // The state is cleared before the event, so a listener may start the next show at once without
    // having its target and flag wiped on return.
    _showing = false;
    adsShowed.Invoke(result);
}

Engine::RoutineHandle AdsModule::ShowInterstitialAds() {
    _showing = true;
    const Engine::Ref<AdsModule> self(this);
    PlatformShowInterstitialAds();
    if (!self) return {};
    return WaitWhileShowing();
}

void AdsModule::OnInterstitialAdsShowed() {
    _showing = false;
    interstitialAdsShowed.Invoke();
}

void AdsModule::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AdsModule>(module, "Corvel.Brolt.Ads.AdsModule")
        .Base<Engine::Behaviour>()
        .Field("_currentTarget", &AdsModule::_currentTarget)
        .Field("_showing", &AdsModule::_showing)
        .Event("adsShowed", &AdsModule::adsShowed)
        .Event("interstitialAdsShowed", &AdsModule::interstitialAdsShowed);
}

}  // namespace Corvel::Brolt::Ads
