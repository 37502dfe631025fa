/*
 * Builds racer records from room JSON, from the local player's profile modules, or as made-up and
 * copied racers. Decode fills an existing record, while the RidePlayerDataUtils functions return a
 * new shared one and leave the fields they do not set at their defaults. Only Decode makes sure of
 * `customParams`, so readers of the other records must test it for null.
 */
#include "race/ride_player_data.h"

#include "app/app_modules.h"
#include "app/db/json_db_item_utils.h"
#include "app/game/game_utils.h"
#include "bike/bike_data.h"
#include "bike/profile_bike.h"
#include "bike/rider/profile_riders.h"
#include "bike/rider/rider_data.h"
#include "core/json/json_coding_utils.h"
#include "core/json/json_values_utils.h"
#include "race/ride_custom_params.h"
#include "race/smile_pack_info.h"
#include "server/country_info.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/server_profile.h"
#include "social/clans/clan_data.h"
#include "social/clans/clans.h"
#include "social/game_social/game_social.h"

namespace Corvel::Brolt {

using Json::JsonCodingUtils;
using Json::JsonValuesUtils;

void RidePlayerData::Decode(Json::JsonView json) {
    id_ = JsonValuesUtils::GetString(json, "id");
    userAvatarInfo = AvatarInfoUtils::GetAvatarById(id_);
    userName = JsonValuesUtils::GetString(json, "name");
    country_ = DB::JsonDBItemUtils::GetDBItem<CountryInfo>(json, "country");
    rating_ = JsonValuesUtils::GetInt32(json, "rating");
    bikeData_ = JsonCodingUtils::GetDecoding<std::shared_ptr<BikeData>>(json, "bikeData");
    riderData_ = JsonCodingUtils::GetDecoding<std::shared_ptr<RiderData>>(json, "riderData");
    avatarUrl_ = JsonValuesUtils::GetString(json, "avatarUrl");
    profileBackgroundInfo = ProfileBackgroundInfoUtils::GetBackgroundOrDefault(json, id_);
    profileAnimationInfo = ProfileAnimationInfoUtils::GetAnimationOrDefault(json, id_);
    smilesPackInfo = SmilesPackInfoUtils::GetSmilesPackOrDefault(json, id_);
    clanData_ = JsonCodingUtils::GetDecoding<std::shared_ptr<ClanData>>(json, "clanData");
    customParams = JsonCodingUtils::GetDecoding<std::shared_ptr<RidePlayerCustomParams>>(json, "customParams");
    // A missing section becomes an empty object whose GetParams returns null for every name, so
    // readers of a decoded record need no test of the pointer itself.
    if (!customParams) customParams = std::make_shared<RidePlayerCustomParams>();
}

std::shared_ptr<RidePlayerData> RidePlayerDataUtils::ToRidePlayerData() {
    auto data = std::make_shared<RidePlayerData>();
    // Each module is looked up on its own, so a missing one costs only its own fields: without
    // ProfileBike the bike stays null, but name and rating are still filled.
    if (const ServerProfile* server = AppModules::GetInstance<ServerProfile>()) data->id_ = server->serverId();
    if (const Profile* profile = Profile::instance()) {
        data->userName = profile->userName();
        data->userAvatarInfo = profile->userAvatarInfo();
        data->profileBackgroundInfo = profile->profileBackgroundInfo();
        data->profileAnimationInfo = profile->profileAnimationInfo();
        data->smilesPackInfo = profile->smilesPackInfo();
        data->rating_ = profile->rating();
        data->country_ = profile->country();
    }
    if (const ProfileBike* bikes = AppModules::GetInstance<ProfileBike>()) data->bikeData_ = bikes->currentBikeData;
    if (const ProfileRiders* riders = AppModules::GetInstance<ProfileRiders>()) {
        data->riderData_ = riders->CreateRiderData();
    }
    // The address is tested before it is dereferenced; without a platform or an address
    // `avatarUrl_` stays empty.
    if (const GameSocial* social = GameSocial::instance(); social != nullptr && social->socialAvatarUrl()) {
        data->avatarUrl_ = *social->socialAvatarUrl();
    }
    if (const Clans* clans = AppModules::GetInstance<Clans>()) data->clanData_ = clans->currentClanData();
    return data;
}

std::shared_ptr<RidePlayerData> RidePlayerDataUtils::GeneratePlayerData() {
    auto data = std::make_shared<RidePlayerData>();
    // The record gets no id, bike or rider, so whoever builds a unit from it must accept null for
    // both looks.
    data->userName = GameUtils::GenerateWord(5, 30);
    if (const Profile* profile = Profile::instance()) data->country_ = profile->defaultCountry;
    return data;
}

std::shared_ptr<RidePlayerData> RidePlayerDataUtils::CloneRidePlayerData(const RidePlayerData& playerData) {
    // Id, country, rating and clan stay at their defaults, so a clone cannot be matched to its
    // source by id. A change to the shared bike or rider record shows in both.
    auto data = std::make_shared<RidePlayerData>();
    data->userName = playerData.userName;
    data->userAvatarInfo = playerData.userAvatarInfo;
    data->bikeData_ = playerData.bikeData_;
    data->riderData_ = playerData.riderData_;
    return data;
}

}  // namespace Corvel::Brolt
