/*
 * Builds, joins, swaps and tears down the parts of one racer. Init stores the two records and
 * empties the unit, RecreateUnit builds bike and rider from them and Connect puts the rider under
 * the bike, while Crash poses a ragdoll like the rider and swaps it in. The cache flag decides
 * whether rider and ragdoll are destroyed or parked inactive under the unit. Building can run
 * callbacks that destroy things, so handles are tested again after such steps. RideUnitComponent
 * links add-ons to the unit above them.
 */
#include "race/ride_unit.h"

#include <algorithm>

#include "app/db/db_resources.h"
#include "app/game/object_ref.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "bike/rider/rider_ik.h"
#include "bike/rider/rider_ragdoll.h"
#include "core/extra/static_items.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/render/renderer.h"
#include "race/i_ride_player.h"

namespace Corvel::Brolt {

namespace {

// Activation changes only when there is a component and its state differs.
void SetActive(Engine::Component* component, bool active) {
    if (component == nullptr) return;
    Engine::SceneNode& node = component->sceneNode();
    if (node.activeSelf() != active) node.SetActive(active);
}

// Removes the whole node, not just the component. It is detached and switched off first, so it has
// already left the unit's hierarchy when the destroy call is made.
void DestroyNodeOf(Engine::Component* component) {
    if (component == nullptr) return;
    Engine::SceneNode& node = component->sceneNode();
    node.transform().SetParent(nullptr, true);
    node.SetActive(false);
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(&node));
}

}  // namespace

BikeConstructor* RideUnit::bike() const { return bike_.get(); }

void RideUnit::set_bike(BikeConstructor* value) { bike_ = Engine::Ref<BikeConstructor>(value); }

void RideUnit::set_rider(Rider* value) { rider_ = Engine::Ref<Rider>(value); }

Rider* RideUnit::rider() const { return rider_.get(); }

RiderRagdoll* RideUnit::riderRagdoll() const { return riderRagdoll_.get(); }

std::string RideUnit::id() const { return _ridePlayer ? _ridePlayer->playerId() : std::string(); }

void RideUnit::Awake() { Init(); }

void RideUnit::OnEnable() { StaticItemsUtils::AddToItems<RideUnit*>(this); }

void RideUnit::OnDisable() { StaticItemsUtils::RemoveFromItems<RideUnit*>(this); }

RideUnit* RideUnit::FindUnit(const std::string& id) {
    for (RideUnit* unit : StaticItems<RideUnit*>::items()) {
        // id() is empty for a unit without an owner, so the owner test keeps a search for an empty
        // id from matching such a unit.
        if (unit != nullptr && unit->_ridePlayer && unit->id() == id) return unit;
    }
    return nullptr;
}

// Dropping parked parts too keeps a cached rider or ragdoll from being reused with other records.
// Nothing is built until RecreateUnit, and unlike Clear this raises no unitCleared.
void RideUnit::Init(std::shared_ptr<BikeData> bikeData, std::shared_ptr<RiderData> riderData) {
    bikeData_ = std::move(bikeData);
    riderData_ = std::move(riderData);
    DropAll();
}

void RideUnit::DropAll() {
    DestroyNodeOf(riderRagdoll_.get());
    riderRagdoll_ = {};
    DestroyNodeOf(rider_.get());
    rider_ = {};
    DestroyNodeOf(bike_.get());
    bike_ = {};
}

void RideUnit::Clear() {
    DropAll();
    unitCleared.Invoke();
}

// With cache the parked rider stays in rider_, so rider() still returns it and RecreateUnit skips
// CreateRider. It moves back under the unit because Connect put it under the bike, whose node may
// be destroyed next.
void RideUnit::ClearRider() {
    if (!cache) {
        DestroyNodeOf(rider_.get());
        rider_ = {};
        return;
    }
    if (Rider* parked = rider_.get()) {
        parked->transform().SetParent(&transform(), true);
        SetActive(parked, false);
    }
}

void RideUnit::ClearRagdoll() {
    if (!cache) {
        DestroyNodeOf(riderRagdoll_.get());
        riderRagdoll_ = {};
        return;
    }
    if (RiderRagdoll* parked = riderRagdoll_.get()) {
        parked->transform().SetParent(&transform(), true);
        SetActive(parked, false);
    }
}

void RideUnit::RecreateUnit() {
    // Turns empty once the unit is destroyed. It is tested after steps that can run outside code,
    // before a member is touched again.
    const Engine::Ref<RideUnit> self(this);
    ClearRagdoll();
    ClearRider();
    // Has to follow ClearRider: a connected rider is a child of the bike and would be lost with
    // its node.
    DestroyNodeOf(bike_.get());
    bike_ = {};
    unitCleared.Invoke();
    if (!self) return;
    CreateBike();
    if (!self) return;
    // Also called when CreateBike built nothing, so an override has to allow for bike() being
    // null.
    OnBikeCreated();
    if (!rider_) CreateRider();
    if (!self) return;
    SetActive(rider_.get(), true);
    if (autoConnect) Connect();
}

void RideUnit::Connect() {
    Rider* liveRider = rider_.get();
    BikeConstructor* liveBike = bike_.get();
    if (liveRider == nullptr || liveBike == nullptr) return;
    if (RiderIK* ik = liveRider->GetComponent<RiderIK>()) ik->Init(liveBike->transform());
    // RiderIK::Init may have dropped either part, so the handles are read again and the raw
    // pointers above are not used past this point.
    if (!rider_ || !bike_) return;
    Engine::Transform& t = rider_->transform();
    t.SetParent(&bike_->transform(), false);
    t.set_localPosition(Engine::Vector3());
    t.set_localRotation(Engine::Quaternion::identity);
    t.set_localScale(Engine::Vector3(1, 1, 1));
}

void RideUnit::Crash() {
    const Engine::Ref<RideUnit> self(this);
    Rider* liveRider = rider_.get();
    if (liveRider == nullptr) {
        Engine::Log::Warning("No rider to crash", Engine::Ref<Engine::Object>(this));
        return;
    }
    // Read before CreateRagdoll, whose callbacks may drop the rider, so the ragdoll can still be
    // placed at the rider's last pose.
    const Engine::Vector3 position = liveRider->transform().position();
    const Engine::Quaternion rotation = liveRider->transform().rotation();
    if (!riderRagdoll_) CreateRagdoll();
    if (!self) return;
    if (RiderRagdoll* ragdoll = riderRagdoll_.get()) {
        ragdoll->transform().SetPositionAndRotation(position, rotation);
        const Rider* from = rider_.get();
        const Rider* to = ragdoll->GetComponent<Rider>();
        if (from != nullptr && to != nullptr && from->root() && to->root()) CopyBones(*from->root(), *to->root());
    }
    // Comes after the bones are copied, since without cache this destroys the rider they are read
    // from. A parked ragdoll is switched on next, already in pose, and listeners are told last.
    ClearRider();
    SetActive(riderRagdoll_.get(), true);
    if (!self) return;
    unitCrashed.Invoke();
}

// The parent is set before its children because world poses are written: moving it afterwards
// would carry the children along. Sibling order does not matter: children Hip, Arm still pair up
// with Arm, Hip. Where names repeat, the first match in `to` is used.
void RideUnit::CopyBones(const Engine::Transform& from, Engine::Transform& to) {
    to.SetPositionAndRotation(from.position(), from.rotation());
    to.set_localScale(from.localScale());
    for (int32_t i = 0; i < from.childCount(); ++i) {
        const Engine::Transform& child = from.GetChild(i);
        for (int32_t j = 0; j < to.childCount(); ++j) {
            Engine::Transform& namesake = to.GetChild(j);
            if (namesake.sceneNode().name() == child.sceneNode().name()) {
                CopyBones(child, namesake);
                break;
            }
        }
    }
}

void RideUnit::ApplyShadows(Engine::SceneNode& node, bool flag) const {
    for (Engine::Renderer* renderer : node.GetComponentsInChildren<Engine::Renderer>(true)) {
        // Can only turn shadows off: with flag true a renderer keeps its own setting, with flag
        // false it ends up false, and a later true does not bring it back.
        renderer->set_receiveShadows(renderer->receiveShadows() && flag);
    }
}

void RideUnit::CreateBike() {
    if (!bikeData_) {
        Engine::Log::Warning(Engine::Format("No bike data for {0}", id()), Engine::Ref<Engine::Object>(this));
        return;
    }
    const Engine::SceneNode* source = bikeTemplate.get();
    if (source == nullptr) return;
    const Engine::Ref<Engine::SceneNode> clone(&Engine::Object::Instantiate(*source));
    if (!clone) return;
    clone->transform().SetParent(&transform(), true);
    // Stored before Reconstruct, so code run during assembly can already reach the new bike
    // through bike().
    bike_ = Engine::Ref<BikeConstructor>(clone->GetComponent<BikeConstructor>());
    if (BikeConstructor* constructor = bike_.get()) constructor->Reconstruct(*bikeData_);
    // Reconstruct may have destroyed the clone. Shadows are applied after it so that the renderers
    // of the parts it added are covered too.
    if (!clone) return;
    ApplyShadows(*clone, bikeReceiveShadows);
    if (IBikeDynamic* dynamic = clone->GetComponent<IBikeDynamic>()) dynamic->CalculateStats(*bikeData_);
}

Engine::Ref<Engine::Object> RideUnit::RiderItem() const {
    if (!riderData_) return {};
    return Engine::Ref<Engine::Object>(riderData_->riderInfo().get());
}

void RideUnit::CreateRider() {
    const Engine::Ref<RiderInfo> item = riderData_ ? riderData_->riderInfo() : Engine::Ref<RiderInfo>();
    const Engine::Ref<Rider> source =
        item ? DB::DBUtils::LoadComponent<Rider>(item.get(), riderTemplateKey) : Engine::Ref<Rider>();
    if (!source) {
        Engine::Log::Warning(Engine::Format("No rider data for {0}", id()), Engine::Ref<Engine::Object>(this));
        return;
    }
    Rider& clone = Engine::Object::Instantiate(*source, Engine::Vector3(), Engine::Quaternion::identity);
    const Engine::Ref<Rider> made(&clone);
    clone.transform().SetParent(&transform(), true);
    // Stored before Init and Reconstruct, so code they run can already reach the rider; `made`
    // keeps following this clone even if rider_ changes meanwhile.
    rider_ = made;
    if (Rider* live = made.get()) {
        live->Init(riderData_);
        live->Reconstruct();
    }
    if (Rider* live = made.get()) ApplyShadows(live->sceneNode(), riderReceiveShadows);
}

void RideUnit::CreateRagdoll() {
    const Engine::Ref<RiderInfo> item = riderData_ ? riderData_->riderInfo() : Engine::Ref<RiderInfo>();
    const Engine::Ref<RiderRagdoll> source =
        item ? DB::DBUtils::LoadComponent<RiderRagdoll>(item.get(), riderRagdollTemplateKey)
             : Engine::Ref<RiderRagdoll>();
    if (!source) {
        Engine::Log::Warning(Engine::Format("No rider data for {0}", id()), Engine::Ref<Engine::Object>(this));
        return;
    }
    RiderRagdoll& clone = Engine::Object::Instantiate(*source, Engine::Vector3(), Engine::Quaternion::identity);
    const Engine::Ref<RiderRagdoll> made(&clone);
    clone.transform().SetParent(&transform(), true);
    riderRagdoll_ = made;
    // Initialize runs first, then a Rider on the same node is set up from the same record as the
    // live rider; Crash copies bones through that component. The handle is read afresh between
    // steps because the clone may be gone.
    if (RiderRagdoll* live = made.get()) live->Initialize();
    if (RiderRagdoll* live = made.get()) {
        if (Rider* look = live->GetComponent<Rider>()) {
            look->Init(riderData_);
            look->Reconstruct();
        }
    }
    if (RiderRagdoll* live = made.get()) ApplyShadows(live->sceneNode(), riderReceiveShadows);
}

Engine::Routine RideUnit::C_PrepareAssetsCache() {
    cacheAssets.clear();
    if (bikeData_) {
        // Copied because Init may replace bikeData_ while the routine is suspended; the copy keeps
        // the list and its parts alive across the yields.
        const std::vector<std::shared_ptr<BikePartData>> parts = bikeData_->parts;
        for (const std::shared_ptr<BikePartData>& part : parts) {
            if (!part || !part->partInfo) continue;
            const Engine::Ref<Engine::SceneNode> partTemplate = DB::DBUtils::LoadTemplate(part->partInfo.get());
            cacheAssets.emplace_back(partTemplate.get());
            co_yield nullptr;
            if (!partTemplate) continue;
            // Collected as handles because a model may vanish during a yield. A part with three
            // models, one of them without materials, takes three yields: one for the template and
            // two for materials.
            std::vector<Engine::Ref<BikePartModel>> models;
            for (BikePartModel* model : partTemplate->GetComponentsInChildren<BikePartModel>(false))
                models.emplace_back(model);
            for (const Engine::Ref<BikePartModel>& model : models) {
                const BikePartModel* live = model.get();
                if (live == nullptr || live->materials.empty()) continue;
                cacheAssets.emplace_back(live->LoadMaterial(0).get());
                co_yield nullptr;
            }
        }
    }
    const Engine::Ref<RiderInfo> item = riderData_ ? riderData_->riderInfo() : Engine::Ref<RiderInfo>();
    if (item) {
        cacheAssets.emplace_back(DB::DBUtils::Load<Engine::SceneNode>(item.get(), riderTemplateKey).get());
        co_yield nullptr;
        cacheAssets.emplace_back(DB::DBUtils::Load<Engine::SceneNode>(item.get(), riderRagdollTemplateKey).get());
        co_yield nullptr;
    }
    if (riderData_ && riderData_->styleInfo()) {
        const Engine::Ref<ObjectRefInfo> reference =
            DB::DBUtils::Load<ObjectRefInfo>(riderData_->styleInfo().get(), "Obj");
        cacheAssets.push_back(reference ? reference->target() : Engine::Ref<Engine::Object>());
        co_yield nullptr;
    }
}

// Both parts end up inactive with their handles set, so RecreateUnit and Crash skip building them.
// A rider already in use is switched off too, so this belongs before the first spawn.
Engine::Routine RideUnit::C_PrepareObjectsCache() {
    if (!cache) co_return;
    if (!riderRagdoll_) CreateRagdoll();
    SetActive(riderRagdoll_.get(), false);
    co_yield nullptr;
    if (!rider_) CreateRider();
    SetActive(rider_.get(), false);
    co_yield nullptr;
}

std::shared_ptr<IRidePlayer> RideUnitComponent::unitPlayer() const {
    const RideUnit* owner = unit_.get();
    return owner != nullptr ? owner->ridePlayer() : nullptr;
}

// Without a unit this is false, so IsOther is true even for a null player; with a unit that has no
// owner, a null player matches.
bool RideUnitComponent::IsMe(const std::shared_ptr<IRidePlayer>& player) const {
    const RideUnit* owner = unit_.get();
    return owner != nullptr && owner->ridePlayer() == player;
}

void RideUnitComponent::Awake() {
    // Replaces a unit given through set_unit before waking. Init runs just when a unit was found,
    // so an override can start from unit().
    unit_ = Engine::Ref<RideUnit>(sceneNode().GetComponentInParent<RideUnit>(true));
    if (!unit_) {
        Engine::Log::Warning("No ride unit", Engine::Ref<Engine::Object>(this));
        set_enabled(false);
        return;
    }
    Init();
}

void RideUnit::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideUnit>(module, "Corvel.Brolt.RideUnit")
        .Base<Engine::Behaviour>()
        .Field("cache", &RideUnit::cache)
        .Field("autoConnect", &RideUnit::autoConnect)
        .Field("riderTemplateKey", &RideUnit::riderTemplateKey)
        .Field("riderRagdollTemplateKey", &RideUnit::riderRagdollTemplateKey)
        .Field("riderReceiveShadows", &RideUnit::riderReceiveShadows)
        .Field("bikeReceiveShadows", &RideUnit::bikeReceiveShadows)
        .Field("bikeTemplate", &RideUnit::bikeTemplate);
}

void RideUnitComponent::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideUnitComponent>(module, "Corvel.Brolt.RideUnitComponent").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
