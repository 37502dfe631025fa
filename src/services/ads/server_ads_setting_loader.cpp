/*
 * Turns the advert section of the login reply into the fields that other advert classes read.
 * LoadLoginResult runs on the server profile's loggedInResult event while the component is
 * enabled, finds the section and hands it to LoadSettings, which replaces the earlier values.
 * GameAds and RaceAdsTrigger test hasSettings before they rely on those fields.
 */
#include "services/ads/server_ads_setting_loader.h"

#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"

namespace Corvel::Brolt::Ads {

namespace {
// Decode runs with null for a missing key, so the lock is still handled on each load instead of
// being skipped.
void DecodeLock(const Json::JsonObject& settings, const char* key, LockData& lock) {
    const Engine::Any* value = settings.Get(key);
    lock.Decode(value != nullptr ? Json::AsJsonObject(*value) : nullptr);
}
}  // namespace

// Not a child of the profile module, so not among its login loaders: the reply reaches it
// through the server profile's event instead.
void ServerAdsSettingLoader::OnEnable() {
    ServerProfile::loggedInResult.Add(this, &ServerAdsSettingLoader::LoadLoginResult);
}

void ServerAdsSettingLoader::OnDisable() {
    ServerProfile::loggedInResult.Remove(this, &ServerAdsSettingLoader::LoadLoginResult);
}

bool ServerAdsSettingLoader::IsUnlocked(const LockData& lock) {
    return lock.lockItems().empty() || LocakableUtils::IsUnlocked(&lock);
}

void ServerAdsSettingLoader::LoadLoginResult(const Json::JsonObject& data) {
    const Engine::Any* section = data.Get("adsSettings");
    if (section == nullptr) return;
    const Json::JsonObject* settings = Json::AsJsonObject(*section);
    if (settings == nullptr) {
        Engine::Log::Warning("Bad adsSettings");
        return;
    }
    LoadSettings(*settings);
    // Set after the load and not cleared by later replies. An empty section sets it too:
    // interstitials are then off and the table is empty, which RaceAdsTrigger reads as a target of
    // 1.
    hasSettings = true;
}

void ServerAdsSettingLoader::LoadSettings(const Json::JsonObject& settings) {
    interstitialAdsEnabled = Json::JsonValuesUtils::GetBool(&settings, "interstitialAdsEnabled", false);
    DecodeLock(settings, "interstitialAdsLock", interstitialAdsLock);
    DecodeLock(settings, "raceAdsLock", raceAdsLock);
    // Cleared before the early return, so a section without a list leaves an empty table, not the
    // old rows.
    adsRaceSessions.clear();
    Json::JsonListView rows;
    const Engine::Any* list = settings.Get("adsRaceSessions");
    if (list == nullptr || !Json::JsonListView::TryFrom(*list, rows)) return;
    for (int32_t i = 0; i < rows.Count(); ++i) {
        // Kept in a local because row is a pointer obtained from it.
        const Engine::Any rowValue = rows.Get(i);
        const Json::JsonObject* row = Json::AsJsonObject(rowValue);
        if (row == nullptr) continue;
        SessionsData data;
        data.session = Json::JsonValuesUtils::GetInt32(row, "session", 0);
        Json::JsonListView races;
        if (const Engine::Any* racesValue = row->Get("races");
            racesValue != nullptr && Json::JsonListView::TryFrom(*racesValue, races)) {
            for (int32_t j = 0; j < races.Count(); ++j) {
                const Engine::Any item = races.Get(j);
                int32_t count = 0;
                // Values that do not convert are dropped and later ones move up: 3, bad, 2 becomes
                // 3, 2.
                if (Json::JsonValuesUtils::ConvertToInt32(item, count)) data.races.push_back(count);
            }
        }
        // Kept even with no races: as the last qualifying row it gives a target of 1 instead of
        // falling back to an earlier row.
        adsRaceSessions.push_back(std::move(data));
    }
}

void ServerAdsSettingLoader::SessionsData::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<SessionsData>("Corvel.Brolt.Ads.ServerAdsSettingLoader.SessionsData")
        .Field("session", &SessionsData::session)
        .Field("races", &SessionsData::races);
}

void ServerAdsSettingLoader::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ServerAdsSettingLoader>(module, "Corvel.Brolt.Ads.ServerAdsSettingLoader")
        .Base<Engine::Behaviour>()
        .Field("hasSettings", &ServerAdsSettingLoader::hasSettings)
        .Field("interstitialAdsEnabled", &ServerAdsSettingLoader::interstitialAdsEnabled)
        .Field("adsRaceSessions", &ServerAdsSettingLoader::adsRaceSessions);
}

}  // namespace Corvel::Brolt::Ads
