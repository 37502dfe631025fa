#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/gl/gl_draw_lists_2d.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_enums.h"

namespace Engine {

class Texture2D;

// Draws the render world's frames with OpenGL into the current context's default
// framebuffer (the window's). For now each camera that draws to the screen sets its
// viewport and clears by its flags, in depth order; meshes are not drawn yet; then the
// frame's flat lists (each camera's, then the screen overlay) are drawn over them. Cameras
// drawing into render textures, Camera::Render and read-backs from render textures are
// recorded only, and their pixels stay as they were.
class GlRenderBackend final : public RenderBackend {
public:
    // Needs a current OpenGL 3.3 core context.
    GlRenderBackend();
    ~GlRenderBackend() override;

    // The screen's size in pixels, set by the window before each frame.
    void set_screenSize(int32_t width, int32_t height);

    void Render(const RenderFrame& frame) override;
    void RenderCamera(const RenderFrame& frame) override { recording_.RenderCamera(frame); }
    void ReadPixels(const RenderTexture& source, Texture2D& destination) override {
        recording_.ReadPixels(source, destination);
    }

    // Copies the last drawn frame into `destination` (the part that overlaps it), bottom row
    // first. It draws that frame again into the back buffer to read it, so call it between
    // frames, never before a swap that should show the frame drawn.
    void ReadScreen(Texture2D& destination);

    int32_t frameCount() const { return frames_; }

    // What is drawn over each frame after the GUI pass (the debug GUI): the window calls
    // DrawOverlay before it swaps, and ReadScreen draws it again over the frame it reads.
    void set_overlay(std::function<void()> draw) { overlay_ = std::move(draw); }
    void DrawOverlay() {
        if (overlay_) overlay_();
    }
    const RecordingRenderBackend& recording() const { return recording_; }

private:
    // What is kept of a frame to draw it again: plain values, no pointers into the scene.
    struct Clear {
        Rect pixelRect;
        CameraClearFlags flags;
        Color color;
    };
    void Draw(const std::vector<Clear>& clears);
    // Logs the errors OpenGL has collected, naming the pass they came from.
    void CheckErrors(std::string_view pass);

    RecordingRenderBackend recording_;
    std::vector<Clear> last_;
    std::function<void()> overlay_;
    std::unique_ptr<GlDrawLists2D> lists2D_;  // the frame's flat lists, after the clears
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t frames_ = 0;
    bool debugOutput_ = false;
};

}  // namespace Engine
