#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Ads {

// The game's advert front: what the flow steps read about interstitial adverts. Until the
// interstitials are built, they are off and a show request is refused. A second instance
// gives way to the first.
class GameAds : public Engine::Behaviour {
public:
    // The live front, or none.
    static GameAds* instance() { return _instance.get(); }
    // Forgets the instance (tests).
    static void ResetState() { _instance = {}; }

    bool interstitialAdsEnabled() const { return _interstitialAdsEnabled; }
    void set_interstitialAdsEnabled(bool value) { _interstitialAdsEnabled = value; }
    // An interstitial is due at the next chance.
    bool needInterstitialAds() const { return _needInterstitialAds; }
    void set_needInterstitialAds(bool value) { _needInterstitialAds = value; }

    // Starts the interstitial routine into `routine`; false, and no routine, when refused.
    bool ShowInterstitialAds(Engine::RoutineHandle& routine);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<GameAds> _instance;
    bool _interstitialAdsEnabled = false;
    bool _needInterstitialAds = false;
};

}  // namespace Corvel::Brolt::Ads
