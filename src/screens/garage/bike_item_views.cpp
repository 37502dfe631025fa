/*
 * Turns the bike, part, stat, perk and rider records held by list items into values that screen
 * bindings can read, and builds their icons and models. The getters fetch the held item anew and
 * fall back to 0, an empty list or an empty reference when there is none. Stat and perk rows also
 * look up the part of the same type on the profile's current bike. Views that depend on shared
 * state listen to static events between OnEnable and OnDisable. The model views keep a clone
 * together with the record it was built from, and CheckModel rebuilds only when that record is
 * replaced.
 */
#include "screens/garage/bike_item_views.h"

#include "app/db/db_resources.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_utils.h"
#include "bike/icons/bike_data_renderer.h"
#include "bike/icons/bike_part_renderer.h"
#include "bike/profile_bike.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/render/texture2d.h"
#include "screens/garage/bike_menu.h"
#include "utility/scene/scene_node_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

namespace {

// The current bike's part of `type`; none without the bike or the part.
std::shared_ptr<BikePartData> CurrentPartOf(const BikePartType* type) {
    // Asked from the profile on each call and not kept, so the first read after a change of bike
    // already compares with the new one.
    const std::shared_ptr<BikeData> current = ProfileCurrentBike();
    return current && type != nullptr ? current->GetPart(type) : nullptr;
}

}  // namespace

// --- Stat and perk values ---

Engine::Ref<StatInfo> GUIItemViewStatData::statInfo() const {
    // Fetched once into a local, here and in the getters below, so that the test and the read see
    // the same record and it stays alive between them.
    const std::shared_ptr<StatData> held = statData();
    return held ? held->statInfo_ : Engine::Ref<StatInfo>();
}

float GUIItemViewStatData::statValue() const {
    const std::shared_ptr<StatData> held = statData();
    return held ? held->value : 0.0f;
}

Engine::Ref<PerkInfo> GUIItemViewPerkData::perkInfo() const {
    const std::shared_ptr<PerkData> held = perkData();
    return held ? held->perkInfo : Engine::Ref<PerkInfo>();
}

float GUIItemViewPerkData::perkValue() const {
    const std::shared_ptr<PerkData> held = perkData();
    return held ? held->value : 0.0f;
}

// Goes through the IStatData interface, where the two views above read fields of a concrete
// record. The info therefore comes back as the general DB::DBItem.
Engine::Ref<DB::DBItem> GUIItemViewIStatData::statInfo() const {
    const std::shared_ptr<IStatData> held = stat();
    return held ? held->statInfo() : Engine::Ref<DB::DBItem>();
}

float GUIItemViewIStatData::statValue() const {
    const std::shared_ptr<IStatData> held = stat();
    return held ? held->statValue() : 0.0f;
}

// --- A part's stat and perk rows ---

std::shared_ptr<BikePartData> GUIItemViewBikePartStatData::bikePartData() const {
    // The part owns its rows through its stats list, so the row points back weakly; a strong
    // pointer would keep both alive for good. Once the part is gone lock() gives null, and the
    // values derived from it fall to 0.
    const std::shared_ptr<BikePartStatData> held = data();
    return held ? held->part.lock() : nullptr;
}

std::shared_ptr<StatData> GUIItemViewBikePartStatData::statData() const {
    const std::shared_ptr<BikePartStatData> held = data();
    return held ? held->statData : nullptr;
}

Engine::Ref<BikePartType> GUIItemViewBikePartStatData::partType() const {
    const std::shared_ptr<BikePartData> part = bikePartData();
    return part ? part->partType : Engine::Ref<BikePartType>();
}

std::shared_ptr<BikeData> GUIItemViewBikePartStatData::currentBikeData() const { return ProfileCurrentBike(); }

// An expired or missing part gives an empty type, for which CurrentPartOf returns null.
std::shared_ptr<BikePartData> GUIItemViewBikePartStatData::currentBikePartData() const {
    return CurrentPartOf(partType().get());
}

// Looks for this row's stat in the equipped part of the same type. The result is 0 without a
// current bike, without such a part or without a stat, so 0 alone does not tell that a part is
// equipped.
float GUIItemViewBikePartStatData::currentBikePartValue() const {
    const std::shared_ptr<BikePartData> current = currentBikePartData();
    const std::shared_ptr<StatData> stat = statData();
    return current && stat ? BikeUtils::GetStatValue(current->stats, stat->statInfo().get()) : 0.0f;
}

// Asks the whole part for the stat and not this row's own value. currentBikePartValue uses the
// same helper on the other part, which makes the two numbers comparable.
float GUIItemViewBikePartStatData::bikePartTotalValue() const {
    const std::shared_ptr<BikePartData> part = bikePartData();
    const std::shared_ptr<StatData> stat = statData();
    return part && stat ? BikeUtils::GetStatValue(part->stats, stat->statInfo().get()) : 0.0f;
}

// The current bike can change while the row's own item stays the same, so the comparison needs
// this event to be brought up to date.
void GUIItemViewBikePartStatData::OnEnable() {
    ProfileBike::bikeChanged.Add(this, &GUIItemViewBikePartStatData::OnBikeChanged);
}

// Has to name the same object and method as the Add. The event is static and outlives the view, so
// a handler left behind would be called on a view that is disabled or gone.
void GUIItemViewBikePartStatData::OnDisable() {
    ProfileBike::bikeChanged.Remove(this, &GUIItemViewBikePartStatData::OnBikeChanged);
}

// Weak for the same reason as in the stat row: the part owns its perk rows.
std::shared_ptr<BikePartData> GUIItemViewBikePartPerkData::bikePartData() const {
    const std::shared_ptr<BikePartPerkData> held = data();
    return held ? held->part.lock() : nullptr;
}

std::shared_ptr<PerkData> GUIItemViewBikePartPerkData::perkData() const {
    const std::shared_ptr<BikePartPerkData> held = data();
    return held ? held->perkData : nullptr;
}

// The type is read straight from the part, so the part has to be tested before it is used.
std::shared_ptr<BikePartData> GUIItemViewBikePartPerkData::currentBikePartData() const {
    const std::shared_ptr<BikePartData> part = bikePartData();
    return part ? CurrentPartOf(part->partType.get()) : nullptr;
}

float GUIItemViewBikePartPerkData::currentBikePartValue() const {
    const std::shared_ptr<BikePartData> current = currentBikePartData();
    const std::shared_ptr<PerkData> perk = perkData();
    // The perk gives statInfo() as its key and not its perkInfo field, so the helper used for
    // stats also serves the perk list.
    return current && perk ? BikeUtils::GetStatValue(current->perks, perk->statInfo().get()) : 0.0f;
}

// The counterpart of currentBikePartValue for the shown part: the same helper and key, searched in
// this part's own perks.
float GUIItemViewBikePartPerkData::bikePartTotalValue() const {
    const std::shared_ptr<BikePartData> part = bikePartData();
    const std::shared_ptr<PerkData> perk = perkData();
    return part && perk ? BikeUtils::GetStatValue(part->perks, perk->statInfo().get()) : 0.0f;
}

void GUIItemViewBikePartPerkData::OnEnable() {
    ProfileBike::bikeChanged.Add(this, &GUIItemViewBikePartPerkData::OnBikeChanged);
}

void GUIItemViewBikePartPerkData::OnDisable() {
    ProfileBike::bikeChanged.Remove(this, &GUIItemViewBikePartPerkData::OnBikeChanged);
}

// --- Bikes and parts ---

std::vector<std::shared_ptr<BikePartData>> GUIItemViewBikeData::parts() const {
    // Hands out a copy of the list. Adding to or removing from it does not touch the bike, but the
    // parts inside are shared with it.
    const std::shared_ptr<BikeData> held = bikeData();
    return held ? held->parts : std::vector<std::shared_ptr<BikePartData>>{};
}

std::vector<std::shared_ptr<StatData>> GUIItemViewBikeData::stats() const {
    const std::shared_ptr<BikeData> held = bikeData();
    return held ? held->stats : std::vector<std::shared_ptr<StatData>>{};
}

std::vector<std::shared_ptr<PerkData>> GUIItemViewBikeData::perks() const {
    const std::shared_ptr<BikeData> held = bikeData();
    return held ? held->perks : std::vector<std::shared_ptr<PerkData>>{};
}

// Calculated on each read and not kept, so it follows changes of the bike but costs the full
// calculation every time.
int32_t GUIItemViewBikeData::bikePower() const {
    const std::shared_ptr<BikeData> held = bikeData();
    return held ? BikeUtils::CalculateBikePower(*held) : 0;
}

std::string GUIItemViewBikePartData::id() const {
    const std::shared_ptr<BikePartData> held = partData();
    return held ? held->id() : std::string();
}

Engine::Ref<BikePartInfo> GUIItemViewBikePartData::partInfo() const {
    const std::shared_ptr<BikePartData> held = partData();
    return held ? held->partInfo : Engine::Ref<BikePartInfo>();
}

Engine::Ref<BikePartType> GUIItemViewBikePartData::partType() const {
    const std::shared_ptr<BikePartData> held = partData();
    return held ? held->partType : Engine::Ref<BikePartType>();
}

Engine::Ref<ItemRarityInfo> GUIItemViewBikePartData::rarityInfo() const {
    const std::shared_ptr<BikePartData> held = partData();
    return held ? held->rarityInfo : Engine::Ref<ItemRarityInfo>();
}

// Two steps can come up empty, the part and its rarity. rarityInfo covers the first, and the test
// here covers a part without a rarity.
Engine::Ref<ItemColorInfo> GUIItemViewBikePartData::rarityColorInfo() const {
    const Engine::Ref<ItemRarityInfo> rarity = rarityInfo();
    return rarity ? rarity->itemColorInfo : Engine::Ref<ItemColorInfo>();
}

Engine::Ref<GameDivisionInfo> GUIItemViewBikePartData::divisionInfo() const {
    const std::shared_ptr<BikePartData> held = partData();
    return held ? held->divisionInfo : Engine::Ref<GameDivisionInfo>();
}

std::vector<std::shared_ptr<BikePartStatData>> GUIItemViewBikePartData::stats() const {
    const std::shared_ptr<BikePartData> held = partData();
    return held ? held->stats : std::vector<std::shared_ptr<BikePartStatData>>{};
}

std::vector<std::shared_ptr<BikePartPerkData>> GUIItemViewBikePartData::perks() const {
    const std::shared_ptr<BikePartData> held = partData();
    return held ? held->perks : std::vector<std::shared_ptr<BikePartPerkData>>{};
}

// Unwraps the rows to plain StatData, in their order, for views that know nothing of parts. Null
// rows are left out: three rows with the middle one null give two entries. The test is on the row
// and not on its statData, so a row without one adds a null entry.
std::vector<std::shared_ptr<StatData>> GUIItemViewBikePartData::simpleStats() const {
    std::vector<std::shared_ptr<StatData>> result;
    for (const std::shared_ptr<BikePartStatData>& entry : stats()) {
        if (entry) result.push_back(entry->statData);
    }
    return result;
}

// Follows the same rules as simpleStats, applied to the perk rows.
std::vector<std::shared_ptr<PerkData>> GUIItemViewBikePartData::simplePerks() const {
    std::vector<std::shared_ptr<PerkData>> result;
    for (const std::shared_ptr<BikePartPerkData>& entry : perks()) {
        if (entry) result.push_back(entry->perkData);
    }
    return result;
}

int32_t GUIItemViewBikePartData::currentLevel() const {
    const std::shared_ptr<BikePartData> held = partData();
    return held ? held->level : 0;
}

void GUIItemViewBikePartData::OnEnable() { BikePartData::updated.Add(this, &GUIItemViewBikePartData::OnPartUpdated); }

void GUIItemViewBikePartData::OnDisable() {
    BikePartData::updated.Remove(this, &GUIItemViewBikePartData::OnPartUpdated);
}

// The event is static and reports parts of other views too, so only the view's own part marks it
// changed. Parts are compared by pointer, not by id: another record with the same id is ignored.
// Without the first test a null part would match a view that holds nothing.
void GUIItemViewBikePartData::OnPartUpdated(const std::shared_ptr<BikePartData>& part) {
    if (part && part == partData()) MarkAsChanged();
}

// --- Icons ---

Engine::Ref<Engine::Texture2D> GUIItemViewBikePartDataIcon::icon() const {
    // With manualLoading set, the flag passed here is false and the request is left to CheckIcon,
    // which passes true whatever the field says.
    const std::shared_ptr<BikePartData> held = partData();
    return held ? BikePartRenderer::GetIcon(*held, !manualLoading) : Engine::Ref<Engine::Texture2D>();
}

bool GUIItemViewBikePartDataIcon::hasIcon() const {
    const std::shared_ptr<BikePartData> held = partData();
    return held && BikePartRenderer::HasIcon(*held);
}

// The returned texture is dropped, as the call is made for its effect. The view learns of an icon
// through the updated event.
void GUIItemViewBikePartDataIcon::CheckIcon() {
    if (const std::shared_ptr<BikePartData> held = partData()) BikePartRenderer::GetIcon(*held, true);
}

void GUIItemViewBikePartDataIcon::OnEnable() {
    BikePartRenderer::updated.Add(this, &GUIItemViewBikePartDataIcon::OnIconUpdated);
}

void GUIItemViewBikePartDataIcon::OnDisable() {
    BikePartRenderer::updated.Remove(this, &GUIItemViewBikePartDataIcon::OnIconUpdated);
}

// Matches by icon key and not by part, so views of different parts that share a key are all marked
// by one event. The key is taken from the part held now, which may not be the one held when the
// icon was requested.
void GUIItemViewBikePartDataIcon::OnIconUpdated(int32_t key) {
    const std::shared_ptr<BikePartData> held = partData();
    if (held && BikePartRenderer::GetIconKey(*held) == key) MarkAsChanged();
}

// Works as the part icon does, with BikeDataRenderer and its own updated event.
Engine::Ref<Engine::Texture2D> GUIItemViewBikeDataIcon::icon() const {
    const std::shared_ptr<BikeData> held = bikeData();
    return held ? BikeDataRenderer::GetIcon(*held, !manualLoading) : Engine::Ref<Engine::Texture2D>();
}

bool GUIItemViewBikeDataIcon::hasIcon() const {
    const std::shared_ptr<BikeData> held = bikeData();
    return held && BikeDataRenderer::HasIcon(*held);
}

void GUIItemViewBikeDataIcon::CheckIcon() {
    if (const std::shared_ptr<BikeData> held = bikeData()) BikeDataRenderer::GetIcon(*held, true);
}

void GUIItemViewBikeDataIcon::OnEnable() {
    BikeDataRenderer::updated.Add(this, &GUIItemViewBikeDataIcon::OnIconUpdated);
}

void GUIItemViewBikeDataIcon::OnDisable() {
    BikeDataRenderer::updated.Remove(this, &GUIItemViewBikeDataIcon::OnIconUpdated);
}

// The key is worked out again for each event, so a bike whose key has changed since the request no
// longer matches the old one.
void GUIItemViewBikeDataIcon::OnIconUpdated(int32_t key) {
    const std::shared_ptr<BikeData> held = bikeData();
    if (held && BikeDataRenderer::GetIconKey(*held) == key) MarkAsChanged();
}

// --- Models ---

void GUIItemViewBikeDataModel::CheckModel() {
    const std::shared_ptr<BikeData> held = bikeData();
    // Compares pointers, so a bike edited in place counts as unchanged and needs a direct call of
    // RecreateModel to show the edit.
    if (held && held == _currentData) return;
    if (!held) {
        ClearModel();
        return;
    }
    RecreateModel();
}

// The reference tests false when the clone was already destroyed elsewhere; then only the two
// fields are reset. They are cleared together, because a record left without its clone would make
// CheckModel skip the rebuild.
void GUIItemViewBikeDataModel::ClearModel() {
    if (_currentModel) Engine::Object::Destroy(Engine::Ref<Engine::Object>(_currentModel.get()));
    _currentModel = {};
    _currentData = nullptr;
}

// Clears first, so an early return leaves no model of the previous bike on show. When the item or
// the template is missing, _currentData stays null and the next CheckModel tries again.
void GUIItemViewBikeDataModel::RecreateModel() {
    ClearModel();
    const std::shared_ptr<BikeData> held = bikeData();
    if (!held) return;
    const Engine::SceneNode* source = template_.get();
    // Tested on the template before cloning, which is why the clone's constructor is used below
    // without a test of its own.
    if (source == nullptr || source->GetComponent<BikeConstructor>() == nullptr) {
        Engine::Log::Error(Engine::Format("No bike constructor in {0}", source != nullptr ? source->name() : "none"),
                           Engine::Ref<Engine::Object>(this));
        return;
    }
    const Engine::Ref<GUIItemViewBikeDataModel> self(this);
    Engine::SceneNode& clone = Engine::Object::Instantiate(*source, &transform(), false);
    // Instantiating can run game code that destroys this view, and its fields must not be written
    // after that.
    if (!self) return;
    const Engine::Ref<Engine::SceneNode> cloneRef(&clone);
    // Both fields are set before the build. A ClearModel called during it can then find the clone,
    // and a CheckModel for the same bike returns at once instead of building a second one.
    _currentModel = cloneRef;
    _currentData = held;
    // Built for display: nothing of the template's physics runs.
    BikeConstructor* constructor = clone.GetComponent<BikeConstructor>();
    constructor->initPhysics = false;
    constructor->Reconstruct(*held);
    // The build runs game code that may destroy any of them.
    if (!self || !cloneRef) return;
    // Without a point the clone stays under this view, and its placement, scale and layer are not
    // adjusted.
    if (Engine::Transform* at = point.get()) {
        cloneRef->transform().SetParent(at, false);
        // A change of parent can run game code too, hence the same test again.
        if (!self || !cloneRef) return;
        // The order matters: the wheels decide the position only after the reset, which would
        // otherwise undo it. The scale is set to one last, whatever the two calls before it left.
        Utils::TransformUtils::ResetPRS(cloneRef->transform());
        BikeUtils::ResetBikeLocalPositionByWheels(cloneRef->transform());
        cloneRef->transform().set_localScale(Engine::Vector3::one);
        // Covers the whole hierarchy and comes after Reconstruct, so that nodes added by the build
        // get the point's layer as well.
        Utils::SceneNodeUtils::SetLayerInHierarchy(*cloneRef, at->sceneNode().layer());
    }
}

void GUIItemViewRiderDataModel::CheckModel() {
    const std::shared_ptr<RiderData> held = riderData();
    // The same pointer rule as for the bike model: a rider changed in place is not rebuilt from
    // here.
    if (held && held == _currentData) return;
    if (!held) {
        ClearModel();
        return;
    }
    RecreateModel();
}

void GUIItemViewRiderDataModel::ClearModel() {
    if (_currentModel) Engine::Object::Destroy(Engine::Ref<Engine::Object>(_currentModel.get()));
    _currentModel = {};
    _currentData = nullptr;
}

// Differs from the bike model in its source: there is no template field, and the rider to clone is
// loaded through the record's own info. As there, the old model goes first, and a failed load
// leaves _currentData null for another try.
void GUIItemViewRiderDataModel::RecreateModel() {
    ClearModel();
    const std::shared_ptr<RiderData> held = riderData();
    if (!held) return;
    const Engine::Ref<RiderInfo> info = held->riderInfo();
    // A record without an info skips the load and ends in the same error as a failed one, with
    // "none" as the name.
    const Engine::Ref<Rider> source =
        info ? DB::DBUtils::LoadComponent<Rider>(info.get(), "Customization") : Engine::Ref<Rider>();
    if (!source) {
        Engine::Log::Error(Engine::Format("No customization rider for {0}", info ? info->name() : "none"),
                           Engine::Ref<Engine::Object>(this));
        return;
    }
    const Engine::Ref<GUIItemViewRiderDataModel> self(this);
    Engine::Transform* at = point.get();
    // Created under the point from the start, so no later change of parent is needed as it is for
    // the bike.
    Engine::SceneNode& clone = Engine::Object::Instantiate(source->sceneNode(), at, false);
    if (!self) return;
    const Engine::Ref<Engine::SceneNode> cloneRef(&clone);
    // Set before Init and Reconstruct, so that a ClearModel called from either can find the clone.
    _currentModel = cloneRef;
    _currentData = held;
    Utils::TransformUtils::ResetPRS(clone.transform());
    Rider* rider = clone.GetComponent<Rider>();
    const Engine::Ref<Rider> riderRef(rider);
    // The rider gets its record before Reconstruct is called. Init may run game code that destroys
    // the view or the rider, so both are tested before the next call.
    rider->Init(held);
    if (!self || !riderRef) return;
    riderRef->Reconstruct();
    if (!self || !cloneRef || at == nullptr) return;
    const Engine::Ref<Engine::Transform> pointRef(at);
    if (pointRef) Utils::SceneNodeUtils::SetLayerInHierarchy(*cloneRef, pointRef->sceneNode().layer());
}

// --- Registration ---

void GUIItemViewStatData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewStatData;
    // Registered with a getter alone, as are the properties of the other item views here, so a
    // binding can read them but has no setter to write through.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewStatData")
        .Base<GUIItemView>()
        .Property("statData", &T::statData)
        .Property("statInfo", &T::statInfo)
        .Property("statValue", &T::statValue);
}

void GUIItemViewPerkData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewPerkData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewPerkData")
        .Base<GUIItemView>()
        .Property("perkData", &T::perkData)
        .Property("perkInfo", &T::perkInfo)
        .Property("perkValue", &T::perkValue)
        .Property("positive", &T::positive);
}

void GUIItemViewIStatData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewIStatData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewIStatData")
        .Base<GUIItemView>()
        .Property("statData", &T::statData)
        .Property("statInfo", &T::statInfo)
        .Property("statValue", &T::statValue)
        .Property("positive", &T::positive);
}

void GUIItemViewBikePartStatData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartStatData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartStatData")
        .Base<GUIItemView>()
        .Property("data", &T::data)
        .Property("bikePartData", &T::bikePartData)
        .Property("statData", &T::statData)
        .Property("partType", &T::partType)
        .Property("currentBikeData", &T::currentBikeData)
        .Property("currentBikePartData", &T::currentBikePartData)
        .Property("currentBikePartValue", &T::currentBikePartValue)
        .Property("bikePartTotalValue", &T::bikePartTotalValue)
        .Property("isBetterThenCurrent", &T::isBetterThenCurrent)
        .Property("isWorseThenCurrent", &T::isWorseThenCurrent)
        .Property("isEqualToCurrent", &T::isEqualToCurrent);
}

// Offers neither partType nor currentBikeData, unlike the stat row; a binding reaches them through
// bikePartData.
void GUIItemViewBikePartPerkData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartPerkData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartPerkData")
        .Base<GUIItemView>()
        .Property("data", &T::data)
        .Property("bikePartData", &T::bikePartData)
        .Property("perkData", &T::perkData)
        .Property("currentBikePartData", &T::currentBikePartData)
        .Property("currentBikePartValue", &T::currentBikePartValue)
        .Property("bikePartTotalValue", &T::bikePartTotalValue)
        .Property("isBetterThenCurrent", &T::isBetterThenCurrent)
        .Property("isWorseThenCurrent", &T::isWorseThenCurrent)
        .Property("isEqualToCurrent", &T::isEqualToCurrent);
}

void GUIItemViewBikeData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikeData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikeData")
        .Base<GUIItemView>()
        .Property("bikeData", &T::bikeData)
        .Property("parts", &T::parts)
        .Property("stats", &T::stats)
        .Property("perks", &T::perks)
        .Property("bikePower", &T::bikePower);
}

void GUIItemViewBikePartData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartData")
        .Base<GUIItemView>()
        .Property("partData", &T::partData)
        .Property("id", &T::id)
        .Property("partInfo", &T::partInfo)
        .Property("partType", &T::partType)
        .Property("rarityInfo", &T::rarityInfo)
        .Property("rarityColorInfo", &T::rarityColorInfo)
        .Property("divisionInfo", &T::divisionInfo)
        .Property("stats", &T::stats)
        .Property("hasStats", &T::hasStats)
        .Property("perks", &T::perks)
        .Property("hasPerks", &T::hasPerks)
        .Property("simpleStats", &T::simpleStats)
        .Property("simplePerks", &T::simplePerks)
        .Property("currentLevel", &T::currentLevel);
}

// manualLoading is a field and CheckIcon a method, so a screen can switch automatic requests off
// and make the request itself.
void GUIItemViewBikePartDataIcon::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikePartDataIcon;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikePartDataIcon")
        .Base<GUIItemView>()
        .Field("manualLoading", &T::manualLoading)
        .Property("partData", &T::partData)
        .Property("icon", &T::icon)
        .Property("hasIcon", &T::hasIcon)
        .Method("CheckIcon", &T::CheckIcon);
}

void GUIItemViewBikeDataIcon::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikeDataIcon;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikeDataIcon")
        .Base<GUIItemView>()
        .Field("manualLoading", &T::manualLoading)
        .Property("bikeData", &T::bikeData)
        .Property("icon", &T::icon)
        .Property("hasIcon", &T::hasIcon)
        .Method("CheckIcon", &T::CheckIcon);
}

// The field is registered as "template" while the member carries an underscore, since template is
// a C++ keyword.
void GUIItemViewBikeDataModel::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewBikeDataModel;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBikeDataModel")
        .Base<GUIItemView>()
        .Field("point", &T::point)
        .Field("template", &T::template_)
        .Property("bikeData", &T::bikeData)
        .Property("currentData", &T::currentData)
        .Property("currentModel", &T::currentModel)
        .Method("CheckModel", &T::CheckModel)
        .Method("RecreateModel", &T::RecreateModel)
        .Method("ClearModel", &T::ClearModel);
}

// Has a point but no template field, as the model is loaded by the rider's info.
void GUIItemViewRiderDataModel::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewRiderDataModel;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRiderDataModel")
        .Base<GUIItemView>()
        .Field("point", &T::point)
        .Property("riderData", &T::riderData)
        .Property("currentData", &T::currentData)
        .Property("currentModel", &T::currentModel)
        .Method("CheckModel", &T::CheckModel)
        .Method("RecreateModel", &T::RecreateModel)
        .Method("ClearModel", &T::ClearModel);
}

// The one place here that calls the DescribeType methods; a new item view must be added to this
// list to be registered with them.
void DescribeBikeItemViewTypes(Reflect::Module& module) {
    GUIItemViewStatData::DescribeType(module);
    GUIItemViewPerkData::DescribeType(module);
    GUIItemViewIStatData::DescribeType(module);
    GUIItemViewBikePartStatData::DescribeType(module);
    GUIItemViewBikePartPerkData::DescribeType(module);
    GUIItemViewBikeData::DescribeType(module);
    GUIItemViewBikePartData::DescribeType(module);
    GUIItemViewBikePartDataIcon::DescribeType(module);
    GUIItemViewBikeDataIcon::DescribeType(module);
    GUIItemViewBikeDataModel::DescribeType(module);
    GUIItemViewRiderDataModel::DescribeType(module);
}

}  // namespace Corvel::Brolt
