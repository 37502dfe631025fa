#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "server/profile_data.h"
#include "server/profile_lockers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Ads {

// The server's advert settings, from the login reply's "adsSettings": whether interstitials
// are on, their unlock conditions, the races-per-interstitial table and the conditions for
// counting races. A reply without the section keeps what an earlier one set.
class ServerAdsSettingLoader : public Engine::Behaviour, public ILoginResultLoader {
public:
    // One row of the table: from `session` game starts on, `races` before the 1st, 2nd, ...
    // interstitial (the last repeats).
    struct SessionsData {
        int32_t session = 0;
        std::vector<int32_t> races;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    bool hasSettings = false;
    bool interstitialAdsEnabled = false;
    LockData interstitialAdsLock;
    // In the server's order.
    std::vector<SessionsData> adsRaceSessions;
    LockData raceAdsLock;

    // No conditions is open without asking the lockers module (which the game may lack); any
    // condition asks it.
    static bool IsUnlocked(const LockData& lock);

    void LoadLoginResult(const Json::JsonObject& data) override;
    // Decodes the section; a missing lock object is no conditions.
    void LoadSettings(const Json::JsonObject& settings);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvel::Brolt::Ads
