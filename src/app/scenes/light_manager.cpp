/*
 * Holds one shared list of lights with depths and switches them so that the largest listed depth
 * wins. Scene loading and LightLoader components change the list, UpdateCurrentSceneLightData
 * finds the largest depth, and UseLightData enables or disables the listed lights to match. The
 * last depth applied is remembered, so an unforced update that finds the same depth switches
 * nothing.
 */
#include "app/scenes/light_manager.h"

#include <algorithm>
#include <limits>

#include "app/scenes/sub_scene.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_manager.h"
#include "engine/reflect/module.h"
#include "engine/render/light.h"

namespace Corvel::Brolt {

namespace {

// The smallest possible depth, so a custom light at any larger depth takes over from the scene's
// lights; one registered at exactly this depth shines together with them.
constexpr int32_t kSceneLightDepth = std::numeric_limits<int32_t>::min();

// The same light component, also after it was destroyed.
bool SameLight(const Engine::Ref<Engine::Light>& a, const Engine::Ref<Engine::Light>& b) {
    // Compares ids because get() gives null for a destroyed light, which would make two different
    // destroyed lights look the same.
    return a.instanceId() == b.instanceId();
}

}  // namespace

void LightManager::AddCustomLight(const Engine::Ref<Engine::Light>& light, int32_t depth) {
    _lights.push_back(LightData{false, depth, light});
    UpdateCurrentSceneLightData(false);
}

void LightManager::RemoveCustomLights(const Engine::Ref<Engine::Light>& light, int32_t depth) {
    const auto removed = std::erase_if(
        _lights, [&](const LightData& entry) { return entry.depth == depth && SameLight(entry.light, light); });
    // An unknown pair of light and depth changes nothing, so the light is not switched off either.
    if (removed == 0) {
        return;
    }
    const bool stillListed = std::any_of(_lights.begin(), _lights.end(),
                                         [&](const LightData& entry) { return SameLight(entry.light, light); });
    if (!stillListed) {
        if (Engine::Light* orphan = light.get()) orphan->set_enabled(false);
        // The other lights need switching only if the largest depth moved: with the scene's lights
        // and one custom light at 5, removing the latter lowers the depth and turns the scene's
        // lights on.
        UpdateCurrentSceneLightData(false);
    } else {
        // The active depth may stay the same while this light's own state must follow
        // its remaining entries.
        UpdateCurrentSceneLightData(true);
    }
}

void LightManager::UpdateCurrentSceneLightData(bool force) {
    // Empty stands for no entries at all; the smallest integer could not, as it is the scene
    // lights' real depth.
    std::optional<int32_t> depth;
    for (const LightData& entry : _lights) {
        if (!depth || entry.depth > *depth) depth = entry.depth;
    }
    if (depth == _activeDepth && !force) {
        return;
    }
    // Stored before any light is switched, so an update made from an enable callback compares with
    // the new depth.
    _activeDepth = depth;
    if (depth) {
        UseLightData(*depth);
    }
}

void LightManager::UseLightData(int32_t depth) {
    std::erase_if(_lights, [](const LightData& entry) { return !entry.light; });
    // Switching a light runs its enable callbacks, which may register or remove lights:
    // walk a snapshot, never the list itself.
    const std::vector<LightData> snapshot = _lights;
    for (const LightData& entry : snapshot) {
        if (Engine::Light* light = entry.light.get()) light->set_enabled(entry.depth == depth);
    }
}

void LightManager::LoadCurrentSceneLights() {
    // Dropping the old scene entries first keeps a repeated call from listing a light twice;
    // custom entries stay.
    std::erase_if(_lights, [](const LightData& entry) { return entry.isSceneLight; });
    for (Engine::Light* light : Engine::SceneManager::FindObjectsOfType<Engine::Light>()) {
        // Tests the node and not the light's enabled flag, so a light that UseLightData switched
        // off is not turned away here.
        if (!light->sceneNode().activeInHierarchy()) continue;
        // Lights of a sub-scene follow their sub-scene, not the scene's lighting.
        if (light->GetComponentInParent<SubScene>(true) != nullptr) continue;
        _lights.push_back(LightData{true, kSceneLightDepth, Engine::Ref<Engine::Light>(light)});
    }
}

void LightManager::ResetState() {
    _lights.clear();
    // Forgotten together with the list, so the next light added counts as a change whatever its
    // depth.
    _activeDepth.reset();
}

void LightManager::Awake() { LoadCurrentSceneLights(); }

void LightManager::OnEnable() {
    Engine::SceneManager::activeSceneChanged().Add(this, &LightManager::OnActiveSceneChanged);
}

void LightManager::OnDisable() {
    Engine::SceneManager::activeSceneChanged().Remove(this, &LightManager::OnActiveSceneChanged);
}

void LightManager::OnActiveSceneChanged(Engine::Scene previous, Engine::Scene next) {
    (void)previous;
    (void)next;
    LoadCurrentSceneLights();
    // Forced because the new scene's lights may arrive without moving the largest depth: with a
    // custom light at 5 before and after, an unforced update would leave them as they were loaded.
    UpdateCurrentSceneLightData(true);
}

void LightLoader::Load() { LightManager::AddCustomLight(light, depth); }

// Entries are matched by light and depth, so both fields must still hold the values used in Load
// for the entry to be found.
void LightLoader::Unload() { LightManager::RemoveCustomLights(light, depth); }

void LightLoader::OnEnable() {
    if (autoLoad) Load();
}

// Reads the flag again, so Load and Unload pair up only if it keeps its value while the component
// is enabled.
void LightLoader::OnDisable() {
    if (autoLoad) Unload();
}

void LightManager::DescribeType(Engine::Reflect::Module& module) {
    using M = LightManager;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.LightManager")
        .Base<Engine::Behaviour>()
        .Method("AddCustomLight", &M::AddCustomLight)
        .Method("RemoveCustomLights", &M::RemoveCustomLights)
        .Method("UpdateCurrentSceneLightData", &M::UpdateCurrentSceneLightData);
}

void LightLoader::DescribeType(Engine::Reflect::Module& module) {
    using L = LightLoader;
    Engine::ComponentClass<L>(module, "Corvel.Brolt.LightLoader")
        .Base<Engine::Behaviour>()
        .Field("autoLoad", &L::autoLoad)
        .Field("light", &L::light)
        .Field("depth", &L::depth)
        .Method<void()>("Load", &L::Load)
        .Method<void()>("Unload", &L::Unload);
}

}  // namespace Corvel::Brolt
