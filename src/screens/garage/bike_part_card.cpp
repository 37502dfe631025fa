/*
 * Backs the garage's part card and the views that show a part's upgrade. The card reads the
 * profile module, the bike menu and the disassembly menu, which it looks up on enable and again on
 * show, and its actions change the preview, the profile's bike or the disassembly selection. For
 * the length of one redraw OnDataChanged holds a snapshot of the flags, which the flag getters
 * return; actions and part updates drop it, so that later reads are worked out live. The upgrade
 * views only read the part's upgrade record and the profile's blueprints.
 * DescribeBikePartCardTypes registers the lot.
 */
#include "screens/garage/bike_part_card.h"

#include <algorithm>

#include "app/app_modules.h"
#include "bike/bike_utils.h"
#include "bike/profile_bike.h"
#include "bike/profile_bike_blueprints.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type_builder.h"
#include "screens/garage/bike_disassemble_menu.h"
#include "screens/garage/bike_menu.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

// --- GUIItemViewBikePartDataMenu ---

namespace {

// Without a current part a part is compared against a sum of 0.
const BikePartData& NoPart() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const BikePartData kNoPart;
    return kNoPart;
}

}  // namespace

// Each of the three may be absent, so every use tests its reference. Running this again in OnShow
// picks up a menu that was created after the card was enabled.
void GUIItemViewBikePartDataMenu::FindModules() {
    _profileBike = Engine::Ref<ProfileBike>(AppModules::GetInstance<ProfileBike>());
    _menu = Engine::Ref<BikeMenu>(BikeMenu::instance());
    _disassembleMenu = Engine::Ref<BikeDisassembleMenu>(AppModules::GetInstance<BikeDisassembleMenu>());
}

void GUIItemViewBikePartDataMenu::OnEnable() {
    // Done before subscribing, so that a handler called by one of these events finds the
    // references set.
    FindModules();
    BikeMenu::bikeChanged.Add(this, &GUIItemViewBikePartDataMenu::OnChanged);
    BikeDisassembleMenu::changed.Add(this, &GUIItemViewBikePartDataMenu::OnChanged);
    BikePartData::updated.Add(this, &GUIItemViewBikePartDataMenu::OnPartUpdated);
}

void GUIItemViewBikePartDataMenu::OnDisable() {
    BikeMenu::bikeChanged.Remove(this, &GUIItemViewBikePartDataMenu::OnChanged);
    BikeDisassembleMenu::changed.Remove(this, &GUIItemViewBikePartDataMenu::OnChanged);
    BikePartData::updated.Remove(this, &GUIItemViewBikePartDataMenu::OnPartUpdated);
}

void GUIItemViewBikePartDataMenu::OnShow() {
    // Comes before the base call, so that getters reached while the base shows the card see the
    // current menus.
    FindModules();
    GUIItemView::OnShow();
}

// Unpacks the item once, so that partData can return the held part without converting the item at
// each read.
void GUIItemViewBikePartDataMenu::OnUpdateItem() {
    // An item of another type leaves none here, so that partData throws for it.
    _part.reset();
    item().TryGet(_part);
}

// The second path runs only when OnUpdateItem found no part in the item.
std::shared_ptr<BikePartData> GUIItemViewBikePartDataMenu::partData() const {
    if (_part) return _part;
    return GetItem<std::shared_ptr<BikePartData>>();
}

void GUIItemViewBikePartDataMenu::OnPartUpdated(const std::shared_ptr<BikePartData>& part) {
    if (!part) return;
    // Dropped before the checks below: an update in the middle of a redraw can make the snapshot
    // stale even when this card is not marked.
    _flagsHeld = false;
    const BikePartData* own = HeldPart();
    if (own == nullptr) return;
    // The current part matters too, since isBetterThenCurrent compares with it. An update of the
    // type's current part therefore redraws all cards of that type, while an update of another
    // part redraws only its own card.
    if (part.get() == own || part.get() == CurrentPart(*own)) MarkAsChanged();
}

void GUIItemViewBikePartDataMenu::OnDataChanged() {
    // Only a part taken from the item: any other item makes each flag fail on its own.
    if (_part) {
        // Read once here, so that the flag getters called during the redraw agree with each other
        // and don't repeat the lookups.
        _flags = ReadFlags(_part.get());
        _flagsHeld = true;
    }
    // The redraw can destroy this card. The watch reports that, and only a surviving card may
    // write to its fields afterwards.
    Binding::CallWatch watch(_redrawing);
    GUIItemView::OnDataChanged();
    // The snapshot is good for this redraw only; kept longer, it would hide later changes of the
    // bike or the selection.
    if (!watch.destroyed()) _flagsHeld = false;
}

// Each field must follow the same rule as the getter of its name, or a redraw and a direct read
// would give different answers.
GUIItemViewBikePartDataMenu::Flags GUIItemViewBikePartDataMenu::ReadFlags(const BikePartData* part) const {
    Flags flags;
    if (part == nullptr) return flags;
    const BikePartData* current = CurrentPart(*part);
    const ProfileBike* bikes = _profileBike.get();
    const BikeDisassembleMenu* disassembly = _disassembleMenu.get();
    // Parts are compared by identity, so an equal copy does not count. `part` is not null here, so
    // a missing current part gives false.
    flags.isCurrent = current == part;
    flags.isCurrentInMenu = MenuPart(*part) == part;
    flags.isNew = bikes != nullptr && bikes->IsNew(*part);
    flags.isBetterThenCurrent = BikeUtils::IsBetterPart(*part, current != nullptr ? *current : NoPart());
    flags.disassembleSelected = disassembly != nullptr && disassembly->IsPartSelected(part);
    return flags;
}

// The part of the same type on the profile's bike, null when the module, the bike or such a part
// is absent. The pointer owns nothing: use it at once and don't keep it across a change of the
// bike.
const BikePartData* GUIItemViewBikePartDataMenu::CurrentPart(const BikePartData& part) const {
    const ProfileBike* bikes = _profileBike.get();
    const BikeData* bike = bikes != nullptr ? bikes->currentBikeData.get() : nullptr;
    return bike != nullptr ? bike->FindPart(part.partType.get()) : nullptr;
}

// The same lookup on the menu's preview, with the same limit on how long the pointer may be used.
const BikePartData* GUIItemViewBikePartDataMenu::MenuPart(const BikePartData& part) const {
    const BikeMenu* menu = _menu.get();
    const BikeData* bike = menu != nullptr ? menu->bikeData().get() : nullptr;
    return bike != nullptr ? bike->FindPart(part.partType.get()) : nullptr;
}

Engine::Ref<BikePartType> GUIItemViewBikePartDataMenu::partType() const {
    const BikePartData* part = HeldPart();
    return part != nullptr ? part->partType : Engine::Ref<BikePartType>();
}

std::shared_ptr<BikeData> GUIItemViewBikePartDataMenu::currentBikeData() const {
    const ProfileBike* bikes = _profileBike.get();
    return bikes != nullptr ? bikes->currentBikeData : nullptr;
}

std::shared_ptr<BikeData> GUIItemViewBikePartDataMenu::menuBikeData() const {
    const BikeMenu* menu = _menu.get();
    return menu != nullptr ? menu->bikeData() : nullptr;
}

// Unlike CurrentPart this returns an owning pointer, so Unselect and Unequip can hold the part
// while they change a bike.
std::shared_ptr<BikePartData> GUIItemViewBikePartDataMenu::currentBikePartData() const {
    const std::shared_ptr<BikeData> bike = currentBikeData();
    return bike ? bike->GetPart(partType().get()) : nullptr;
}

std::shared_ptr<BikePartData> GUIItemViewBikePartDataMenu::menuBikePartData() const {
    const std::shared_ptr<BikeData> bike = menuBikeData();
    return bike ? bike->GetPart(partType().get()) : nullptr;
}

// During a redraw the snapshot answers; at other times the same rule is worked out live. The other
// held flags follow this pattern.
bool GUIItemViewBikePartDataMenu::isCurrent() const {
    if (_flagsHeld) return _flags.isCurrent;
    const BikePartData* part = HeldPart();
    return part != nullptr && CurrentPart(*part) == part;
}

// Differs from isCurrent while a part is tried out: with A on the profile's bike and B selected in
// the menu, isCurrent holds for A's card and this one for B's.
bool GUIItemViewBikePartDataMenu::isCurrentInMenu() const {
    if (_flagsHeld) return _flags.isCurrentInMenu;
    const BikePartData* part = HeldPart();
    return part != nullptr && MenuPart(*part) == part;
}

bool GUIItemViewBikePartDataMenu::isNew() const {
    if (_flagsHeld) return _flags.isNew;
    const BikePartData* part = HeldPart();
    const ProfileBike* bikes = _profileBike.get();
    return part != nullptr && bikes != nullptr && bikes->IsNew(*part);
}

bool GUIItemViewBikePartDataMenu::isBetterThenCurrent() const {
    if (_flagsHeld) return _flags.isBetterThenCurrent;
    const BikePartData* part = HeldPart();
    // Tested before the lookups, because both CurrentPart and the comparison take the part by
    // reference.
    if (part == nullptr) return false;
    const BikePartData* current = CurrentPart(*part);
    return BikeUtils::IsBetterPart(*part, current != nullptr ? *current : NoPart());
}

// True when the profile has another part of the same type, so the last one of a type cannot be
// recycled. This is not part of the snapshot and walks the list at each read.
bool GUIItemViewBikePartDataMenu::canRecycle() const {
    const std::shared_ptr<BikePartData> part = partData();
    const ProfileBike* bikes = _profileBike.get();
    if (!part || bikes == nullptr) return false;
    const std::vector<std::shared_ptr<BikePartData>>& owned = bikes->bikeParts();
    return std::any_of(owned.begin(), owned.end(), [&part](const std::shared_ptr<BikePartData>& other) {
        return other && other != part && other->partType == part->partType;
    });
}

bool GUIItemViewBikePartDataMenu::disassembleMenuEnabled() const {
    const BikeDisassembleMenu* menu = _disassembleMenu.get();
    return menu != nullptr && menu->menuEnabled();
}

bool GUIItemViewBikePartDataMenu::disassembleSelected() const {
    if (_flagsHeld) return _flags.disassembleSelected;
    const BikeDisassembleMenu* menu = _disassembleMenu.get();
    return menu != nullptr && menu->IsPartSelected(HeldPart());
}

// Tries the card's part on the preview only; the profile's bike stays as it is until the part is
// equipped or the menu saves.
void GUIItemViewBikePartDataMenu::Select() {
    _flagsHeld = false;
    BikeMenu* menu = _menu.get();
    const std::shared_ptr<BikePartData> part = partData();
    if (menu == nullptr) {
        Engine::Log::Warning("No bike menu", Engine::Ref<Engine::Object>(this));
        return;
    }
    if (!part || !menu->bikeData()) return;
    // The order matters: the totals are worked out from the new part, and the rebuild raises
    // BikeMenu::bikeChanged, so listeners must find the totals done. The rebuild comes last also
    // because a listener may destroy this card.
    menu->bikeData()->SetPart(part);
    menu->bikeData()->UpdateStatsAndPerks();
    menu->RecreateCurrentBike();
}

// Goes back to the part on the profile's bike, not to the one selected before: with A on the
// profile's bike and B, then C selected, this gives A.
void GUIItemViewBikePartDataMenu::Unselect() {
    _flagsHeld = false;
    BikeMenu* menu = _menu.get();
    if (menu == nullptr) {
        Engine::Log::Warning("No bike menu", Engine::Ref<Engine::Object>(this));
        return;
    }
    const std::shared_ptr<BikePartData> current = currentBikePartData();
    // Without a current part of this type there is nothing to put back, and the preview keeps what
    // it has.
    if (!current || !menu->bikeData()) return;
    menu->bikeData()->SetPart(current);
    menu->bikeData()->UpdateStatsAndPerks();
    menu->RecreateCurrentBike();
}

void GUIItemViewBikePartDataMenu::Equip() {
    _flagsHeld = false;
    // The references and the part are copied to locals because the calls below raise events that
    // may destroy this card along with its fields.
    const Engine::Ref<ProfileBike> bikes = _profileBike;
    const std::shared_ptr<BikePartData> part = partData();
    if (!bikes || !part || !bikes->currentBikeData) return;
    const Engine::Ref<BikeMenu> menu = _menu;
    bikes->currentBikeData->SetPart(part);
    bikes->UpdateCurrentBikeData();
    if (BikeMenu* live = menu.get()) {
        // The preview is refilled from the profile's bike, so this has to follow SetPart above.
        // Parts of other types that were only being tried out are dropped from it.
        live->ResetBikeData();
        // Tested again, since the reset may have ended the menu.
        if (menu) menu->RecreateCurrentBike();
    }
    // Saving comes last, once the profile's bike and the model both show the new part.
    if (bikes) bikes->SaveCurrentBike();
}

void GUIItemViewBikePartDataMenu::Unequip() {
    _flagsHeld = false;
    const Engine::Ref<ProfileBike> bikes = _profileBike;
    const std::shared_ptr<BikePartData> current = currentBikePartData();
    // The bike needs no test of its own: a current part can only have come from it, so it is
    // there.
    if (!bikes || !current) return;
    // Puts back the type's own part: the parts stay as they are and nothing is sent.
    bikes->currentBikeData->SetPart(current);
    bikes->UpdateCurrentBikeData();
}

// Hands the part to the profile module and changes nothing on the card itself.
void GUIItemViewBikePartDataMenu::Upgrade() {
    _flagsHeld = false;
    const std::shared_ptr<BikePartData> part = partData();
    if (ProfileBike* bikes = _profileBike.get(); bikes != nullptr && part) bikes->UpgradePart(*part);
}

void GUIItemViewBikePartDataMenu::Recycle() {
    _flagsHeld = false;
    const Engine::Ref<GUIItemViewBikePartDataMenu> self(this);
    // Part and module are taken before Unselect, whose rebuild raises events that may change or
    // destroy the card.
    const std::shared_ptr<BikePartData> part = partData();
    const Engine::Ref<ProfileBike> bikes = _profileBike;
    if (!part) return;
    // Puts the profile's part back in the preview first, so that a part that was only being tried
    // out is not left on the model when it is recycled. Testing the menu here avoids Unselect's
    // warning.
    if (_menu) Unselect();
    if (bikes) bikes->DisassemblePart(*part);
}

void GUIItemViewBikePartDataMenu::MarkAsViewed() {
    _flagsHeld = false;
    // The local pointer keeps the record alive during the call, which takes it by reference.
    const std::shared_ptr<BikePartData> part = partData();
    const Engine::Ref<GUIItemViewBikePartDataMenu> self(this);
    if (ProfileBike* bikes = _profileBike.get(); bikes != nullptr && part) bikes->MarkAsViewed(*part);
}

void GUIItemViewBikePartDataMenu::DisassembleSelect() {
    _flagsHeld = false;
    if (BikeDisassembleMenu* menu = _disassembleMenu.get()) menu->SelectPart(partData());
}

void GUIItemViewBikePartDataMenu::DisassembleUnselect() {
    _flagsHeld = false;
    // The temporary returned by partData lives to the end of the statement, so the raw pointer is
    // valid throughout the call.
    if (BikeDisassembleMenu* menu = _disassembleMenu.get()) menu->UnselectPart(partData().get());
}

// Without a disassembly menu the part counts as not selected, and DisassembleSelect then does
// nothing.
void GUIItemViewBikePartDataMenu::InverseDisassembleSelection() {
    if (disassembleSelected()) {
        DisassembleUnselect();
    } else {
        DisassembleSelect();
    }
}

// --- Upgrade views ---

std::shared_ptr<BikePartUpgradeData> GUIItemViewBikePartDataUpgrade::upgradeData() const {
    const std::shared_ptr<BikePartData> part = partData();
    return part ? part->upgradeData : nullptr;
}

std::shared_ptr<PerkData> GUIItemViewBikePartUpgradePerkData::perkData() const {
    const std::shared_ptr<BikePartUpgradePerkData> held = data();
    return held ? held->perkData : nullptr;
}

// A record can be present and still say that there is no upgrade, so both are tested.
bool GUIItemViewBikePartUpgradeData::hasUpgrade() const {
    const std::shared_ptr<BikePartUpgradeData> held = data();
    return held && held->hasUpgrade;
}

int32_t GUIItemViewBikePartUpgradeData::level() const {
    const std::shared_ptr<BikePartUpgradeData> held = data();
    return held ? held->level : 0;
}

// Gives a copy, so a caller can keep the list whatever happens to the record.
std::vector<ReceiptBlueprintData> GUIItemViewBikePartUpgradeData::blueprints() const {
    const std::shared_ptr<BikePartUpgradeData> held = data();
    return held ? held->blueprints : std::vector<ReceiptBlueprintData>{};
}

bool GUIItemViewBikePartUpgradeData::hasEnough() const {
    const std::shared_ptr<BikePartUpgradeData> held = data();
    const ProfileBikeBlueprints* owned = AppModules::GetInstance<ProfileBikeBlueprints>();
    if (!held) return false;
    // Without the blueprint module nothing is owned, so only an upgrade that asks for no
    // blueprints passes.
    if (owned == nullptr) return held->blueprints.empty();
    return owned->HasEnoughBlueprints(*held);
}

// 0 without a record or without the blueprint module; otherwise the module works it out from the
// record.
float GUIItemViewBikePartUpgradeData::blueprintsProgress() const {
    const std::shared_ptr<BikePartUpgradeData> held = data();
    const ProfileBikeBlueprints* owned = AppModules::GetInstance<ProfileBikeBlueprints>();
    return held && owned != nullptr ? owned->GetBlueprintsProgress(*held) : 0.0f;
}

// The record may have no price. A default PaymentData stands in then, so callers need no null
// test.
PaymentData GUIItemViewBikePartUpgradeData::priceData() const {
    const std::shared_ptr<BikePartUpgradeData> held = data();
    return held && held->price ? *held->price : PaymentData();
}

std::vector<std::shared_ptr<BikePartUpgradeStatData>> GUIItemViewBikePartUpgradeData::stats() const {
    const std::shared_ptr<BikePartUpgradeData> held = data();
    return held ? held->stats : std::vector<std::shared_ptr<BikePartUpgradeStatData>>{};
}

std::vector<std::shared_ptr<BikePartUpgradePerkData>> GUIItemViewBikePartUpgradeData::perks() const {
    const std::shared_ptr<BikePartUpgradeData> held = data();
    return held ? held->perks : std::vector<std::shared_ptr<BikePartUpgradePerkData>>{};
}

// An item of another type leaves the default value and raises no error, unlike the card's
// partData.
ReceiptBlueprintData GUIItemViewReceiptBlueprintData::data() const {
    ReceiptBlueprintData held;
    item().TryGet(held);
    return held;
}

// How many the profile owns, as against `count` on the same row. A missing blueprint, module or
// entry gives 0.
int32_t GUIItemViewReceiptBlueprintData::profileCount() const {
    const Engine::Ref<BikeBlueprintInfo> info = blueprintInfo();
    const ProfileBikeBlueprints* owned = AppModules::GetInstance<ProfileBikeBlueprints>();
    if (!info || owned == nullptr) return 0;
    const std::shared_ptr<BikeBlueprintEntry> entry = owned->GetEntry(info.get());
    return entry ? entry->count : 0;
}

// --- Registration ---

void GUIItemViewBikePartDataMenu::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartDataMenu;
    // Bindings reach the card through these strings, so they must outlast any renaming in C++. No
    // property has a setter; the card's state changes through the methods.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartDataMenu")
        .Base<GUIItemView>()
        .Property("partData", &T::partData)
        .Property("partType", &T::partType)
        .Property("currentBikeData", &T::currentBikeData)
        .Property("menuBikeData", &T::menuBikeData)
        .Property("currentBikePartData", &T::currentBikePartData)
        .Property("menuBikePartData", &T::menuBikePartData)
        .Property("isCurrent", &T::isCurrent)
        .Property("isCurrentInMenu", &T::isCurrentInMenu)
        .Property("isNew", &T::isNew)
        .Property("isBetterThenCurrent", &T::isBetterThenCurrent)
        .Property("canRecycle", &T::canRecycle)
        .Property("disassembleMenuEnabled", &T::disassembleMenuEnabled)
        .Property("disassembleSelected", &T::disassembleSelected)
        .Method("Select", &T::Select)
        .Method("Unselect", &T::Unselect)
        .Method("Equip", &T::Equip)
        .Method("Unequip", &T::Unequip)
        .Method("Upgrade", &T::Upgrade)
        .Method("Recycle", &T::Recycle)
        .Method("MarkAsViewed", &T::MarkAsViewed)
        .Method("DisassembleSelect", &T::DisassembleSelect)
        .Method("DisassembleUnselect", &T::DisassembleUnselect)
        .Method("InverseDisassembleSelection", &T::InverseDisassembleSelection);
}

void GUIItemViewBikePartDataUpgrade::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartDataUpgrade;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartDataUpgrade")
        .Base<GUIItemView>()
        .Property("partData", &T::partData)
        .Property("upgradeData", &T::upgradeData)
        .Property("hasUpgradeData", &T::hasUpgradeData);
}

namespace {

// The properties both upgrade rows add to the stat base.
template <typename T>
void AddUpgradeRowProperties(Reflect::TypeBuilder<T>& type) {
    // The `template` keyword is required because the builder's type depends on T; without it the
    // `<` after Base would be read as less-than.
    type.template Base<GUIItemViewIStatData>()
        .Property("data", &T::data)
        .Property("currentStatValue", &T::currentStatValue)
        .Property("deltaStatValue", &T::deltaStatValue)
        .Property("hasDelta", &T::hasDelta);
}

}  // namespace

void GUIItemViewBikePartUpgradeStatData::DescribeType(Reflect::Module& module) {
    // The builder is kept in a variable because AddUpgradeRowProperties takes a non-const
    // reference, which a temporary cannot bind to.
    auto type = Engine::ComponentClass<GUIItemViewBikePartUpgradeStatData>(
        module, "Corvel.Brolt.GUIItemViewBikePartUpgradeStatData");
    AddUpgradeRowProperties(type);
}

void GUIItemViewBikePartUpgradePerkData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartUpgradePerkData;
    auto type = Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartUpgradePerkData");
    AddUpgradeRowProperties(type);
    // Only the perk row adds this property; the rest is common to both rows.
    type.Property("perkData", &T::perkData);
}

void GUIItemViewBikePartUpgradeData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartUpgradeData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartUpgradeData")
        .Base<GUIItemView>()
        .Property("data", &T::data)
        .Property("hasUpgrade", &T::hasUpgrade)
        .Property("level", &T::level)
        .Property("blueprints", &T::blueprints)
        .Property("hasEnough", &T::hasEnough)
        .Property("blueprintsProgress", &T::blueprintsProgress)
        .Property("priceData", &T::priceData)
        .Property("stats", &T::stats)
        .Property("perks", &T::perks);
}

void GUIItemViewReceiptBlueprintData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewReceiptBlueprintData;
    // `count` and `profileCount` are registered side by side, so a row can show what is needed
    // next to what is owned.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewReceiptBlueprintData")
        .Base<GUIItemView>()
        .Property("data", &T::data)
        .Property("blueprintInfo", &T::blueprintInfo)
        .Property("count", &T::count)
        .Property("profileCount", &T::profileCount)
        .Property("hasEnough", &T::hasEnough);
}

// A view type added to this set needs its call here, or this function leaves it unregistered.
void DescribeBikePartCardTypes(Reflect::Module& module) {
    GUIItemViewBikePartDataMenu::DescribeType(module);
    GUIItemViewBikePartDataUpgrade::DescribeType(module);
    GUIItemViewBikePartUpgradeStatData::DescribeType(module);
    GUIItemViewBikePartUpgradePerkData::DescribeType(module);
    GUIItemViewBikePartUpgradeData::DescribeType(module);
    GUIItemViewReceiptBlueprintData::DescribeType(module);
}

}  // namespace Corvel::Brolt
