/*
 * Works out one mud strength, broltAlpha, and writes it with the mud colour into the bike's and
 * rider's materials. A respawn of this unit's player starts a routine per wheel effect, one for
 * the bike and one for the rider; a death replaces them with one for the ragdoll. The wheel
 * routines write broltAlpha and the other two read it through UpdateMaterial.
 */
#include "race/effects/ride_unit_brolt.h"

#include <vector>

#include "bike/assembly/bike_constructor.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/effects/bike_brolt.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_brolt.h"
#include "bike/rider/rider_ragdoll.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"
#include "engine/render/renderer.h"
#include "race/bike_wheel_fx.h"
#include "race/effects/ride_scene_fx.h"
#include "race/i_ride_player.h"
#include "race/ride.h"

namespace Corvel::Brolt {

void RideUnitBrolt::Init() {
    module = Engine::Ref<RideSceneFX>(Ride::GetModule<RideSceneFX>());
    const RideSceneFX* effects = module.get();
    // The colour is copied once; without the module or its data materialColor keeps the value it
    // had.
    if (effects != nullptr && effects->fxData()) materialColor = effects->fxData()->unitBroltColor;
}

void RideUnitBrolt::OnEnable() {
    onRespawn_ = Ride::playerRespawn.Add(this, &RideUnitBrolt::OnPlayerRespawn);
    onDie_ = Ride::playerDie.Add(this, &RideUnitBrolt::OnPlayerDie);
}

void RideUnitBrolt::OnDisable() {
    Ride::playerRespawn.Remove(onRespawn_);
    Ride::playerDie.Remove(onDie_);
}

void RideUnitBrolt::OnPlayerRespawn(const std::shared_ptr<IRidePlayer>& player) {
    if (!IsMe(player)) return;
    // Ends the routines of the previous life, so repeated respawns don't stack them. It comes
    // before the wheel test, so a bike without wheel effects is left with none running.
    StopAllRoutines();
    RideUnit* owner = unit();
    BikeConstructor* bike = owner != nullptr ? owner->bike() : nullptr;
    std::vector<BikeWheelFX*> wheels;
    if (bike != nullptr) wheels = bike->sceneNode().GetComponentsInChildren<BikeWheelFX>(true);
    if (wheels.empty()) {
        Engine::Log::Warning("No wheels FX", Engine::Ref<Engine::Object>(this));
        return;
    }
    // Handles first: a routine's first step runs inside its start.
    std::vector<Engine::Ref<BikeWheelFX>> handles(wheels.begin(), wheels.end());
    const Engine::Ref<Engine::SceneNode> bikeNode(&bike->sceneNode());
    const Engine::Ref<Rider> rider(owner->rider());
    Engine::Ref<RideUnitBrolt> self(this);
    // Wheels go first so that broltAlpha is already worked out when the bike and rider routines
    // make their first write.
    for (const Engine::Ref<BikeWheelFX>& wheel : handles) {
        StartRoutine(C_Wheel(wheel));
        // The handle is empty if that first step destroyed this component; going on would then
        // touch freed members.
        if (!self) return;
    }
    StartRoutine(C_Bike(bikeNode));
    if (!self) return;
    StartRoutine(C_Rider(rider));
}

void RideUnitBrolt::OnPlayerDie(const std::shared_ptr<IRidePlayer>& player) {
    if (!IsMe(player)) return;
    // This stops the wheel routines too, so broltAlpha keeps its last value and the ragdoll is
    // painted as muddy as the rider was.
    StopAllRoutines();
    const RideUnit* owner = unit();
    const RiderRagdoll* ragdoll = owner != nullptr ? owner->riderRagdoll() : nullptr;
    // Without a ragdoll or a Rider on it the handle is empty, and C_Rider ends in its first step.
    StartRoutine(C_Rider(Engine::Ref<Rider>(ragdoll != nullptr ? ragdoll->GetComponent<Rider>() : nullptr)));
}

void RideUnitBrolt::UpdateMaterial(Engine::Material* material) const {
    if (material == nullptr) return;
    material->SetFloat(materialProperty, broltAlpha);
    if (material->HasProperty("_Color")) material->SetColor("_Color", materialColor);
}

// The handle is taken by value because a coroutine keeps its own copy of such a parameter, while a
// reference could outlive the caller's variable after the first yield. The wheel only decides how
// long the loop runs; the level comes from the shared fields.
Engine::Routine RideUnitBrolt::C_Wheel(Engine::Ref<BikeWheelFX> wheel) {
    while (wheel) {
        const std::shared_ptr<IRidePlayer> owner = unitPlayer();
        if (owner == nullptr || owner->stateData().dead) co_return;
        // The mud level is the configured one, kept within range; it does not grow.
        currentBroltValue = Engine::Mathf::Clamp(currentBroltValue, 0.0f, Engine::Mathf::Max(targetBroltValue, 0.0f));
        // The zero test avoids dividing 0 by 0. With a target of 10 and a current value of 4 the
        // level is 0.4; if the curve gives 0.5 there, alphas from 0.2 to 0.8 yield 0.5.
        const float level =
            targetBroltValue == 0.0f ? 0.0f : Engine::Mathf::Clamp01(currentBroltValue / targetBroltValue);
        // Clamping the curve's result keeps a curve that overshoots from pushing the strength
        // outside the range between startAlpha and endAlpha.
        broltAlpha = startAlpha + (endAlpha - startAlpha) * Engine::Mathf::Clamp01(alphaCurve.Evaluate(level));
        co_yield nullptr;
    }
}

Engine::Routine RideUnitBrolt::C_Bike(Engine::Ref<Engine::SceneNode> bike) {
    const Engine::SceneNode* node = bike.get();
    const Engine::Ref<BikeBrolt> brolt(node != nullptr ? node->GetComponentInChildren<BikeBrolt>(true) : nullptr);
    if (!brolt) co_return;
    while (brolt) {
        // The model list is read anew each frame, while the BikeBrolt is looked up once; the
        // routine ends when that component is gone.
        for (const Engine::Ref<BikePartModel>& model : brolt->broltModels()) {
            const BikePartModel* live = model.get();
            if (live == nullptr) continue;
            Engine::Renderer* renderer = live->modelRenderer().get();
            if (renderer != nullptr) UpdateMaterial(renderer->material().get());
        }
        co_yield nullptr;
    }
}

Engine::Routine RideUnitBrolt::C_Rider(Engine::Ref<Rider> rider) {
    const Rider* live = rider.get();
    const Engine::Ref<RiderBrolt> brolt(live != nullptr ? live->GetComponentInChildren<RiderBrolt>(true) : nullptr);
    if (!brolt) co_return;
    while (brolt) {
        UpdateMaterial(brolt->material().get());
        co_yield nullptr;
    }
}

// broltAlpha, materialColor and module are not registered, as they are filled in at run time.
void RideUnitBrolt::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideUnitBrolt>(module, "Corvel.Brolt.RideUnitBrolt")
        .Base<RideUnitComponent>()
        .Field("alphaCurve", &RideUnitBrolt::alphaCurve)
        .Field("startAlpha", &RideUnitBrolt::startAlpha)
        .Field("endAlpha", &RideUnitBrolt::endAlpha)
        .Field("materialProperty", &RideUnitBrolt::materialProperty)
        .Field("targetBroltValue", &RideUnitBrolt::targetBroltValue)
        .Field("currentBroltValue", &RideUnitBrolt::currentBroltValue);
}

}  // namespace Corvel::Brolt
