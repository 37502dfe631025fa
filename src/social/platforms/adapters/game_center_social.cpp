/*
 * Connects the social platform interface to the device's games service for sign-in and
 * achievements. Sign-in state, name and id are read from the service on each call, so no copy can
 * go stale here. Initialize and Login make the same interactive request but have separate answer
 * handlers, since only the start-up one must also report that initialisation is over. Answers
 * arrive through callbacks that first check that the component still exists.
 */
#include "social/platforms/adapters/game_center_social.h"

#include <optional>
#include <vector>

#include "core/jobs/behaviour_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/device/games_service.h"
#include "engine/reflect/module.h"

namespace Corvel::Social::GameCenter {

namespace {

// Time between a request for achievement progress and the query to the service.
constexpr float kLoadDelaySeconds = 10.0f;

Engine::GamesService& Service() { return Engine::Device::gamesService(); }

}  // namespace

bool GameCenterSocial::isLoggedIn() const { return Service().isSignedIn(); }
std::string GameCenterSocial::playerName() const { return Service().userName(); }
std::string GameCenterSocial::playerId() const { return Service().userId(); }

void GameCenterSocial::Initialize() {
    // The answer may come after this component is destroyed; the reference then tests false and
    // the answer is dropped.
    Engine::Ref<GameCenterSocial> self(this);
    Service().SignIn(true, [self](bool success, const std::string&) {
        if (self) self->OnInitializeAuthenticate(success);
    });
}

void GameCenterSocial::OnInitializeAuthenticate(bool result) {
    Engine::Log::Info(std::string("GC logged in: ") + (result ? "True" : "False"));
    if (result) {
        OnLoggedIn();
    } else {
        OnLoginFailed();
    }
    // Reported after a failure too, so that whoever waits for initialisation is released even when
    // the player declines. The sign-in result goes out first.
    OnInitialized();
}

void GameCenterSocial::Login() {
    Engine::Ref<GameCenterSocial> self(this);
    Service().SignIn(true, [self](bool success, const std::string&) {
        if (self) self->OnAuthenticate(success);
    });
}

// Answer to a sign-in asked for during play; it leaves out OnInitialized, which belongs to the
// start-up path.
void GameCenterSocial::OnAuthenticate(bool result) {
    if (result) {
        OnLoggedIn();
    } else {
        OnLoginFailed();
    }
}

// Only logs: the signed-in state stays as it is and no sign-out event is raised.
void GameCenterSocial::Logout() { Engine::Log::Warning("Unsupported"); }

void GameCenterAchievements::LoadAchievementsProgress(LoadCallback callback) {
    Utils::BehaviourUtils::WaitTime(*this, kLoadDelaySeconds, [this, callback = std::move(callback)] {
        // Taken when the delay is over, to guard the second wait, the one for the service's
        // answer.
        Engine::Ref<GameCenterAchievements> self(this);
        Service().LoadAchievements(
            [self, callback](const std::optional<std::vector<Engine::GamesService::Achievement>>& achievements) {
                if (!self || !callback) return;
                std::vector<AchievementProgressData> progress;
                // No value means that the load failed: the callback gets false and an empty list.
                // An empty list with true means that the service answered but has no achievements.
                if (achievements) {
                    for (const auto& achievement : *achievements)
                        progress.push_back({achievement.id, FromPercent(achievement.percentCompleted)});
                }
                callback(achievements.has_value(), progress);
            });
    });
}

void GameCenterAchievements::ReportAchievement(const std::string& id, int32_t currentValue, int32_t maxValue,
                                               ResultCallback callback) {
    Engine::Ref<GameCenterAchievements> self(this);
    // The same progress in two scales: the ratio for the locally loaded progress, the percentage
    // for the service.
    const float ratio = GetRatio(currentValue, maxValue);
    Service().ReportProgress(id, GetPercent(currentValue, maxValue),
                             [self, id, ratio, callback = std::move(callback)](bool success) {
                                 if (!self) return;
                                 // The local progress is updated whatever the service answered,
                                 // and before the callback, which can therefore already read the
                                 // new value.
                                 self->SetLoadedProgress(id, ratio);
                                 if (callback) callback(success);
                             });
}

void GameCenterAchievements::ShowAchievements() { Service().ShowAchievements(); }

void GameCenterSocial::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameCenterSocial>(module, "Corvel.Social.GameCenter.GameCenterSocial").Base<SocialBase>();
}

void GameCenterAchievements::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameCenterAchievements>(module, "Corvel.Social.GameCenter.GameCenterAchievements")
        .Base<SocialAchievementable>();
}

}  // namespace Corvel::Social::GameCenter
