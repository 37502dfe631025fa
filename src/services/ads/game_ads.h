#pragma once

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/delegate.h"
#include "engine/lang/event.h"
#include "server/profile_data.h"
#include "server/server_command.h"
#include "services/ads/ads_types.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class GUIPopupInfo;
}

namespace Corvel::Brolt {
class GameServerCommandInfo;
}

namespace Corvel::Brolt::Ads {

class AdsManager;
class ServerAdsSettingLoader;

// The front the game calls for adverts: it runs a rewarded advert for a target (loading
// popup, music muted, the provider's show) and, after a watched advert only, the target's
// server command; the server grants the reward. It sits on the advert manager's node. A
// second instance destroys itself.
class GameAds : public Engine::Behaviour {
public:
    // A rewarded advert was watched to the reward.
    static inline Engine::Event<Engine::Ref<AdsTargetInfo>> adsShowedSuccess;
    // A shown rewarded advert has ended, rewarded or not.
    static inline Engine::Event<Engine::Ref<AdsTargetInfo>> adsRewardClaimed;
    // An interstitial has ended.
    static inline Engine::Event<> interstitialAdsShowed;
    // A rewarded advert ended with success.
    static inline Engine::Event<> rewardedAdsShowed;
    static void ResetEvents();

    static GameAds* instance() { return _instance.get(); }
    // Forgets the instance (tests).
    static void ResetState() { _instance = {}; }

    // Kept open while an advert runs; none: nothing is opened.
    Engine::Ref<GUIPopupInfo> loadingPopup;
    // The command sent after an interstitial.
    Engine::Ref<GameServerCommandInfo> interstitialAdsShowedCommand;

    // `command` was made from the target's command item, with its data and callback filled.
    // It is started only after a watched advert, with the option "adsTarget" (the target's
    // name) and the data key "adsViewToken" (the watched view's token, when there is one).
    void ShowAds(const Engine::Ref<AdsTargetInfo>& target, const Server::ServerCommandPtr& command);
    // `adsFailed`, when set, is called when the advert ends without success.
    void ShowAds(const Engine::Ref<AdsTargetInfo>& target, const Server::ServerCommandPtr& command,
                 Engine::Action<> adsFailed);
    // An advert routine runs.
    bool showing() const { return _showing; }
    AdsManager* adsManager() const { return _adsManager.get(); }

    // Interstitials are on for this player: the server's settings switch them on and their
    // conditions are met, a profile has come that bought nothing, and a provider serves them.
    bool interstitialAdsEnabled() const;
    // Forces the answer (flow tests that need no settings); none computes it again.
    void set_interstitialAdsEnabled(std::optional<bool> value) { _interstitialAdsEnabledOverride = value; }
    // An interstitial is due.
    bool needInterstitialAds() const { return _needInterstitialAds; }
    void set_needInterstitialAds(bool value) { _needInterstitialAds = value; }
    // Refused with "Already showing" (false, no routine) while an advert runs; otherwise starts
    // the interstitial routine and hands it out. Whether one is enabled or due is the caller's.
    bool ShowInterstitialAds(Engine::RoutineHandle& routine);
    // The profile switch, run on each profile change: a profile has come, and interstitials
    // are for it only while its "iapCount" (purchases made) is 0 or less.
    void ReadProfile(const ServerProfileData& data);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Routine C_ShowAds(Engine::Ref<AdsTargetInfo> target, Server::ServerCommandPtr command,
                              Engine::Action<> adsFailed);
    void OnAdsShowed(const AdsResult& result);
    Engine::Routine C_ShowInterstitialAds();
    void OnProfileChanged();
    ServerAdsSettingLoader* settings() const;

    static inline Engine::Ref<GameAds> _instance;
    Engine::Ref<AdsManager> _adsManager;
    // The advert settings module; looked up again while there is none.
    mutable Engine::Ref<ServerAdsSettingLoader> _settings;
    std::optional<AdsResult> _currentResult;
    bool _showing = false;
    bool _profileInterstitialAdsEnabled = false;
    bool _hasData = false;
    bool _needInterstitialAds = false;
    std::optional<bool> _interstitialAdsEnabledOverride;
    bool _accepted = false;
};

}  // namespace Corvel::Brolt::Ads
