/*
 * Presents one social platform as a bindable row. Reads start at info(), which narrows the data
 * item, and go on to the platform object, its social menu or the menu element lists, each with a
 * neutral answer when a step yields nothing. Login and Logout go through the menu, while their
 * outcome comes back through static SocialBase events. OnEnable and OnDisable bracket that
 * subscription, and OnPlatformEvent lets through the events of the row's own platform.
 */
#include "screens/views/social/gui_item_view_game_social_platform_info.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/menu/game_social_utils.h"
#include "social/menu/social_menu.h"
#include "social/menu/social_menu_element_info.h"
#include "social/platforms/game_social_platform_info.h"
#include "social/platforms/social_base.h"
#include "social/platforms/social_platforms.h"

namespace Corvel::Brolt::Views {

// dynamic_cast gives null both for a null pointer and for another type, so the callers need a
// single test on the result.
Engine::Ref<GameSocialPlatformInfo> GUIItemViewGameSocialPlatformInfo::info() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    return Engine::Ref<GameSocialPlatformInfo>(dynamic_cast<GameSocialPlatformInfo*>(item.get()));
}

// A flag of the platform's data item, not of its live state: it can be true while the platform is
// not initialised or is already signed in.
bool GUIItemViewGameSocialPlatformInfo::canLoginManually() const {
    const Engine::Ref<GameSocialPlatformInfo> own = info();
    return own && own->canLoginManually;
}

bool GUIItemViewGameSocialPlatformInfo::canLogoutManually() const {
    const Engine::Ref<GameSocialPlatformInfo> own = info();
    return own && own->canLogoutManually;
}

// Looked up on every call and not cached, so a row whose item changes cannot keep the former
// platform's object.
Engine::Ref<Social::SocialBase> GUIItemViewGameSocialPlatformInfo::socialBase() const {
    const Engine::Ref<GameSocialPlatformInfo> own = info();
    return own ? Social::SocialPlatforms::GetSocial(own.get()) : Engine::Ref<Social::SocialBase>();
}

// The component lookup gives a raw pointer, which is wrapped here in a Ref. An empty row takes the
// nullptr arm and yields an empty Ref, which turns Login and Logout into no-ops.
Engine::Ref<SocialMenu> GUIItemViewGameSocialPlatformInfo::socialMenu() const {
    const Engine::Ref<GameSocialPlatformInfo> own = info();
    return Engine::Ref<SocialMenu>(own ? Social::SocialPlatforms::GetSocialComponent<SocialMenu>(own.get()) : nullptr);
}

bool GUIItemViewGameSocialPlatformInfo::isInitialized() const {
    const Engine::Ref<Social::SocialBase> social = socialBase();
    return social && social->isInitialized();
}

bool GUIItemViewGameSocialPlatformInfo::loggedIn() const {
    const Engine::Ref<Social::SocialBase> social = socialBase();
    return social && social->isLoggedIn();
}

// loggedIn() is true only if socialBase() gave an object, and that is what allows the unchecked
// dereference in the first arm. Keep the test in front if this is changed.
std::string GUIItemViewGameSocialPlatformInfo::socialPlayerName() const {
    return loggedIn() ? socialBase()->playerName() : std::string();
}

std::string GUIItemViewGameSocialPlatformInfo::socialPlayerId() const {
    return loggedIn() ? socialBase()->playerId() : std::string();
}

// An empty row gives an empty list, so a bound list simply shows no entries.
std::vector<Engine::Ref<SocialMenuElementInfo>> GUIItemViewGameSocialPlatformInfo::menuElements() const {
    const Engine::Ref<GameSocialPlatformInfo> own = info();
    return own ? GameSocialUtils::GetSocialMenuElements(own.get()) : std::vector<Engine::Ref<SocialMenuElementInfo>>();
}

// Needs only the platform item here: neither the login state nor the platform object is consulted
// before asking for the elements.
std::vector<Engine::Ref<SocialMenuElementInfo>> GUIItemViewGameSocialPlatformInfo::alwaysAvailableMenuElements() const {
    const Engine::Ref<GameSocialPlatformInfo> own = info();
    return own ? GameSocialUtils::GetAlwaysAvailableSocialMenuElements(own.get())
               : std::vector<Engine::Ref<SocialMenuElementInfo>>();
}

// Returns no result. The row learns the outcome from the loggedIn or loginFailed event, both of
// which end in OnPlatformEvent.
void GUIItemViewGameSocialPlatformInfo::Login() {
    if (const Engine::Ref<SocialMenu> menu = socialMenu()) menu->Login();
}

void GUIItemViewGameSocialPlatformInfo::Logout() {
    if (const Engine::Ref<SocialMenu> menu = socialMenu()) menu->Logout();
}

// The events are static and shared by all platforms, so each enabled row subscribes itself to all
// four. The base class is enabled first, before a handler can mark the row as changed.
void GUIItemViewGameSocialPlatformInfo::OnEnable() {
    GUIDBItemView::OnEnable();
    Social::SocialBase::initialized.Add(this, &GUIItemViewGameSocialPlatformInfo::OnPlatformEvent);
    Social::SocialBase::loggedIn.Add(this, &GUIItemViewGameSocialPlatformInfo::OnPlatformEvent);
    Social::SocialBase::loggedOut.Add(this, &GUIItemViewGameSocialPlatformInfo::OnPlatformEvent);
    Social::SocialBase::loginFailed.Add(this, &GUIItemViewGameSocialPlatformInfo::OnPlatformEvent);
}

// Mirrors OnEnable in reverse order. Each Add needs its Remove with the same object and method,
// otherwise the event would keep calling a disabled row, or one already destroyed.
void GUIItemViewGameSocialPlatformInfo::OnDisable() {
    Social::SocialBase::loginFailed.Remove(this, &GUIItemViewGameSocialPlatformInfo::OnPlatformEvent);
    Social::SocialBase::loggedOut.Remove(this, &GUIItemViewGameSocialPlatformInfo::OnPlatformEvent);
    Social::SocialBase::loggedIn.Remove(this, &GUIItemViewGameSocialPlatformInfo::OnPlatformEvent);
    Social::SocialBase::initialized.Remove(this, &GUIItemViewGameSocialPlatformInfo::OnPlatformEvent);
    GUIDBItemView::OnDisable();
}

// With three enabled rows for three different platforms, one login calls this three times, but
// only the row holding that platform's item marks itself. An empty row ignores every event, even
// one that carries a null platform, because own is tested first.
void GUIItemViewGameSocialPlatformInfo::OnPlatformEvent(Engine::Ref<Social::SocialPlatformInfo> platform) {
    const Engine::Ref<GameSocialPlatformInfo> own = info();
    if (own && platform.get() == own.get()) MarkAsChanged();
}

// The strings are the names reflection exposes. Renaming a C++ method leaves them as they are, so
// bindings that use the old name are not affected.
void GUIItemViewGameSocialPlatformInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewGameSocialPlatformInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIItemViewGameSocialPlatformInfo")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("canLoginManually", &T::canLoginManually)
        .Property("canLogoutManually", &T::canLogoutManually)
        .Property("socialBase", &T::socialBase)
        .Property("socialMenu", &T::socialMenu)
        .Property("isInitialized", &T::isInitialized)
        .Property("loggedIn", &T::loggedIn)
        .Property("socialPlayerName", &T::socialPlayerName)
        .Property("socialPlayerId", &T::socialPlayerId)
        .Property("menuElements", &T::menuElements)
        .Property("alwaysAvailableMenuElements", &T::alwaysAvailableMenuElements)
        .Method("Login", &T::Login)
        .Method("Logout", &T::Logout);
}

}  // namespace Corvel::Brolt::Views
