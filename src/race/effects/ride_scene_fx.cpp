/*
 * Loads the race scene's effects data and answers which entry belongs to a ground material. Awake
 * finds the scene info and hands its "FX" asset to Load, which copies the entries and builds a
 * list from material to entry index; GetBroltData searches that list. Separately, between OnEnable
 * and OnDisable, the module listens for newly created bikes and adds a wheel effect to their
 * wheels.
 */
#include "race/effects/ride_scene_fx.h"

#include "app/db/db_resources.h"
#include "app/scenes/scenes.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "race/bike_wheel_fx.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"
#include "race/track/ride_scene_info.h"

namespace Corvel::Brolt {

void RideFXData::MaterialData::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<MaterialData>("Corvel.Brolt.RideFXData+MaterialData")
        .Field("materials", &MaterialData::materials)
        .Field("frontWheelBrolt", &MaterialData::frontWheelBrolt)
        .Field("rearWheelBrolt", &MaterialData::rearWheelBrolt)
        .Field("unitBroltValuePerSpeed", &MaterialData::unitBroltValuePerSpeed);
}

void RideFXData::DescribeType(Engine::Reflect::Module& module) {
    // The record first (the list field names it), under its registered enclosing type.
    auto asset = Engine::AssetClass<RideFXData>(module, "Corvel.Brolt.RideFXData");
    MaterialData::DescribeType(module);
    asset.Base<Engine::DataAsset>()
        .Field("wheelsBroltData", &RideFXData::wheelsBroltData)
        .Field("unitBroltColor", &RideFXData::unitBroltColor);
}

Engine::Ref<RideSceneInfo> RideSceneFX::GetSceneInfo() {
    const Scenes* scenes = Scenes::instance();
    if (scenes == nullptr) return {};
    // The cast gives null both for no current scene and for a scene of another kind, so callers
    // need only one test on the returned handle.
    return Engine::Ref<RideSceneInfo>(dynamic_cast<RideSceneInfo*>(scenes->currentScene().get()));
}

void RideSceneFX::Awake() {
    const Engine::Ref<RideSceneInfo> scene = GetSceneInfo();
    // Outside a race scene nothing is loaded: the tables stay empty and GetBroltData finds no
    // entry.
    if (!scene) return;
    Load(DB::DBUtils::Load<RideFXData>(scene.get(), "FX"));
}

void RideSceneFX::Load(const Engine::Ref<RideFXData>& data) {
    fxData_ = data;
    // Both tables are cleared together, since the second holds indexes into the first, and before
    // the null test, so loading no data empties the module instead of keeping the previous
    // entries.
    wheelMaterials.clear();
    broltDataByMaterials.clear();
    const RideFXData* live = data.get();
    if (live == nullptr) return;
    for (const MaterialData& entry : live->wheelsBroltData) {
        // An index stays right when push_back moves the vector's storage; a pointer would not.
        // With entries {A, B} and {B, C} the list becomes A to 0, B to 0, C to 1, with a warning
        // for B.
        const size_t index = wheelMaterials.size();
        wheelMaterials.push_back(entry);
        for (const Engine::Ref<Engine::Material>& material : entry.materials) {
            if (!material) continue;
            if (GetBroltData(material.get()) != nullptr) {
                // The first listing stands.
                Engine::Log::Warning(Engine::Format("Material {0} in two FX entries", material->name()),
                                     Engine::Ref<Engine::Object>(this));
                continue;
            }
            broltDataByMaterials.emplace_back(material, index);
        }
    }
}

const RideSceneFX::MaterialData* RideSceneFX::GetBroltData(const Engine::Material* material) const {
    if (material == nullptr) return nullptr;
    for (const auto& [listed, index] : broltDataByMaterials) {
        // Materials match by identity, not by name. The returned pointer reaches into
        // wheelMaterials, so it must not be kept across another Load.
        if (listed.get() == material) return &wheelMaterials[index];
    }
    return nullptr;
}

std::vector<Engine::Ref<Engine::Material>> RideSceneFX::groundMaterials() const {
    std::vector<Engine::Ref<Engine::Material>> keys;
    keys.reserve(broltDataByMaterials.size());
    for (const auto& entry : broltDataByMaterials) keys.push_back(entry.first);
    return keys;
}

void RideSceneFX::OnEnable() { onBikeCreated_ = Ride::playerBikeCreated.Add(this, &RideSceneFX::OnPlayerBikeCreated); }

void RideSceneFX::OnDisable() { Ride::playerBikeCreated.Remove(onBikeCreated_); }

void RideSceneFX::OnPlayerBikeCreated(const std::shared_ptr<IRidePlayer>& player) {
    const RideUnit* unit = player != nullptr ? player->unit() : nullptr;
    const BikeConstructor* bike = unit != nullptr ? unit->bike() : nullptr;
    if (bike == nullptr) return;
    const IBikeDynamic* dynamic = bike->sceneNode().GetComponentInChildren<IBikeDynamic>(true);
    if (dynamic == nullptr) return;
    // Both nodes first: a wheel effect's wake-up may rebuild or destroy the bike.
    Engine::Ref<Engine::SceneNode> nodes[2];
    // Wheels found are packed from the front, so a bike with only a rear wheel has it in nodes[0]
    // and count is 1.
    int32_t count = 0;
    for (IBikeWheel* wheel : {dynamic->frontWheel(), dynamic->rearWheel()}) {
        if (wheel != nullptr) nodes[count++] = Engine::Ref<Engine::SceneNode>(&wheel->sceneNode());
    }
    for (int32_t i = 0; i < count; ++i) {
        Engine::SceneNode* node = nodes[i].get();
        // The handle is read again here because adding the first effect may have destroyed the
        // second node. The component test keeps a wheel from getting a second effect if the same
        // bike is announced again.
        if (node != nullptr && node->GetComponent<BikeWheelFX>() == nullptr) node->AddComponent<BikeWheelFX>();
    }
}

void RideSceneFX::DescribeType(Engine::Reflect::Module& module) {
    RideFXData::DescribeType(module);
    Engine::ComponentClass<RideSceneFX>(module, "Corvel.Brolt.RideSceneFX").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
