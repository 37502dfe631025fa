/*
 * Turns the advert items of the database into running providers and target entries. Awake filters
 * the provider items, clones and starts one provider per usable template, then builds the entries
 * that hold per-target state. After that the maps are only read: readiness is asked of the
 * providers in turn, while a server profile change runs through OnProfileChanged into Reload,
 * which refreshes the entries.
 */
#include "services/ads/ads_manager.h"

#include "app/app_modules.h"
#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"

namespace Corvel::Brolt::Ads {

void AdsManager::Awake() {
    // Copies: a provider's start may load further items.
    const std::vector<Engine::Ref<AdsModuleInfo>> items = DB::DBList::GetItems<AdsModuleInfo>();
    std::vector<Engine::Ref<AdsModuleInfo>> kept;
    for (const Engine::Ref<AdsModuleInfo>& item : items) {
        if (item && item->enabled && DB::App::IAppPlatformableUtils::Supported(*item)) kept.push_back(item);
    }
    // Both flags are settled before the first provider starts, so code run by a start sees their
    // final values. They follow the kept items, even one whose template then yields no provider.
    for (const Engine::Ref<AdsModuleInfo>& item : kept) {
        _hasRewardedAdsModule = _hasRewardedAdsModule || item->rewardedAds;
        _hasInterstitialAdsModule = _hasInterstitialAdsModule || item->interstitialAds;
    }
    const Engine::Ref<AdsManager> self(this);
    for (const Engine::Ref<AdsModuleInfo>& item : kept) {
        // The template loader logs a missing template itself, naming the item.
        const Engine::Ref<Engine::SceneNode> clone = DB::DBUtils::InstantiateTemplate(item.get(), &transform());
        if (!clone) continue;
        AdsModule* created = clone->GetComponent<AdsModule>();
        if (created == nullptr) {
            Engine::Log::Error(Engine::Format("No ads module in the template of {0}", item->name()));
            Engine::Object::Destroy(Engine::Ref<Engine::Object>(clone.get()));
            continue;
        }
        const Engine::Ref<AdsModule> provider(created);
        // Stored before Initialize, so that whatever the start sets off already finds this
        // provider in the map.
        _modules.Set(item, provider);
        if (!provider->isInitialized()) provider->Initialize();
        // A provider's start can lead to this manager being destroyed; going on would then touch
        // the members of a dead object.
        if (!self) return;
    }
    const std::vector<Engine::Ref<AdsTargetInfo>> targets = DB::DBList::GetItems<AdsTargetInfo>();
    for (const Engine::Ref<AdsTargetInfo>& target : targets) {
        if (target) _targets.Set(target, std::make_shared<AdsTargetEntry>(target));
    }
}

std::vector<Engine::Ref<AdsModule>> AdsManager::modules() const {
    std::vector<Engine::Ref<AdsModule>> result;
    for (const auto& [item, provider] : _modules) result.push_back(provider);
    return result;
}

// Walks the same map as modules(), so equal indexes in the two lists belong together.
std::vector<Engine::Ref<AdsModuleInfo>> AdsManager::moduleInfoList() const {
    std::vector<Engine::Ref<AdsModuleInfo>> result;
    for (const auto& [item, provider] : _modules) result.push_back(item);
    return result;
}

// The const_cast only serves to build the look-up key; the target is not changed. The map keeps
// ownership of the returned entry, so callers must not delete it.
AdsTargetEntry* AdsManager::GetTargetEnrty(const AdsTargetInfo* target) const {
    if (target == nullptr) return nullptr;
    std::shared_ptr<AdsTargetEntry> entry;
    if (!_targets.TryGetValue(Engine::Ref<AdsTargetInfo>(const_cast<AdsTargetInfo*>(target)), entry)) return nullptr;
    return entry.get();
}

// One ready provider is enough, and with none created the answer is false. The loop runs over the
// copy made by modules(), not over the map itself.
bool AdsManager::IsReady(const AdsTargetInfo* target) const {
    for (const Engine::Ref<AdsModule>& provider : modules()) {
        if (provider && provider->IsAdsTargetReady(target)) return true;
    }
    return false;
}

void AdsManager::OnEnable() { ServerProfile::profileChanged.Add(this, &AdsManager::OnProfileChanged); }

void AdsManager::OnDisable() { ServerProfile::profileChanged.Remove(this, &AdsManager::OnProfileChanged); }

void AdsManager::OnProfileChanged() {
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    // The change event may come while there is no profile module or no data yet; the entries then
    // keep what they have.
    if (profile != nullptr && profile->hasData) Reload(false, profile->profileData());
}

void AdsManager::Reload(bool, const ServerProfileData& data) {
    // Entries only read the profile: nothing here calls out.
    for (const auto& [target, entry] : _targets) entry->Reload(data);
}

void AdsManager::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AdsManager>(module, "Corvel.Brolt.Ads.AdsManager")
        .Base<Engine::Behaviour>()
        .Property("hasRewardedAdsModule", &AdsManager::hasRewardedAdsModule)
        .Property("hasInterstitialAdsModule", &AdsManager::hasInterstitialAdsModule);
}

}  // namespace Corvel::Brolt::Ads
