#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/render/render_enums.h"
#include "engine/resources/data_asset.h"

namespace Engine {
class Cubemap;
class Light;
class Material;
}  // namespace Engine

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// One full set of scene render settings, as data or a capture of the engine's settings
// holds it. The fields keep the order in which they are applied.
class SceneRenderSettings : public Engine::DataAsset {
public:
    // A fresh asset owned by the current player until destroyed, with the engine's
    // default values (nothing is captured).
    static SceneRenderSettings& Create();

    bool fog = false;
    Engine::FogMode fogMode = Engine::FogMode::ExponentialSquared;
    Engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Engine::AmbientMode ambientMode = Engine::AmbientMode::Skybox;
    Engine::Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};
    Engine::Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
    Engine::Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
    Engine::Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    float ambientIntensity = 1.0f;
    Engine::Color subtractiveShadowColor{0.42f, 0.478f, 0.627f, 1.0f};
    float reflectionIntensity = 1.0f;
    int32_t reflectionBounces = 1;
    float haloStrength = 0.5f;
    float flareStrength = 1.0f;
    float flareFadeSpeed = 3.0f;
    Engine::Ref<Engine::Material> skybox;
    Engine::Ref<Engine::Light> sun;
    Engine::DefaultReflectionMode defaultReflectionMode = Engine::DefaultReflectionMode::Skybox;
    int32_t defaultReflectionResolution = 128;
    Engine::Ref<Engine::Cubemap> customReflection;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Moves whole settings sets between assets and the engine's global render settings.
class RenderSettingsUtils {
public:
    RenderSettingsUtils() = delete;

    // Writes every field into the engine's settings, in field order, the custom
    // reflection last.
    static void Init(const SceneRenderSettings& settings);
    // Reads the engine's settings into `settings`, the custom reflection included, so
    // that a captured scene gets its own reflection back when it is applied again.
    static void CopyFromCurrentSettings(SceneRenderSettings& settings);
};

}  // namespace Corvel::Brolt
