#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_settings.h"

namespace Engine {

class Camera;
class Light;
class PlayerContext;
class Renderer;
class RenderTexture;

// One player's rendering state: the render and lightmap settings, the cameras, renderers
// and lights on active nodes (registered by the components themselves), the static
// marks and the backend. Its hook runs in the frame's render phase: it raises each
// camera's pre-cull callback, then collects the frame and hands it to the backend.
class RenderWorld {
public:
    explicit RenderWorld(PlayerContext& context);
    ~RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    // The current player's world; InvalidOperationException without a player.
    static RenderWorld& Current();

    RenderBackend& backend() { return *backend_; }
    // Replaces the backend (a window's, or back to recording when null).
    void set_backend(std::unique_ptr<RenderBackend> backend);
    // The recording backend when it is the one in use, else null.
    RecordingRenderBackend* recording() { return recording_; }

    RenderSettingsData& settings() { return settings_; }
    std::vector<LightmapData>& lightmaps() { return lightmaps_; }
    LightmapsMode lightmapsMode() const { return lightmapsMode_; }
    void set_lightmapsMode(LightmapsMode value) { lightmapsMode_ = value; }

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    Event<Camera*>& onPreCull() { return onPreCull_; }
    Camera* current() const { return current_; }

    // The frame's render step: callbacks, collection, backend.
    void RenderNow();
    // Draws one camera now (Camera::Render), with no callbacks.
    void RenderCamera(const Camera& camera);
    // Fills `frame` from the current state without callbacks or backend: every enabled
    // camera, or `only` alone when it is given.
    void Collect(RenderFrame& frame, const Camera* only = nullptr) const;

    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    void Add(Light& light);
    void Remove(Light& light);

    // The interface layers' 2D lists for the coming frame: fill them from onDraw2D, which is
    // raised in the render step after the pre-cull callbacks and before the frame is
    // collected. The overlay is drawn over every camera, in screen pixels from the bottom
    // left; a camera's list after that camera's 3D passes, in world space. The lists go to
    // the backend with the frame and come back empty.
    Event<>& onDraw2D() { return onDraw2D_; }
    DrawList2D& overlay() { return overlay_; }
    DrawList2D& CameraList(const Camera& camera);

    // A destroyed mesh or texture's id, handed to the backend with the next frame. Does
    // nothing without a current player.
    static void NoteReleased(int32_t instanceId);

    // The pool of temporary render targets (RenderTexture::GetTemporary).
    RenderTexture& GetTemporary(int32_t width, int32_t height, int32_t depth, int32_t antiAliasing);
    void ReleaseTemporary(RenderTexture& target);
    // Targets the pool holds, in use or not.
    int32_t temporaryCount() const { return static_cast<int32_t>(temporaries_.size()); }

    // Engine settings of the sun's shadow: how far from each camera it reaches (world units)
    // and the side of its map in texels.
    float shadowDistance() const { return shadowDistance_; }
    void set_shadowDistance(float value) { shadowDistance_ = value; }
    int32_t shadowResolution() const { return shadowResolution_; }
    void set_shadowResolution(int32_t value) { shadowResolution_ = value; }

    void SetStatic(int32_t nodeId, bool isStatic);
    bool IsStatic(int32_t nodeId) const { return staticNodes_.contains(nodeId); }

private:
    RenderSettingsData settings_;
    std::vector<LightmapData> lightmaps_;
    LightmapsMode lightmapsMode_ = LightmapsMode::NonDirectional;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::unordered_set<int32_t> staticNodes_;
    Event<Camera*> onPreCull_;
    Camera* current_ = nullptr;
    std::unique_ptr<RenderBackend> backend_;
    RecordingRenderBackend* recording_ = nullptr;
    RenderFrame frame_;

    struct PendingList {
        int32_t cameraId = 0;
        DrawList2D list;
    };
    struct Temporary {
        Ref<RenderTexture> target;
        int32_t width = 0;
        int32_t height = 0;
        int32_t depth = 0;
        int32_t antiAliasing = 1;
        bool inUse = false;
        int32_t releasedAt = 0;
    };
    void HandOverLists(RenderFrame& frame);
    void FitShadow(RenderFrame& frame, CameraDraw& draw) const;
    void ExpireTemporaries();

    // The pre-cull callbacks' cameras, kept so that a frame allocates nothing.
    std::vector<Ref<Camera>> preCullOrder_;
    Event<> onDraw2D_;
    DrawList2D overlay_;
    std::vector<PendingList> cameraLists_;
    std::vector<int32_t> released_;
    std::vector<Temporary> temporaries_;
    float shadowDistance_ = 50.0f;
    int32_t shadowResolution_ = 2048;
    // Frames rendered, the pool's clock.
    int32_t renders_ = 0;
};

}  // namespace Engine
