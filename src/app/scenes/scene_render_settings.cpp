/*
 * Copies one complete set of render settings between an asset and the engine's global render
 * settings, field by field and in both directions. CopyFromCurrentSettings fills an asset from the
 * engine and Init writes an asset back, so a capture followed later by Init puts the captured
 * values back. Create supplies an asset to capture into, and DescribeType registers the same
 * fields with the reflection module. A field added to the class has to be added to both copy
 * methods and to DescribeType as well.
 */
#include "app/scenes/scene_render_settings.h"

#include <memory>

#include "engine/core/player_context.h"
#include "engine/reflect/module.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"

namespace Corvel::Brolt {

SceneRenderSettings& SceneRenderSettings::Create() {
    auto made = std::make_unique<SceneRenderSettings>();
    // Taken before the move below, which leaves `made` null. Moving a unique_ptr hands over the
    // pointer and not the object, so this reference still names the same asset.
    SceneRenderSettings& result = *made;
    // The player context becomes the owner, so callers get a plain reference and must not delete
    // it. If Require() throws, `made` still holds the asset and frees it.
    Engine::PlayerContext::Require().Own(std::move(made));
    return result;
}

// Nothing is compared or blended: a field left at its default overwrites the engine's value just
// as an edited one does. Applying an asset fresh from Create, for example, turns fog off and sets
// its density to 0.01 and its distances to 0 and 300.
void RenderSettingsUtils::Init(const SceneRenderSettings& settings) {
    using Engine::RenderSettings;
    RenderSettings::set_fog(settings.fog);
    RenderSettings::set_fogMode(settings.fogMode);
    RenderSettings::set_fogColor(settings.fogColor);
    RenderSettings::set_fogDensity(settings.fogDensity);
    RenderSettings::set_fogStartDistance(settings.fogStartDistance);
    RenderSettings::set_fogEndDistance(settings.fogEndDistance);
    RenderSettings::set_ambientMode(settings.ambientMode);
    RenderSettings::set_ambientSkyColor(settings.ambientSkyColor);
    RenderSettings::set_ambientEquatorColor(settings.ambientEquatorColor);
    RenderSettings::set_ambientGroundColor(settings.ambientGroundColor);
    RenderSettings::set_ambientLight(settings.ambientLight);
    RenderSettings::set_ambientIntensity(settings.ambientIntensity);
    RenderSettings::set_subtractiveShadowColor(settings.subtractiveShadowColor);
    RenderSettings::set_reflectionIntensity(settings.reflectionIntensity);
    RenderSettings::set_reflectionBounces(settings.reflectionBounces);
    RenderSettings::set_haloStrength(settings.haloStrength);
    RenderSettings::set_flareStrength(settings.flareStrength);
    RenderSettings::set_flareFadeSpeed(settings.flareFadeSpeed);
    // The skybox, the sun and the custom reflection are handles, passed on as they are, so an
    // unset one is written too and does not mean that the present value is kept.
    RenderSettings::set_skybox(settings.skybox);
    RenderSettings::set_sun(settings.sun);
    RenderSettings::set_defaultReflectionMode(settings.defaultReflectionMode);
    RenderSettings::set_defaultReflectionResolution(settings.defaultReflectionResolution);
    RenderSettings::set_customReflection(settings.customReflection);
}

// Overwrites all that the asset held before. It mirrors Init line for line; a field read here but
// not written there, or the reverse, would be lost on the way through a capture and a later Init.
void RenderSettingsUtils::CopyFromCurrentSettings(SceneRenderSettings& settings) {
    using Engine::RenderSettings;
    settings.fog = RenderSettings::fog();
    settings.fogMode = RenderSettings::fogMode();
    settings.fogColor = RenderSettings::fogColor();
    settings.fogDensity = RenderSettings::fogDensity();
    settings.fogStartDistance = RenderSettings::fogStartDistance();
    settings.fogEndDistance = RenderSettings::fogEndDistance();
    settings.ambientMode = RenderSettings::ambientMode();
    settings.ambientSkyColor = RenderSettings::ambientSkyColor();
    settings.ambientEquatorColor = RenderSettings::ambientEquatorColor();
    settings.ambientGroundColor = RenderSettings::ambientGroundColor();
    settings.ambientLight = RenderSettings::ambientLight();
    settings.ambientIntensity = RenderSettings::ambientIntensity();
    settings.subtractiveShadowColor = RenderSettings::subtractiveShadowColor();
    settings.reflectionIntensity = RenderSettings::reflectionIntensity();
    settings.reflectionBounces = RenderSettings::reflectionBounces();
    settings.haloStrength = RenderSettings::haloStrength();
    settings.flareStrength = RenderSettings::flareStrength();
    settings.flareFadeSpeed = RenderSettings::flareFadeSpeed();
    settings.skybox = RenderSettings::skybox();
    settings.sun = RenderSettings::sun();
    settings.defaultReflectionMode = RenderSettings::defaultReflectionMode();
    settings.defaultReflectionResolution = RenderSettings::defaultReflectionResolution();
    settings.customReflection = RenderSettings::customReflection();
}

void SceneRenderSettings::DescribeType(Engine::Reflect::Module& module) {
    using S = SceneRenderSettings;
    // The names are separate strings, so renaming a C++ member leaves its registered name as it
    // was until the string is changed too.
    Engine::AssetClass<S>(module, "Corvel.Brolt.SceneRenderSettings")
        .Base<Engine::DataAsset>()
        .Field("fog", &S::fog)
        .Field("fogMode", &S::fogMode)
        .Field("fogColor", &S::fogColor)
        .Field("fogDensity", &S::fogDensity)
        .Field("fogStartDistance", &S::fogStartDistance)
        .Field("fogEndDistance", &S::fogEndDistance)
        .Field("ambientMode", &S::ambientMode)
        .Field("ambientSkyColor", &S::ambientSkyColor)
        .Field("ambientEquatorColor", &S::ambientEquatorColor)
        .Field("ambientGroundColor", &S::ambientGroundColor)
        .Field("ambientLight", &S::ambientLight)
        .Field("ambientIntensity", &S::ambientIntensity)
        .Field("subtractiveShadowColor", &S::subtractiveShadowColor)
        .Field("reflectionIntensity", &S::reflectionIntensity)
        .Field("reflectionBounces", &S::reflectionBounces)
        .Field("haloStrength", &S::haloStrength)
        .Field("flareStrength", &S::flareStrength)
        .Field("flareFadeSpeed", &S::flareFadeSpeed)
        .Field("skybox", &S::skybox)
        .Field("sun", &S::sun)
        .Field("defaultReflectionMode", &S::defaultReflectionMode)
        .Field("defaultReflectionResolution", &S::defaultReflectionResolution)
        .Field("customReflection", &S::customReflection);
}

}  // namespace Corvel::Brolt
