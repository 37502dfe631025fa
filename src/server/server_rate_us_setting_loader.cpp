/*
 * Turns the "rateUsSettings" section of a login reply into the component's public fields. Once the
 * section is found every field is written anew, so nothing of an earlier reply mixes with the new
 * one: a missing key gives false, 0, an empty list or no lock. DescribeType registers the
 * component and its plain fields with the reflection module.
 */
#include "server/server_rate_us_setting_loader.h"

#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {
// A whole number as JSON stores it (any fixed-width integer kind); texts and fractions
// are no session counts.
bool IsInteger(const Engine::Any& value) {
    return value.Is<int64_t>() || value.Is<uint64_t>() || value.Is<int32_t>() || value.Is<uint32_t>() ||
           value.Is<int16_t>() || value.Is<uint16_t>() || value.Is<int8_t>() || value.Is<uint8_t>();
}
}  // namespace

void ServerRateUsSettingLoader::LoadLoginResult(const Json::JsonObject& data) {
    const Engine::Any* section = data.Get("rateUsSettings");
    // A missing section and one that is not an object both end as null here, so one test covers
    // them before any field is touched.
    const Json::JsonObject* settings = section != nullptr ? Json::AsJsonObject(*section) : nullptr;
    if (settings == nullptr) return;
    rateUsEnabled = Json::JsonValuesUtils::GetBool(settings, "enabled", false);
    rateUsLock.reset();
    if (const Engine::Any* lock = settings->Get("lock")) {
        if (const Json::JsonObject* lockObject = Json::AsJsonObject(*lock)) {
            // A "lock" value that is not an object never gets here and leaves the optional empty,
            // the same as no lock at all.
            rateUsLock.emplace();
            rateUsLock->Decode(lockObject);
        }
    }
    sessionsToAks.clear();
    Json::JsonListView list;
    if (const Engine::Any* sessions = settings->Get("sessionsToAks");
        sessions != nullptr && Json::JsonListView::TryFrom(*sessions, list)) {
        for (int32_t i = 0; i < list.Count(); ++i) {
            const Engine::Any item = list.Get(i);
            int32_t count = 0;
            // Items that fail either test are left out and the later ones move up: 3, "5", 10
            // gives {3, 10}, so 10 becomes the second entry.
            if (IsInteger(item) && Json::JsonValuesUtils::ConvertToInt32(item, count)) {
                sessionsToAks.push_back(count);
            }
        }
    }
    winStreakToAsk = Json::JsonValuesUtils::GetInt32(settings, "winStreakToAsk", 0);
    winPlace = Json::JsonValuesUtils::GetInt32(settings, "winPlace", 0);
    hasSettings = true;
}

void ServerRateUsSettingLoader::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ServerRateUsSettingLoader>(module, "Corvel.Brolt.ServerRateUsSettingLoader")
        .Base<Engine::Behaviour>()
        .Field("hasSettings", &ServerRateUsSettingLoader::hasSettings)
        .Field("rateUsEnabled", &ServerRateUsSettingLoader::rateUsEnabled)
        .Field("sessionsToAks", &ServerRateUsSettingLoader::sessionsToAks)
        .Field("winStreakToAsk", &ServerRateUsSettingLoader::winStreakToAsk)
        .Field("winPlace", &ServerRateUsSettingLoader::winPlace);
}

}  // namespace Corvel::Brolt
