/*
 * Adds the bike, rider, looks and clan to the short record, all read from the same JSON object.
 * The base decoding must run first, because it sets the id that the three choices of default looks
 * take.
 */
#include "social/users/user_data_details.h"

#include "bike/bike_data.h"
#include "bike/bike_utils.h"
#include "bike/rider/rider_data.h"
#include "core/json/json_coding_utils.h"
#include "race/smile_pack_info.h"
#include "server/profile_cosmetics.h"
#include "social/clans/clan_data.h"

namespace Corvel::Brolt {

using Json::JsonCodingUtils;

// Defined here and not in the header, which only forward-declares ClanData: converting the pointer
// to IClanData needs the complete type.
std::shared_ptr<IClanData> UserDataDetails::clanData() const { return clanData_; }

void UserDataDetails::Decode(Json::JsonView jsonObject) {
    UserData::Decode(jsonObject);
    bikeData_ = JsonCodingUtils::GetDecoding<std::shared_ptr<BikeData>>(jsonObject, "bikeData");
    riderData_ = JsonCodingUtils::GetDecoding<std::shared_ptr<RiderData>>(jsonObject, "riderData");
    profileBackground_ = ProfileBackgroundInfoUtils::GetBackgroundOrDefault(jsonObject, id_);
    profileAnimation_ = ProfileAnimationInfoUtils::GetAnimationOrDefault(jsonObject, id_);
    smilesPack_ = SmilesPackInfoUtils::GetSmilesPackOrDefault(jsonObject, id_);
    clanData_ = JsonCodingUtils::GetDecoding<std::shared_ptr<ClanData>>(jsonObject, "clanData");
    // The repair takes a reference, so it runs only for a decoded bike and changes that object in
    // place.
    if (bikeData_) BikeUtils::FixBikeData(*bikeData_);
}

}  // namespace Corvel::Brolt
