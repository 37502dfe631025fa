/*
 * Keeps a stack of render-settings layers and applies the winning one to the engine's global
 * settings. Loaders push and remove layers through static calls, and a change to the stack leads
 * to UpdateCurrentSceneSettings, which picks the active entry and, unless forced, applies it only
 * when it differs from the last one. With no layers the scene entry wins; the manager fills it
 * from the engine's settings in Awake and again on a scene change. The stack and both entries are
 * static, so loaders need no manager instance to call.
 */
#include "app/scenes/render_settings_manager.h"

#include <algorithm>

#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "race/track/ride_scene_info.h"
#include "race/track/track_utils.h"
#include "utility/scene/engine_object_utils.h"

namespace Corvel::Brolt {

namespace {

// Identity of the asset itself: a destroyed asset still names the one it was, where the
// engine's equality would call every destroyed asset equal.
bool SameAsset(const Engine::Ref<SceneRenderSettings>& a, const Engine::Ref<SceneRenderSettings>& b) {
    return a.instanceId() == b.instanceId();
}

}  // namespace

// ---- RenderSettingsManager

void RenderSettingsManager::AddCustomSettings(const Engine::Ref<SceneRenderSettings>& settings, int32_t depth) {
    // Each push makes its own entry: the same asset pushed twice at one depth is stacked twice,
    // and a single removal takes out both.
    _layers.push_back(std::make_shared<RenderSettingsData>(depth, settings));
    // Not forced, so a layer that loses to a deeper one, or to an earlier one of equal depth,
    // causes no second apply.
    UpdateCurrentSceneSettings(false);
}

void RenderSettingsManager::RemoveCustomSettings(const Engine::Ref<SceneRenderSettings>& settings, int32_t depth) {
    const auto removed = std::erase_if(
        _layers, [&](const Entry& entry) { return entry->depth == depth && SameAsset(entry->settings, settings); });
    // If the active layer was removed, _activeSettings still holds its entry, so the update sees a
    // different winner and applies it.
    if (removed > 0) {
        UpdateCurrentSceneSettings(false);
    }
}

RenderSettingsManager::Entry RenderSettingsManager::GetActiveSettings() {
    const Entry* best = nullptr;
    for (const Entry& entry : _layers) {
        // Strictly greater keeps the earlier entry on a tie: with depths 5, 9, 9 pushed in that
        // order, the second entry wins.
        if (best == nullptr || entry->depth > (*best)->depth) {
            best = &entry;
        }
    }
    return best != nullptr ? *best : _sceneSettings;
}

void RenderSettingsManager::UpdateCurrentSceneSettings(bool force) {
    Entry active = GetActiveSettings();
    // Entries are compared by pointer, so edits to values inside the active asset go unnoticed
    // here; applying them takes force.
    if (active == _activeSettings && !force) {
        return;
    }
    _activeSettings = active;
    // A layer whose asset was destroyed behind the stack's back has nothing to apply.
    if (active && active->settings) {
        RenderSettingsUtils::Init(*active->settings);
    }
}

void RenderSettingsManager::LoadCurrentSceneSettings() {
    if (_sceneSettings && _sceneSettings->settings) {
        RenderSettingsUtils::CopyFromCurrentSettings(*_sceneSettings->settings);
    }
}

void RenderSettingsManager::ResetState() {
    _sceneSettings.reset();
    _activeSettings.reset();
    _layers.clear();
}

void RenderSettingsManager::Awake() {
    _sceneSettings =
        std::make_shared<RenderSettingsData>(0, Engine::Ref<SceneRenderSettings>(&SceneRenderSettings::Create()));
    // Made active directly, without an update, because the values about to be captured are the
    // ones already in force.
    _activeSettings = _sceneSettings;
    LoadCurrentSceneSettings();
}

void RenderSettingsManager::OnEnable() {
    Engine::SceneManager::activeSceneChanged().Add(this, &RenderSettingsManager::OnActiveSceneChanged);
}

void RenderSettingsManager::OnDisable() {
    // Must name the same object and method as the Add in OnEnable, or the event would go on
    // calling a disabled manager.
    Engine::SceneManager::activeSceneChanged().Remove(this, &RenderSettingsManager::OnActiveSceneChanged);
}

void RenderSettingsManager::OnDestroy() {
    if (_sceneSettings) {
        // Destroys the asset that the scene entry holds. The static entry itself stays and may
        // still be active, so the other methods test `settings` before using it.
        Utils::EngineObjectUtils::DestroySelf(_sceneSettings->settings);
    }
}

void RenderSettingsManager::OnActiveSceneChanged(Engine::Scene previous, Engine::Scene next) {
    (void)previous;
    (void)next;
    // Capture has to come first: the update may write a layer's values into the global settings,
    // and they would then be recorded as the scene's own.
    LoadCurrentSceneSettings();
    // Forced because the active entry can be the same object as before the scene change, and an
    // unforced update would then return without applying it.
    UpdateCurrentSceneSettings(true);
}

// ---- RenderSettingsLoader

void RenderSettingsLoader::Load() { RenderSettingsManager::AddCustomSettings(settings, depth); }

// Removal matches on the current field values, so changing `settings` or `depth` after Load leaves
// the pushed layer in the stack.
void RenderSettingsLoader::Unload() { RenderSettingsManager::RemoveCustomSettings(settings, depth); }

void RenderSettingsLoader::OnEnable() {
    if (autoLoad) Load();
}

void RenderSettingsLoader::OnDisable() {
    // autoLoad is read afresh here; if it was turned off while the loader was enabled, the layer
    // stays until Unload is called.
    if (autoLoad) Unload();
}

// ---- RideSceneRenderSettingsLoader

void RideSceneRenderSettingsLoader::Start() {
    const Engine::Ref<RideSceneInfo> scene = TrackUtils::GetCurrentScene(true);
    if (!scene) {
        return;
    }
    _settings = DB::DBUtils::Load<SceneRenderSettings>(scene.get(), "RenderSettings");
    if (!_settings) {
        Engine::Log::Warning(Engine::Format("Scene {0} doesn't have render settings", scene->name()),
                             Engine::Ref<Engine::Object>(scene));
        return;
    }
    RenderSettingsManager::AddCustomSettings(_settings, depth);
}

void RideSceneRenderSettingsLoader::OnDestroy() {
    // Asks whether a handle was ever set, not whether the asset is alive: a layer whose asset has
    // been destroyed must still leave the stack, and SameAsset can match it by id.
    if (_settings.IsAssigned()) {
        RenderSettingsManager::RemoveCustomSettings(_settings, depth);
    }
}

// ---- registration

void RenderSettingsManager::DescribeType(Engine::Reflect::Module& module) {
    using M = RenderSettingsManager;
    // GetActiveSettings, ResetState and the read accessors are left out of this description.
    Engine::ComponentClass<M>(module, "Corvel.Brolt.RenderSettingsManager")
        .Base<Engine::Behaviour>()
        .Method("AddCustomSettings", &M::AddCustomSettings)
        .Method("RemoveCustomSettings", &M::RemoveCustomSettings)
        .Method("UpdateCurrentSceneSettings", &M::UpdateCurrentSceneSettings)
        .Method<void()>("LoadCurrentSceneSettings", &M::LoadCurrentSceneSettings);
}

void RenderSettingsLoader::DescribeType(Engine::Reflect::Module& module) {
    using L = RenderSettingsLoader;
    Engine::ComponentClass<L>(module, "Corvel.Brolt.RenderSettingsLoader")
        .Base<Engine::Behaviour>()
        .Field("autoLoad", &L::autoLoad)
        .Field("settings", &L::settings)
        .Field("depth", &L::depth)
        .Method<void()>("Load", &L::Load)
        .Method<void()>("Unload", &L::Unload);
}

void RideSceneRenderSettingsLoader::DescribeType(Engine::Reflect::Module& module) {
    using L = RideSceneRenderSettingsLoader;
    Engine::ComponentClass<L>(module, "Corvel.Brolt.RideSceneRenderSettingsLoader")
        .Base<Engine::Behaviour>()
        .Field("depth", &L::depth)
        .Field("_settings", &L::_settings, Engine::Reflect::Private);
}

}  // namespace Corvel::Brolt
