/*
 * Keeps a second material slot on the rider's skinned meshes in step with an on/off setting. Each
 * reconstruction event from the Rider on the same node supplies the current skins and suit, from
 * which a new material instance is made. Both that event and the setter end in UpdateBroltEnbaled,
 * which edits the slots. The subscription lasts from OnEnable to OnDisable, so a reconstruction in
 * between disabling and enabling leaves the old mesh list and material in place.
 */
#include "bike/rider/rider_brolt.h"

#include "app/db/db_resources.h"
#include "bike/rider/rider.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void RiderBrolt::Awake() { _rider = GetComponent<Rider>(); }

void RiderBrolt::OnEnable() {
    if (Rider* rider = _rider.get()) rider->reconstructed.Add(this, &RiderBrolt::OnReconstructed);
}

void RiderBrolt::OnDisable() {
    if (Rider* rider = _rider.get()) rider->reconstructed.Remove(this, &RiderBrolt::OnReconstructed);
}

void RiderBrolt::OnDestroy() {
    if (_materialData) _materialData->Destroy();
}

void RiderBrolt::set_broltEnabled(bool value) {
    _broltEnabled = value;
    UpdateBroltEnbaled();
}

Engine::Ref<Engine::Material> RiderBrolt::material() const {
    return _materialData ? _materialData->material() : Engine::Ref<Engine::Material>();
}

void RiderBrolt::OnReconstructed() {
    Rider* rider = _rider.get();
    if (rider == nullptr) return;
    _broltModels = rider->skins();
    const RiderSuitInfo* suit = rider->data() ? rider->data()->suitInfo().get() : nullptr;
    const Engine::Ref<Engine::Material> source =
        suit != nullptr ? DB::DBUtils::Load<Engine::Material>(suit, "Brolt") : Engine::Ref<Engine::Material>();
    // The old instance is destroyed before its holder is replaced; without a suit the new one is
    // built from an empty source.
    if (_materialData) _materialData->Destroy();
    _materialData = std::make_unique<MaterialInstanceData>(source);
    UpdateBroltEnbaled();
}

void RiderBrolt::UpdateBroltEnbaled() {
    const bool on = broltEnabled();
    const Engine::Ref<Engine::Material> mud = material();
    for (const auto& model : _broltModels) {
        Engine::SkinnedMeshRenderer* mesh = model.get();
        if (mesh == nullptr) continue;
        const size_t count = mesh->sharedMaterials().size();
        // The slot count is the state: turning on takes a mesh from 1 to 2, and a repeated call
        // finds 2 and adds nothing.
        if (on && count == 1) {
            mesh->set_materials({mesh->material(), mud});
        } else if (!on && count == 2) {
            mesh->set_materials({mesh->material()});
        }
    }
}

void RiderBrolt::DescribeType(Engine::Reflect::Module& module) {
    // Writing the property updates the meshes through its setter; writing the default field shows
    // only at the next UpdateBroltEnbaled.
    Engine::ComponentClass<RiderBrolt>(module, "Corvel.Brolt.RiderBrolt")
        .Base<Engine::Behaviour>()
        .Field("broltEnabledDefault", &RiderBrolt::broltEnabledDefault)
        .Property("broltEnabled", &RiderBrolt::broltEnabled, &RiderBrolt::set_broltEnabled)
        .Method("UpdateBroltEnbaled", &RiderBrolt::UpdateBroltEnbaled);
}

}  // namespace Corvel::Brolt
