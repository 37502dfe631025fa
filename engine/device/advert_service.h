#pragma once

#include <string>
#include <vector>

#include "engine/lang/event.h"

namespace Engine {

// An advert mediation service, as the game's advert provider reaches it: rewarded videos and
// interstitials. Every call and event is on the main thread.
class AdvertService {
public:
    // The advert units a start asks for.
    enum class Unit { RewardedVideo, Interstitial };

    virtual ~AdvertService() = default;

    // The player's consent to personalised adverts, declared before the start and again
    // whenever it changes.
    virtual void SetConsent(bool consent) = 0;
    // `units` in the order {RewardedVideo, Interstitial}, each only if asked for. Rewarded
    // videos become available without a load request.
    virtual void Start(const std::string& appKey, const std::vector<Unit>& units) = 0;
    // Asks for an interstitial: later readiness, or interstitialLoadFailed.
    virtual void LoadInterstitial() = 0;
    virtual bool isInterstitialReady() const = 0;
    // Later interstitialClosed.
    virtual void ShowInterstitial() = 0;
    virtual bool isRewardedVideoAvailable() const = 0;
    // Shows a rewarded video for `placement` (the advert target's name): later
    // rewardedVideoRewarded when the reward is earned, and rewardedVideoClosed or
    // rewardedVideoShowFailed at the end.
    virtual void ShowRewardedVideo(const std::string& placement) = 0;
    // The frame loop's pump, in the early-update pass with the real time in seconds.
    virtual void OnEarlyUpdate(double /*realSeconds*/) {}

    Event<const std::string&> interstitialLoadFailed;
    Event<> interstitialClosed;
    // The placement and the view token the advert network issued for the watched view.
    Event<const std::string&, const std::string&> rewardedVideoRewarded;
    Event<> rewardedVideoClosed;
    Event<const std::string&> rewardedVideoShowFailed;
};

}  // namespace Engine
