/*
 * Reads one clan from the view's item for display and sends the request to join it. The getters
 * all go through the virtual HeldClan, so a derived view with another kind of record overrides
 * that one method and the inherited values follow. A missing record gives an empty string, null, 0
 * or false. The view also listens to both current-clan events, since isCurrentClan can change
 * while the item stays the same.
 */
#include "screens/views/clans/gui_item_view_i_clan_data.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/views/clans/clan_item_cast.h"
#include "server/country_info.h"
#include "server/profile.h"
#include "social/clans/clan_logo_info.h"
#include "social/clans/clans.h"

namespace Corvel::Brolt {

std::shared_ptr<IClanData> GUIItemViewIClanData::HeldClan() const { return ClanItemCast::Record<IClanData>(item()); }

// Not virtual, so a derived view can only hide it with its own clanData. Code in this class that
// needs the derived view's record has to call HeldClan.
std::shared_ptr<IClanData> GUIItemViewIClanData::clanData() const { return HeldClan(); }

std::string GUIItemViewIClanData::id() const {
    const auto clan = HeldClan();
    return clan ? clan->id() : std::string();
}

std::string GUIItemViewIClanData::clanName() const {
    const auto clan = HeldClan();
    return clan ? clan->name() : std::string();
}

Engine::Ref<ClanLogoInfo> GUIItemViewIClanData::clanLogo() const {
    const auto clan = HeldClan();
    return clan ? clan->logo() : nullptr;
}

int32_t GUIItemViewIClanData::memberCount() const {
    const auto clan = HeldClan();
    return clan ? clan->memberCount() : 0;
}

int32_t GUIItemViewIClanData::maxMemberCount() const {
    const auto clan = HeldClan();
    return clan ? clan->maxMemberCount() : 0;
}

Engine::Ref<CountryInfo> GUIItemViewIClanData::country() const {
    const auto clan = HeldClan();
    return clan ? clan->country() : nullptr;
}

int32_t GUIItemViewIClanData::rating() const {
    const auto clan = HeldClan();
    return clan ? clan->rating() : 0;
}

int32_t GUIItemViewIClanData::ratingRestriction() const {
    const auto clan = HeldClan();
    return clan ? clan->ratingRestriction() : 0;
}

std::string GUIItemViewIClanData::clanDescription() const {
    const auto clan = HeldClan();
    return clan ? clan->description() : std::string();
}

bool GUIItemViewIClanData::isPrivateClan() const {
    const auto clan = HeldClan();
    return clan && clan->privateMode();
}

bool GUIItemViewIClanData::isCurrentClan() const {
    const auto clan = HeldClan();
    return clan && ClanDataUtils::IsLocalClan(clan.get());
}

// Without a clan the restriction reads as 0, so a profile with a rating of 0 or more passes. With
// a restriction of 1000, a rating of 1000 passes and 999 doesn't.
bool GUIItemViewIClanData::enoughRatingToJoin() const {
    const Profile* profile = AppModules::GetInstance<Profile>();
    return profile != nullptr && profile->rating() >= ratingRestriction();
}

// Sends nothing without a clan or the Clans module. The local pointer keeps the record alive while
// JoinClan uses it by reference, even if the call changes this view's item.
void GUIItemViewIClanData::JoinClan() {
    const auto clan = HeldClan();
    Clans* clans = AppModules::GetInstance<Clans>();
    if (clan && clans != nullptr) clans->JoinClan(*clan);
}

// The base is enabled first here and disabled last in OnDisable, so the handlers are attached only
// in between. An event added here needs its Remove there.
void GUIItemViewIClanData::OnEnable() {
    GUIItemView::OnEnable();
    Clans::currentClanChanged.Add(this, &GUIItemViewIClanData::OnClanChanged);
    Clans::currentClanDataChanged.Add(this, &GUIItemViewIClanData::OnClanChanged);
}

void GUIItemViewIClanData::OnDisable() {
    Clans::currentClanChanged.Remove(this, &GUIItemViewIClanData::OnClanChanged);
    Clans::currentClanDataChanged.Remove(this, &GUIItemViewIClanData::OnClanChanged);
    GUIItemView::OnDisable();
}

// Reports on what HeldClan could read, so a derived view has its item checked against its own kind
// of record.
void GUIItemViewIClanData::OnUpdateItem() {
    ClanItemCast::ReportForeignItem(name().c_str(), item(), HeldClan() != nullptr);
}

void GUIItemViewIClanData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewIClanData;
    // The properties are given a getter only: a binding can read the clan's values but not write
    // them.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewIClanData")
        .Base<GUIItemView>()
        .Property("clanData", &T::clanData)
        .Property("id", &T::id)
        .Property("clanName", &T::clanName)
        .Property("clanLogo", &T::clanLogo)
        .Property("memberCount", &T::memberCount)
        .Property("maxMemberCount", &T::maxMemberCount)
        .Property("isFullOfMembers", &T::isFullOfMembers)
        .Property("country", &T::country)
        .Property("rating", &T::rating)
        .Property("ratingRestriction", &T::ratingRestriction)
        .Property("clanDescription", &T::clanDescription)
        .Property("isPrivateClan", &T::isPrivateClan)
        .Property("isCurrentClan", &T::isCurrentClan)
        .Property("enoughRatingToJoin", &T::enoughRatingToJoin)
        .Method("JoinClan", &T::JoinClan);
}

}  // namespace Corvel::Brolt
