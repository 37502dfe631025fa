/*
 * Edits the clan record held by ClanCreator and sends it off as a new clan or as a change to the
 * present one. Getters read the record through Record or Creator, and setters write it through
 * Edit, which then notifies the creator. The view is redrawn by the creator's clanDataChanged
 * event and not by the setters, so the redraw depends on the view being enabled. CreateClan and
 * SaveClan hand the same record to the Clans module.
 */
#include "screens/views/clans/gui_view_create_clan.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/country_info.h"
#include "social/clans/clan_creator.h"
#include "social/clans/clan_data.h"
#include "social/clans/clan_logo_info.h"
#include "social/clans/clans.h"

namespace Corvel::Brolt {

namespace {

ClanCreator* Creator() { return AppModules::GetInstance<ClanCreator>(); }

// Gives a pointer that owns nothing and is null without a creator or without a record. Use it only
// within the calling getter, as the creator may replace its record later.
const ClanData* Record() {
    const ClanCreator* creator = Creator();
    return creator != nullptr ? creator->clanData.get() : nullptr;
}

}  // namespace

// Common path of all setters. Each passes a lambda of its own type, and since the method is
// private its uses stay in this file, so the definition needn't be in the header.
template <typename Write>
void GUIViewCreateClan::Edit(Write&& write) {
    ClanCreator* creator = Creator();
    if (creator == nullptr) return;
    // The first write makes the record, while getters never do. Setting just the name on a creator
    // without a record therefore leaves a ClanData whose other fields have their defaults.
    if (!creator->clanData) creator->clanData = std::make_shared<ClanData>();
    write(*creator->clanData);
    // Has to follow the write: told earlier, the creator would process the old value.
    creator->MarkAsChanged();
}

Engine::Ref<ClanCreator> GUIViewCreateClan::creater() const { return Engine::Ref<ClanCreator>(Creator()); }

PaymentData GUIViewCreateClan::clanPrice() const {
    const ClanCreator* creator = Creator();
    // The price is tested before it is dereferenced, and the caller receives a copy.
    return creator != nullptr && creator->clanPrice() ? *creator->clanPrice() : PaymentData{};
}

// Hands out the creator's own record, not a copy. A change made through this pointer skips Edit,
// so the creator isn't told of it.
std::shared_ptr<ClanData> GUIViewCreateClan::clanData() const {
    const ClanCreator* creator = Creator();
    return creator != nullptr ? creator->clanData : nullptr;
}

// The rules for this and the per-field checks are in the creator. Without a creator they all read
// false, so the form can't appear valid.
bool GUIViewCreateClan::clanDataCorrect() const {
    const ClanCreator* creator = Creator();
    return creator != nullptr && creator->clanDataIsCorrect();
}

std::string GUIViewCreateClan::clanName() const {
    const ClanData* clan = Record();
    return clan != nullptr ? clan->name_ : std::string();
}

void GUIViewCreateClan::set_clanName(const std::string& name) {
    Edit([&](ClanData& clan) { clan.name_ = name; });
}

bool GUIViewCreateClan::nameIsCorrect() const {
    const ClanCreator* creator = Creator();
    return creator != nullptr && creator->nameIsCorrect();
}

std::string GUIViewCreateClan::clanDescription() const {
    const ClanData* clan = Record();
    return clan != nullptr ? clan->description_ : std::string();
}

void GUIViewCreateClan::set_clanDescription(const std::string& description) {
    Edit([&](ClanData& clan) { clan.description_ = description; });
}

bool GUIViewCreateClan::descriptionIsCorrect() const {
    const ClanCreator* creator = Creator();
    return creator != nullptr && creator->descriptionIsCorrect();
}

Engine::Ref<ClanLogoInfo> GUIViewCreateClan::clanLogo() const {
    const ClanData* clan = Record();
    // Null may mean no creator, no record or a record without a logo.
    return clan != nullptr ? clan->logo_ : nullptr;
}

void GUIViewCreateClan::set_clanLogo(const Engine::Ref<ClanLogoInfo>& logo) {
    Edit([&](ClanData& clan) { clan.logo_ = logo; });
}

bool GUIViewCreateClan::logoIsCorrect() const {
    const ClanCreator* creator = Creator();
    return creator != nullptr && creator->logoIsCorrect();
}

Engine::Ref<CountryInfo> GUIViewCreateClan::clanCountry() const {
    const ClanData* clan = Record();
    return clan != nullptr ? clan->country_ : nullptr;
}

void GUIViewCreateClan::set_clanCountry(const Engine::Ref<CountryInfo>& country) {
    Edit([&](ClanData& clan) { clan.country_ = country; });
}

bool GUIViewCreateClan::countryIsCorrect() const {
    const ClanCreator* creator = Creator();
    return creator != nullptr && creator->countryIsCorrect();
}

int32_t GUIViewCreateClan::clanRatingResctriction() const {
    const ClanData* clan = Record();
    // A result of 0 can be a real restriction of 0 or a missing record; the caller can't tell them
    // apart.
    return clan != nullptr ? clan->ratingRestriction_ : 0;
}

// Reading the property back may give another number than the one set, because the creator clamps
// it after the write.
void GUIViewCreateClan::set_clanRatingResctriction(int32_t restriction) {
    Edit([&](ClanData& clan) { clan.ratingRestriction_ = restriction; });
}

bool GUIViewCreateClan::ratingRestrictionIsCorrect() const {
    const ClanCreator* creator = Creator();
    return creator != nullptr && creator->ratingRestrictionIsCorrect();
}

bool GUIViewCreateClan::privateClan() const {
    const ClanData* clan = Record();
    return clan != nullptr && clan->privateMode_;
}

void GUIViewCreateClan::set_privateClan(bool privateClan) {
    Edit([&](ClanData& clan) { clan.privateMode_ = privateClan; });
}

// Goes through the getter and setter, so a missing record works too: privateClan() reads false,
// the setter gets true, and Edit makes the record. A second call then turns it back to false.
void GUIViewCreateClan::ChangePrivateMode() { set_privateClan(!privateClan()); }

void GUIViewCreateClan::ResetClanData() {
    if (ClanCreator* creator = Creator()) creator->ResetClanData();
}

void GUIViewCreateClan::CreateClan() {
    const ClanCreator* creator = Creator();
    Clans* clans = AppModules::GetInstance<Clans>();
    // Without a creator, a record or a clans module the call does nothing and reports nothing.
    if (creator != nullptr && creator->clanData && clans != nullptr) clans->CreateClan(*creator->clanData);
}

// Same record and same conditions as CreateClan. The record isn't consulted on whether it is new
// or existing; the choice lies wholly in which of the two methods is called.
void GUIViewCreateClan::SaveClan() {
    const ClanCreator* creator = Creator();
    Clans* clans = AppModules::GetInstance<Clans>();
    if (creator != nullptr && creator->clanData && clans != nullptr) clans->EditClanData(*creator->clanData);
}

void GUIViewCreateClan::OnEnable() {
    GUIViewDataSource::OnEnable();
    ClanCreator::clanDataChanged.Add(this, &GUIViewCreateClan::OnClanDataChanged);
}

void GUIViewCreateClan::OnDisable() {
    ClanCreator::clanDataChanged.Remove(this, &GUIViewCreateClan::OnClanDataChanged);
    GUIViewDataSource::OnDisable();
}

void GUIViewCreateClan::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewCreateClan;
    // The strings are the registered names, so they must stay as they are even if a C++ member is
    // renamed.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewCreateClan")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("creater", &T::creater)
        .Property("clanPrice", &T::clanPrice)
        .Property("clanData", &T::clanData)
        .Property("clanDataCorrect", &T::clanDataCorrect)
        .Property("clanName", &T::clanName, &T::set_clanName)
        .Property("nameIsCorrect", &T::nameIsCorrect)
        .Property("clanDescription", &T::clanDescription, &T::set_clanDescription)
        .Property("descriptionIsCorrect", &T::descriptionIsCorrect)
        .Property("clanLogo", &T::clanLogo, &T::set_clanLogo)
        .Property("logoIsCorrect", &T::logoIsCorrect)
        .Property("clanCountry", &T::clanCountry, &T::set_clanCountry)
        .Property("countryIsCorrect", &T::countryIsCorrect)
        .Property("clanRatingResctriction", &T::clanRatingResctriction, &T::set_clanRatingResctriction)
        .Property("ratingRestrictionIsCorrect", &T::ratingRestrictionIsCorrect)
        .Property("privateClan", &T::privateClan, &T::set_privateClan)
        .Method("ChangePrivateMode", &T::ChangePrivateMode)
        .Method("ResetClanData", &T::ResetClanData)
        .Method("CreateClan", &T::CreateClan)
        .Method("SaveClan", &T::SaveClan);
}

}  // namespace Corvel::Brolt
