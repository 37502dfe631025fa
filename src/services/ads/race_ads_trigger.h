#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Ads {

class ServerAdsSettingLoader;

// Counts finished races and marks an interstitial as due when the count reaches the target
// of the server's table. It lives as long as the modules, so the count runs across races;
// nothing stores it.
class RaceAdsTrigger : public Engine::Behaviour {
public:
    // Races counted since the last interstitial made due.
    int32_t _racesInRow = 0;
    // Interstitials made due so far.
    int32_t _row = 0;
    Engine::Ref<ServerAdsSettingLoader> _settings;

    // The races the next interstitial waits for, with the current `_row`.
    int32_t TargetRaces() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRideFinish();
};

}  // namespace Corvel::Brolt::Ads
