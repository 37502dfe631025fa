/*
 * Keeps the list of mud models in step with the built bike. Each reconstructed event refills the
 * list, gives the models their material instances and applies the enable flag. Awake has to find
 * the constructor before OnEnable can subscribe to it.
 */
#include "bike/effects/bike_brolt.h"

#include "app/scenes/material_instance.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "engine/render/renderer.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

void BikeBrolt::Awake() { _bike = GetComponent<BikeConstructor>(); }

void BikeBrolt::OnEnable() {
    if (BikeConstructor* bike = _bike.get()) bike->reconstructed.Add(this, &BikeBrolt::OnReconstructed);
}

// Builds that end while the component is disabled go unheard; the list then stays that of the last
// one heard.
void BikeBrolt::OnDisable() {
    if (BikeConstructor* bike = _bike.get()) bike->reconstructed.Remove(this, &BikeBrolt::OnReconstructed);
}

void BikeBrolt::set_broltEnabled(bool value) {
    // Stored first, since ApplyEnabled reads it back. Set before the first build, it takes effect
    // once the list is filled.
    _broltEnabled = value;
    ApplyEnabled();
}

void BikeBrolt::OnReconstructed() {
    const BikeConstructor* bike = _bike.get();
    if (bike == nullptr) return;
    _broltModels.clear();
    for (const Engine::Ref<BikePartModel>& model : bike->models()) {
        const BikePartModel* m = model.get();
        // The match is a case-sensitive prefix: with the default key, "brolt_front" counts and
        // "front_brolt" does not.
        if (m == nullptr || !m->hasRenderer() || !m->sceneNode().name().starts_with(modelsKey)) continue;
        _broltModels.push_back(model);
    }
    // A copy of the list: adding a material instance wakes it, and a wake-up may run game code.
    const std::vector<Engine::Ref<BikePartModel>> models = _broltModels;
    for (const Engine::Ref<BikePartModel>& model : models) {
        // Called for its effect alone. Each reference is read anew, as an earlier wake-up may have
        // removed a later model.
        if (BikePartModel* m = model.get()) Utils::SceneNodeUtils::GetComponent<MaterialInstance>(m->sceneNode(), true);
    }
    ApplyEnabled();
}

void BikeBrolt::ApplyEnabled() {
    const bool on = broltEnabled();
    for (const Engine::Ref<BikePartModel>& model : std::vector<Engine::Ref<BikePartModel>>(_broltModels)) {
        const BikePartModel* m = model.get();
        if (m == nullptr) continue;
        if (Engine::Renderer* renderer = m->modelRenderer().get()) renderer->set_enabled(on);
    }
}

void BikeBrolt::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeBrolt>(module, "Corvel.Brolt.BikeBrolt")
        .Base<Engine::Behaviour>()
        .Field("modelsKey", &BikeBrolt::modelsKey)
        .Field("broltEnabledDefault", &BikeBrolt::broltEnabledDefault)
        .Property("broltEnabled", &BikeBrolt::broltEnabled, &BikeBrolt::set_broltEnabled);
}

}  // namespace Corvel::Brolt
