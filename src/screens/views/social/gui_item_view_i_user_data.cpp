/*
 * Exposes a user record as bindable properties. Every getter fetches the record afresh through
 * userData() and replaces a missing one with an empty or zero value, while division() and
 * country() build on the other getters. An item of the wrong kind is not treated as missing: the
 * error raised by UserRecordOf passes through the getter that was read.
 */
#include "screens/views/social/gui_item_view_i_user_data.h"

#include "economy/ranks/game_league_info.h"
#include "economy/ranks/player_rank_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/country_info.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "social/users/user_data.h"
#include "social/users/user_data_utils.h"

namespace Corvel::Brolt::Views {

// The conversion lives in the header template, so an item boxed as another user interface still
// works here if the object behind it is also an IUserData.
std::shared_ptr<IUserData> GUIItemViewIUserData::userData() const { return UserRecordOf<IUserData>(item()); }

// The local shared_ptr keeps the record alive for the length of the call, even if the row's item
// is replaced meanwhile.
std::string GUIItemViewIUserData::id() const {
    const std::shared_ptr<IUserData> user = userData();
    return user ? user->id() : std::string();
}

std::string GUIItemViewIUserData::userName() const {
    const std::shared_ptr<IUserData> user = userData();
    return user ? user->name() : std::string();
}

Engine::Ref<AvatarInfo> GUIItemViewIUserData::userAvatar() const {
    const std::shared_ptr<IUserData> user = userData();
    return user ? user->avatar() : Engine::Ref<AvatarInfo>();
}

// 0 stands both for an empty row and for a user whose rating really is 0; a caller that must tell
// them apart has to check userData().
int32_t GUIItemViewIUserData::rating() const {
    const std::shared_ptr<IUserData> user = userData();
    return user ? user->rating() : 0;
}

// An empty row is not special here: its rating() is 0, so it asks for the division of rating 0.
Engine::Ref<GameDivisionInfo> GUIItemViewIUserData::division() const { return PlayerRankUtils::GetDivision(rating()); }

// Passes a null pointer for an empty row and leaves the answer to the helper.
bool GUIItemViewIUserData::isLocalPlayer() const { return UserDataUtils::IsLocalPlayer(userData().get()); }

// Two steps: the record's own country, then the default. An empty row also ends at the default, so
// the result is empty only when defaultCountry() is.
Engine::Ref<CountryInfo> GUIItemViewIUserData::country() const {
    const std::shared_ptr<IUserData> user = userData();
    Engine::Ref<CountryInfo> own = user ? user->country() : Engine::Ref<CountryInfo>();
    return own ? own : defaultCountry();
}

Engine::Ref<CountryInfo> GUIItemViewIUserData::defaultCountry() const {
    const Profile* profile = Profile::instance();
    return profile != nullptr ? profile->defaultCountry : Engine::Ref<CountryInfo>();
}

void GUIItemViewIUserData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewIUserData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIItemViewIUserData")
        .Base<GUIItemView>()
        .Property("userData", &T::userData)
        .Property("id", &T::id)
        .Property("userName", &T::userName)
        .Property("userAvatar", &T::userAvatar)
        .Property("rating", &T::rating)
        .Property("division", &T::division)
        .Property("isLocalPlayer", &T::isLocalPlayer)
        .Property("country", &T::country)
        .Property("defaultCountry", &T::defaultCountry);
}

}  // namespace Corvel::Brolt::Views
