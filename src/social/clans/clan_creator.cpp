/*
 * Fills and checks the record behind the clan form and reads the price of a clan from the login
 * result. ResetClanData copies the current clan, or a random new record, into the form's record
 * field by field; MarkAsChanged then limits the rating restriction and raises clanDataChanged. The
 * checks only read the record and fail when there is none. A login result can come through
 * LoadLoginResult, the logged-in event or both, and _loadedResult keeps the event from decoding
 * the same object again.
 */
#include "social/clans/clan_creator.h"

#include <algorithm>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/json_coding_utils.h"
#include "engine/lang/text.h"
#include "server/country_info.h"
#include "server/profile.h"
#include "server/server_profile.h"
#include "social/clans/clan_data.h"
#include "social/clans/clan_logo_info.h"
#include "social/clans/clans.h"
#include "utility/collections/array_utils.h"

namespace Corvel::Brolt {

ClanCreator::ClanCreator() : clanData(std::make_shared<ClanData>()) {}

bool ClanCreator::ValidateLength(const std::string& text, int32_t min, int32_t max) {
    // A character outside the Basic Multilingual Plane counts as two units, so two simple emoji
    // already reach the default name minimum of 4.
    const int32_t length = Engine::Text::Length16(text);
    return length >= min && length <= max;
}

bool ClanCreator::ValidateRange(int32_t value, int32_t min, int32_t max) { return value >= min && value <= max; }

bool ClanCreator::nameIsCorrect() const {
    return clanData && ValidateLength(clanData->name_, minClanNameLength, maxClanNameLength);
}
bool ClanCreator::descriptionIsCorrect() const {
    return clanData && ValidateLength(clanData->description_, minClanDescriptionLength, maxClanDescriptionLength);
}
bool ClanCreator::logoIsCorrect() const { return clanData && clanData->logo_; }
bool ClanCreator::countryIsCorrect() const { return clanData && clanData->country_; }
bool ClanCreator::ratingRestrictionIsCorrect() const {
    return clanData &&
           ValidateRange(clanData->ratingRestriction_, minClanRatingRestrictionLength, maxClanRatingRestrictionLength);
}
bool ClanCreator::clanDataIsCorrect() const {
    return nameIsCorrect() && descriptionIsCorrect() && logoIsCorrect() && countryIsCorrect() &&
           ratingRestrictionIsCorrect();
}

void ClanCreator::ResetClanData() {
    const std::shared_ptr<IClanData> defaults = GetDefaultClanData();
    if (!clanData) clanData = std::make_shared<ClanData>();
    // Copied by value, since the defaults may be the live current clan: the form's edits must not
    // reach that record. Id, member counts and level are not copied.
    clanData->logo_ = defaults->logo();
    clanData->country_ = defaults->country();
    clanData->name_ = defaults->name();
    clanData->description_ = defaults->description();
    clanData->ratingRestriction_ = defaults->ratingRestriction();
    clanData->privateMode_ = defaults->privateMode();
    MarkAsChanged();
}

std::shared_ptr<IClanData> ClanCreator::GetDefaultClanData() const {
    if (const Clans* clans = AppModules::GetInstance<Clans>(); clans != nullptr && clans->hasCurrentClan())
        return clans->currentClanData();
    return CreateRandomClanData();
}

std::shared_ptr<ClanData> ClanCreator::CreateRandomClanData() {
    auto clan = std::make_shared<ClanData>();
    clan->logo_ = Utils::ArrayUtils::RandomItem(DB::DBList::GetItems<ClanLogoInfo>());
    // Without a profile the country stays unset, and countryIsCorrect then fails until one is
    // chosen.
    if (const Profile* profile = AppModules::GetInstance<Profile>()) clan->country_ = profile->country();
    return clan;
}

void ClanCreator::MarkAsChanged() {
    // With the default limits 12000 becomes 10000 and -5 becomes 0; if the minimum exceeds the
    // maximum, the maximum wins.
    if (clanData) {
        // Not std::clamp: limits set the wrong way round in data must not be undefined.
        clanData->ratingRestriction_ = std::min(std::max(clanData->ratingRestriction_, minClanRatingRestrictionLength),
                                                maxClanRatingRestrictionLength);
    }
    clanDataChanged.Invoke();
}

void ClanCreator::OnEnable() { ServerProfile::loggedInResult.Add(this, &ClanCreator::OnLoggedInResult); }
void ClanCreator::OnDisable() { ServerProfile::loggedInResult.Remove(this, &ClanCreator::OnLoggedInResult); }

void ClanCreator::OnLoggedInResult(const Json::JsonObject& result) {
    // Only the address is compared; the stored pointer is never dereferenced, so it may outlive
    // its result.
    const bool loaded = &result == _loadedResult;
    _loadedResult = nullptr;
    if (!loaded) LoadLoginResult(result);
    // LoadLoginResult has just set the pointer again; left in place, it could match a later result
    // at the same address, whose price would then be skipped.
    _loadedResult = nullptr;
}

void ClanCreator::LoadLoginResult(const Json::JsonObject& result) {
    _loadedResult = &result;
    const Engine::Any* price = result.Get("clanPrice");
    const Json::JsonObject* object = price != nullptr ? Json::AsJsonObject(*price) : nullptr;
    if (object != nullptr) {
        _clanPrice = Json::JsonCodingUtils::ToDecoding<PaymentData>(object);
    } else {
        // A result without a price object clears the price of an earlier login.
        _clanPrice.reset();
    }
}

}  // namespace Corvel::Brolt
