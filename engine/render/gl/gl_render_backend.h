#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_enums.h"

namespace Engine {

class GlListDrawer;
class Texture2D;

// Draws the render world's frames with OpenGL into the current context's default
// framebuffer (the window's). For now each camera that draws to the screen sets its
// viewport and clears by its flags, in depth order; meshes are not drawn yet. Cameras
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
    std::unique_ptr<GlListDrawer> lists_;  // the 2D lists, drawn after each camera's clear
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t frames_ = 0;
    bool debugOutput_ = false;
};

}  // namespace Engine
