/*
 * Holds the name being edited apart from the profile and judges that copy against the profile's
 * limits. Showing or refreshing the view overwrites it, so typing not yet sent is lost at either,
 * and applying it leaves the profile untouched here.
 */
#include "screens/views/social/gui_view_profile_user_name.h"

#include <algorithm>

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/lang/utf.h"
#include "engine/reflect/module.h"
#include "server/profile.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

void GUIViewProfileUserName::set_userName(const std::string& value) {
    _userName = value;
    MarkAsChanged();
}

bool GUIViewProfileUserName::canApplyUserName() const {
    // An empty name is refused even when the profile's shortest length is 0.
    if (_userName.empty()) return false;
    const Profile* profile = Profile::instance();
    if (profile == nullptr) return false;
    const size_t length = Engine::Utf::ToUtf16(_userName).size();
    // Raising a negative limit to 0 before the cast keeps it from becoming a huge unsigned number:
    // a longest length of -1 counts as 0.
    return length >= static_cast<size_t>(std::max(profile->minUserNameLength, 0)) &&
           length <= static_cast<size_t>(std::max(profile->maxUserNameLength, 0));
}

void GUIViewProfileUserName::G_ApplyUserName() {
    // Without the server module nothing is sent and the edited name stays.
    if (ServerProfile* server = AppModules::GetInstance<ServerProfile>()) server->ChangeUserName(_userName);
}

void GUIViewProfileUserName::OnShow() { ResetUserName(); }

void GUIViewProfileUserName::OnRefresh() { ResetUserName(); }

void GUIViewProfileUserName::ResetUserName() {
    const Profile* profile = Profile::instance();
    _userName = profile != nullptr ? profile->userName() : std::string();
    MarkAsChanged();
}

void GUIViewProfileUserName::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewProfileUserName;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewProfileUserName")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("_userName", &T::_userName)
        .Property("userName", &T::userName, &T::set_userName)
        .Property("canApplyUserName", &T::canApplyUserName)
        .Method("G_ApplyUserName", &T::G_ApplyUserName);
}

}  // namespace Corvel::Brolt
