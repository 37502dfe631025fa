#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class AppActionInfo;
}

namespace Corvel::Brolt::Ads {

// Starts an action when the player comes back to the game after a pause of at least
// `focusCooldown` seconds of real time.
class ShowContextAdsOnFocus : public Engine::Behaviour {
public:
    float focusCooldown = 0;
    // None: nothing is started.
    Engine::Ref<AppActionInfo> showAdsAction;
    // Seconds of real time since start-up.
    float _nextShowAt = 0;
    bool _paused = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAppPaused();
    void OnAppUnpaused();
};

}  // namespace Corvel::Brolt::Ads
