#pragma once

#include <cstdint>
#include <string>

#include "services/analytics/analytics_platform.h"
#include "services/analytics/product_analytics_platform.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Analytics {

// The offer-service sink where the device has no offer service: reports nothing.
class OfferServiceAnalyticsPlatform : public AnalyticsPlatform {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// The offer-service sink over the device's offer service: initialises it with the store
// name once the player's consent is first seen, and reports resource-sink events as
// spending. Source and design events are not reported.
class OfferServiceAnalyticsPlatformImplementation : public AnalyticsPlatform {
public:
    static constexpr const char* kStoreName = "GooglePlay";

    void Init() override;
    void SendSinkEvent(const std::string& eventName, const GameCurrencyInfo* currency, int32_t count,
                       const std::string& contextItem) override;

    bool initialized() const { return _consentStart.done(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnDestroy() override;

private:
    ConsentStart _consentStart;
};

}  // namespace Corvel::Brolt::Analytics
