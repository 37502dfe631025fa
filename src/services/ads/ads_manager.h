#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "server/profile_data.h"
#include "services/ads/ads_module.h"
#include "services/ads/ads_types.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Ads {

// The advert providers and targets. When created it clones one provider per provider item
// that is enabled and supported here, in registry order, under its own node (starting
// those not yet initialised), and makes one entry per target item. Both live for the run.
class AdsManager : public Engine::Behaviour, public IProfileLoader {
public:
    using ModuleMap = Engine::Dictionary<Engine::Ref<AdsModuleInfo>, Engine::Ref<AdsModule>>;
    using TargetMap = Engine::Dictionary<Engine::Ref<AdsTargetInfo>, std::shared_ptr<AdsTargetEntry>>;

    // In creation order.
    std::vector<Engine::Ref<AdsModule>> modules() const;
    std::vector<Engine::Ref<AdsModuleInfo>> moduleInfoList() const;
    const ModuleMap& moduleMap() const { return _modules; }
    const TargetMap& targets() const { return _targets; }
    bool hasRewardedAdsModule() const { return _hasRewardedAdsModule; }
    bool hasInterstitialAdsModule() const { return _hasInterstitialAdsModule; }

    // The target's entry, or none for an item that has none.
    AdsTargetEntry* GetTargetEnrty(const AdsTargetInfo* target) const;
    // Some created provider has an advert ready for the target.
    bool IsReady(const AdsTargetInfo* target) const;

    void Reload(bool reset, const ServerProfileData& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // A module outside the profile module's children is not among its loaders: it reads the
    // server profile after each of its changes instead.
    void OnProfileChanged();

    ModuleMap _modules;
    TargetMap _targets;
    bool _hasRewardedAdsModule = false;
    bool _hasInterstitialAdsModule = false;
};

}  // namespace Corvel::Brolt::Ads
