#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "services/ads/ads_types.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Ads {

// The base of advert providers, cloned by the advert manager from its item's template. The
// base serves a provider without an advert service: initialised at once, never ready, and a
// show that ends at once with success (and no view token, so no server grants for it).
class AdsModule : public Engine::Behaviour {
public:
    // A provider has finished a rewarded advert.
    static inline Engine::Event<const AdsResult&> adsShowed;
    // A provider has finished an interstitial.
    static inline Engine::Event<> interstitialAdsShowed;

    Engine::Ref<AdsTargetInfo> _currentTarget;
    bool _showing = false;

    const Engine::Ref<AdsTargetInfo>& currentTarget() const { return _currentTarget; }

    virtual bool isInitialized() const { return true; }
    virtual bool adsShowing() const { return false; }
    virtual bool canShowInterstitialAds() const { return false; }
    virtual void Initialize() {}
    virtual bool IsAdsTargetReady(const AdsTargetInfo* target) const {
        (void)target;
        return false;
    }
    // Called by ShowAdsTarget with `currentTarget` and `_showing` set; ends with OnAdsShowed.
    virtual void PlatformShowAds(const Engine::Ref<AdsTargetInfo>& target);
    // Called by ShowInterstitialAds with `_showing` set; ends with OnInterstitialAdsShowed.
    virtual void PlatformShowInterstitialAds();

    // Shows a rewarded advert for `target`: the routine ends once the provider has reported.
    Engine::RoutineHandle ShowAdsTarget(const Engine::Ref<AdsTargetInfo>& target);
    // Clears the current target and `_showing`, then raises adsShowed with `result`.
    void OnAdsShowed(AdsResult result);
    Engine::RoutineHandle ShowInterstitialAds();
    // Clears `_showing`, then raises interstitialAdsShowed.
    void OnInterstitialAdsShowed();

    static void ResetEvents() {
        adsShowed.Clear();
        interstitialAdsShowed.Clear();
    }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::RoutineHandle WaitWhileShowing();
};

}  // namespace Corvel::Brolt::Ads
