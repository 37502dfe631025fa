/*
 * Gathers the local player's data for one screen from three sources: the ServerProfile module for
 * the id and the ban, LocalPlayerData for the record, and Profile for the name and background.
 * Nothing is stored, and the two profile sources are tested separately, so one part can be filled
 * while another is still empty.
 */
#include "screens/views/social/gui_view_profile.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/server_profile.h"
#include "social/users/local_player_data.h"

namespace Corvel::Brolt {

std::string GUIViewProfile::profileId() const {
    const ServerProfile* server = AppModules::GetInstance<ServerProfile>();
    return server != nullptr ? server->serverId() : std::string();
}

// Hands out the shared local record through its interface, with no check here for a missing one.
std::shared_ptr<IUserDataDetails> GUIViewProfile::userData() const { return LocalPlayerData::instance(); }

// Comes from Profile and not from the record userData() returns, so it does not depend on that
// record being there.
std::string GUIViewProfile::userName() const {
    const Profile* profile = Profile::instance();
    return profile != nullptr ? profile->userName() : std::string();
}

Engine::Ref<ProfileBackgroundInfo> GUIViewProfile::profileBackgroundInfo() const {
    const Profile* profile = Profile::instance();
    return profile != nullptr ? profile->profileBackgroundInfo() : Engine::Ref<ProfileBackgroundInfo>();
}

// False also when the server profile module is absent, so false alone does not prove that the
// account's state is known.
bool GUIViewProfile::banned() const {
    const ServerProfile* server = AppModules::GetInstance<ServerProfile>();
    return server != nullptr && server->banned;
}

void GUIViewProfile::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewProfile;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewProfile")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("profileId", &T::profileId)
        .Property("userData", &T::userData)
        .Property("userName", &T::userName)
        .Property("profileBackgroundInfo", &T::profileBackgroundInfo)
        .Property("banned", &T::banned);
}

}  // namespace Corvel::Brolt
