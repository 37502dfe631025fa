/*
 * Overrides a wheel's spray while it is inside a trigger: entry hands the zone's material to the
 * BikeWheelFX on the collider's own node, and exit resets it. Colliders whose node lacks that
 * component are ignored.
 */
#include "bike/effects/wheel_brolt_zone.h"

#include "engine/core/component_factory.h"
#include "engine/physics/collider.h"
#include "engine/reflect/module.h"
#include "engine/render/renderer.h"
#include "race/bike_wheel_fx.h"

namespace Corvel::Brolt {

void WheelBroltZone::Start() {
    // A material set on the scene node takes precedence. Otherwise the renderer's shared material
    // is used, and with no renderer the target stays unset.
    if (targetMaterial.get() != nullptr) return;
    if (const Engine::Renderer* renderer = GetComponent<Engine::Renderer>())
        targetMaterial = renderer->sharedMaterial();
}

void WheelBroltZone::OnTriggerEnter(Engine::Collider& other) {
    if (BikeWheelFX* selector = other.sceneNode().GetComponent<BikeWheelFX>()) selector->SetActiveBrolt(targetMaterial);
}

void WheelBroltZone::OnTriggerExit(Engine::Collider& other) {
    if (BikeWheelFX* selector = other.sceneNode().GetComponent<BikeWheelFX>()) selector->ResetActiveBrolt();
}

void WheelBroltZone::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<WheelBroltZone>(module, "Corvel.Brolt.WheelBroltZone")
        .Base<Engine::Behaviour>()
        .Field("targetMaterial", &WheelBroltZone::targetMaterial);
}

}  // namespace Corvel::Brolt
