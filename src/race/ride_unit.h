#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/lang/event.h"

namespace Engine {
class Transform;
}

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class BikeConstructor;
class BikeData;
class IRidePlayer;
class Rider;
class RiderData;
class RiderRagdoll;

// A racer's scene unit: it builds the participant's bike and rider from the racer's
// records, joins them, swaps the rider for a ragdoll at a crash and rebuilds everything at
// a respawn. The race controller clones one per participant and drives it.
//
// Whoever holds a unit's parts holds them by handle: every build step runs the parts' own
// callbacks, which may destroy the unit or its parts.
class RideUnit : public Engine::Behaviour {
public:
    // After the unit's parts were dropped.
    Engine::Event<> unitCleared;
    // After the rider was replaced by the ragdoll.
    Engine::Event<> unitCrashed;

    // Keep rider and ragdoll for reuse instead of destroying them, and allow them to be
    // built ahead of the race.
    bool cache = false;
    // Join a freshly built rider to the bike.
    bool autoConnect = true;
    std::string riderTemplateKey = "Rider";
    std::string riderRagdollTemplateKey = "Ragdoll";
    bool riderReceiveShadows = true;
    bool bikeReceiveShadows = true;
    // The bike body the assembly adds the parts to.
    Engine::Ref<Engine::SceneNode> bikeTemplate;
    // Assets held loaded by the asset pre-load.
    std::vector<Engine::Ref<Engine::Object>> cacheAssets;

    const std::shared_ptr<BikeData>& bikeData() const { return bikeData_; }
    const std::shared_ptr<RiderData>& riderData() const { return riderData_; }
    // The live parts; none when absent.
    BikeConstructor* bike() const;
    Rider* rider() const;
    RiderRagdoll* riderRagdoll() const;
    // Adopt a bike assembled, or a rider built, elsewhere (tools and tests that build their own).
    void set_bike(BikeConstructor* value);
    void set_rider(Rider* value);

    // The participant that owns this unit, set by its creator before the unit wakes; none
    // outside a race.
    const std::shared_ptr<IRidePlayer>& ridePlayer() const { return _ridePlayer; }
    void set_ridePlayer(std::shared_ptr<IRidePlayer> value) { _ridePlayer = std::move(value); }
    // The owner's id; empty without an owner.
    std::string id() const;

    virtual void Init() {}
    virtual void OnBikeCreated() {}

    // Stores the records and drops bike, rider and ragdoll (parked ones included).
    void Init(std::shared_ptr<BikeData> bikeData, std::shared_ptr<RiderData> riderData);
    // Rebuilds for a (re)spawn: rider and ragdoll cleared, a new bike, a rider (a parked one
    // reused), then joined when autoConnect. Without bike data no bike is built ("No bike
    // data for <id>"); without rider data (or a suit naming no rider item) no rider ("No
    // rider data for <id>").
    void RecreateUnit();
    // The rider under the bike's transform with a zero local pose, after its IK took the
    // bike; nothing without either.
    void Connect();
    // The rider becomes the ragdoll (a parked one re-posed). "No rider to crash" and
    // nothing more without a rider.
    void Crash();
    // Drops everything as Init does, then raises unitCleared.
    void Clear();
    // Loads and holds, one frame apiece: each part's template and the level-0 materials of
    // its models that have materials, the rider and ragdoll templates and the style's "Obj"
    // target.
    Engine::Routine C_PrepareAssetsCache();
    // With cache: builds and parks the ragdoll, then the rider, one per frame; ends at once
    // without.
    Engine::Routine C_PrepareObjectsCache();

    // The first live (enabled) unit of that owner id, in enabling order; none.
    static RideUnit* FindUnit(const std::string& id);
    // Copies world position, world rotation and local scale of `from` onto `to`, then
    // recurses into children of the same name (children without a namesake are skipped).
    static void CopyBones(const Engine::Transform& from, Engine::Transform& to);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void DropAll();
    void ClearRider();
    void ClearRagdoll();
    void CreateBike();
    void CreateRider();
    void CreateRagdoll();
    Engine::Ref<Engine::Object> RiderItem() const;
    void ApplyShadows(Engine::SceneNode& node, bool flag) const;

    std::shared_ptr<IRidePlayer> _ridePlayer;
    std::shared_ptr<BikeData> bikeData_;
    std::shared_ptr<RiderData> riderData_;
    Engine::Ref<BikeConstructor> bike_;
    Engine::Ref<Rider> rider_;
    Engine::Ref<RiderRagdoll> riderRagdoll_;
};

// The base of a unit's add-ons: it finds its unit in its node or above.
class RideUnitComponent : public Engine::Behaviour {
public:
    RideUnit* unit() const { return unit_.get(); }
    void set_unit(RideUnit* value) { unit_ = Engine::Ref<RideUnit>(value); }
    // The unit's owner; none without a unit.
    std::shared_ptr<IRidePlayer> unitPlayer() const;

    virtual void Init() {}
    // The unit's owner, compared by reference.
    bool IsMe(const std::shared_ptr<IRidePlayer>& player) const;
    bool IsOther(const std::shared_ptr<IRidePlayer>& player) const { return !IsMe(player); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Without a unit above: the warning "No ride unit" and disabled.
    void Awake() override;

private:
    Engine::Ref<RideUnit> unit_;
};

}  // namespace Corvel::Brolt
