#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/lang/event.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_settings.h"

namespace Engine {

class Camera;
class Light;
class PlayerContext;
class Renderer;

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

    // Fills the frame's 2D lists at the end of each collection (the frame's and on-request
    // draws), after the cameras are in depth order.
    void AddListFiller(std::function<void(RenderFrame&)> filler) { listFillers_.push_back(std::move(filler)); }

    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    void Add(Light& light);
    void Remove(Light& light);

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
    std::vector<std::function<void(RenderFrame&)>> listFillers_;
};

}  // namespace Engine
