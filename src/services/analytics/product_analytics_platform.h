#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "services/analytics/analytics_platform.h"

namespace Engine::Reflect {
class Module;
}
namespace Corvel::Json {
class JsonObject;
}
namespace Corvel::Brolt {
class SettingInfo;
}

namespace Corvel::Brolt::Analytics {

// A design event's value as the product service takes it: an integer or a double narrowed,
// a boolean as 1 or 0, a text that reads as a number in the invariant culture. None without
// a value; none with the warning "Design value is not a number: <event>" for anything else.
std::optional<float> DesignValueToFloat(const std::string& eventName, const Engine::Any& value);

// False, with the warning "Resource event without currency: <event>", for an event whose
// record named no currency item: a service's resource event needs one.
bool HasCurrency(const std::string& eventName, const GameCurrencyInfo* currency);

// Runs a start-up step once, the first time the player's consent is seen: at once when it is
// given already, else at the consent setting's next change that gives it.
class ConsentStart {
public:
    ConsentStart() = default;
    ~ConsentStart() { Cancel(); }
    ConsentStart(const ConsentStart&) = delete;
    ConsentStart& operator=(const ConsentStart&) = delete;

    void Run(std::function<void()> step);
    void Cancel();
    bool done() const { return done_; }

private:
    void OnSettingChanged(SettingInfo* setting);

    std::function<void()> step_;
    Engine::Event<SettingInfo*>::Handler handler_;
    bool done_ = false;
};

// The product-analytics sink's logging twin: resource and design events written through its
// logging gate only.
class ProductAnalyticsPlatform : public AnalyticsPlatform {
public:
    void SendSinkEvent(const std::string& eventName, const GameCurrencyInfo* currency, int32_t count,
                       const std::string& contextItem) override;
    void SendSourceEvent(const std::string& eventName, const GameCurrencyInfo* currency, int32_t count,
                         const std::string& contextItem) override;
    void SendDesignEvent(const std::string& eventName, const Engine::Any& value) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The product-analytics sink over the device's product service. It starts the service with
// the lists the previous run stored, once the player's consent is first seen; each login
// result stores the new lists for the next start ("analyticCurrencies",
// "analyticResourceEvents" in its item's settings) without telling the running service.
class ProductAnalyticsPlatformImplementation : public ProductAnalyticsPlatform {
public:
    static constexpr const char* kCurrenciesKey = "analyticCurrencies";
    static constexpr const char* kResourceEventsKey = "analyticResourceEvents";

    void Init() override;
    void SendSinkEvent(const std::string& eventName, const GameCurrencyInfo* currency, int32_t count,
                       const std::string& contextItem) override;
    void SendSourceEvent(const std::string& eventName, const GameCurrencyInfo* currency, int32_t count,
                         const std::string& contextItem) override;
    void SendDesignEvent(const std::string& eventName, const Engine::Any& value) override;

    // The service was initialised in this sink's life.
    bool initialized() const { return _consentStart.done(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void LoadSettingsAndInitialize();
    void OnLoggedInResult(const Json::JsonObject& result);
    void SendResource(bool sink, const std::string& eventName, const GameCurrencyInfo* currency, int32_t count,
                      const std::string& contextItem);

    ConsentStart _consentStart;
};

}  // namespace Corvel::Brolt::Analytics
