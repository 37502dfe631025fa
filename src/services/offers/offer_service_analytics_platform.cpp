/*
 * Reports spent game currency to the device's offer service, with the player's consent. Init hands
 * the service's initialisation to a consent watcher and OnDestroy cancels it, while SendSinkEvent
 * tests consent and the service's presence afresh on each call. Nothing is queued: an event that
 * fails a test is dropped.
 */
#include "services/offers/offer_service_analytics_platform.h"

#include "economy/counters/game_counter_info.h"
#include "engine/core/component_factory.h"
#include "engine/device/analytics_services.h"
#include "engine/device/device.h"
#include "engine/reflect/module.h"
#include "services/analytics/data_consent_utils.h"

namespace Corvel::Brolt::Analytics {

void OfferServiceAnalyticsPlatform::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<OfferServiceAnalyticsPlatform>(module,
                                                          "Corvel.Brolt.Analytics.OfferServiceAnalyticsPlatform")
        .Base<AnalyticsPlatform>();
}

void OfferServiceAnalyticsPlatformImplementation::Init() {
    _consentStart.Run([] {
        if (Engine::OfferService* service = Engine::Device::offers()) service->Initialize(kStoreName);
    });
}

void OfferServiceAnalyticsPlatformImplementation::OnDestroy() {
    // A start still waiting for consent must not fire once this component is gone.
    _consentStart.Cancel();
    AnalyticsPlatform::OnDestroy();
}

void OfferServiceAnalyticsPlatformImplementation::SendSinkEvent(const std::string& eventName,
                                                                const GameCurrencyInfo* currency, int32_t count,
                                                                const std::string& contextItem) {
    // HasCurrency has to pass before currency->name() is read below.
    if (!DataConsentUtils::granted() || !HasCurrency(eventName, currency)) return;
    // Spending 50 of a currency named "gold" on "chest" in event "shop" goes out as
    // Consume("gold", 50, "chest", 1, "shop").
    if (Engine::OfferService* service = Engine::Device::offers())
        service->Consume(currency->name(), count, contextItem, 1, eventName);
}

void OfferServiceAnalyticsPlatformImplementation::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<OfferServiceAnalyticsPlatformImplementation>(
        module, "Corvel.Brolt.Analytics.OfferServiceAnalyticsPlatformImplementation")
        .Base<AnalyticsPlatform>();
}

}  // namespace Corvel::Brolt::Analytics
