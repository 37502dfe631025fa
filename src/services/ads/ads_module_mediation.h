#pragma once

#include <cstdint>
#include <string>

#include "engine/core/routine.h"
#include "engine/lang/delegate.h"
#include "services/ads/ads_module.h"

namespace Engine {
class AdvertService;
}

namespace Corvel::Brolt {
class SettingInfo;
}

namespace Corvel::Brolt::Ads {

// The advert provider over the device's advert mediation service (Engine::Device::adverts()).
// It reports each advert once: one second of game time after the show's first end event, so
// that a reward reported just after the close still counts. A show the service has nothing
// for ends, in the next frame, without success (rewarded) or as ended (interstitial).
class AdsModuleMediation : public AdsModule {
public:
    // Failed interstitial loads retried per run.
    static constexpr int32_t kLoadRetries = 2;
    static constexpr float kReportDelay = 1.0f;

    // The service's application key; CORVEL_ADS_APP_KEY replaces it when set.
    std::string appId;
    int32_t _tries = 0;
    bool _rewardReceived = false;
    bool _isInitialized = false;

    bool isInitialized() const override { return _isInitialized; }
    bool canShowInterstitialAds() const override;
    void Initialize() override;
    bool IsAdsTargetReady(const AdsTargetInfo* target) const override;
    void PlatformShowAds(const Engine::Ref<AdsTargetInfo>& target) override;
    void PlatformShowInterstitialAds() override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static Engine::AdvertService& Service();
    void OnInterstitialLoadFailed(const std::string& error);
    void OnInterstitialClosed();
    void OnRewarded(const std::string& placement, const std::string& viewToken);
    void OnRewardedEnded();
    void OnRewardedShowFailed(const std::string& error);
    void OnSettingChanged(SettingInfo* setting);
    Engine::Routine C_Report();
    Engine::Routine C_ReportNextFrame(bool rewarded);

    std::string _viewToken;
    // A rewarded or interstitial show of this provider runs (reward events outside one are ignored).
    bool _rewardedShow = false;
    bool _interstitialShow = false;
    // The running rewarded show has had its end event; later ones of it are ignored.
    bool _endReported = false;
    // The service these handlers were added to.
    Engine::AdvertService* _listened = nullptr;
    Engine::Action<const std::string&> _loadFailedHandler;
    Engine::Action<> _closedHandler;
    Engine::Action<const std::string&, const std::string&> _rewardedHandler;
    Engine::Action<> _rewardedClosedHandler;
    Engine::Action<const std::string&> _showFailedHandler;
};

}  // namespace Corvel::Brolt::Ads
