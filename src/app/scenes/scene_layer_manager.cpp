/*
 * Switches components on or off by comparing their depth with the highest layer pushed. Components
 * join when enabled, are checked at once, and leave when disabled. Adding or removing a layer
 * recomputes the maximum; if it moved, the registered components are checked again and `changed`
 * fires last.
 */
#include "app/scenes/scene_layer_manager.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"

namespace Corvel::Brolt {

void SceneLayerManager::AddLayer(int32_t layer) {
    _layers.push_back(layer);
    UpdateSettings();
}

void SceneLayerManager::RemoveLayer(int32_t layer) {
    const auto found = std::find(_layers.begin(), _layers.end(), layer);
    if (found == _layers.end()) {
        return;
    }
    // Takes out one occurrence, so a layer pushed twice needs two removals: with 3, 3, 1 held, the
    // current layer is still 3 after the first.
    _layers.erase(found);
    UpdateSettings();
}

void SceneLayerManager::AddComponent(SceneLayerComponent& component) {
    _components.Add(&component);
    // Without this, a component that joins between layer changes would keep its old state until
    // the next change.
    component.CheckLayer(_currentLayer);
}

void SceneLayerManager::RemoveComponent(SceneLayerComponent& component) { _components.Remove(&component); }

void SceneLayerManager::ResetState() {
    _components.Clear();
    _currentLayer = std::numeric_limits<int32_t>::min();
    _layers.clear();
}

void SceneLayerManager::UpdateSettings() {
    // The lowest int32_t stands for an empty stack; CheckLayer's comparison then holds for any
    // int32_t depth, so components are switched on.
    int32_t current = std::numeric_limits<int32_t>::min();
    for (int32_t layer : _layers) current = std::max(current, layer);
    if (current == _currentLayer) {
        return;
    }
    // Stored before the checks run, so a component that registers during them is compared with the
    // new layer.
    _currentLayer = current;
    // A component's switch may register or remove others: check a snapshot, by handle.
    std::vector<Engine::Ref<SceneLayerComponent>> snapshot;
    snapshot.reserve(static_cast<size_t>(_components.Count()));
    for (SceneLayerComponent* component : _components) snapshot.emplace_back(component);
    for (const Engine::Ref<SceneLayerComponent>& component : snapshot) {
        if (SceneLayerComponent* live = component.get()) live->CheckLayer(current);
    }
    changed.Invoke();
}

// With layers 2 and 5 pushed the current one is 5: depth 5 is switched on and depth 4 off.
void SceneLayerComponent::CheckLayer(int32_t layer) { ChangeComponentActive(depth >= layer); }

void SceneLayerComponent::OnEnable() { SceneLayerManager::AddComponent(*this); }

void SceneLayerComponent::OnDisable() { SceneLayerManager::RemoveComponent(*this); }

void SceneLayerComponentCamera::ChangeComponentActive(bool active) {
    // Switches the camera and not this component: disabling itself would run OnDisable and
    // unregister it, and later layer changes would no longer reach it to switch it back on.
    if (Engine::Camera* camera = GetComponent<Engine::Camera>()) camera->set_enabled(active);
}

void SceneLayerManager::DescribeType(Engine::Reflect::Module& module) {
    using M = SceneLayerManager;
    module.StaticClass<M>("Corvel.Brolt.SceneLayerManager")
        .Event("changed", &M::changed)
        .Method("AddLayer", &M::AddLayer)
        .Method("RemoveLayer", &M::RemoveLayer)
        .Property("currentLayer", &M::currentLayer);
}

void SceneLayerComponent::DescribeType(Engine::Reflect::Module& module) {
    using C = SceneLayerComponent;
    Engine::ComponentClass<C>(module, "Corvel.Brolt.SceneLayerComponent")
        .Base<Engine::Behaviour>()
        .Field("depth", &C::depth)
        .Method("CheckLayer", &C::CheckLayer)
        .Method("ChangeComponentActive", &C::ChangeComponentActive);
}

void SceneLayerComponentCamera::DescribeType(Engine::Reflect::Module& module) {
    // Declares no members of its own; depth and the two methods are described on the base.
    Engine::ComponentClass<SceneLayerComponentCamera>(module, "Corvel.Brolt.SceneLayerComponentCamera")
        .Base<SceneLayerComponent>();
}

}  // namespace Corvel::Brolt
