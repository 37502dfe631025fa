/*
 * Connects a screen to the ProfileSync module, which holds both tokens: the player's own, with its
 * end time, and the one typed in for another profile. The view looks the module up on each use and
 * copies nothing, so reads give blank or zero values without it. A transfer takes two steps, first
 * setting otherToken and then calling SyncWithOtherProfile.
 */
#include "screens/views/social/gui_view_profile_sync.h"

#include "app/app_modules.h"
#include "core/security/sync_time.h"
#include "core/security/sync_timer_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/profile_sync.h"

namespace Corvel::Brolt::Views {

Engine::Ref<ProfileSync> GUIViewProfileSync::module() const {
    return Engine::Ref<ProfileSync>(AppModules::GetInstance<ProfileSync>());
}

std::string GUIViewProfileSync::myToken() const {
    const Engine::Ref<ProfileSync> sync = module();
    return sync ? sync->myToken : std::string();
}

// Measures the stored end time against the server timer, not the device clock. 0 is also the
// answer without the module, so it does not by itself mean that a token ran out.
float GUIViewProfileSync::myTokenTimeLeft() const {
    const Engine::Ref<ProfileSync> sync = module();
    if (!sync) return 0;
    return Security::SyncTimerUtils::GetLeftSeconds(SyncTime::serverTimer(), sync->myTokenFinishedAt);
}

std::string GUIViewProfileSync::otherToken() const {
    const Engine::Ref<ProfileSync> sync = module();
    return sync ? sync->otherProfileToken : std::string();
}

// The view is marked as changed even when there is no module to take the value. Bound fields then
// read otherToken() again and show what is really stored, which is an empty string in that case.
void GUIViewProfileSync::set_otherToken(const std::string& value) {
    if (const Engine::Ref<ProfileSync> sync = module()) sync->otherProfileToken = value;
    MarkAsChanged();
}

// Asks for a token only while hasMyToken() is false, so repeated calls do not replace a token that
// is present. GetToken() makes the request without that test.
void GUIViewProfileSync::RefreshToken() {
    if (!hasMyToken()) GetToken();
}

void GUIViewProfileSync::GetToken() {
    if (const Engine::Ref<ProfileSync> sync = module()) sync->GetToken();
}

// Passes no token along: the module works from its own state, so otherToken must be set
// beforehand.
void GUIViewProfileSync::SyncWithOtherProfile() {
    if (const Engine::Ref<ProfileSync> sync = module()) sync->SyncWithOherProfile();
}

// myTokenChanged is static, so the view can subscribe even if the module does not exist yet.
void GUIViewProfileSync::OnEnable() {
    GUIViewDataSource::OnEnable();
    ProfileSync::myTokenChanged.Add(this, &GUIViewProfileSync::OnTokenChanged);
}

// Unsubscribes before the base class is disabled; a handler left behind would be called on a view
// that is no longer active.
void GUIViewProfileSync::OnDisable() {
    ProfileSync::myTokenChanged.Remove(this, &GUIViewProfileSync::OnTokenChanged);
    GUIViewDataSource::OnDisable();
}

// otherToken is the one property given a setter, so a binding can write to it, while the rest are
// read-only.
void GUIViewProfileSync::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewProfileSync;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIViewProfileSync")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("module", &T::module)
        .Property("hasMyToken", &T::hasMyToken)
        .Property("myToken", &T::myToken)
        .Property("myTokenTimeLeft", &T::myTokenTimeLeft)
        .Property("hasOtherToken", &T::hasOtherToken)
        .Property("otherToken", &T::otherToken, &T::set_otherToken)
        .Method("RefreshToken", &T::RefreshToken)
        .Method("GetToken", &T::GetToken)
        .Method("SyncWithOtherProfile", &T::SyncWithOtherProfile);
}

}  // namespace Corvel::Brolt::Views
