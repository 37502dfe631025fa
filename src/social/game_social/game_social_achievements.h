#pragma once

#include <cstdint>
#include <vector>

#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "core/jobs/routine_singleton.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/dictionary.h"
#include "social/game_social/game_social_achievement.h"
#include "social/platforms/social_base.h"
#include "social/platforms/social_component.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Reports the game's achievement progress to every signed-in platform with achievements, only
// what has grown and one report at a time. Without any achievement that has a platform key it
// says so and disables itself.
class GameSocialAchievements : public Engine::Behaviour, public IDebuggable {
public:
    // How long a report's answer is waited for, in seconds of real time.
    static constexpr float kReportAnswerTimeout = 30.0f;

    DebugSettings _debugSettings = DebugSettings::CreateDefault();
    DebugSettings debugSettings() const override { return _debugSettings; }

    // Asks for a reporting pass; one asked for during a pass makes one more.
    void SendProgress();
    // 0 for an achievement without a created progress.
    int32_t GetAchievementProgress(const GameSocialAchievementInfo* info) const;
    // The platform's key items in registry order, worked out once per platform.
    static std::vector<Engine::Ref<SocialAchievementKeyInfo>> GetAchievements(const Social::SocialPlatformInfo* info);
    // Forgets the worked-out key lists (tests, a reloaded item database).
    static void ResetState();

    bool isSending() const { return _sendCoroutine.inProcess(); }

    Engine::Routine C_SendProgressQueue();
    Engine::Routine C_SendProgress();
    Engine::Routine C_SendPlatformAchievements(Engine::Ref<Social::SocialBase> social,
                                               Engine::Ref<Social::SocialAchievementable> socialAchievements);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLoggedIn(Engine::Ref<Social::SocialPlatformInfo> info);
    void OnBeforeProfileChanged();
    void OnProfileChanged();

    Utils::RoutineSingleton _sendCoroutine;
    Engine::Dictionary<Engine::Ref<GameSocialAchievementInfo>, Engine::Ref<GameSocialAchievement>> _achievements;
    bool _wasLoggedIn = false;
    Engine::Dictionary<Engine::Ref<GameSocialAchievementInfo>, int32_t> _syncedProgress;
    bool _changed = false;
};

}  // namespace Corvel::Brolt
