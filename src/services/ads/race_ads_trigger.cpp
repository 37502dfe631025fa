/*
 * Decides when an interstitial becomes due by counting finished rides. Each ride-finish event runs
 * OnRideFinish, which compares the count with TargetRaces and, on reaching it, restarts the count,
 * moves one step along the table row and flags GameAds. The advert itself is not started here.
 */
#include "services/ads/race_ads_trigger.h"

#include <algorithm>

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/ride.h"
#include "server/profile.h"
#include "server/profile_lockers.h"
#include "services/ads/game_ads.h"
#include "services/ads/server_ads_setting_loader.h"

namespace Corvel::Brolt::Ads {

void RaceAdsTrigger::Awake() {
    _settings = Engine::Ref<ServerAdsSettingLoader>(AppModules::GetInstance<ServerAdsSettingLoader>());
}

void RaceAdsTrigger::OnEnable() { Ride::rideFinish.Add(this, &RaceAdsTrigger::OnRideFinish); }

void RaceAdsTrigger::OnDisable() { Ride::rideFinish.Remove(this, &RaceAdsTrigger::OnRideFinish); }

// With rows {session 0, races 3, 2} and {session 10, races 1}, 12 sessions pick the second row. 4
// sessions pick the first, where _row 0 gives 3 and _row 1 or more gives 2.
int32_t RaceAdsTrigger::TargetRaces() const {
    const ServerAdsSettingLoader* settings = _settings.get();
    if (settings == nullptr) return 1;
    const Profile* profile = AppModules::GetInstance<Profile>();
    const int32_t count = profile != nullptr ? profile->localSessionsCount() : 0;
    // The server's order, unsorted: the last qualifying row wins.
    const ServerAdsSettingLoader::SessionsData* row = nullptr;
    for (const ServerAdsSettingLoader::SessionsData& candidate : settings->adsRaceSessions) {
        if (candidate.session <= count) row = &candidate;
    }
    if (row == nullptr || row->races.empty()) return 1;
    // The row has at least one entry here, so size() - 1 cannot wrap.
    const size_t index = std::min(static_cast<size_t>(std::max(_row, 0)), row->races.size() - 1);
    return row->races[index];
}

void RaceAdsTrigger::OnRideFinish() {
    const ServerAdsSettingLoader* settings = _settings.get();
    if (settings == nullptr || !settings->hasSettings) return;
    if (!ServerAdsSettingLoader::IsUnlocked(settings->raceAdsLock)) return;
    // Rides finished before the settings come or while the lock is closed are not counted.
    ++_racesInRow;
    if (_racesInRow < TargetRaces()) return;
    _racesInRow = 0;
    // Moved on after the comparison, which uses the old step: with races 3, 2 the flag is set at
    // counted rides 3, 5 and 7.
    ++_row;
    if (GameAds* ads = AppModules::GetInstance<GameAds>()) ads->set_needInterstitialAds(true);
}

void RaceAdsTrigger::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RaceAdsTrigger>(module, "Corvel.Brolt.Ads.RaceAdsTrigger")
        .Base<Engine::Behaviour>()
        .Field("_racesInRow", &RaceAdsTrigger::_racesInRow)
        .Field("_row", &RaceAdsTrigger::_row)
        .Field("_settings", &RaceAdsTrigger::_settings);
}

}  // namespace Corvel::Brolt::Ads
