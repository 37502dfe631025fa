#pragma once

#include <cstdint>
#include <string>

#include "app/db/app/implementation_info.h"
#include "app/db/db_item.h"
#include "engine/core/ref.h"
#include "engine/lang/date_time.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class GameServerCommandInfo;
class RefreshableGameCounter;
class RefreshableGameCounterInfo;
}  // namespace Corvel::Brolt

namespace Corvel::Brolt::Ads {

// One rewarded-advert target: the reward shown for it, the refreshable counter of its
// attempts (kept by the game server) and the server command that grants the reward.
class AdsTargetInfo : public DB::DBItem {
public:
    // Display only; may be empty.
    Engine::Ref<DB::DBItem> rewardInfo;
    Engine::Ref<RefreshableGameCounterInfo> attemptsInfo;
    Engine::Ref<GameServerCommandInfo> commandInfo;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The client's state of one target: its last use from the profile ("<target>@lastUsage",
// re-read on every reload) and its attempts from the counter of `attemptsInfo`.
class AdsTargetEntry : public DBItemEntry<AdsTargetInfo> {
public:
    explicit AdsTargetEntry(Engine::Ref<AdsTargetInfo> target);

    Engine::DateTime lastUsage = Engine::DateTime::MinValue;

    // The refreshable counter of `attemptsInfo`, or none: no counter item, or a counter of
    // another kind (one error naming the target, the first time it is asked for).
    Engine::Ref<RefreshableGameCounter> attemptsCounter() const;
    // The counter's count; 0 without one.
    int32_t attempts() const;
    // Seconds to the next attempt; 0 without a counter.
    float cooldownLeft() const;
    // No wait left and an attempt to use; false without a counter.
    bool canUseAttempt() const;

    void Reload(const ServerProfileData& data);

private:
    std::string lastUsageKey_;
    mutable bool reported_ = false;
};

// One advert provider: whether it is made at all, what it serves and on which platforms
// (none: all). Its component template is the sub-asset "Prefab".
class AdsModuleInfo : public DB::DBItem, public virtual DB::App::IAppPlatformable {
public:
    bool enabled = true;
    bool rewardedAds = false;
    bool interstitialAds = false;
    DB::App::ImplementationAppPlatforms appPlatforms;

    DB::App::ImplementationAppPlatforms& platforms() override { return appPlatforms; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// How one rewarded advert ended. `viewToken` is the advert network's token of the watched
// view (empty when the provider has none); the server's advert grants check it.
struct AdsResult {
    Engine::Ref<AdsTargetInfo> target;
    bool success = false;
    bool canceled = false;
    std::string viewToken;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The registration block of the rewarded adverts (a second call does nothing).
void RegisterAdsTypes();

}  // namespace Corvel::Brolt::Ads
