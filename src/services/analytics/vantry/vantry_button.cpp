/*
 * Reports a button's click to the in-house analytics platform, which is looked up anew on each
 * click, so one that appears later is picked up.
 */
#include "services/analytics/vantry/vantry_button.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/vantry/vantry_analytics_platform.h"

namespace Corvel::Brolt::Analytics::Vantry {

void VantryButton::OnClick() {
    VantryAnalyticsPlatform* platform = AnalyticsManager::GetPlatform<VantryAnalyticsPlatform>();
    // Filled in before the platform check, so even an unreported click fixes the id. Renaming the
    // node later doesn't change it; setting an empty id makes the next click take the name again.
    if (_id.empty()) _id = sceneNode().name();
    if (platform == nullptr) {
        // The flag limits the warning to one per button, however often it is clicked.
        if (!warned_) Engine::Log::Warning("No in-house analytics platform", Engine::Ref<Engine::Object>(this));
        warned_ = true;
        return;
    }
    platform->SendUIClick(_id);
}

void VantryButton::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<VantryButton>(module, "Corvel.Brolt.Analytics.Vantry.VantryButton")
        .Base<Engine::Behaviour>()
        .Field("_id", &VantryButton::_id, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("id", &VantryButton::id, &VantryButton::set_id)
        .Method("OnClick", &VantryButton::OnClick);
}

}  // namespace Corvel::Brolt::Analytics::Vantry
