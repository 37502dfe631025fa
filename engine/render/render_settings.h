/*
 * Holds the render settings and lightmap list of the current player behind static accessors.
 * RenderSettings has no state of its own: its getters and setters go through data(), which hands
 * out the one RenderSettingsData to read or change. A RenderFrame carries its own
 * RenderSettingsData and lightmap vector by value, next to the camera and renderer lists.
 * Lightmaps differ from the other settings in that they are read and replaced as a whole list.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/render/render_enums.h"

namespace Engine {

// Declarations are enough for the Ref members below; code that uses the objects behind them
// includes their own headers.
class Cubemap;
class Light;
class Material;
class Texture2D;

// The scene-wide render settings, per player.
struct RenderSettingsData {
    // Fog starts switched off, but the other fog fields already hold usable values: set_fog(true)
    // alone gives grey exponential-squared fog of density 0.01.
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};
    Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
    Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
    // Starts equal to ambientSkyColor but is a separate field, so setting one leaves the other as
    // it was.
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    float ambientIntensity = 1.0f;
    Color subtractiveShadowColor{0.42f, 0.478f, 0.627f, 1.0f};
    float reflectionIntensity = 1.0f;
    int32_t reflectionBounces = 1;
    float haloStrength = 0.5f;
    float flareStrength = 1.0f;
    float flareFadeSpeed = 3.0f;
    Ref<Material> skybox;
    // The preferred light for the lit programs; a frame falls back to the brightest enabled
    // directional light when this is not an enabled directional one.
    Ref<Light> sun;
    DefaultReflectionMode defaultReflectionMode = DefaultReflectionMode::Skybox;
    int32_t defaultReflectionResolution = 128;
    Ref<Cubemap> customReflection;
};

// The current player's render settings, as game code reads and writes them.
class RenderSettings {
public:
    RenderSettings() = delete;

    // Returns a reference, so a write through it changes the settings directly, just as the
    // setters do.
    static RenderSettingsData& data();

    // The setters below store the value as given, without clamping or checking it against related
    // fields; a fog end before the fog start is accepted, for example.
    static bool fog() { return data().fog; }
    static void set_fog(bool value) { data().fog = value; }
    static FogMode fogMode() { return data().fogMode; }
    static void set_fogMode(FogMode value) { data().fogMode = value; }
    // Colours are returned by value: changing a channel of the result does not reach the settings,
    // so read the colour, change it and pass it to the setter.
    static Color fogColor() { return data().fogColor; }
    static void set_fogColor(const Color& value) { data().fogColor = value; }
    static float fogDensity() { return data().fogDensity; }
    static void set_fogDensity(float value) { data().fogDensity = value; }
    static float fogStartDistance() { return data().fogStartDistance; }
    static void set_fogStartDistance(float value) { data().fogStartDistance = value; }
    static float fogEndDistance() { return data().fogEndDistance; }
    static void set_fogEndDistance(float value) { data().fogEndDistance = value; }
    static AmbientMode ambientMode() { return data().ambientMode; }
    static void set_ambientMode(AmbientMode value) { data().ambientMode = value; }
    static Color ambientSkyColor() { return data().ambientSkyColor; }
    static void set_ambientSkyColor(const Color& value) { data().ambientSkyColor = value; }
    static Color ambientEquatorColor() { return data().ambientEquatorColor; }
    static void set_ambientEquatorColor(const Color& value) { data().ambientEquatorColor = value; }
    static Color ambientGroundColor() { return data().ambientGroundColor; }
    static void set_ambientGroundColor(const Color& value) { data().ambientGroundColor = value; }
    static Color ambientLight() { return data().ambientLight; }
    static void set_ambientLight(const Color& value) { data().ambientLight = value; }
    static float ambientIntensity() { return data().ambientIntensity; }
    static void set_ambientIntensity(float value) { data().ambientIntensity = value; }
    static Color subtractiveShadowColor() { return data().subtractiveShadowColor; }
    static void set_subtractiveShadowColor(const Color& value) { data().subtractiveShadowColor = value; }
    static float reflectionIntensity() { return data().reflectionIntensity; }
    static void set_reflectionIntensity(float value) { data().reflectionIntensity = value; }
    static int32_t reflectionBounces() { return data().reflectionBounces; }
    static void set_reflectionBounces(int32_t value) { data().reflectionBounces = value; }
    static float haloStrength() { return data().haloStrength; }
    static void set_haloStrength(float value) { data().haloStrength = value; }
    static float flareStrength() { return data().flareStrength; }
    static void set_flareStrength(float value) { data().flareStrength = value; }
    static float flareFadeSpeed() { return data().flareFadeSpeed; }
    static void set_flareFadeSpeed(float value) { data().flareFadeSpeed = value; }
    static Ref<Material> skybox() { return data().skybox; }
    static void set_skybox(const Ref<Material>& value) { data().skybox = value; }
    static Ref<Light> sun() { return data().sun; }
    static void set_sun(const Ref<Light>& value) { data().sun = value; }
    static DefaultReflectionMode defaultReflectionMode() { return data().defaultReflectionMode; }
    static void set_defaultReflectionMode(DefaultReflectionMode value) { data().defaultReflectionMode = value; }
    static int32_t defaultReflectionResolution() { return data().defaultReflectionResolution; }
    static void set_defaultReflectionResolution(int32_t value) { data().defaultReflectionResolution = value; }
    static Ref<Cubemap> customReflection() { return data().customReflection; }
    static void set_customReflection(const Ref<Cubemap>& value) { data().customReflection = value; }
};

// One entry of the global lightmap list.
class LightmapData {
public:
    // The getters return references into this entry, which must outlive them. A reference taken
    // from an element of the temporary list that LightmapSettings::lightmaps() returns dangles
    // once that statement ends.
    const Ref<Texture2D>& lightmapColor() const { return lightmapColor_; }
    void set_lightmapColor(const Ref<Texture2D>& value) { lightmapColor_ = value; }
    const Ref<Texture2D>& lightmapDir() const { return lightmapDir_; }
    void set_lightmapDir(const Ref<Texture2D>& value) { lightmapDir_ = value; }

private:
    Ref<Texture2D> lightmapColor_;
    Ref<Texture2D> lightmapDir_;
};

// The current player's lightmap list and mode. Renderers refer to entries by index.
class LightmapSettings {
public:
    LightmapSettings() = delete;

    // A copy of the list; set_lightmaps replaces it.
    static std::vector<LightmapData> lightmaps();
    // To change one entry, take the copy from lightmaps(), edit it and pass it back here. Order
    // matters because renderers hold indices: replacing A, B, C by B, C makes index 1 mean C
    // instead of B, unless the renderers' indices are changed too.
    static void set_lightmaps(std::vector<LightmapData> value);
    static LightmapsMode lightmapsMode();
    static void set_lightmapsMode(LightmapsMode value);
};

}  // namespace Engine
