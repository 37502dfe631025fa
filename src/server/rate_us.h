#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class CurrentPlatformHelper;
class ServerRateUsSettingLoader;
struct RidePlayerStateData;

// Decides when the game may ask the player to rate it: the server's rules, the device's
// game starts and questions asked (kept in the module's local settings), and the good
// finishes of this run.
class RateUs : public Engine::Behaviour {
public:
    bool platformHasRateUs() const;
    bool canAskMore() const;
    // Game starts on this device.
    int32_t currentSession() const;
    int32_t sessionsFromLastQuestion() const { return currentSession() - _lastAskedSession; }
    bool canAskInCurrentSession() const;
    bool hasEnoughWinStreak() const;
    // Besides the counters, the server must have switched the prompt on, the player must
    // not have rated yet, and the section's lock (when it carries conditions) must be
    // unlocked: otherwise the game would ask a player who rated or whom the server left out.
    bool canAskNow() const;
    int32_t questionCount() const { return _questionCount; }
    bool completed() const { return _completed; }

    // A question was shown; saved at once.
    void MarkAsAked();
    // The player went to rate; saved at once.
    void MarkAsCompleted();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLocalPlayerFinished(const RidePlayerStateData& state);
    void OnReloadSettings();
    void Save();

    int32_t _currentWinStreak = 0;
    int32_t _questionCount = 0;
    int32_t _lastAskedSession = 0;
    bool _completed = false;
    Engine::Ref<CurrentPlatformHelper> _platformHelper;
    Engine::Ref<ServerRateUsSettingLoader> _settings;
};

}  // namespace Corvel::Brolt
