/*
 * Shows whether one social platform is ready and signed in, and passes the login and invite
 * buttons on to the social menu code. The state is asked of the platform object at each read and
 * none of it is stored here. Platform events therefore only mark the view as changed, and the
 * bindings read the state again.
 */
#include "screens/views/social/gui_view_social_invite_friends.h"

#include "app/db/app/implementation_info.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/menu/social_menu.h"
#include "social/menu/social_menu_element_info.h"
#include "social/platforms/game_social_platform_info.h"
#include "social/platforms/social_base.h"
#include "social/platforms/social_platforms.h"

namespace Corvel::Brolt {

// The support test comes first, so an unsupported platform is never asked for its platform object.
bool GUIViewSocialInviteFriends::isInitalized() const {
    if (!_platformInfo || !DB::App::ImplementationUtils::HasSupportedImplementation(_platformInfo.get())) return false;
    const Engine::Ref<Social::SocialBase> social = Social::SocialPlatforms::GetSocial(_platformInfo.get());
    return social && social->isInitialized();
}

bool GUIViewSocialInviteFriends::isLoggedIn() const {
    // The platform object is used without a null test because isInitalized has just found it; keep
    // that call on the left of the &&.
    return isInitalized() && Social::SocialPlatforms::GetSocial(_platformInfo.get())->isLoggedIn();
}

// None without a platform info; the login button then does nothing.
SocialMenu* GUIViewSocialInviteFriends::Menu() const {
    return _platformInfo ? Social::SocialPlatforms::GetSocialComponent<SocialMenu>(_platformInfo.get()) : nullptr;
}

void GUIViewSocialInviteFriends::G_Login() {
    if (SocialMenu* menu = Menu()) menu->Login();
}

void GUIViewSocialInviteFriends::G_Invite() { SocialMenu::InvokeMenuElement(_inviteElement); }

// These events are static and shared by the platforms, so the handler has to pick out its own.
void GUIViewSocialInviteFriends::OnEnable() {
    GUIViewDataSource::OnEnable();
    Social::SocialBase::initialized.Add(this, &GUIViewSocialInviteFriends::OnPlatformEvent);
    Social::SocialBase::loggedIn.Add(this, &GUIViewSocialInviteFriends::OnPlatformEvent);
    Social::SocialBase::loggedOut.Add(this, &GUIViewSocialInviteFriends::OnPlatformEvent);
    Social::SocialBase::loginFailed.Add(this, &GUIViewSocialInviteFriends::OnPlatformEvent);
}

// Each Add in OnEnable needs its Remove here with the same object and method, or a disabled view
// would go on receiving events.
void GUIViewSocialInviteFriends::OnDisable() {
    Social::SocialBase::loginFailed.Remove(this, &GUIViewSocialInviteFriends::OnPlatformEvent);
    Social::SocialBase::loggedOut.Remove(this, &GUIViewSocialInviteFriends::OnPlatformEvent);
    Social::SocialBase::loggedIn.Remove(this, &GUIViewSocialInviteFriends::OnPlatformEvent);
    Social::SocialBase::initialized.Remove(this, &GUIViewSocialInviteFriends::OnPlatformEvent);
    GUIViewDataSource::OnDisable();
}

void GUIViewSocialInviteFriends::OnPlatformEvent(Engine::Ref<Social::SocialPlatformInfo> platform) {
    if (_platformInfo && platform.get() == _platformInfo.get()) MarkAsChanged();
}

void GUIViewSocialInviteFriends::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewSocialInviteFriends;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewSocialInviteFriends")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("_platformInfo", &T::_platformInfo)
        .Field("_inviteElement", &T::_inviteElement)
        .Property("isInitalized", &T::isInitalized)
        .Property("isLoggedIn", &T::isLoggedIn)
        .Method("G_Login", &T::G_Login)
        .Method("G_Invite", &T::G_Invite);
}

}  // namespace Corvel::Brolt
