/*
 * Gives static lookups from a platform description to its live node and on to a component on that
 * node, so callers need not hold the registry. The lookups form a chain: the short overloads pass
 * a quiet default, the Get forms wrap the Try forms, and the component forms start from the node
 * lookup. The templates live here because each caller instantiates them with its own component
 * type. A separate static helper reads a keyable item's key for a platform and keeps no state.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "engine/reflect/type.h"
#include "social/platforms/social_base.h"
#include "social/platforms/social_platform_info.h"

namespace Corvel::Social {

// The registry of platforms: a module that, when created, clones one platform node under
// itself per platform item supported on the device, in item order. A second registry
// destroys itself.
class SocialPlatforms : public Engine::Behaviour, public IDebuggable {
public:
    using Map = Engine::Dictionary<Engine::Ref<SocialPlatformInfo>, Engine::Ref<SocialBase>>;

    DebugSettings _debugSettings = DebugSettings::CreateDefault();
    DebugSettings debugSettings() const override { return _debugSettings; }

    // Null while no registry is held, so a caller checks the result before using it.
    static SocialPlatforms* instance() { return _instance.get(); }

    // The registry's map in creation order; a shared empty map without a registry.
    static const Map& GetSocialPlatforms();
    static std::vector<Engine::Ref<SocialBase>> GetSocials();
    static std::vector<Engine::Ref<SocialPlatformInfo>> GetPlatforms();

    // Quiet by default: a platform without a node is an ordinary answer here, and a caller that
    // counts it as a mistake passes true.
    static Engine::Ref<SocialBase> GetSocial(const SocialPlatformInfo* platformInfo) {
        return GetSocial(platformInfo, false);
    }
    static Engine::Ref<SocialBase> GetSocial(const SocialPlatformInfo* platformInfo, bool warning);
    static bool TryGetSocial(const SocialPlatformInfo* platformInfo, Engine::Ref<SocialBase>& social) {
        return TryGetSocial(platformInfo, social, false);
    }
    static bool TryGetSocial(const SocialPlatformInfo* platformInfo, Engine::Ref<SocialBase>& social, bool warning);

    template <typename T>
    static T* GetSocialComponent(const SocialPlatformInfo* platformInfo) {
        return GetSocialComponent<T>(platformInfo, false);
    }
    // Drops the bool of the Try form, as null already tells failure; the cause, no node or no
    // component, shows only in the warning.
    template <typename T>
    static T* GetSocialComponent(const SocialPlatformInfo* platformInfo, bool warning) {
        T* component = nullptr;
        TryGetSocialComponent<T>(platformInfo, component, warning);
        return component;
    }
    template <typename T>
    static bool TryGetSocialComponent(const SocialPlatformInfo* platformInfo, T*& component) {
        return TryGetSocialComponent<T>(platformInfo, component, false);
    }
    // Fails in two stages, each with its own warning: the node lookup gets the flag passed on, and
    // a node without a T is reported here. So one failed call does not report both.
    template <typename T>
    static bool TryGetSocialComponent(const SocialPlatformInfo* platformInfo, T*& component, bool warning) {
        // Cleared first, so a caller's old pointer does not survive a failed lookup.
        component = nullptr;
        Engine::Ref<SocialBase> social;
        if (!TryGetSocial(platformInfo, social, warning)) return false;
        component = social->GetComponent<T>();
        if (component != nullptr) return true;
        if (warning) WarnMissingComponent(platformInfo, TypeNameOf<T>());
        return false;
    }

    // Forgets the registry (tests).
    static void ResetState() { _instance = {}; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    template <typename T>
    static std::string TypeNameOf();
    static void WarnMissingComponent(const SocialPlatformInfo* platformInfo, const std::string& typeName);

    // Inline, so the units including this header share one reference.
    static inline Engine::Ref<SocialPlatforms> _instance;
    Map _platforms;
};

// Prefers the full name from reflection and falls back to the engine's type name when T has no
// reflected type, so the warning can name the component either way.
template <typename T>
std::string SocialPlatforms::TypeNameOf() {
    const Engine::Reflect::Type* type = Engine::Reflect::Type::Of<T>();
    return type != nullptr ? std::string(type->FullName()) : std::string(Engine::TypeOf<T>()->name);
}

// Per-platform keys of keyable items.
class SocialPlatformKeyUtils {
public:
    SocialPlatformKeyUtils() = delete;

    // The key of the first entry for the platform, or none; the warning names the item.
    static std::optional<std::string> GetKey(const ISocialKeyable& keyable, const SocialPlatformInfo* platformInfo,
                                             bool warning);
    // Warns by default, unlike the registry lookups above; HasKey passes false, since asking is no
    // mistake.
    static std::optional<std::string> GetKey(const ISocialKeyable& keyable, const SocialPlatformInfo* platformInfo) {
        return GetKey(keyable, platformInfo, true);
    }
    // Tests that a key was returned, not its text: a returned "" would count as a key.
    static bool HasKey(const ISocialKeyable& keyable, const SocialPlatformInfo* platformInfo) {
        return GetKey(keyable, platformInfo, false).has_value();
    }
};

}  // namespace Corvel::Social
