#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace Engine {
class Light;
}  // namespace Engine

namespace Corvel::Brolt {

// Lights by depth. Its state is class-level: every light of the loaded scenes (outside
// sub-scenes) is listed at depth int.MinValue, and components register further lights
// with a depth; only the lights listed at the largest depth shine. A manager component
// rebuilds the scene lights when it is created and, while enabled, on every change of
// the active scene.
class LightManager : public Engine::Behaviour {
public:
    struct LightData {
        bool isSceneLight = false;
        int32_t depth = 0;
        Engine::Ref<Engine::Light> light;
    };

    static void AddCustomLight(const Engine::Ref<Engine::Light>& light, int32_t depth);
    // Removes every entry of this light at this depth. A light left with no entry at all
    // is switched off, since nothing switches it any more; one that keeps another entry
    // is set by the re-evaluation.
    static void RemoveCustomLights(const Engine::Ref<Engine::Light>& light, int32_t depth);
    static void UpdateCurrentSceneLightData(bool force);
    // Replaces the scene entries with the lights found now, appended after the rest.
    static void LoadCurrentSceneLights();

    static const std::vector<LightData>& lights() { return _lights; }
    static std::optional<int32_t> activeDepth() { return _activeDepth; }
    // Empties the class-level state (tests start from no lights).
    static void ResetState();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void UseLightData(int32_t depth);
    void OnActiveSceneChanged(Engine::Scene previous, Engine::Scene next);

    static inline std::vector<LightData> _lights;
    static inline std::optional<int32_t> _activeDepth;
};

// Registers its light at its depth while it is enabled, when `autoLoad` is set; by hand
// otherwise.
class LightLoader : public Engine::Behaviour {
public:
    bool autoLoad = false;
    Engine::Ref<Engine::Light> light;
    int32_t depth = 0;

    void Load();
    void Unload();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvel::Brolt
