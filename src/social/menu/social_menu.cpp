/*
 * Runs the actions of a platform's social menu and tells listeners which entry was used. An entry
 * reaches its action through a delegate bound by function code and cached in a map that all menus
 * share. Sign-in, sign-out and like run as routines that keep the loading popup up while they
 * wait. The platform's answers come back as OnLogin, OnLoginFailed and OnLogout, which only set
 * flags and pass the call to the base; the waiting routine polls those flags.
 */
#include "social/menu/social_menu.h"

#include <exception>
#include <memory>

#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "social/game_social/game_social.h"
#include "social/platforms/social_base.h"
#include "social/platforms/social_platforms.h"

namespace Corvel::Brolt {

namespace {

Engine::Routine ShowLoadScreen() {
    // With no GameSocial the routine ends without yielding, so the caller simply carries on
    // without a popup.
    if (GameSocial* social = GameSocial::instance()) co_yield social->ShowLoadScreen();
}

Engine::Routine HideLoadScreen() {
    if (GameSocial* social = GameSocial::instance()) co_yield social->HideLoadScreen();
}

// While the social-id update runs, the server does not know the new account yet.
bool IsUpdatingSocialIds() {
    GameSocial* social = GameSocial::instance();
    // A missing GameSocial reads as not updating, otherwise the wait in C_SignInOrOut would never
    // end.
    return social != nullptr && social->isUpdating();
}

}  // namespace

void SocialMenu::InvokeMenuElement(const Engine::Ref<SocialMenuElementInfo>& menuElement) {
    if (!menuElement) return;
    std::shared_ptr<Delegates::MessageDelegate> method;
    if (!_menuMethods.TryGetValue(menuElement, method)) {
        // The target is looked up from the entry's own platform, which is why this method can be
        // static and serve the menus of all platforms.
        Engine::Ref<SocialMenu> menu(
            Social::SocialPlatforms::GetSocialComponent<SocialMenu>(menuElement->platform.get()));
        method = std::make_shared<Delegates::MessageDelegate>(
            Delegates::MessageDelegate::Create(menu, menuElement->functionCode));
        method->Initialize(true);
        _menuMethods.Set(menuElement, method);
    }
    // Held by the handle: the action may invoke other entries and grow the map.
    if (method->canInvoke()) method->Invoke();
    invokeSocialMenuElement.Invoke(menuElement);
}

void SocialMenu::Login() {
    // The old routine is stopped before its handle is overwritten; two sign-in routines at once
    // would reset and read the same flags.
    if (_loginRoutine) StopRoutine(_loginRoutine);
    _loginRoutine = StartRoutine(C_Login());
}

void SocialMenu::Logout() {
    if (_logoutRoutine) StopRoutine(_logoutRoutine);
    _logoutRoutine = StartRoutine(C_Logout());
}

void SocialMenu::Like() {
    if (_likeRoutine) StopRoutine(_likeRoutine);
    _likeRoutine = StartRoutine(C_Like());
}

void SocialMenu::ShowAchievements() {
    // The component is optional: on a platform without achievements the entry does nothing.
    // Leaderboards and invitations work the same way.
    if (auto* component = GetComponent<Social::SocialAchievementable>()) component->ShowAchievements();
}

void SocialMenu::ShowLeaderboards() {
    if (auto* component = GetComponent<Social::SocialScorable>()) component->ShowLeaderboards();
}

void SocialMenu::ShowQuests() { Engine::Log::Info("Show quests"); }

void SocialMenu::InviteFriends() {
    if (auto* component = GetComponent<Social::SocialFirends>()) component->InviteFriends();
}

void SocialMenu::OnLogin() {
    // The flag is what ends the wait in C_SignInOrOut; the base call passes the event on.
    _loginCompleted = true;
    SocialComponent::OnLogin();
}

void SocialMenu::OnLoginFailed() {
    _loginFailed = true;
    SocialComponent::OnLoginFailed();
}

void SocialMenu::OnLogout() {
    _logoutCompleted = true;
    SocialComponent::OnLogout();
}

// The argument is ignored on purpose of the check in C_Like: going to the background and coming
// back both prove that the player left.
void SocialMenu::OnApplicationPause(bool) { _leftApp = true; }

// Falls back to the scene node's name when no platform info is set, so that log lines still
// identify the menu.
std::string SocialMenu::PlatformName() const { return info ? info->name() : sceneNode().name(); }

bool SocialMenu::CallPlatform(bool login) {
    try {
        // Thrown inside the try block so that a missing platform takes the same path as a platform
        // call that throws: logged, then false.
        if (!social) throw Engine::InvalidOperationException("No platform on " + sceneNode().name());
        if (login) {
            social->Login();
        } else {
            social->Logout();
        }
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Error("Social " + PlatformName() + ": " + (login ? "sign-in" : "sign-out") +
                           " failed: " + error.what());
        return false;
    }
}

Engine::Routine SocialMenu::C_Login() { return C_SignInOrOut(true); }

Engine::Routine SocialMenu::C_Logout() { return C_SignInOrOut(false); }

Engine::Routine SocialMenu::C_SignInOrOut(bool login) {
    co_yield ShowLoadScreen();
    if (login) {
        // Cleared before the platform is called, because it may answer inside the call itself;
        // clearing afterwards would erase that answer.
        _loginFailed = false;
        _loginCompleted = false;
    } else {
        _logoutCompleted = false;
    }
    // The conditional picks the flag to set. If Login throws, _loginFailed becomes true, the loop
    // below is skipped and the popup closes without waiting for the timeout.
    if (!CallPlatform(login)) (login ? _loginFailed : _logoutCompleted) = true;
    const auto answered = [this, login] { return login ? _loginFailed || _loginCompleted : _logoutCompleted; };
    // Real time keeps the limit independent of game time: a wait begun at 100 s gives up at 160 s.
    const float deadline = Engine::Time::realtimeSinceStartup() + kAnswerTimeout;
    while (!answered()) {
        if (Engine::Time::realtimeSinceStartup() >= deadline) {
            Engine::Log::Warning("No sign-in answer from " + PlatformName());
            break;
        }
        co_yield nullptr;
    }
    while (IsUpdatingSocialIds()) co_yield nullptr;
    co_yield HideLoadScreen();
}

Engine::Routine SocialMenu::C_Like() {
    co_yield ShowLoadScreen();
    // Reset right before the application link is opened, so that an earlier pause is not taken for
    // this one.
    _leftApp = false;
    if (!_applicationLikeUrl.empty()) {
        Engine::Application::OpenURL(_applicationLikeUrl);
        co_yield Engine::Yield::Seconds(kLeaveAppTime);
    }
    // The web page is the fallback, opened when the application link is empty or did not take the
    // player out of the game within the wait. With both links set and a pause after 0.4 s, only
    // the first is opened.
    if (!_leftApp) Engine::Application::OpenURL(_webLikeUrl);
    _leftApp = false;
    co_yield HideLoadScreen();
}

void SocialMenu::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // Exactly the seven actions are methods of the registry: a function code from data can
    // reach nothing else.
    Engine::ComponentClass<SocialMenu>(module, "Corvel.Brolt.SocialMenu")
        .Base<Social::SocialComponent>()
        .Field("_applicationLikeUrl", &SocialMenu::_applicationLikeUrl, Reflect::Private | Reflect::Stored)
        .Field("_webLikeUrl", &SocialMenu::_webLikeUrl, Reflect::Private | Reflect::Stored)
        .Method("Login", &SocialMenu::Login)
        .Method("Logout", &SocialMenu::Logout)
        .Method("Like", &SocialMenu::Like)
        .Method("ShowAchievements", &SocialMenu::ShowAchievements)
        .Method("ShowLeaderboards", &SocialMenu::ShowLeaderboards)
        .Method("ShowQuests", &SocialMenu::ShowQuests)
        .Method("InviteFriends", &SocialMenu::InviteFriends);
}

void SocialMenuElementInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SocialMenuElementInfo>(module, "Corvel.Brolt.SocialMenuElementInfo")
        .Base<DB::DBItem>()
        .Field("enabled", &SocialMenuElementInfo::enabled)
        .Field("alwaysAvailable", &SocialMenuElementInfo::alwaysAvailable)
        .Field("priority", &SocialMenuElementInfo::priority)
        .Field("platform", &SocialMenuElementInfo::platform)
        .Field("functionCode", &SocialMenuElementInfo::functionCode);
}

}  // namespace Corvel::Brolt
