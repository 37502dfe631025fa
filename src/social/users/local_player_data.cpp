/*
 * Answers each property of the local player by finding the module that owns the value and passing
 * the value on, with an empty one when the module is absent. The record copies no player data;
 * what it keeps is a reference to each module.
 */
#include "social/users/local_player_data.h"

#include "app/app_modules.h"
#include "bike/profile_bike.h"
#include "bike/rider/profile_riders.h"
#include "server/profile.h"
#include "server/server_profile.h"
#include "social/clans/clan_data.h"
#include "social/clans/clans.h"
#include "social/game_social/game_social.h"

namespace Corvel::Brolt {

namespace {
// The string getters return references, so their empty answer needs a string that outlives the
// call; a local one would dangle.
const std::string kEmpty;
}  // namespace

// Works on the caller's own reference: an empty or dead one is looked up again, a live one is used
// as it is. The result is null when the lookup finds nothing, and a later read then tries again,
// so a module created after this record is still picked up. The held fields are mutable because
// the const getters fill them here.
template <typename T>
T* LocalPlayerData::Module(Engine::Ref<T>& held) {
    if (!held) held = AppModules::GetInstance<T>();
    return held.get();
}

// Comes from the server profile, while the name and rating come from Profile, so one can be
// present while the other is still empty.
const std::string& LocalPlayerData::id() const {
    const ServerProfile* profile = Module(_serverProfile);
    return profile != nullptr ? profile->serverId() : kEmpty;
}

const std::string& LocalPlayerData::name() const {
    const Profile* profile = Module(_profile);
    return profile != nullptr ? profile->userName() : kEmpty;
}

Engine::Ref<AvatarInfo> LocalPlayerData::avatar() const {
    const Profile* profile = Module(_profile);
    return profile != nullptr ? profile->userAvatarInfo() : Engine::Ref<AvatarInfo>();
}

const std::string& LocalPlayerData::avatarUrl() const {
    const GameSocial* social = Module(_social);
    // Two cases give "": no social module, and a module whose address is unset. The tests run in
    // this order so that neither the module nor the address is dereferenced before it is known to
    // be there.
    return social != nullptr && social->socialAvatarUrl() ? *social->socialAvatarUrl() : kEmpty;
}

Engine::Ref<CountryInfo> LocalPlayerData::country() const {
    const Profile* profile = Module(_profile);
    return profile != nullptr ? profile->country() : Engine::Ref<CountryInfo>();
}

int32_t LocalPlayerData::rating() const {
    const Profile* profile = Module(_profile);
    // A missing profile reads as 0, which a caller cannot tell from a real rating of 0.
    return profile != nullptr ? profile->rating() : 0;
}

const std::string& LocalPlayerData::clanId() const {
    const Clans* clans = Module(_clans);
    const std::shared_ptr<IClanDataDetails> clan = clans != nullptr ? clans->currentClanData() : nullptr;
    // The record lives in the module until the clan changes; the id is read from it there.
    return clan ? clan->id() : kEmpty;
}

// The returned pointer shares ownership of the current bike's record, so a caller may hold it past
// a change of bike, but must read this property again to see the new one.
std::shared_ptr<BikeData> LocalPlayerData::bikeData() const {
    const ProfileBike* bike = Module(_bike);
    return bike != nullptr ? bike->currentBikeData : nullptr;
}

std::shared_ptr<RiderData> LocalPlayerData::riderData() const {
    const ProfileRiders* riders = Module(_riders);
    return riders != nullptr ? riders->currentRiderData() : nullptr;
}

Engine::Ref<ProfileBackgroundInfo> LocalPlayerData::profileBackground() const {
    const Profile* profile = Module(_profile);
    return profile != nullptr ? profile->profileBackgroundInfo() : Engine::Ref<ProfileBackgroundInfo>();
}

Engine::Ref<ProfileAnimationInfo> LocalPlayerData::profileAnimation() const {
    const Profile* profile = Module(_profile);
    return profile != nullptr ? profile->profileAnimationInfo() : Engine::Ref<ProfileAnimationInfo>();
}

Engine::Ref<SmilePackInfo> LocalPlayerData::smilesPack() const {
    const Profile* profile = Module(_profile);
    return profile != nullptr ? profile->smilesPackInfo() : Engine::Ref<SmilePackInfo>();
}

std::shared_ptr<IClanData> LocalPlayerData::clanData() const {
    const Clans* clans = Module(_clans);
    // Hands out the detailed clan record through its short interface; null stands both for no
    // clans module and for no current clan.
    return clans != nullptr ? clans->currentClanData() : nullptr;
}

}  // namespace Corvel::Brolt
