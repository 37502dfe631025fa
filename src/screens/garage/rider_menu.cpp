/*
 * Keeps the previewed rider: a look record and the model that shows it. Choosing a suit replaces
 * the record and choosing a style edits it; either is written to the profile only if bought, after
 * which RecreateRider finds or makes the suit's model and brings it up to date. Static events then
 * tell listeners. Logins and purchases arrive as events while the menu is enabled, and the view
 * forwards selections to the menu it found on show. Calls that leave the menu may destroy it, so
 * methods hold a reference to themselves and test it before using members again.
 */
#include "screens/garage/rider_menu.h"

#include <exception>
#include <utility>

#include "app/app_modules.h"
#include "app/db/db_resources.h"
#include "bike/rider/profile_riders.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

namespace {

bool Bought(const IBuyable* item) { return item != nullptr && BuyableUtils::IsBought(*item); }

}  // namespace

// --- RiderMenu ---

void RiderMenu::Init() {
    _instance = Engine::Ref<RiderMenu>(this);
    _profileRiders = Engine::Ref<ProfileRiders>(AppModules::GetInstance<ProfileRiders>());
}

void RiderMenu::OnDestroy() {
    if (_instance.get() == this) _instance = {};
}

void RiderMenu::Start() {
    // A login that came before this menu subscribed raises no event it could hear, so that case is
    // checked here.
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    if (profile != nullptr && profile->isLoggedIn()) Reset();
}

void RiderMenu::OnEnable() {
    ServerProfile::loggedIn.Add(this, &RiderMenu::OnLoggedIn);
    GamePurchases::itemBought.Add(this, &RiderMenu::OnItemBought);
}

void RiderMenu::OnDisable() {
    ServerProfile::loggedIn.Remove(this, &RiderMenu::OnLoggedIn);
    GamePurchases::itemBought.Remove(this, &RiderMenu::OnItemBought);
}

// Models are kept by the suit's instance id, one for each suit. A missing entry and one whose
// model was destroyed both give null, and the caller then makes a new model.
Rider* RiderMenu::CachedRider(const RiderSuitInfo* suit) const {
    if (suit == nullptr) return nullptr;
    const Engine::Ref<Rider>* found = _suitsCache.Find(suit->GetInstanceID());
    return found != nullptr ? found->get() : nullptr;
}

void RiderMenu::Reset() {
    // A module made after this menu (a test's, or a late start-up) still counts.
    if (!_profileRiders) _profileRiders = Engine::Ref<ProfileRiders>(AppModules::GetInstance<ProfileRiders>());
    const ProfileRiders* riders = _profileRiders.get();
    // Without a profile module the record is empty, and RecreateRider then hides the shown model
    // and leaves none.
    _riderData = riders != nullptr ? riders->CreateRiderData() : nullptr;
    // RecreateRider takes its argument by reference. Passing _riderData itself would let a nested
    // call reassign it, or the menu's destruction end it, while it is in use; the local copy keeps
    // the record alive.
    const std::shared_ptr<RiderData> data = _riderData;
    RecreateRider(data);
}

Engine::Ref<Rider> RiderMenu::RecreateRider(const std::shared_ptr<RiderData>& data) {
    Engine::Log::Info("Recreate rider", Engine::Ref<Engine::Object>(this));
    const Rider* shown = _rider.get();
    // The shortcut needs a record on both sides. Empty data must go on, since that is the path
    // that hides the model.
    if (shown != nullptr && shown->data() && data && !shown->data()->HasChanges(*data)) {
        Engine::Log::Info("No changes", Engine::Ref<Engine::Object>(this));
        return _rider;
    }
    const Engine::Ref<RiderMenu> self(this);
    const RiderSuitInfo* suit = data ? data->suitInfo().get() : nullptr;
    Engine::Ref<Rider> taken(CachedRider(suit));
    // Instantiating can run other code. If that destroyed the menu, _suitsCache is gone with it,
    // so self is tested before the new model is stored.
    if (!taken && suit != nullptr) {
        taken = InstantiateRider(data, riderPosition.get());
        if (!self) return {};
        // Replaces an entry whose model was destroyed.
        if (taken) _suitsCache.Set(suit->GetInstanceID(), taken);
    }
    if (taken) {
        // Init comes before the swap, so a throw leaves _rider and the visible model as they were.
        try {
            taken->Init(data);
        } catch (const std::exception&) {
            // The shown model stays; a model that was not shown stays hidden.
            if (taken.get() != _rider.get()) taken->sceneNode().SetActive(false);
            // Passed on to the caller, so SetSuit and SetStyle end without raising their events.
            throw;
        }
    }
    // Models are hidden, not destroyed. Going from suit A to B and back to A makes two models: A's
    // is switched off when B's appears, then found in the cache and switched on again. A model
    // that stays is not toggled.
    if (Rider* old = _rider.get(); old != nullptr && old != taken.get()) old->sceneNode().SetActive(false);
    _rider = taken;
    if (!taken) return {};
    taken->sceneNode().SetActive(true);
    // Waking the model can destroy the menu or the model, so both are tested. Reconstruct runs
    // last, on an active model that already holds the new data.
    if (!self || !taken) return {};
    taken->Reconstruct();
    return taken;
}

Engine::Ref<Rider> RiderMenu::InstantiateRider(const std::shared_ptr<RiderData>& data, Engine::Transform* position) {
    const Engine::Ref<RiderInfo> riderInfo = data ? data->riderInfo() : Engine::Ref<RiderInfo>();
    const Engine::Ref<Rider> original =
        riderInfo ? DB::DBUtils::LoadComponent<Rider>(riderInfo.get(), "Customization") : Engine::Ref<Rider>();
    if (!original) {
        // The name for the log comes from the rider, else from the suit, else is a fixed text, so
        // the message can be built even with no data.
        const std::string name = riderInfo                  ? riderInfo->name()
                                 : data && data->suitInfo() ? data->suitInfo()->name()
                                                            : std::string("<none>");
        Engine::Log::Error(Engine::Format("No customization rider for {0}", name));
        return {};
    }
    Rider& clone = Engine::Object::Instantiate(*original, position, false);
    Engine::Transform& transform = clone.transform();
    // Places the clone exactly on its parent, whatever offset the original carries. Its scale is
    // left as it is.
    transform.set_localPosition(Engine::Vector3::zero);
    transform.set_localRotation(Engine::Quaternion::identity);
    return Engine::Ref<Rider>(&clone);
}

void RiderMenu::SetSuit(const Engine::Ref<RiderSuitInfo>& suit) {
    // Choosing the suit already previewed does nothing, so no event is raised.
    if (!suit || (_riderData && _riderData->suitInfo().get() == suit.get())) return;
    ProfileSuitEntry* entry = _profileRiders ? _profileRiders->GetSuitEntry(suit.get()) : nullptr;
    if (entry == nullptr) {
        Engine::Log::Warning(Engine::Format("No suit entry for {0}", suit->name()), Engine::Ref<Engine::Object>(this));
        return;
    }
    const Engine::Ref<RiderMenu> self(this);
    _riderData = entry->CreateRiderData();
    // Writes the profile only if the suit is bought; an unowned one is still previewed below.
    EquipSuit();
    if (!self) return;
    const std::shared_ptr<RiderData> data = _riderData;
    RecreateRider(data);
    if (!self) return;
    // Listeners to suitChanged run first and already find the new model. Both events are static,
    // so the second can be raised even if a listener to the first destroyed the menu.
    suitChanged.Invoke();
    riderChanged.Invoke();
}

void RiderMenu::SetStyle(const Engine::Ref<RiderSuitStyleInfo>& style) {
    if (!style || !_riderData) return;
    const std::shared_ptr<RiderData> data = _riderData;
    // A style belongs to one suit, so one made for a suit other than the previewed one is refused.
    if (style.get() == data->styleInfo().get() || style->suit.get() != data->suitInfo().get()) return;
    const Engine::Ref<RiderMenu> self(this);
    // The shown model follows its own look's change.
    data->SetStyle(style);
    if (!self) return;
    const Engine::Ref<RiderSuitInfo> suit = data->suitInfo();
    ProfileRiders* riders = _profileRiders.get();
    const ProfileSuitEntry* entry = riders != nullptr ? riders->GetSuitEntry(suit.get()) : nullptr;
    // An unowned style stays a preview. With A saved, choosing unowned B changes only the record;
    // choosing A again changes the record back, finds the entry still at A and skips the write.
    if (entry != nullptr && entry->currentStyleInfo().get() != style.get() && Bought(style.get())) {
        riders->SetSuitStyle(suit.get(), style);
        if (!self) return;
    }
    RecreateRider(data);
    if (!self) return;
    riderChanged.Invoke();
}

void RiderMenu::ResetStyle() {
    if (!_riderData || !_profileRiders) return;
    // Goes through SetStyle, so an empty style or the one already previewed changes nothing.
    SetStyle(_profileRiders->GetSuitStyle(_riderData->suitInfo().get()));
}

void RiderMenu::EquipSuit() {
    if (!_riderData || !_profileRiders) return;
    const Engine::Ref<RiderSuitInfo> suit = _riderData->suitInfo();
    if (suit && Bought(suit.get())) _profileRiders->set_riderSuit(suit);
}

void RiderMenu::SaveSuits() {
    if (ProfileRiders* riders = _profileRiders.get()) riders->SaveSuits();
}

void RiderMenu::OnItemBought(Engine::Ref<IBuyable> item) {
    if (!_riderData || !item) return;
    const Engine::Ref<RiderMenu> self(this);
    const std::shared_ptr<RiderData> data = _riderData;
    const Engine::Ref<RiderSuitInfo> suit = data->suitInfo();
    // The cast yields the suit's own IBuyable part, so that pointers of one type are compared. A
    // match means the previewed suit itself was bought.
    if (suit && dynamic_cast<const IBuyable*>(suit.get()) == item.get()) {
        EquipSuit();
        if (!self) return;
    }
    // The kind of item bought decides which choice is written, the suit or the style, but the
    // value written is the previewed one and not the item from the event.
    ProfileRiders* riders = _profileRiders.get();
    if (riders == nullptr || !suit) return;
    // Another row's purchase must not make an unowned preview the profile's choice: each
    // assignment waits until the previewed item itself reads bought.
    if (dynamic_cast<const RiderSuitInfo*>(item.get()) != nullptr && Bought(suit.get())) {
        riders->set_riderSuit(suit);
        if (!self) return;
    }
    const Engine::Ref<RiderSuitStyleInfo> style = data->styleInfo();
    if (dynamic_cast<const RiderSuitStyleInfo*>(item.get()) != nullptr && style && Bought(style.get()))
        riders->SetSuitStyle(suit.get(), style);
}

// --- GUIViewRiderCustomization ---

void GUIViewRiderCustomization::OnShow() {
    // Set before the base class shows the frame, so that anything it reads through the getters
    // below already finds the menu.
    _menu = Engine::Ref<RiderMenu>(RiderMenu::instance());
    GUIViewFrame::OnShow();
}

void GUIViewRiderCustomization::OnEnable() {
    RiderMenu::riderChanged.Add(this, &GUIViewRiderCustomization::OnRiderChanged);
    GUIViewFrame::OnEnable();
}

void GUIViewRiderCustomization::OnDisable() {
    RiderMenu::riderChanged.Remove(this, &GUIViewRiderCustomization::OnRiderChanged);
    GUIViewFrame::OnDisable();
}

// The three getters below start from this one, so a missing menu or an empty record reads as an
// empty reference in each.
std::shared_ptr<RiderData> GUIViewRiderCustomization::currentRiderData() const {
    const RiderMenu* menu = _menu.get();
    return menu != nullptr ? menu->riderData() : nullptr;
}

Engine::Ref<RiderInfo> GUIViewRiderCustomization::currentRiderInfo() const {
    const std::shared_ptr<RiderData> data = currentRiderData();
    return data ? data->riderInfo() : Engine::Ref<RiderInfo>();
}

Engine::Ref<RiderSuitInfo> GUIViewRiderCustomization::currentSuitInfo() const {
    const std::shared_ptr<RiderData> data = currentRiderData();
    return data ? data->suitInfo() : Engine::Ref<RiderSuitInfo>();
}

Engine::Ref<RiderSuitStyleInfo> GUIViewRiderCustomization::currentStyleInfo() const {
    const std::shared_ptr<RiderData> data = currentRiderData();
    return data ? data->styleInfo() : Engine::Ref<RiderSuitStyleInfo>();
}

void GUIViewRiderCustomization::G_SelectSuit(const Engine::Ref<RiderSuitInfo>& suit) {
    // The menu's events may lead to this view being destroyed, hence the test before marking. The
    // mark is also set when the menu ignored the selection.
    const Engine::Ref<GUIViewRiderCustomization> self(this);
    if (RiderMenu* menu = _menu.get()) menu->SetSuit(suit);
    if (self) MarkAsChanged();
}

void GUIViewRiderCustomization::G_SelectStyle(const Engine::Ref<RiderSuitStyleInfo>& style) {
    const Engine::Ref<GUIViewRiderCustomization> self(this);
    if (RiderMenu* menu = _menu.get()) menu->SetStyle(style);
    if (self) MarkAsChanged();
}

void GUIViewRiderCustomization::G_Equip() {
    if (RiderMenu* menu = _menu.get()) menu->EquipSuit();
}

void GUIViewRiderCustomization::ResetStyle() {
    if (RiderMenu* menu = _menu.get()) menu->ResetStyle();
}

// --- Registration ---

void CustomizationBase::DescribeType(Reflect::Module& module) {
    using T = CustomizationBase;
    // Init is virtual and a member pointer dispatches at run time, so this one entry also reaches
    // the overrides in derived classes.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.CustomizationBase")
        .Base<Engine::Behaviour>()
        .Method("Init", &T::Init, Reflect::Private);
}

void RiderMenu::DescribeType(Reflect::Module& module) {
    using T = RiderMenu;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RiderMenu")
        .Base<CustomizationBase>()
        .Field("riderPosition", &T::riderPosition)
        .Event("riderChanged", &T::riderChanged)
        .Event("suitChanged", &T::suitChanged)
        .Property(
            "instance", +[]() -> Engine::Ref<T> { return Engine::Ref<T>(T::instance()); })
        .Property("profileRiders", &T::profileRiders)
        .Property("rider", &T::rider)
        .Property("riderData", &T::riderData)
        .Method("Reset", &T::Reset)
        .Method("SetSuit", &T::SetSuit)
        .Method("SetStyle", &T::SetStyle)
        .Method("ResetStyle", &T::ResetStyle)
        .Method("EquipSuit", &T::EquipSuit)
        .Method("SaveSuits", &T::SaveSuits)
        .Method("RecreateRider", &T::RecreateRider)
        .Method(
            "InstantiateRider", +[](std::shared_ptr<RiderData> data, Engine::Ref<Engine::Transform> position) {
                // Reflected callers pass the position as a reference object, while the method
                // takes a raw pointer; this adapter unwraps it.
                return T::InstantiateRider(data, position.get());
            });
}

void GUIViewRiderCustomization::DescribeType(Reflect::Module& module) {
    using T = GUIViewRiderCustomization;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRiderCustomization")
        .Base<GUIViewFrame>()
        .Property("currentRiderData", &T::currentRiderData)
        .Property("currentRiderInfo", &T::currentRiderInfo)
        .Property("currentSuitInfo", &T::currentSuitInfo, &T::set_currentSuitInfo)
        .Property("currentStyleInfo", &T::currentStyleInfo, &T::set_currentStyleInfo)
        .Method("G_SelectSuit", &T::G_SelectSuit)
        .Method("G_SelectStyle", &T::G_SelectStyle)
        .Method("G_Equip", &T::G_Equip)
        .Method("ResetStyle", &T::ResetStyle);
}

}  // namespace Corvel::Brolt
