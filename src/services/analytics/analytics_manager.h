#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/dictionary.h"
#include "services/analytics/analytics_platform.h"
#include "services/analytics/server_analytics_manager.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Analytics {

// The analytics module: when created it makes its children "Platforms" and "Events" and
// clones one sink under "Platforms" per sink item the device supports (an item without
// implementations always, one with them when one is supported), in item order,
// each stored under the configured item (not the implementation used). Sinks live for the
// whole run. A second module destroys itself.
class AnalyticsManager : public Engine::Behaviour {
public:
    using Map = Engine::Dictionary<Engine::Ref<AnalyticsPlatformInfo>, Engine::Ref<AnalyticsPlatform>>;

    static AnalyticsManager* instance() { return _instance.get(); }

    // The sink made for the item, or none (also without a module).
    static AnalyticsPlatform* GetPlatform(const AnalyticsPlatformInfo* info);
    static bool HasPlatform(const AnalyticsPlatformInfo* info) { return GetPlatform(info) != nullptr; }
    // The first sink made that is a T or derives from one, or none.
    template <typename T>
    static T* GetPlatform() {
        AnalyticsManager* manager = instance();
        if (manager == nullptr) return nullptr;
        for (const auto& [item, platform] : manager->_platforms) {
            if (T* typed = dynamic_cast<T*>(platform.get())) return typed;
        }
        return nullptr;
    }

    const Map& platforms() const { return _platforms; }
    Engine::SceneNode* platformsRoot() const { return _platformsRoot.get(); }
    Engine::SceneNode* eventsRoot() const { return _eventsRoot.get(); }

    // Forgets the module (tests).
    static void ResetState() { _instance = {}; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void CreatePlatform(const Engine::Ref<AnalyticsPlatformInfo>& item);

    static inline Engine::Ref<AnalyticsManager> _instance;
    Map _platforms;
    Engine::Ref<Engine::SceneNode> _platformsRoot;
    Engine::Ref<Engine::SceneNode> _eventsRoot;
};

}  // namespace Corvel::Brolt::Analytics
