/*
 * Holds the outside services' keys in static state and judges the form of the attribution pair.
 * Set stores values unchecked; attributionConfigured tests them on each call, and CheckAttribution
 * adds a single warning.
 */
#include "services/service_keys.h"

#include <algorithm>

#include "engine/core/log.h"

namespace Corvel::Brolt {

namespace {

// Plain ranges keep the test independent of the locale, and a negative char simply fails.
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void ServiceKeys::ReadFromEnvironment(const Engine::EnvironmentReader& environment) {
    const std::optional<std::string> key = environment(kAttributionDevKeyVariable);
    const std::optional<std::string> id = environment(kAttributionAppIdVariable);
    // An unset variable becomes an empty string, which fails the length test; the advert key stays
    // optional instead.
    Set(key.value_or(""), id.value_or(""));
    SetAdsAppKey(environment(kAdsAppKeyVariable));
}

void ServiceKeys::Set(std::string attributionDevKey, std::string attributionAppId) {
    _attributionDevKey = std::move(attributionDevKey);
    _attributionAppId = std::move(attributionAppId);
    // New keys earn a new warning if they are malformed too.
    _attributionWarned = false;
}

bool ServiceKeys::attributionConfigured() {
    const std::string& key = _attributionDevKey;
    const std::string& id = _attributionAppId;
    return key.size() == 22 && std::all_of(key.begin(), key.end(), IsAsciiAlnum) && id.size() == 10 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ServiceKeys::CheckAttribution() {
    if (attributionConfigured()) return true;
    if (!_attributionWarned) {
        _attributionWarned = true;
        // Never the values: a malformed key may still be most of a real one.
        Engine::Log::Warning("Attribution keys not configured");
    }
    return false;
}

}  // namespace Corvel::Brolt
