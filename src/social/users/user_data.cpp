/*
 * Fills a short user record from one JSON object, assigning each of its fields, so decoding into a
 * record already in use leaves no earlier value behind.
 */
#include "social/users/user_data.h"

#include "app/db/db_item.h"
#include "app/db/json_db_item_utils.h"
#include "core/json/json_values_utils.h"
#include "server/country_detection.h"
#include "server/country_info.h"
#include "server/profile_cosmetics.h"

namespace Corvel::Brolt {

using Json::JsonValuesUtils;

void UserData::Decode(Json::JsonView jsonObject) {
    id_ = JsonValuesUtils::GetString(jsonObject, "id");
    name_ = JsonValuesUtils::GetString(jsonObject, "name");
    avatar_ = AvatarInfoUtils::GetAvatarById(id_);
    avatarUrl_ = JsonValuesUtils::GetString(jsonObject, "avatarUrl");
    // An unknown or missing country name gives the "XX" item.
    country_ = DB::JsonDBItemUtils::GetDBItem<CountryInfo>(jsonObject, "country");
    // Tests the looked-up item and not the JSON key, so a missing name and a name without an item
    // take the same fallback.
    if (!country_) country_ = DB::DBList::GetItem<CountryInfo>(CountryDetection::DefaultCountryCode);
    rating_ = JsonValuesUtils::GetInt32(jsonObject, "rating");
    clanId = JsonValuesUtils::GetString(jsonObject, "clanId");
}

}  // namespace Corvel::Brolt
