#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/lang/event.h"

namespace Engine {

// The outside analytics services the game reports to, as the game's adapters reach them.
// Each holds exactly the operations the adapters call; a device that has none of a kind
// gives none for it. Every call and event is on the main thread.

// Whether a resource event adds to the player's balance or takes from it.
enum class ResourceFlow : int32_t { Source = 0, Sink = 1 };

// A product-analytics service: resource and design events, one custom dimension.
class ProductAnalyticsService {
public:
    // The lists the service keeps between its declaration and its start.
    struct Settings {
        std::vector<std::string> currencies;
        std::vector<std::string> itemTypes;
    };

    virtual ~ProductAnalyticsService() = default;

    virtual void DeclareCurrencies(const std::vector<std::string>& currencies) = 0;
    virtual void DeclareItemTypes(const std::vector<std::string>& itemTypes) = 0;
    // The service's settings object, or none when the service has none.
    virtual Settings* settings() = 0;
    virtual void Initialize() = 0;
    virtual void ResourceEvent(ResourceFlow flow, const std::string& currency, int32_t amount,
                               const std::string& itemType, const std::string& itemId) = 0;
    virtual void DesignEvent(const std::string& name) = 0;
    virtual void DesignEvent(const std::string& name, float value) = 0;
    // None clears the dimension.
    virtual void SetCustomDimension01(const std::optional<std::string>& value) = 0;
};

// An install-attribution service.
class AttributionService {
public:
    virtual ~AttributionService() = default;

    virtual void Initialize(const std::string& developerKey, const std::string& appId) = 0;
    virtual void SetCustomerUserId(const std::string& id) = 0;
    virtual void Start() = 0;
    virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
};

// A marketing-offers service: currency spending, chosen profile values, push campaigns.
class OfferService {
public:
    struct Push {
        std::string offer;
        std::string campaignId;
        std::string title;
        std::string message;
    };

    virtual ~OfferService() = default;

    virtual void Initialize(const std::string& storeName) = 0;
    virtual void Consume(const std::string& currency, int32_t count, const std::string& item, int32_t amount,
                         const std::string& place) = 0;
    // `profileObject` is the compact JSON text of one object; any other text is refused
    // with the argument error.
    virtual void Profile(const std::string& profileObject) = 0;
    virtual void PushReacted(const std::string& campaignId) = 0;

    // A push message of one of the service's campaigns reached the device (main thread).
    Event<const Push&> pushDelivered;
};

}  // namespace Engine
