/*
 * Copies one text from each login result into the product service's first custom dimension,
 * listening only while the component is enabled.
 */
#include "services/analytics/product_analytics_dimension.h"

#include <optional>
#include <string>

#include "core/json/json_object.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/device/analytics_services.h"
#include "engine/device/device.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"
#include "services/analytics/data_consent_utils.h"

namespace Corvel::Brolt {

void ProductAnalyticsDimension::OnEnable() {
    ServerProfile::loggedInResult.Add(this, &ProductAnalyticsDimension::OnLoggedInResult);
}

void ProductAnalyticsDimension::OnDisable() {
    ServerProfile::loggedInResult.Remove(this, &ProductAnalyticsDimension::OnLoggedInResult);
}

void ProductAnalyticsDimension::OnLoggedInResult(const Json::JsonObject& result) {
    // Without consent the result is ignored and not kept, so consent given later takes effect at
    // the next login result.
    if (!DataConsentUtils::granted()) return;
    Engine::ProductAnalyticsService* service = Engine::Device::productAnalytics();
    if (service == nullptr) return;
    const std::string dimension = Json::JsonValuesUtils::GetString(&result, kKey);
    // An empty text is passed as no value, which clears a dimension set by an earlier login
    // instead of leaving the previous player's in place.
    service->SetCustomDimension01(dimension.empty() ? std::nullopt : std::optional<std::string>(dimension));
}

void ProductAnalyticsDimension::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ProductAnalyticsDimension>(module, "Corvel.Brolt.ProductAnalyticsDimension")
        .Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
