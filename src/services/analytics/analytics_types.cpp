/*
 * Registers the analytics components with the reflection registry, so that they are known by their
 * full names. The server analytics types are registered first, then one library block describes
 * the rest into a single shared module. Each DescribeType call adds its own type, so the order of
 * the calls is the order of registration: a base goes ahead of the types that name it in Base,
 * which is why AnalyticsPlatform leads.
 */
#include "services/analytics/analytics_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "services/analytics/analytics_event_duplicator.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/analytics_platform.h"
#include "services/analytics/attribution_platform.h"
#include "services/analytics/product_analytics_dimension.h"
#include "services/analytics/product_analytics_platform.h"
#include "services/analytics/ride_analytics_manager.h"
#include "services/analytics/server_analytics_manager.h"
#include "services/analytics/vantry/vantry_analytics_platform.h"
#include "services/analytics/vantry/vantry_button.h"
#include "services/offers/offer_service_analytics_platform.h"
#include "services/offers/offer_service_profile.h"

namespace Corvel::Brolt::Analytics {

void RegisterAnalyticsTypes() {
    RegisterServerAnalyticsTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Analytics", [] {
        // The library and the module have different names: the module's "Corvel.Brolt" is the
        // prefix the described type names carry.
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
        // The outside services' sinks, from base to derived.
        ProductAnalyticsPlatform::DescribeType(brolt);
        ProductAnalyticsPlatformImplementation::DescribeType(brolt);
        AttributionPlatformImplementation::DescribeType(brolt);
        FacebookAnalyticsPlatform::DescribeType(brolt);
        // Names AnalyticsPlatform as its base, not FacebookAnalyticsPlatform, so it relies only on
        // the first call of this block.
        FacebookAnalyticsPlatformImplementation::DescribeType(brolt);
        // Not a sink: it derives from Engine::Behaviour directly and needs no earlier type from
        // this block.
        ProductAnalyticsDimension::DescribeType(brolt);
        OfferServiceAnalyticsPlatform::DescribeType(brolt);
        OfferServiceAnalyticsPlatformImplementation::DescribeType(brolt);
        Offers::OfferServiceProfileChangeSender::DescribeType(brolt);
        Offers::OfferServiceProfileSender::DescribeType(brolt);
        Offers::OfferServiceProfileManager::DescribeType(brolt);
        Offers::OfferServiceProfileManager::ProfileKeyData::DescribeType(brolt);
        Offers::OfferServicePushHandler::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt::Analytics
