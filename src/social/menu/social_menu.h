#pragma once

#include <memory>
#include <string>

#include "binding/delegates/message_delegate.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/event.h"
#include "social/menu/social_menu_element_info.h"
#include "social/platforms/social_component.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The actions of a platform's menu on the social screens, one component per platform
// template. Sign-in and sign-out run under the loading popup until the platform has answered
// and the new social ids have reached the game server.
class SocialMenu : public Social::SocialComponent {
public:
    // How long a sign-in or sign-out answer is waited for, in seconds of real time.
    static constexpr float kAnswerTimeout = 60.0f;
    // How long the platform's own application is given to take the game to the background.
    static constexpr float kLeaveAppTime = 1.0f;

    // Raised after every invoked menu entry, whether its action was found or not.
    static inline Engine::Event<Engine::Ref<SocialMenuElementInfo>> invokeSocialMenuElement;
    static void ResetEvents() { invokeSocialMenuElement.Clear(); }
    // Forgets the bound actions (tests).
    static void ResetState() { _menuMethods.Clear(); }

    std::string _applicationLikeUrl;
    std::string _webLikeUrl;

    // Runs the entry's action, bound on first use and kept for the run (also when no such
    // action exists), and raises invokeSocialMenuElement.
    static void InvokeMenuElement(const Engine::Ref<SocialMenuElementInfo>& menuElement);

    // Start their routines; a running one of the same kind is stopped first.
    void Login();
    void Logout();
    void Like();
    void ShowAchievements();
    void ShowLeaderboards();
    void ShowQuests();
    void InviteFriends();

    void OnLogin() override;
    void OnLoginFailed() override;
    void OnLogout() override;

    Engine::Routine C_Login();
    Engine::Routine C_Logout();
    Engine::Routine C_Like();

    bool loginFailed() const { return _loginFailed; }
    bool loginCompleted() const { return _loginCompleted; }
    bool logoutCompleted() const { return _logoutCompleted; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnApplicationPause(bool paused) override;

private:
    std::string PlatformName() const;
    // Calls the platform's Login or Logout; an exception is logged with the platform's name
    // and reads as an answer, so that the popup is always hidden.
    bool CallPlatform(bool login);
    Engine::Routine C_SignInOrOut(bool login);

    static inline Engine::Dictionary<Engine::Ref<SocialMenuElementInfo>, std::shared_ptr<Delegates::MessageDelegate>>
        _menuMethods;
    bool _loginFailed = false;
    bool _loginCompleted = false;
    bool _logoutCompleted = false;
    bool _leftApp = false;
    Engine::RoutineHandle _loginRoutine;
    Engine::RoutineHandle _logoutRoutine;
    Engine::RoutineHandle _likeRoutine;
};

}  // namespace Corvel::Brolt
