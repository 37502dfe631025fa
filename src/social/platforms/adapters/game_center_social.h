#pragma once

#include <string>

#include "social/platforms/social_base.h"
#include "social/platforms/social_component.h"

namespace Corvel::Social::GameCenter {

// The phone's own games service on iOS: the local user is authenticated at every start;
// the game cannot sign out. Authenticating is an interactive sign-in of the device's games
// service.
class GameCenterSocial : public SocialBase {
public:
    bool isLoggedIn() const override;
    std::string playerName() const override;
    std::string playerId() const override;
    void Initialize() override;
    void Login() override;
    void Logout() override;

    void OnInitializeAuthenticate(bool result);
    void OnAuthenticate(bool result);

    static void DescribeType(Engine::Reflect::Module& module);
};

// Achievements in percent, first loaded 10 s of game time after the sign-in.
class GameCenterAchievements : public SocialAchievementable {
public:
    void LoadAchievementsProgress(LoadCallback callback) override;
    void ReportAchievement(const std::string& id, int32_t currentValue, int32_t maxValue,
                           ResultCallback callback) override;
    void ShowAchievements() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Social::GameCenter
