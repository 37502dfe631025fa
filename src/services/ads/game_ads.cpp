#include "services/ads/game_ads.h"

#include "core/extra/game_extra_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt::Ads {

bool GameAds::ShowInterstitialAds(Engine::RoutineHandle& routine) {
    // No interstitial can be shown yet.
    routine = {};
    return false;
}

void GameAds::Awake() { GameExtraUtils::CheckGlobalInstance(this, _instance); }

void GameAds::OnDestroy() {
    if (_instance.get() == this) _instance = {};
}

void GameAds::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameAds>(module, "Corvel.Brolt.Ads.GameAds")
        .Base<Engine::Behaviour>()
        .Property("interstitialAdsEnabled", &GameAds::interstitialAdsEnabled)
        .Property("needInterstitialAds", &GameAds::needInterstitialAds, &GameAds::set_needInterstitialAds);
}

}  // namespace Corvel::Brolt::Ads
