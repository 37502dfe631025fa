#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/render_enums.h"
#include "engine/render/render_settings.h"

namespace Engine {

class Camera;
class Light;
class Material;
class Mesh;
class Renderer;
class RenderTexture;
class Texture2D;

// What one camera draws: its matrices and target, and the renderers it sees (a range of
// RenderFrame::visible, indices into RenderFrame::renderers).
struct CameraDraw {
    const Camera* camera = nullptr;
    float depth = 0.0f;
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    Vector3 position;
    Rect pixelRect;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor;
    const RenderTexture* target = nullptr;
    int32_t firstVisible = 0;
    int32_t visibleCount = 0;
    // The sun's shadow for this camera, when the frame's sun casts one: world to the shadow
    // map's clip space (an orthographic view along the light, fitted to the part of the view
    // within the shadow distance), and the renderers casting into it (a range of
    // RenderFrame::casters, indices into RenderFrame::renderers).
    bool shadows = false;
    Matrix4x4 shadowViewProjection;
    // One texel of the shadow map, in world units.
    float shadowTexel = 0.0f;
    int32_t firstCaster = 0;
    int32_t casterCount = 0;
};

// One billboard of a particle renderer: a camera-facing quad of `size` world units about
// `position` (world space), in `color`.
struct ParticleInstance {
    Vector3 position;
    float size = 1.0f;
    Color color;
};

// One sprite as drawn: a quad of `size` world units in the renderer's local xy plane, its
// pivot at the node, showing `uvRect` (0 to 1) of the texture, tinted by `color`.
struct SpriteDraw {
    const Texture2D* texture = nullptr;
    Rect uvRect;
    Vector2 size;
    Vector2 pivot;
    Color color;
};

// One renderer as drawn: mesh, placement and its materials (a range of
// RenderFrame::materials, one per slot; a slot may be null).
struct RendererDraw {
    const Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    Matrix4x4 localToWorld;
    Bounds bounds;
    int32_t layer = 0;
    int32_t firstMaterial = 0;
    int32_t materialCount = 0;
    int32_t lightmapIndex = -1;
    Vector4 lightmapScaleOffset;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    // A range of RenderFrame::instances (particles), drawn with the first material slot in
    // the transparent pass.
    int32_t firstInstance = 0;
    int32_t instanceCount = 0;
    // Into RenderFrame::sprites, or -1: drawn alpha-blended in the transparent pass.
    int32_t sprite = -1;
    // A skinned mesh's bone matrices (each bone's world matrix × its bind pose), a range of
    // RenderFrame::bones; localToWorld is then the identity. None for a rigid draw.
    int32_t firstBone = 0;
    int32_t boneCount = 0;
};

struct LightDraw {
    const Light* light = nullptr;
    LightType type = LightType::Point;
    Color color;
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    int32_t cullingMask = -1;
    LightRenderMode renderMode = LightRenderMode::Auto;
    Vector3 position;
    Vector3 direction;
};

// Everything a backend needs to draw one frame. Pointers are valid while the render
// hook hands the frame over; a backend that keeps a frame must not follow them after
// the scene changes.
struct RenderFrame {
    int32_t frameCount = 0;
    // Cameras in depth order (equal depths in the order they became active).
    std::vector<CameraDraw> cameras;
    // Every enabled renderer on an active node.
    std::vector<RendererDraw> renderers;
    std::vector<const Material*> materials;
    std::vector<int32_t> visible;
    // Every enabled light on an active node.
    std::vector<LightDraw> lights;
    // The light the lit programs use (an index into lights, -1 for none): the settings' sun
    // when it is an enabled directional light, else the brightest enabled directional light.
    int32_t sun = -1;
    std::vector<int32_t> casters;
    std::vector<ParticleInstance> instances;
    std::vector<SpriteDraw> sprites;
    std::vector<Matrix4x4> bones;
    // The shadow map's side in texels.
    int32_t shadowResolution = 2048;
    RenderSettingsData settings;
    std::vector<LightmapData> lightmaps;
    LightmapsMode lightmapsMode = LightmapsMode::NonDirectional;
    // Instance ids of meshes and textures destroyed since the last frame: a backend frees
    // what it made for them before drawing this frame.
    std::vector<int32_t> released;
    // The interface layers' 2D lists: cameraLists[i] is drawn after camera i's 3D passes
    // (the vector may hold more lists than cameras; those are empty), the overlay after
    // every camera, in screen pixels.
    std::vector<DrawList2D> cameraLists;
    DrawList2D overlay;

    // Empties the lists, keeping their memory for the next frame.
    void Clear();
};

// The drawing service: given each frame's visible state. The recording backend keeps it
// for tests; a window's backend draws it.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(const RenderFrame& frame) = 0;
    // One camera drawn on request (Camera::Render): `frame` holds that camera only.
    virtual void RenderCamera(const RenderFrame& frame) = 0;
    // Copies what was drawn into `source` into `destination` (the overlapping part).
    virtual void ReadPixels(const RenderTexture& source, Texture2D& destination) = 0;
};

// Draws nothing: keeps the last frame handed over and counts frames; records each
// on-request camera draw and each read-back.
class RecordingRenderBackend final : public RenderBackend {
public:
    // What one on-request draw asked for (the target's size, depth and samples; all 0
    // when the camera drew to the screen) and how many renderers the camera saw.
    struct CameraRender {
        int32_t cameraId = 0;
        int32_t frameCount = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t depth = 0;
        int32_t antiAliasing = 0;
        int32_t visibleCount = 0;
    };
    struct PixelRead {
        int32_t sourceWidth = 0;
        int32_t sourceHeight = 0;
        int32_t destinationWidth = 0;
        int32_t destinationHeight = 0;
    };

    void Render(const RenderFrame& frame) override;
    void RenderCamera(const RenderFrame& frame) override;
    void ReadPixels(const RenderTexture& source, Texture2D& destination) override;

    const RenderFrame& lastFrame() const { return last_; }
    int32_t frameCount() const { return frames_; }
    // The last on-request draw's frame, and every on-request draw and read-back so far.
    const RenderFrame& lastCameraFrame() const { return lastCamera_; }
    const std::vector<CameraRender>& cameraRenders() const { return cameraRenders_; }
    const std::vector<PixelRead>& pixelReads() const { return pixelReads_; }

private:
    RenderFrame last_;
    int32_t frames_ = 0;
    RenderFrame lastCamera_;
    std::vector<CameraRender> cameraRenders_;
    std::vector<PixelRead> pixelReads_;
};

}  // namespace Engine
