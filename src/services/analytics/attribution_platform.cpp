/*
 * Connects the device's attribution service to player logins and forwards design events to it,
 * next to two social-network sinks that report nothing. The login subscription lasts only while
 * the component is enabled, and both the login and the event path check the consent themselves.
 * Resource events are not overridden here, so the base class drops them.
 */
#include "services/analytics/attribution_platform.h"

#include <map>

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/device/analytics_services.h"
#include "engine/device/device.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"
#include "services/analytics/data_consent_utils.h"
#include "services/service_keys.h"

namespace Corvel::Brolt::Analytics {

void AttributionPlatformImplementation::OnEnable() {
    AnalyticsPlatform::OnEnable();
    ServerProfile::loggedIn.Add(this, &AttributionPlatformImplementation::OnLoggedIn);
}

void AttributionPlatformImplementation::OnDisable() {
    // Undoes OnEnable in reverse order. The event holds this object's address, so a subscription
    // left behind would call a disabled or destroyed sink.
    ServerProfile::loggedIn.Remove(this, &AttributionPlatformImplementation::OnLoggedIn);
    AnalyticsPlatform::OnDisable();
}

// All the checks come before the first service call, so a login that fails one leaves the service
// untouched. Nothing is retried until the next login.
void AttributionPlatformImplementation::OnLoggedIn() {
    if (!DataConsentUtils::granted()) return;
    Engine::AttributionService* service = Engine::Device::attribution();
    if (service == nullptr) return;
    if (!ServiceKeys::CheckAttribution()) return;
    ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    if (profile == nullptr) return;
    // Again at every login: the service is told the player of this session.
    service->Initialize(ServiceKeys::attributionDevKey(), ServiceKeys::attributionAppId());
    // The player id is set between Initialize and Start, so the service already knows the player
    // when it starts.
    service->SetCustomerUserId(profile->serverId());
    service->Start();
}

void AttributionPlatformImplementation::SendDesignEvent(const std::string& eventName, const Engine::Any& value) {
    (void)value;
    // SendEvent has checked this already, but the method is public and can be called directly.
    if (!DataConsentUtils::granted()) return;
    if (Engine::AttributionService* service = Engine::Device::attribution())
        service->SendEvent(eventName, std::map<std::string, std::string>{});
}

void AttributionPlatformImplementation::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AttributionPlatformImplementation>(
        module, "Corvel.Brolt.Analytics.AttributionPlatformImplementation")
        .Base<AnalyticsPlatform>();
}

void FacebookAnalyticsPlatform::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<FacebookAnalyticsPlatform>(module, "Corvel.Brolt.Analytics.FacebookAnalyticsPlatform")
        .Base<AnalyticsPlatform>();
}

// The override does the same as the base method: the event ends here, with no log entry.
void FacebookAnalyticsPlatformImplementation::SendDesignEvent(const std::string& eventName, const Engine::Any& value) {
    (void)eventName, (void)value;
}

void FacebookAnalyticsPlatformImplementation::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<FacebookAnalyticsPlatformImplementation>(
        module, "Corvel.Brolt.Analytics.FacebookAnalyticsPlatformImplementation")
        .Base<AnalyticsPlatform>();
}

}  // namespace Corvel::Brolt::Analytics
