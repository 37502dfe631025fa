#include "services/analytics/analytics_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "services/analytics/analytics_event_duplicator.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/analytics_platform.h"
#include "services/analytics/ride_analytics_manager.h"
#include "services/analytics/server_analytics_manager.h"
#include "services/analytics/vantry/vantry_analytics_platform.h"
#include "services/analytics/vantry/vantry_button.h"

namespace Corvel::Brolt::Analytics {

void RegisterAnalyticsTypes() {
    RegisterServerAnalyticsTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Analytics", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        AnalyticsPlatform::DescribeType(brolt);
        AnalyticsManager::DescribeType(brolt);
        // An enclosing type before its nested ones.
        AnalyticsEventDuplicator::DescribeType(brolt);
        AnalyticsEventDuplicator::EventInfo::DescribeType(brolt);
        Vantry::VantryAnalyticsPlatform::DescribeType(brolt);
        Vantry::VantryButton::DescribeType(brolt);
        RideAnalyticsManager::DescribeType(brolt);
        RideAnalyticsManager::CrashTrackPoint::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt::Analytics
