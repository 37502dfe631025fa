#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/analytics_services.h"

namespace Engine {

class EventJournal;

// What a local stand-in writes its calls to: the running player's journal, or none.
using JournalSource = std::function<EventJournal*()>;

// The stand-ins of the outside analytics services on a machine that has none of them: each
// records every call as one JSON object {"op", …the arguments}, readable in `calls()` and
// appended to the journal on its channel. Nothing leaves the device.

// Channel "productAnalytics".
class LocalProductAnalyticsService final : public ProductAnalyticsService {
public:
    static constexpr const char* kChannel = "productAnalytics";

    explicit LocalProductAnalyticsService(JournalSource journal = {}) : journal_(std::move(journal)) {}

    void DeclareCurrencies(const std::vector<std::string>& currencies) override;
    void DeclareItemTypes(const std::vector<std::string>& itemTypes) override;
    Settings* settings() override { return settings_ ? &*settings_ : nullptr; }
    void Initialize() override;
    void ResourceEvent(ResourceFlow flow, const std::string& currency, int32_t amount, const std::string& itemType,
                       const std::string& itemId) override;
    void DesignEvent(const std::string& name) override;
    void DesignEvent(const std::string& name, float value) override;
    void SetCustomDimension01(const std::optional<std::string>& value) override;

    // Tests: the service has no settings object from now on.
    void RemoveSettings() { settings_.reset(); }
    const std::vector<std::string>& calls() const { return calls_; }

private:
    void Record(std::string json);

    JournalSource journal_;
    std::optional<Settings> settings_ = Settings{};
    std::vector<std::string> calls_;
};

// Channel "attribution". The keys it is given are never recorded: both read "***".
class LocalAttributionService final : public AttributionService {
public:
    static constexpr const char* kChannel = "attribution";

    explicit LocalAttributionService(JournalSource journal = {}) : journal_(std::move(journal)) {}

    void Initialize(const std::string& developerKey, const std::string& appId) override;
    void SetCustomerUserId(const std::string& id) override;
    void Start() override;
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override;

    const std::vector<std::string>& calls() const { return calls_; }

private:
    void Record(std::string json);

    JournalSource journal_;
    std::vector<std::string> calls_;
};

// Channel "offers".
class LocalOfferService final : public OfferService {
public:
    static constexpr const char* kChannel = "offers";

    explicit LocalOfferService(JournalSource journal = {}) : journal_(std::move(journal)) {}

    void Initialize(const std::string& storeName) override;
    void Consume(const std::string& currency, int32_t count, const std::string& item, int32_t amount,
                 const std::string& place) override;
    void Profile(const std::string& profileObject) override;
    void PushReacted(const std::string& campaignId) override;

    // Tests: a campaign's push reaches the device; raises pushDelivered at once.
    void DeliverPush(const std::string& offer, const std::string& campaignId, const std::string& title,
                     const std::string& message);
    const std::vector<std::string>& calls() const { return calls_; }

private:
    void Record(std::string json);

    JournalSource journal_;
    std::vector<std::string> calls_;
};

}  // namespace Engine
