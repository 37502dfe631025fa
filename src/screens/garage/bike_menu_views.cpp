/*
 * Feeds the garage bike screen: the screen's data source, the part-type tabs, the pages of parts
 * and the small stat and part rows. Getters work their answer out at each read from the profile
 * modules, the menu's preview bike and the page lists, and fall back to zero, empty or none when a
 * source is absent. The screen source and the tab keep references taken in OnShow. Apart from the
 * two row types, the views subscribe to change events in OnEnable, drop them in OnDisable and
 * answer them by marking themselves changed.
 */
#include "screens/garage/bike_menu_views.h"

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bike/bike_data.h"
#include "bike/bike_utils.h"
#include "bike/profile_bike.h"
#include "bike/profile_bike_blueprints.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/garage/camera_modes.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

namespace {

// Looked up anew at each call and possibly null, so callers wrap it in a Ref or test it before
// use.
ProfileBike* BikeModule() { return AppModules::GetInstance<ProfileBike>(); }

// Empty entries are skipped: stats of 3, none and 4.5 give 7.5, and a part without stats gives 0.
float StatSum(const BikePartData& part) {
    float sum = 0;
    for (const std::shared_ptr<BikePartStatData>& stat : part.stats) {
        if (stat) sum += stat->statValue();
    }
    return sum;
}

// The first part of `parts` that `bike` holds, by identity.
std::shared_ptr<BikePartData> FirstHeld(const std::vector<std::shared_ptr<BikePartData>>& parts, const BikeData* bike) {
    // Callers pass a raw pointer, which is null when there is no preview or no current bike.
    if (bike == nullptr) return nullptr;
    // The order of `parts` decides, not the bike's: for parts A, B, C and a bike holding C and A,
    // the answer is A.
    for (const std::shared_ptr<BikePartData>& part : parts) {
        for (const std::shared_ptr<BikePartData>& held : bike->parts) {
            // Testing `part` first keeps an empty entry in both lists from matching as equal null
            // pointers and ending the search with none.
            if (part && held.get() == part.get()) return part;
        }
    }
    return nullptr;
}

}  // namespace

// --- GUIViewBikeMenu ---

void GUIViewBikeMenu::OnEnable() { ProfileBike::bikeChanged.Add(this, &GUIViewBikeMenu::OnBikeChanged); }

// Takes out the same object and method pair that OnEnable added; the two must stay in step.
void GUIViewBikeMenu::OnDisable() { ProfileBike::bikeChanged.Remove(this, &GUIViewBikeMenu::OnBikeChanged); }

// Both references are set before the base call, so that a getter reached while the base shows the
// view already finds them.
void GUIViewBikeMenu::OnShow() {
    _menu = Engine::Ref<BikeMenu>(BikeMenu::instance());
    _profileBike = Engine::Ref<ProfileBike>(BikeModule());
    GUIViewDataSource::OnShow();
}

// The flag lives in BikeMenu, so this view holds no copy of it and reads false before the first
// OnShow or without a menu.
bool GUIViewBikeMenu::showFullStats() const {
    const BikeMenu* menu = _menu.get();
    return menu != nullptr && menu->showFullStats();
}

void GUIViewBikeMenu::set_showFullStats(bool value) {
    BikeMenu* menu = _menu.get();
    // An unchanged value stops here, so that it raises no event and causes no redraw.
    if (menu == nullptr || menu->showFullStats() == value) return;
    // The setter raises BikeMenu::bikeChanged, and a listener may destroy this view. The reference
    // tests false then, and the view is left alone.
    const Engine::Ref<GUIViewBikeMenu> self(this);
    menu->set_showFullStats(value);
    // This view listens to ProfileBike::bikeChanged, not to the menu's event of the same name, so
    // it has to mark itself here.
    if (self) MarkAsChanged();
}

// Taken from the profile module and not from the menu's preview, which may hold parts that are
// only being tried out.
std::vector<std::shared_ptr<StatData>> GUIViewBikeMenu::currentBikeStats() const {
    const ProfileBike* bike = _profileBike.get();
    return bike != nullptr ? bike->currentBikeStats() : std::vector<std::shared_ptr<StatData>>{};
}

std::vector<std::shared_ptr<PerkData>> GUIViewBikeMenu::currentBikePerks() const {
    const ProfileBike* bike = _profileBike.get();
    return bike != nullptr ? bike->currentBikePerks() : std::vector<std::shared_ptr<PerkData>>{};
}

// Worked out again at each read; 0 stands for a missing module as well as for a missing bike.
int32_t GUIViewBikeMenu::currentBikePower() const {
    const ProfileBike* bike = _profileBike.get();
    return bike != nullptr && bike->currentBikeData ? BikeUtils::CalculateBikePower(*bike->currentBikeData) : 0;
}

// Counts over the profile's parts of all types; GUIItemViewBikePartType::newCount does the same
// for one type. hasNewPart runs this whole loop too.
int32_t GUIViewBikeMenu::newPartCount() const {
    const ProfileBike* bike = _profileBike.get();
    if (bike == nullptr) return 0;
    int32_t count = 0;
    for (const std::shared_ptr<BikePartData>& part : bike->bikeParts()) {
        if (part && bike->IsNew(*part)) ++count;
    }
    return count;
}

// Drops empty references and keeps the order of the rest. The tab's info() reads its item as this
// same Ref type, so the two must change together.
std::vector<Engine::Ref<BikePartType>> GUIViewBikeMenu::partTypes() const {
    std::vector<Engine::Ref<BikePartType>> types;
    for (const Engine::Ref<BikePartType>& type : DB::DBList::GetItems<BikePartType>()) {
        if (type) types.push_back(type);
    }
    return types;
}

void GUIViewBikeMenu::ResetBike() {
    BikeMenu* menu = _menu.get();
    if (menu == nullptr) return;
    // The model is built from whatever the preview holds, so the preview is replaced first. The
    // menu is tested again in between, in case replacing the data destroyed it.
    const Engine::Ref<BikeMenu> menuRef(menu);
    menu->ResetBikeData();
    if (menuRef) menuRef->RecreateCurrentBike();
}

// --- GUIItemViewBikePartType ---

void GUIItemViewBikePartType::OnEnable() {
    // The first two events redraw the tab unconditionally. The third names one part and passes
    // through OnPartUpdated, which ignores parts of other types.
    ProfileBike::partsChanged.Add(this, &GUIItemViewBikePartType::OnChanged);
    BikeMenu::bikeChanged.Add(this, &GUIItemViewBikePartType::OnChanged);
    BikePartData::updated.Add(this, &GUIItemViewBikePartType::OnPartUpdated);
}

void GUIItemViewBikePartType::OnDisable() {
    ProfileBike::partsChanged.Remove(this, &GUIItemViewBikePartType::OnChanged);
    BikeMenu::bikeChanged.Remove(this, &GUIItemViewBikePartType::OnChanged);
    BikePartData::updated.Remove(this, &GUIItemViewBikePartType::OnPartUpdated);
}

void GUIItemViewBikePartType::OnPartUpdated(const std::shared_ptr<BikePartData>& part) {
    // A part of this type marked viewed or reloaded changes the counts and marks.
    if (part && part->partType == info()) MarkAsChanged();
}

// Only the profile module is kept. The menu, the pages and the blueprints are looked up at each
// read, so they may appear or go away between redraws.
void GUIItemViewBikePartType::OnShow() {
    _profileBike = Engine::Ref<ProfileBike>(BikeModule());
    GUIItemView::OnShow();
}

// Finds the tab's entry by its part type. profileParts, profilePartCount, newCount and
// hasBetterThenCurrent all rest on it, so without an entry they give empty, 0, 0 and false.
std::shared_ptr<BikePartTypeMenuItem> GUIItemViewBikePartType::menuItem() const {
    const ProfileBikePartsMenu* menu = AppModules::GetInstance<ProfileBikePartsMenu>();
    return menu != nullptr ? menu->GetMenuItem(info().get()) : nullptr;
}

// Returns a copy of the list, but the part records in it are the shared ones.
std::vector<std::shared_ptr<BikePartData>> GUIItemViewBikePartType::profileParts() const {
    const std::shared_ptr<BikePartTypeMenuItem> item = menuItem();
    return item ? item->pageContainer->bikeParts : std::vector<std::shared_ptr<BikePartData>>{};
}

// Reads the size in place, where going through profileParts would copy the list.
int32_t GUIItemViewBikePartType::profilePartCount() const {
    const std::shared_ptr<BikePartTypeMenuItem> item = menuItem();
    return item ? static_cast<int32_t>(item->pageContainer->bikeParts.size()) : 0;
}

// The part on the profile's bike. It differs from menuBikePart while another part of the type is
// being tried out in the preview.
std::shared_ptr<BikePartData> GUIItemViewBikePartType::currentBikePart() const {
    const std::shared_ptr<BikeData> current = ProfileCurrentBike();
    return current ? current->GetPart(info().get()) : nullptr;
}

std::shared_ptr<BikePartData> GUIItemViewBikePartType::menuBikePart() const {
    const BikeMenu* menu = BikeMenu::instance();
    if (menu == nullptr || !menu->bikeData()) return nullptr;
    return menu->bikeData()->GetPart(info().get());
}

int32_t GUIItemViewBikePartType::newCount() const {
    // Before the first OnShow no module is held yet, so a read that early looks it up directly.
    const ProfileBike* bike = _profileBike ? _profileBike.get() : BikeModule();
    if (bike == nullptr) return 0;
    int32_t count = 0;
    for (const std::shared_ptr<BikePartData>& part : profileParts()) {
        if (part && bike->IsNew(*part)) ++count;
    }
    return count;
}

// With a current part, BikeUtils::IsBetterPart decides. Without one, the stat sum must be above 0:
// stats of 2 and 3 count as better, a part without stats does not. One such part is enough and
// ends the search.
bool GUIItemViewBikePartType::hasBetterThenCurrent() const {
    const std::shared_ptr<BikePartData> current = currentBikePart();
    const float currentSum = current ? StatSum(*current) : 0.0f;
    for (const std::shared_ptr<BikePartData>& part : profileParts()) {
        if (!part) continue;
        const bool better = current ? BikeUtils::IsBetterPart(*part, *current) : StatSum(*part) > currentSum;
        if (better) return true;
    }
    return false;
}

Engine::Ref<BikeBlueprintInfo> GUIItemViewBikePartType::blueprintInfo() const {
    const Engine::Ref<BikePartType> type = info();
    return type ? type->blueprintInfo : Engine::Ref<BikeBlueprintInfo>();
}

// Goes from the type to its blueprint and on to the profile's entry for it. A gap at any step
// gives 0, the same answer as an entry with a count of 0.
int32_t GUIItemViewBikePartType::blueprintCount() const {
    const Engine::Ref<BikeBlueprintInfo> blueprint = blueprintInfo();
    if (!blueprint) return 0;
    const ProfileBikeBlueprints* blueprints = AppModules::GetInstance<ProfileBikeBlueprints>();
    if (blueprints == nullptr) return 0;
    const std::shared_ptr<BikeBlueprintEntry> entry = blueprints->GetEntry(blueprint.get());
    return entry ? entry->count : 0;
}

void GUIItemViewBikePartType::UseCamera() {
    const CameraModeManager* manager = CameraModeManager::instance();
    if (manager == nullptr) return;
    for (const Engine::Ref<CameraMode>& mode : manager->cameraModes) {
        // An empty reference casts to null as well, so it is passed over like a mode of another
        // class. The return leaves later part-type modes with the type they had.
        if (auto* partMode = dynamic_cast<CameraModeBikePart*>(mode.get())) {
            partMode->SetCurrentPartType(info());
            return;
        }
    }
}

// --- GUIItemViewBikePartTypeMenuItem ---

void GUIItemViewBikePartTypeMenuItem::OnEnable() {
    // Page lists are rebuilt in place, so the item itself can stay the same while its contents
    // change; the event is what tells the view.
    ProfileBikePartsMenu::pagesChanged.Add(this, &GUIItemViewBikePartTypeMenuItem::OnChanged);
}

void GUIItemViewBikePartTypeMenuItem::OnDisable() {
    ProfileBikePartsMenu::pagesChanged.Remove(this, &GUIItemViewBikePartTypeMenuItem::OnChanged);
}

Engine::Ref<BikePartType> GUIItemViewBikePartTypeMenuItem::partType() const {
    const std::shared_ptr<BikePartTypeMenuItem> item = menuItem();
    return item ? item->partType : Engine::Ref<BikePartType>();
}

std::vector<std::shared_ptr<BikePartData>> GUIItemViewBikePartTypeMenuItem::bikeParts() const {
    const std::shared_ptr<BikePartTypeMenuItem> item = menuItem();
    return item ? item->pageContainer->bikeParts : std::vector<std::shared_ptr<BikePartData>>{};
}

// The list is a copy, but the page records are shared, so a later rebuild shows through pages read
// earlier.
std::vector<std::shared_ptr<BikePartPageMenuItem>> GUIItemViewBikePartTypeMenuItem::bikePartPages() const {
    const std::shared_ptr<BikePartTypeMenuItem> item = menuItem();
    return item ? item->pageContainer->pageMenuItems : std::vector<std::shared_ptr<BikePartPageMenuItem>>{};
}

// The selected part is the preview's when there is a menu, else the profile bike's. With 20 parts
// to a page filled in order, a selected part at index 25 gives the second page.
std::shared_ptr<BikePartPageMenuItem> GUIItemViewBikePartTypeMenuItem::selectedPage() const {
    const std::shared_ptr<BikePartTypeMenuItem> item = menuItem();
    if (!item) return nullptr;
    const std::shared_ptr<BikePartData> selected = SelectedBikePart(item->partType.get());
    return item->pageContainer->PageOf(selected.get());
}

// --- GUIItemViewBikePartPageMenuItem ---

void GUIItemViewBikePartPageMenuItem::OnEnable() {
    // A page record is reused when pages are rebuilt, so the same item can come to hold other
    // parts; without this event the view would go on showing the old ones.
    ProfileBikePartsMenu::pagesChanged.Add(this, &GUIItemViewBikePartPageMenuItem::OnChanged);
}

void GUIItemViewBikePartPageMenuItem::OnDisable() {
    ProfileBikePartsMenu::pagesChanged.Remove(this, &GUIItemViewBikePartPageMenuItem::OnChanged);
}

// A page record's own default number is 1, so 0 stands for a view without a page.
int32_t GUIItemViewBikePartPageMenuItem::pageNumber() const {
    const std::shared_ptr<BikePartPageMenuItem> held = page();
    return held ? held->pageNumber : 0;
}

std::vector<std::shared_ptr<BikePartData>> GUIItemViewBikePartPageMenuItem::bikeParts() const {
    const std::shared_ptr<BikePartPageMenuItem> held = page();
    return held ? held->bikeParts : std::vector<std::shared_ptr<BikePartData>>{};
}

// Matching by identity works because the preview holds the profile's very part records, not
// copies. A menu without a preview passes null on and gives none.
std::shared_ptr<BikePartData> GUIItemViewBikePartPageMenuItem::menuBikePart() const {
    const std::shared_ptr<BikePartPageMenuItem> held = page();
    const BikeMenu* menu = BikeMenu::instance();
    if (!held || menu == nullptr) return nullptr;
    return FirstHeld(held->bikeParts, menu->bikeData().get());
}

std::shared_ptr<BikePartData> GUIItemViewBikePartPageMenuItem::profileBikePart() const {
    const std::shared_ptr<BikePartPageMenuItem> held = page();
    if (!held) return nullptr;
    // Kept in a local so that the bike stays alive while FirstHeld works on the raw pointer.
    const std::shared_ptr<BikeData> current = ProfileCurrentBike();
    return FirstHeld(held->bikeParts, current.get());
}

// The menu's existence alone decides. When there is a menu but its bike has no part on this page,
// the answer is none and the profile's bike is not asked.
std::shared_ptr<BikePartData> GUIItemViewBikePartPageMenuItem::selectedBikePart() const {
    return BikeMenu::instance() != nullptr ? menuBikePart() : profileBikePart();
}

// --- Rows ---

std::string GUIItemViewBikeStatRow::statName() const {
    const std::shared_ptr<StatData> held = stat();
    return held && held->statInfo_ ? held->statInfo_->name() : std::string();
}

float GUIItemViewBikeStatRow::statValue() const {
    const std::shared_ptr<StatData> held = stat();
    return held ? held->value : 0.0f;
}

std::string GUIItemViewBikePartRow::partTypeName() const {
    const std::shared_ptr<BikePartData> held = part();
    return held && held->partType ? held->partType->name() : std::string();
}

// 0 stands for a row without a part.
int32_t GUIItemViewBikePartRow::level() const {
    const std::shared_ptr<BikePartData> held = part();
    return held ? held->level : 0;
}

// --- Registration ---

void GUIViewBikeMenu::DescribeType(Reflect::Module& module) {
    using T = GUIViewBikeMenu;
    // Bindings know these members by the strings, so a string must stay as it is even when the C++
    // method is renamed. Only showFullStats has a setter; the other properties are read-only.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewBikeMenu")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("showFullStats", &T::showFullStats, &T::set_showFullStats)
        .Property("currentBikeStats", &T::currentBikeStats)
        .Property("currentBikePerks", &T::currentBikePerks)
        .Property("currentBikePower", &T::currentBikePower)
        .Property("newPartCount", &T::newPartCount)
        .Property("hasNewPart", &T::hasNewPart)
        .Property("partTypes", &T::partTypes)
        .Method("ResetBike", &T::ResetBike)
        .Method("ShowFullStats", &T::ShowFullStats)
        .Method("HideFullStats", &T::HideFullStats);
}

void GUIItemViewBikePartType::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartType;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartType")
        .Base<GUIItemView>()
        .Property("info", &T::info)
        .Property("menuItem", &T::menuItem)
        .Property("profileParts", &T::profileParts)
        .Property("profilePartCount", &T::profilePartCount)
        .Property("currentBikePart", &T::currentBikePart)
        .Property("menuBikePart", &T::menuBikePart)
        .Property("newCount", &T::newCount)
        .Property("hasNew", &T::hasNew)
        .Property("hasBetterThenCurrent", &T::hasBetterThenCurrent)
        .Property("blueprintInfo", &T::blueprintInfo)
        .Property("blueprintCount", &T::blueprintCount)
        .Method("UseCamera", &T::UseCamera);
}

void GUIItemViewBikePartTypeMenuItem::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartTypeMenuItem;
    // The menu item itself is not registered, only what is read from it.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartTypeMenuItem")
        .Base<GUIItemView>()
        .Property("partType", &T::partType)
        .Property("bikeParts", &T::bikeParts)
        .Property("bikePartPages", &T::bikePartPages)
        .Property("selectedPage", &T::selectedPage);
}

void GUIItemViewBikePartPageMenuItem::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartPageMenuItem;
    // The three part properties answer different questions: the preview's part, the profile's
    // part, and whichever of the two counts as selected.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartPageMenuItem")
        .Base<GUIItemView>()
        .Property("pageNumber", &T::pageNumber)
        .Property("bikeParts", &T::bikeParts)
        .Property("menuBikePart", &T::menuBikePart)
        .Property("profileBikePart", &T::profileBikePart)
        .Property("selectedBikePart", &T::selectedBikePart);
}

void GUIItemViewBikeStatRow::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikeStatRow;
    // Registers the name and value as plain types, so a binding needs no knowledge of StatData.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikeStatRow")
        .Base<GUIItemView>()
        .Property("statName", &T::statName)
        .Property("statValue", &T::statValue);
}

void GUIItemViewBikePartRow::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartRow;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartRow")
        .Base<GUIItemView>()
        .Property("partTypeName", &T::partTypeName)
        .Property("level", &T::level);
}

}  // namespace Corvel::Brolt
