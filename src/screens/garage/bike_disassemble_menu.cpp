/*
 * Keeps the player's selection of bike parts to take apart and shows it, with its joined reward,
 * to the screens. BikeDisassembleMenu owns the selection, the enabled flag and the cached reward
 * description, and raises its changed event after updates. GUIViewBikeDisassembleMenu turns a
 * bound list into candidate parts, leaves out those on the current bike, and passes commands on to
 * the menu. When the profile changes, the menu looks its parts up again by id. The item views only
 * read the disassembly data of a single part and give empty results without one.
 */
#include "screens/garage/bike_disassemble_menu.h"

#include <algorithm>
#include <utility>

#include "app/app_modules.h"
#include "bike/bike_data.h"
#include "bike/profile_bike.h"
#include "binding/data_translator_to_list.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

// --- BikeDisassembleMenu ---

void BikeDisassembleMenu::OnEnable() {
    // A profile change can remove parts or replace their objects, so the selection has to be
    // rebuilt then. OnDisable must remove the same handler.
    ServerProfile::profileChanged.Add(this, &BikeDisassembleMenu::RefreshSelectedParts);
}

void BikeDisassembleMenu::OnDisable() {
    ServerProfile::profileChanged.Remove(this, &BikeDisassembleMenu::RefreshSelectedParts);
}

// Compares object identity, not ids: another object with the same id counts as not selected. A
// null part is never selected.
bool BikeDisassembleMenu::IsPartSelected(const BikePartData* part) const {
    return part != nullptr &&
           std::any_of(_selectedParts.begin(), _selectedParts.end(),
                       [part](const std::shared_ptr<BikePartData>& held) { return held.get() == part; });
}

void BikeDisassembleMenu::SelectPart(const std::shared_ptr<BikePartData>& part) {
    // A null or already selected part changes nothing and raises no event.
    if (!part || IsPartSelected(part.get())) return;
    _selectedParts.push_back(part);
    ChangedWithReset();
}

void BikeDisassembleMenu::UnselectPart(const BikePartData* part) {
    const auto it = std::find_if(_selectedParts.begin(), _selectedParts.end(),
                                 [part](const std::shared_ptr<BikePartData>& held) { return held.get() == part; });
    // The null test keeps a null argument from matching a null entry in the list.
    if (part == nullptr || it == _selectedParts.end()) return;
    _selectedParts.erase(it);
    ChangedWithReset();
}

void BikeDisassembleMenu::SelectParts(const std::vector<std::shared_ptr<BikePartData>>& parts) {
    for (const std::shared_ptr<BikePartData>& part : parts) {
        // The check sees parts added earlier in this loop, so a list of A, null, A adds A once.
        if (part && !IsPartSelected(part.get())) _selectedParts.push_back(part);
    }
    // One event covers the whole batch, so listeners don't refresh for each part. It is raised
    // even when nothing was added.
    ChangedWithReset();
}

void BikeDisassembleMenu::UnselectAll() {
    if (_selectedParts.empty()) return;
    _selectedParts.clear();
    ChangedWithReset();
}

void BikeDisassembleMenu::SetMenuEnabled(bool enabled) {
    // Setting the same value again raises no event, so a listener that sets it from its change
    // handler does not loop.
    if (_menuEnabled == enabled) return;
    _menuEnabled = enabled;
    changed.Invoke();
}

void BikeDisassembleMenu::RefreshRewardDescription() {
    // Without the reset an existing description is kept, and the join runs only if there is none.
    // The event is raised in both cases.
    UpdateRewardDescription(false);
    changed.Invoke();
}

// Raises no event, so a caller that wants the screens to follow must do that itself.
void BikeDisassembleMenu::ClearRewardDesctption() {
    _hasRewardDescription = false;
    _rewardDescription = nullptr;
}

// For changes of the selection: the old reward no longer fits, so it is rebuilt before listeners
// are told and they read the new one.
void BikeDisassembleMenu::ChangedWithReset() {
    UpdateRewardDescription(true);
    changed.Invoke();
}

void BikeDisassembleMenu::UpdateRewardDescription(bool reset) {
    if (reset) {
        ClearRewardDesctption();
    } else if (_hasRewardDescription) {
        return;
    }
    std::vector<std::shared_ptr<const RewardDescription>> descriptions;
    descriptions.reserve(_selectedParts.size());
    for (const std::shared_ptr<BikePartData>& part : _selectedParts) {
        // Parts without data are left out here, which makes the counts below differ: three
        // selected parts with one lacking data give 2 against 3. With a reset the description then
        // stays cleared.
        if (part && part->disassembleData) descriptions.push_back(part->disassembleData->rewardDescription);
    }
    // One part without disassembly data hides the reward of the whole selection.
    if (descriptions.size() != _selectedParts.size()) return;
    _rewardDescription = RewardDescriptionUtils::JoinDescriptions(descriptions);
    _hasRewardDescription = true;
}

void BikeDisassembleMenu::RefreshSelectedParts() {
    // Only the ids outlive the change. They are saved before the selection is cleared, because the
    // part objects held so far may be outdated.
    _refreshPartsCache.clear();
    for (const std::shared_ptr<BikePartData>& part : _selectedParts) {
        if (part) _refreshPartsCache.push_back(part->id());
    }
    // Must be empty before the lookup: IsPartSelected then guards against duplicates among the new
    // objects only.
    _selectedParts.clear();
    const ProfileBike* bikes = AppModules::GetInstance<ProfileBike>();
    if (bikes != nullptr) {
        for (const std::string& id : _refreshPartsCache) {
            std::shared_ptr<BikePartData> part = bikes->GetPart(id);
            // A part that the profile no longer has is dropped. Without a ProfileBike module the
            // whole selection ends up empty.
            if (part && !IsPartSelected(part.get())) _selectedParts.push_back(std::move(part));
        }
    }
    _refreshPartsCache.clear();
    // Surviving parts can carry new reward data, so the description is rebuilt even if the same
    // parts remain. With nothing left the menu closes, also when nothing was selected before the
    // change; if it was already closed no event is raised.
    if (!_selectedParts.empty()) {
        ChangedWithReset();
    } else if (_menuEnabled) {
        // The old description stays until the next refresh.
        _menuEnabled = false;
        changed.Invoke();
    }
}

void BikeDisassembleMenu::DisassembleSelected() {
    if (_selectedParts.empty()) return;
    ProfileBike* bikes = AppModules::GetInstance<ProfileBike>();
    // The selection is not cleared here. Parts that are gone leave it when profileChanged runs
    // RefreshSelectedParts.
    if (bikes != nullptr) bikes->DisassembleParts(_selectedParts);
}

// --- GUIViewBikeDisassembleMenu ---

void GUIViewBikeDisassembleMenu::OnEnable() {
    // The event belongs to the class and not to an instance, so the view can subscribe before it
    // has found its menu.
    BikeDisassembleMenu::changed.Add(this, &GUIViewBikeDisassembleMenu::OnMenuChanged);
}

void GUIViewBikeDisassembleMenu::OnDisable() {
    BikeDisassembleMenu::changed.Remove(this, &GUIViewBikeDisassembleMenu::OnMenuChanged);
}

void GUIViewBikeDisassembleMenu::OnShow() {
    // Set before the base call, so that anything the base class reads from this view while showing
    // already finds the menu.
    _menu = Engine::Ref<BikeDisassembleMenu>(AppModules::GetInstance<BikeDisassembleMenu>());
    GUIViewDataSource::OnShow();
}

// This and the next three getters read the menu live and give zero, false or null without one, so
// bindings need no check of their own.
int32_t GUIViewBikeDisassembleMenu::selectedPartCount() const {
    const BikeDisassembleMenu* menu = _menu.get();
    return menu != nullptr ? menu->selectedPartCount() : 0;
}

bool GUIViewBikeDisassembleMenu::menuEnabled() const {
    const BikeDisassembleMenu* menu = _menu.get();
    return menu != nullptr && menu->menuEnabled();
}

std::shared_ptr<const RewardDescription> GUIViewBikeDisassembleMenu::rewardDescription() const {
    const BikeDisassembleMenu* menu = _menu.get();
    return menu != nullptr ? menu->rewardDescription() : nullptr;
}

bool GUIViewBikeDisassembleMenu::hasRewardDescription() const {
    const BikeDisassembleMenu* menu = _menu.get();
    return menu != nullptr && menu->hasRewardDescription();
}

void GUIViewBikeDisassembleMenu::EnableMenu() {
    // SetMenuEnabled raises an event, and its handlers may destroy the menu or change _menu. The
    // local reference stays on the same menu and is tested again before SelectParts.
    const Engine::Ref<BikeDisassembleMenu> menu = _menu;
    if (!menu) return;
    menu->SetMenuEnabled(true);
    // The candidates are rebuilt on each call, so parts equipped or removed since the last time
    // are judged afresh.
    UpdateBikePartList();
    // The list is copied: the change handlers may rebuild it.
    const std::vector<std::shared_ptr<BikePartData>> candidates = _bikeParts;
    if (menu) menu->SelectParts(candidates);
}

void GUIViewBikeDisassembleMenu::DisableMenu() {
    const Engine::Ref<BikeDisassembleMenu> menu = _menu;
    if (!menu) return;
    // The menu is closed before the selection is emptied, so listeners of the first event can
    // still see the old selection. A second event follows only if something was selected.
    menu->SetMenuEnabled(false);
    if (menu) menu->UnselectAll();
}

void GUIViewBikeDisassembleMenu::InverseMenuEnabled() {
    // Without a menu this reads as false and leads to EnableMenu, which returns at once.
    if (menuEnabled()) {
        DisableMenu();
    } else {
        EnableMenu();
    }
}

void GUIViewBikeDisassembleMenu::DisassembleSelected() {
    if (BikeDisassembleMenu* menu = _menu.get()) menu->DisassembleSelected();
}

void GUIViewBikeDisassembleMenu::UpdateBikePartList() {
    // Cleared before the property is checked, so an unusable binding leaves an empty list and not
    // the parts of an earlier call.
    _bikeParts.clear();
    if (!Delegates::PropertyDelegateUtils::CheckInitialization<Engine::Any>(bikePartListProperty, true)) return;
    std::vector<Engine::Any> entries;
    Binding::DataTranslatorToList::AppendElements(
        Delegates::PropertyDelegateUtils::Get<Engine::Any>(bikePartListProperty), entries);
    const ProfileBike* bikes = AppModules::GetInstance<ProfileBike>();
    // Without a current bike nothing counts as equipped, and all parts of the bound list become
    // candidates.
    const BikeData* current = bikes != nullptr ? bikes->currentBikeData.get() : nullptr;
    for (const Engine::Any& entry : entries) {
        std::shared_ptr<BikePartData> part;
        // Entries that hold something other than a part, or a null part, are skipped, so a mixed
        // list is allowed.
        if (!entry.TryGet(part) || !part) continue;
        // Only the current bike is searched, and parts are matched by identity. A part fitted to
        // another bike is not filtered out here.
        const bool equipped = current != nullptr &&
                              std::any_of(current->parts.begin(), current->parts.end(),
                                          [&part](const std::shared_ptr<BikePartData>& held) { return held == part; });
        if (!equipped) _bikeParts.push_back(std::move(part));
    }
}

// --- Disassembly data views ---

std::shared_ptr<BikePartDisassembleData> GUIItemViewBikePartDataDisassemble::disassembleData() const {
    // The local pointer keeps the part alive while its data is read.
    const std::shared_ptr<BikePartData> part = partData();
    return part ? part->disassembleData : nullptr;
}

bool GUIItemViewBikePartDisassembleData::hasReward() const {
    const std::shared_ptr<BikePartDisassembleData> held = data();
    return held && held->hasReward;
}

std::shared_ptr<RewardData> GUIItemViewBikePartDisassembleData::rewardData() const {
    const std::shared_ptr<BikePartDisassembleData> held = data();
    return held ? held->rewardData : nullptr;
}

std::shared_ptr<const RewardDescription> GUIItemViewBikePartDisassembleData::rewardDescription() const {
    const std::shared_ptr<BikePartDisassembleData> held = data();
    return held ? held->rewardDescription : nullptr;
}

// --- Registration ---

void BikeDisassembleMenu::DescribeType(Reflect::Module& module) {
    using T = BikeDisassembleMenu;
    // The calls that select or unselect single parts are not described, so a caller working by
    // name can only clear the selection. Lookups by name must use the strings exactly as spelled
    // here.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.BikeDisassembleMenu")
        .Base<Engine::Behaviour>()
        .Property("menuEnabled", &T::menuEnabled)
        .Property("hasRewardDescription", &T::hasRewardDescription)
        .Property("rewardDescription", &T::rewardDescription)
        .Property("selectedPartCount", &T::selectedPartCount)
        .Method("UnselectAll", &T::UnselectAll)
        .Method("SetMenuEnabled", &T::SetMenuEnabled)
        .Method("RefreshRewardDescription", &T::RefreshRewardDescription)
        .Method("ClearRewardDesctption", &T::ClearRewardDesctption)
        .Method("RefreshSelectedParts", &T::RefreshSelectedParts)
        .Method("DisassembleSelected", &T::DisassembleSelected);
}

void GUIViewBikeDisassembleMenu::DescribeType(Reflect::Module& module) {
    using T = GUIViewBikeDisassembleMenu;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewBikeDisassembleMenu")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("bikePartListProperty", &T::bikePartListProperty)
        .Property("partCount", &T::partCount)
        .Property("selectedPartCount", &T::selectedPartCount)
        .Property("hasSelectedParts", &T::hasSelectedParts)
        .Property("menuEnabled", &T::menuEnabled)
        .Property("rewardDescription", &T::rewardDescription)
        .Property("hasRewardDescription", &T::hasRewardDescription)
        .Method("EnableMenu", &T::EnableMenu)
        .Method("DisableMenu", &T::DisableMenu)
        .Method("InverseMenuEnabled", &T::InverseMenuEnabled)
        .Method("DisassembleSelected", &T::DisassembleSelected)
        .Method("UpdateBikePartList", &T::UpdateBikePartList);
}

void GUIItemViewBikePartDataDisassemble::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartDataDisassemble;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartDataDisassemble")
        .Base<GUIItemView>()
        .Property("partData", &T::partData)
        .Property("disassembleData", &T::disassembleData)
        .Property("hasDisassembleData", &T::hasDisassembleData);
}

void GUIItemViewBikePartDisassembleData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartDisassembleData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartDisassembleData")
        .Base<GUIItemView>()
        .Property("data", &T::data)
        .Property("hasReward", &T::hasReward)
        .Property("rewardData", &T::rewardData)
        .Property("rewardDescription", &T::rewardDescription);
}

// The caller supplies the module, so these types join whatever module it is filling.
void DescribeBikeDisassembleTypes(Reflect::Module& module) {
    BikeDisassembleMenu::DescribeType(module);
    GUIViewBikeDisassembleMenu::DescribeType(module);
    GUIItemViewBikePartDataDisassemble::DescribeType(module);
    GUIItemViewBikePartDisassembleData::DescribeType(module);
}

}  // namespace Corvel::Brolt
