/*
 * Builds one platform object for each supported platform item and answers lookups from the
 * resulting map. Awake filters the items, loads a template for each and stores the clone under its
 * platform item. The static getters read that map through the current instance; without one, the
 * list getters return nothing and TryGetSocial logs an error. SocialPlatformKeyUtils works without
 * the map and finds the key an achievement or leaderboard has on a given platform.
 */
#include "social/platforms/social_platforms.h"

#include "app/db/app/implementation_info.h"
#include "app/db/db_resources.h"
#include "core/debuggable_utils.h"
#include "core/extra/game_extra_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/device/device.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "utility/debugging/print_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Social {

void SocialPlatforms::Awake() {
    // An object refused as the global instance stops here, so it creates no second set of platform
    // objects.
    if (!Brolt::GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    std::vector<Engine::Ref<SocialPlatformInfo>> supported;
    for (const Engine::Ref<SocialPlatformInfo>& item : DB::DBList::GetItems<SocialPlatformInfo>()) {
        if (item && DB::App::ImplementationUtils::HasSupportedImplementation(item.get())) supported.push_back(item);
    }
    std::vector<std::string> names;
    for (const auto& item : supported) names.push_back(item->name());
    DebuggableUtils::Log(*this, "Supported social platforms: " + Debugging::PrintUtils::PrintAll(names)->ToString());
    for (const auto& item : supported) {
        // Only the template comes from the implementation item. The node name and the map key
        // below come from the platform item, so callers look up by platform whichever
        // implementation was chosen.
        const Engine::Ref<DB::IDBItem> source =
            DB::App::ImplementationUtils::GetSupportedImplementationOrSelf(Engine::Ref<DB::IDBItem>(item));
        Engine::Ref<SocialBase> prefab = DB::DBUtils::LoadTemplate<SocialBase>(source.get());
        // A missing template drops this platform alone. It never enters the map, so later lookups
        // treat it like an unsupported one.
        if (!prefab) {
            DebuggableUtils::LogError(*this, "No social template for " + source->name());
            continue;
        }
        SocialBase& clone = Engine::Object::Instantiate(*prefab, &transform(), false);
        clone.sceneNode().set_name(item->name());
        Utils::TransformUtils::ResetPRS(clone.transform(), &transform());
        _platforms.Set(item, Engine::Ref<SocialBase>(&clone));
    }
}

void SocialPlatforms::OnDestroy() {
    // Only the registered instance clears the pointer; destroying a refused duplicate leaves the
    // real one in place.
    if (_instance.get() == this) _instance = {};
}

const SocialPlatforms::Map& SocialPlatforms::GetSocialPlatforms() {
    // Static because the method returns a reference, which would dangle if it named a local map.
    static const Map empty;
    SocialPlatforms* registry = instance();
    return registry != nullptr ? registry->_platforms : empty;
}

std::vector<Engine::Ref<SocialBase>> SocialPlatforms::GetSocials() {
    std::vector<Engine::Ref<SocialBase>> result;
    // Handles are copied as stored, without the test for an empty one that TryGetSocial makes, so
    // callers must test them.
    for (const auto& [item, social] : GetSocialPlatforms()) result.push_back(social);
    return result;
}

std::vector<Engine::Ref<SocialPlatformInfo>> SocialPlatforms::GetPlatforms() {
    std::vector<Engine::Ref<SocialPlatformInfo>> result;
    for (const auto& [item, social] : GetSocialPlatforms()) result.push_back(item);
    return result;
}

Engine::Ref<SocialBase> SocialPlatforms::GetSocial(const SocialPlatformInfo* platformInfo, bool warning) {
    Engine::Ref<SocialBase> social;
    // The result can be ignored: on failure `social` has been reset, and the caller gets an empty
    // handle.
    TryGetSocial(platformInfo, social, warning);
    return social;
}

bool SocialPlatforms::TryGetSocial(const SocialPlatformInfo* platformInfo, Engine::Ref<SocialBase>& social,
                                   bool warning) {
    // Reset first, so no failing path leaves the caller's earlier value in place.
    social = {};
    SocialPlatforms* registry = instance();
    if (registry == nullptr) {
        Engine::Log::Error("No SocialPlatforms");
        return false;
    }
    const std::string name = platformInfo != nullptr ? platformInfo->name() : std::string();
    Engine::Ref<SocialBase> found;
    // The const_cast only serves to build a handle as the lookup key; the item is not changed.
    if (platformInfo != nullptr &&
        registry->_platforms.TryGetValue(Engine::Ref<SocialPlatformInfo>(const_cast<SocialPlatformInfo*>(platformInfo)),
                                         found)) {
        if (found) {
            social = found;
            return true;
        }
        // The platform is in the map but its object is gone. This is logged as an error whatever
        // `warning` says, unlike a platform that was never added.
        DebuggableUtils::LogError(*registry, "No social platform for " + name);
        return false;
    }
    // Reached for a null item or one not in the map. Callers that merely probe for a platform pass
    // false to keep the log quiet.
    if (warning) {
        DebuggableUtils::LogWarning(*registry, Engine::Format("Social platform {0} doesn't supported for {1}", name,
                                                              Engine::RuntimePlatformName(Engine::Device::platform())));
    }
    return false;
}

// Logs through the registry when there is one and straight to the engine log otherwise, so the
// warning is not lost. A null item leaves the name blank.
void SocialPlatforms::WarnMissingComponent(const SocialPlatformInfo* platformInfo, const std::string& typeName) {
    SocialPlatforms* registry = instance();
    const std::string message = "Social platform " + (platformInfo != nullptr ? platformInfo->name() : std::string()) +
                                " doesn't contains " + typeName;
    if (registry != nullptr) {
        DebuggableUtils::LogWarning(*registry, message);
    } else {
        Engine::Log::Warning(message);
    }
}

std::optional<std::string> SocialPlatformKeyUtils::GetKey(const ISocialKeyable& keyable,
                                                          const SocialPlatformInfo* platformInfo, bool warning) {
    for (const SocialPlatformKey& entry : keyable.GetSocialKeys()) {
        // The first match wins: with keys "x" and "y" for the same platform, "x" is returned.
        // Entries without a platform are skipped, so a null `platformInfo` matches nothing. An
        // empty key still counts as found and is returned as it is.
        if (entry.platformInfo && entry.platformInfo.get() == platformInfo) return entry.key;
    }
    if (warning) {
        Engine::Log::Warning("Platform " + (platformInfo != nullptr ? platformInfo->name() : std::string()) +
                             " doesn't supported this item " + keyable.name());
    }
    return std::nullopt;
}

void SocialPlatforms::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // Only the debug settings are described as a field; the platform map is left out because Awake
    // fills it.
    Engine::ComponentClass<SocialPlatforms>(module, "Corvel.Social.SocialPlatforms")
        .Base<Engine::Behaviour>()
        .Interface<IDebuggable>()
        .Field("_debugSettings", &SocialPlatforms::_debugSettings, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Social
