/*
 * Settles on a country item in steps: the default at Awake, then the saved code, then a web lookup
 * if the country is still unknown. C_Locate runs these as a routine, and each step goes through
 * SetCountry, so an unknown code falls back to the default item.
 */
#include "server/country_detection.h"

#include <memory>

#include "app/db/db_item.h"
#include "core/extra/game_extra_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/reflect/module.h"
#include "server/country_info.h"
#include "server/web.h"

namespace Corvel::Brolt {

void CountryDetection::Awake() {
    // A component that fails this check sets no country and starts no lookup.
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    SetCountry(DefaultCountryCode);
    if (autoStart) StartRoutine(C_Locate(saveCountryCode));
}

void CountryDetection::OnDestroy() {
    // A duplicate being destroyed must not clear the live instance.
    if (_instance.get() == this) _instance = {};
}

void CountryDetection::Reset() {
    _instance = {};
    _geolocationRootOverride.clear();
}

std::string CountryDetection::GetGeolocationRoot() const {
    return _geolocationRootOverride.empty() ? geolocationRoot : _geolocationRootOverride;
}

CountryInfo* CountryDetection::SetCountry(std::string_view code) {
    country_ = DB::DBList::GetItem<CountryInfo>(code);
    if (!country_) country_ = DB::DBList::GetItem<CountryInfo>(DefaultCountryCode);
    return country_.get();
}

bool CountryDetection::LoadSavedCountryCode() {
    if (!Engine::Preferences::HasKey(kCountryCodeKey)) return false;
    // True also when the saved code has no item but the default item exists, since SetCountry
    // falls back to it.
    return SetCountry(Engine::Preferences::GetString(kCountryCodeKey)) != nullptr;
}

Engine::Routine CountryDetection::C_Locate(bool loadSavedData) {
    done_ = false;
    if (loadSavedData) LoadSavedCountryCode();
    // A saved "FR" that names an item skips the lookup; a saved "XX" does not.
    if (!country_ || country_->name() == DefaultCountryCode) co_yield GetCountryCodeViaIP();
    // Tells that the search has ended, not that a country was found.
    done_ = true;
    if (CountryInfo* found = country_.get()) {
        // The item's name is saved, not the code received: a reply of "QQ" without such an item is
        // stored as "XX".
        const std::string name = found->name();
        Engine::Log::Info("CountryDetection.Locate: " + name);
        Engine::Preferences::SetString(kCountryCodeKey, name);
        Engine::Preferences::Save();
    }
}

Engine::Routine CountryDetection::GetCountryCodeViaIP() {
    auto web = std::make_shared<Web>(GetGeolocationRoot(), "json.gp");
    web->timeout = timeout;
    // Shared with the callback, which runs from the request's own routine.
    auto code = std::make_shared<std::string>(DefaultCountryCode);
    Engine::RoutineHandle request = web->Get(*this, [code](Web& reply) {
        // On a timeout or an error the code keeps its starting value "XX".
        if (reply.isTimeout || reply.hasError()) return;
        const Engine::Any* value = reply.hash ? reply.hash->Get("geoplugin_countryCode") : nullptr;
        *code = value != nullptr ? value->ToString() : std::string();
    });
    // Waits for the request to end, so the callback has run before the code is read.
    co_yield request;
    SetCountry(*code);
}

void CountryDetection::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<CountryDetection>(module, "Corvel.Brolt.CountryDetection")
        .Base<Engine::Behaviour>()
        .Field("autoStart", &CountryDetection::autoStart)
        .Field("timeout", &CountryDetection::timeout)
        .Field("saveCountryCode", &CountryDetection::saveCountryCode)
        .Field("geolocationRoot", &CountryDetection::geolocationRoot)
        .Property("done", &CountryDetection::done);
}

}  // namespace Corvel::Brolt
