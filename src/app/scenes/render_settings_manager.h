#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/scenes/scene_render_settings.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace Corvel::Brolt {

// The stack of render-settings layers. Its state is class-level: the stack outlives
// every manager and scene, and any code pushes or removes a layer without a reference.
// The deepest layer (the first pushed among equal depths) is applied to the engine's
// global settings; with no layer left, the settings captured from the active scene
// are. A manager component captures those scene settings when it is created and again
// each time the active scene changes while it is enabled.
class RenderSettingsManager : public Engine::Behaviour {
public:
    // One stack entry, compared by identity.
    class RenderSettingsData {
    public:
        RenderSettingsData(int32_t depth, Engine::Ref<SceneRenderSettings> settings)
            : depth(depth), settings(std::move(settings)) {}

        int32_t depth = 0;
        Engine::Ref<SceneRenderSettings> settings;
    };
    using Entry = std::shared_ptr<RenderSettingsData>;

    // Pushes a layer and re-evaluates.
    static void AddCustomSettings(const Engine::Ref<SceneRenderSettings>& settings, int32_t depth);
    // Removes every layer of this same asset at this same depth; re-evaluates when one went.
    static void RemoveCustomSettings(const Engine::Ref<SceneRenderSettings>& settings, int32_t depth);
    // The deepest layer, the first pushed among equal depths; the scene entry when there
    // is no layer (any layer wins over it, a negative depth included); null when neither.
    static Entry GetActiveSettings();
    // Applies the active entry when it changed or when forced.
    static void UpdateCurrentSceneSettings(bool force);
    // Captures the engine's current settings into the scene entry.
    void LoadCurrentSceneSettings();

    static const Entry& activeSettings() { return _activeSettings; }
    static const Entry& sceneSettings() { return _sceneSettings; }
    static const std::vector<Entry>& layers() { return _layers; }
    // Empties the class-level state (tests start from a clean stack).
    static void ResetState();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnActiveSceneChanged(Engine::Scene previous, Engine::Scene next);

    static inline Entry _sceneSettings;
    static inline Entry _activeSettings;
    static inline std::vector<Entry> _layers;
};

// Pushes its own layer while it is enabled, when `autoLoad` is set; by hand otherwise.
class RenderSettingsLoader : public Engine::Behaviour {
public:
    bool autoLoad = false;
    Engine::Ref<SceneRenderSettings> settings;
    int32_t depth = 0;

    void Load();
    void Unload();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Pushes the race scene's own "RenderSettings" sub-asset on its first frame and removes
// it when destroyed.
class RideSceneRenderSettingsLoader : public Engine::Behaviour {
public:
    int32_t depth = 0;

    const Engine::Ref<SceneRenderSettings>& settings() const { return _settings; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ref<SceneRenderSettings> _settings;
};

}  // namespace Corvel::Brolt
