#pragma once

#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "social/platforms/social_base.h"
#include "social/platforms/social_component.h"

namespace Engine {
class GamesService;
}

namespace Corvel::Social::GooglePlayGames {

// The phone's games service. At the first start with `autoLogin` it tries one interactive
// sign-in; after a successful sign-in later starts sign in silently. A sign-out made in the
// service's own screens while the game was paused is noticed within 5 s of real time after
// the resume.
class GooglePlayGamesSocial : public SocialBase {
public:
    bool autoLogin = false;
    bool debugEnabled = false;
    // Persisted in the item's settings as "wasLoggedIn" and "wasAutoLogin".
    bool _wasLoggedIn = false;
    bool _wasAutoLogin = false;
    bool _wasLoggedInBeforePause = false;

    bool isLoggedIn() const override;
    std::string playerName() const override;
    std::string playerId() const override;
    void Initialize() override;
    void OnSaveData(const std::shared_ptr<Json::Hash>& settings) override;
    void OnLoadData(const std::shared_ptr<Json::Hash>& settings) override;
    void Login() override;
    void Logout() override;

    void OnAuthenticated(bool success, const std::string& error);
    Engine::Routine C_CheckDisconnectByGoogleMenu();
    void OnDisconnectByGoogleMenu();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnApplicationPause(bool paused) override;

private:
    static Engine::GamesService& service();
    // The service's answer reaches this object only while it lives.
    std::function<void(bool, const std::string&)> AuthenticatedCallback();

    Engine::RoutineHandle _checkRoutine;
};

// The service's achievements in percent.
class GooglePlayGamesAchievements : public SocialAchievementable {
public:
    void LoadAchievementsProgress(LoadCallback callback) override;
    void ReportAchievement(const std::string& id, int32_t currentValue, int32_t maxValue,
                           ResultCallback callback) override;
    void ShowAchievements() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Social::GooglePlayGames
