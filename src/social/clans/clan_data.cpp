/*
 * Reads a clan record from the server's JSON, one key per field. Decode assigns every field on
 * each call, so decoding into a used record leaves no old value behind. Data items are resolved by
 * name, and only the country has a substitute item when its name leads nowhere.
 */
#include "social/clans/clan_data.h"

#include "app/db/db_item.h"
#include "app/db/json_db_item_utils.h"
#include "core/json/json_values_utils.h"
#include "server/country_detection.h"
#include "server/country_info.h"
#include "social/clans/clan_logo_info.h"

namespace Corvel::Brolt {

using Json::JsonValuesUtils;

namespace {
// The named country item; an unknown or missing name gives the "XX" item.
Engine::Ref<CountryInfo> CountryOrUnknown(Json::JsonView json, std::string_view key) {
    Engine::Ref<CountryInfo> country = DB::JsonDBItemUtils::GetDBItem<CountryInfo>(json, key);
    return country ? country : DB::DBList::GetItem<CountryInfo>(CountryDetection::DefaultCountryCode);
}
}  // namespace

void ClanData::Decode(Json::JsonView jsonObject) {
    id_ = JsonValuesUtils::GetString(jsonObject, "_id");
    name_ = JsonValuesUtils::GetString(jsonObject, "clanName");
    // Unlike the country, the logo has no fallback: it stays empty when no item is found, so
    // readers must check it.
    logo_ = DB::JsonDBItemUtils::GetDBItem<ClanLogoInfo>(jsonObject, "clanLogo");
    memberCount_ = JsonValuesUtils::GetInt32(jsonObject, "memberCount");
    maxMemberCount_ = JsonValuesUtils::GetInt32(jsonObject, "maxMemberCount");
    country_ = CountryOrUnknown(jsonObject, "clanCountry");
    // This key and the "clan..." keys differ from the field names; the strings must match the
    // server's.
    ratingRestriction_ = JsonValuesUtils::GetInt32(jsonObject, "userRatingRestriction");
    description_ = JsonValuesUtils::GetString(jsonObject, "clanDescription");
    privateMode_ = JsonValuesUtils::GetBool(jsonObject, "privateMode");
    rating_ = JsonValuesUtils::GetInt32(jsonObject, "rating");
    currentLevel = JsonValuesUtils::GetInt32(jsonObject, "currentLevel");
    currentExp = JsonValuesUtils::GetInt32(jsonObject, "currentExp");
    nextLevelExp_ = JsonValuesUtils::GetInt32(jsonObject, "nextLevelExp");
}

}  // namespace Corvel::Brolt
