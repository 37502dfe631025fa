#pragma once

#include "app/db/db_item.h"
#include "binding/item_model.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Ads {
class AdsManager;
class AdsTargetEntry;
class AdsTargetInfo;
}  // namespace Corvel::Brolt::Ads

namespace Corvel::Brolt::Views {

// The item view of a rewarded-advert target: screens bind whether an advert can be watched,
// the wait left and the reward, and bind ShowAds to a button. Every property reads the
// current state; with no advert manager or no entry they read false, 0 and none.
class GUIItemViewAdsTargetInfo : public Binding::ItemModel {
public:
    // The granted reward is not shown through the reward queue.
    bool dontShowRewardsOnClaim = false;
    // Taken from the modules each time an item is set.
    Engine::Ref<Ads::AdsManager> _manager;

    Engine::Ref<Ads::AdsTargetInfo> targetInfo() const;
    Ads::AdsTargetEntry* targetEntry() const;
    bool attemptReady() const;
    bool hasAdsModule() const;
    bool isReady() const;
    // An attempt is ready and then a provider has an advert (asked only after the first).
    bool canUse() const;
    float cooldownLeft() const;
    Engine::Ref<DB::DBItem> rewardInfo() const;
    bool hasReward() const { return static_cast<bool>(rewardInfo()); }

    // The target's command with {"item": target} (and, unless told not to, the reward display
    // as its callback) handed to the advert front. Nothing without an item; "No ads manager"
    // without the advert module.
    void ShowAds();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override;
};

}  // namespace Corvel::Brolt::Views
