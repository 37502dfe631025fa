/*
 * Builds the analytics sinks at start-up and hands them out by their configured item. Awake claims
 * the global instance, creates the two child nodes, then passes each supported item to
 * CreatePlatform, which clones a template and records the sink in the map GetPlatform reads. The
 * roots must exist before the first clone, because clones are parented under the "Platforms" node.
 */
#include "services/analytics/analytics_manager.h"

#include "app/db/app/implementation_info.h"
#include "app/db/db_resources.h"
#include "core/extra/game_extra_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt::Analytics {

void AnalyticsManager::Awake() {
    // A module that is not the global instance stops here, before it creates nodes or a second set
    // of sinks.
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    _platformsRoot = Engine::Ref<Engine::SceneNode>(&Utils::SceneNodeUtils::CreateChild(sceneNode(), "Platforms"));
    _eventsRoot = Engine::Ref<Engine::SceneNode>(&Utils::SceneNodeUtils::CreateChild(sceneNode(), "Events"));
    // A copy: a sink's start-up may load further items.
    const std::vector<Engine::Ref<AnalyticsPlatformInfo>> items = DB::DBList::GetItems<AnalyticsPlatformInfo>();
    for (const Engine::Ref<AnalyticsPlatformInfo>& item : items) {
        // An item without implementations is its own; one with them needs one for this device.
        if (item && DB::App::ImplementationUtils::Implemented(item.get())) CreatePlatform(item);
    }
}

// The template comes from the supported implementation, or from the item itself if it has none,
// but the map key stays the configured item. Callers can therefore look a sink up without knowing
// which implementation this device uses.
void AnalyticsManager::CreatePlatform(const Engine::Ref<AnalyticsPlatformInfo>& item) {
    const Engine::Ref<DB::IDBItem> source =
        DB::App::ImplementationUtils::GetSupportedImplementationOrSelf(Engine::Ref<DB::IDBItem>(item));
    if (!_platformsRoot) return;
    // The template loader logs the error of a missing template itself, naming the item.
    const Engine::Ref<Engine::SceneNode> clone =
        DB::DBUtils::InstantiateTemplate(source.get(), &_platformsRoot->transform());
    if (!clone) return;
    AnalyticsPlatform* platform = clone->GetComponent<AnalyticsPlatform>();
    if (platform == nullptr) {
        Engine::Log::Error(Engine::Format("No analytics platform in the template of {0}", source->name()));
        // The clone already hangs under the "Platforms" node, so without this a template lacking a
        // sink would leave a stray child there.
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(clone.get()));
        return;
    }
    _platforms.Set(item, Engine::Ref<AnalyticsPlatform>(platform));
}

void AnalyticsManager::OnDestroy() {
    // A rejected duplicate is destroyed too, and must not clear the reference to the module in
    // use.
    if (_instance.get() == this) _instance = {};
}

AnalyticsPlatform* AnalyticsManager::GetPlatform(const AnalyticsPlatformInfo* info) {
    AnalyticsManager* manager = instance();
    if (manager == nullptr || info == nullptr) return nullptr;
    Engine::Ref<AnalyticsPlatform> platform;
    // The cast only serves to build a key of the map's non-const reference type; the item is not
    // modified.
    if (!manager->_platforms.TryGetValue(Engine::Ref<AnalyticsPlatformInfo>(const_cast<AnalyticsPlatformInfo*>(info)),
                                         platform))
        return nullptr;
    return platform.get();
}

void AnalyticsManager::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AnalyticsManager>(module, "Corvel.Brolt.Analytics.AnalyticsManager")
        .Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt::Analytics
