#pragma once

#include <optional>
#include <string>

#include "engine/device/device_info.h"

namespace Corvel::Brolt {

// The keys of the outside services, read once at start from the environment and never
// written to code, data, the log or the journal. The attribution service needs a developer
// key of exactly 22 letters and digits (CORVEL_ATTRIBUTION_DEV_KEY) and the application's
// store id of exactly 10 digits (CORVEL_ATTRIBUTION_APP_ID).
class ServiceKeys {
public:
    ServiceKeys() = delete;

    static constexpr const char* kAttributionDevKeyVariable = "CORVEL_ATTRIBUTION_DEV_KEY";
    static constexpr const char* kAttributionAppIdVariable = "CORVEL_ATTRIBUTION_APP_ID";
    // The advert mediation service's application key; none when the variable is unset.
    static constexpr const char* kAdsAppKeyVariable = "CORVEL_ADS_APP_KEY";

    static void ReadFromEnvironment(const Engine::EnvironmentReader& environment);
    // Sets the keys as read (tests); a malformed value counts as missing.
    static void Set(std::string attributionDevKey, std::string attributionAppId);
    // Forgets both keys and the warning given (tests).
    static void Reset() {
        Set({}, {});
        SetAdsAppKey({});
    }
    // Sets the advert key as read (tests).
    static void SetAdsAppKey(std::optional<std::string> key) { _adsAppKey = std::move(key); }
    static const std::optional<std::string>& adsAppKey() { return _adsAppKey; }

    // Both keys are present and well formed.
    static bool attributionConfigured();
    static const std::string& attributionDevKey() { return _attributionDevKey; }
    static const std::string& attributionAppId() { return _attributionAppId; }
    // Warns "Attribution keys not configured" the first time it is called in a run (after
    // the last Set) and answers false; true when both keys are well formed.
    static bool CheckAttribution();

private:
    static inline std::string _attributionDevKey;
    static inline std::string _attributionAppId;
    static inline bool _attributionWarned = false;
    static inline std::optional<std::string> _adsAppKey;
};

}  // namespace Corvel::Brolt
