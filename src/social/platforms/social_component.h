#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"
#include "social/platforms/social_platform_info.h"

namespace Corvel::Social {

class SocialBase;

// A feature of a platform (achievements, leaderboards, friends) on the platform's node. It
// finds its item and the node's SocialBase in Awake and follows the platform's state:
// initialised on a sign-in or a failed one, uninitialised on sign-out.
class SocialComponent : public Engine::Behaviour {
public:
    using ComponentEvent = Engine::Event<Engine::Ref<SocialComponent>>;

    static inline ComponentEvent initialized;
    static inline ComponentEvent uninitialized;
    static void ResetEvents();

    Engine::Ref<SocialPlatformInfo> info;
    Engine::Ref<SocialBase> social;

    bool isInitialized() const { return isInitialized_; }

    virtual void OnInitialized();
    virtual void OnUninitialized();
    virtual void OnLogin() { OnInitialized(); }
    virtual void OnLoginFailed() { OnInitialized(); }
    virtual void OnLogout() { OnUninitialized(); }

    // Raises UserNotLoggedInException when the platform has no signed-in user.
    void CheckLogin() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    bool isInitialized_ = false;
};

// Achievements of a platform, with the signed-in user's progress as last loaded.
class SocialAchievementable : public SocialComponent {
public:
    using LoadCallback = std::function<void(bool loaded, const std::vector<AchievementProgressData>& progress)>;
    using ResultCallback = std::function<void(bool success)>;

    Engine::Dictionary<std::string, AchievementProgressData> _loadedProgress;
    // The success flag of the last progress load.
    bool achievementsProgressLoaded = false;

    virtual void LoadAchievementsProgress(LoadCallback callback) {
        (void)callback;
        throw Engine::NotImplementedException();
    }
    virtual void ReportAchievement(const std::string& id, int32_t currentValue, int32_t maxValue,
                                   ResultCallback callback) {
        (void)id, (void)currentValue, (void)maxValue, (void)callback;
        throw Engine::NotImplementedException();
    }
    virtual void UnlockAchievement(const std::string& id, ResultCallback callback) {
        (void)id, (void)callback;
        throw Engine::NotImplementedException();
    }
    virtual void ShowAchievements() { throw Engine::NotImplementedException(); }

    void OnLogin() override { ReloadAchievementsProgress(); }
    void OnLogout() override { ClearAchievementsLoadedProgress(); }

    void ReloadAchievementsProgress();
    void ClearAchievementsLoadedProgress();
    void OnLoadAchievementsProgress(bool loaded, const std::vector<AchievementProgressData>& progress);
    // 0 for an id never loaded.
    float GetLoadedProgress(const std::string& id) const;
    void SetLoadedProgress(const std::string& id, float progress);

    // The share of `maxValue` reached, in [0, 1]: 0 for a `maxValue` of 0 or a negative
    // quotient (single precision, as the services' percentages are derived from it).
    static float GetRatio(int32_t currentValue, int32_t maxValue);
    // The ratio as the percentage the services take: the float ratio × 100, widened.
    static double GetPercent(int32_t currentValue, int32_t maxValue);
    // A service's percentage as progress: the float of percent × 0.01.
    static float FromPercent(double percent);

    static void DescribeType(Engine::Reflect::Module& module);
};

// Leaderboards of a platform.
class SocialScorable : public SocialComponent {
public:
    using ResultCallback = std::function<void(bool success)>;

    virtual void ReportScore(int32_t score, const std::string& leaderboardId, ResultCallback callback) {
        (void)score, (void)leaderboardId, (void)callback;
        throw Engine::NotImplementedException();
    }
    virtual void ShowLeaderboards() { throw Engine::NotImplementedException(); }
    virtual void ShowLeaderboard(const std::string& leaderboardId) {
        (void)leaderboardId;
        throw Engine::NotImplementedException();
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

// Friends of a platform.
class SocialFirends : public SocialComponent {
public:
    virtual void InviteFriends() { throw Engine::NotImplementedException(); }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Social
