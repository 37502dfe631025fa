#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/draw_list_2d.h"
#include "engine/render/render_backend.h"

namespace Engine {

// One OpenGL call of a traced frame, with its arguments (the drawing benchmark replays a
// trace as its bare limit). Uploaded bytes live in the trace's store at `offset`.
struct GlTracedCall {
    enum class Op : uint8_t {
        BindFramebuffer,  // a: framebuffer
        Viewport,         // a, b, c, d: x, y, width, height (the scissor too)
        Clear,            // a: mask; the colour's 4 floats in the store
        UseProgram,       // a: program
        Blend,            // a: 0 none, 1 alpha, 2 added
        Depth,            // a: test, b: write
        BindTexture,      // a: unit, b: texture
        UploadBlock,      // a: buffer, b: binding; the bytes in the store
        BindDrawBlock,    // a: buffer, b: binding; offset and size: the range
        BindVertexArray,  // a: vertex array
        DrawElements,     // a: count, b: index type; offset: into the index buffer
        Present,          // a: the screen's framebuffer, c, d: width, height
    };
    Op op = Op::UseProgram;
    uint32_t a = 0, b = 0, c = 0, d = 0;
    size_t offset = 0;
    size_t size = 0;
};

struct GlTrace {
    std::vector<GlTracedCall> calls;
    std::vector<uint8_t> data;
};

class GlAssets;
class GlPrograms;
struct LightDraw;
class Texture2D;

// Draws the render world's frames with OpenGL (docs/rendering.md). A frame, in order:
// frees what the frame's released ids held; draws the cameras with a target texture in
// depth order, then the screen's cameras in depth order; then the overlay list; then shows
// the screen's picture in the window's back buffer. Each camera: viewport from its rect,
// clear by its flags, the opaque pass (sorted by queue, program, material and mesh), the
// transparent pass (back to front), then its own 2D list; a multisampled target is
// resolved last. The screen is drawn into a framebuffer of the backend's own, so that
// ReadScreen reads the last frame after the window swapped.
class GlRenderBackend final : public RenderBackend {
public:
    // Needs a current OpenGL 3.3 core context, until it is destroyed.
    GlRenderBackend();
    ~GlRenderBackend() override;

    // The screen's size in pixels, set by the window before each frame.
    void set_screenSize(int32_t width, int32_t height);

    void Render(const RenderFrame& frame) override;
    // Draws the frame's one camera now, into its target or the screen.
    void RenderCamera(const RenderFrame& frame) override;
    // Reads the target's resolved colour synchronously; a target that never drew leaves the
    // pixels as they were.
    void ReadPixels(const RenderTexture& source, Texture2D& destination) override;

    // Copies the last drawn screen into `destination` (the part that overlaps it), bottom row
    // first.
    void ReadScreen(Texture2D& destination);

    int32_t frameCount() const { return frames_; }
    // The on-request draws and read-backs (frames are not kept).
    const RecordingRenderBackend& recording() const { return recording_; }
    // OpenGL objects held for assets (buffers, textures, framebuffers, vertex arrays), for
    // tests of their release.
    int32_t glObjectCount() const;
    // Draw calls of the last frame (3D and 2D).
    int32_t drawCalls() const { return drawCalls_; }
    // While set, appends the OpenGL calls of the 3D passes and the screen's presentation to
    // `trace` (the drawing benchmark replays them as its bare limit); null stops.
    void set_trace(GlTrace* trace) { trace_ = trace; }

private:
    struct DrawItem;
    struct State;

    void BeginFrame(const RenderFrame& frame);
    void DrawCamera(const RenderFrame& frame, size_t index);
    void Clear(const RenderFrame& frame, const CameraDraw& camera);
    void EnsureShadowMap(int32_t size);
    // `skinnedDraw(i)`: draw i's renderer, or null (defined in the .cpp, its only user).
    template <typename F>
    void UploadBones(const RenderFrame& frame, size_t draws, F&& skinnedDraw);
    void BindBones(size_t draw);
    void DrawShadow(const RenderFrame& frame, const CameraDraw& camera);
    void CollectItems(const RenderFrame& frame, const CameraDraw& camera);
    void DrawItems(const RenderFrame& frame, const CameraDraw& camera);
    void DrawParticles(const RenderFrame& frame, const CameraDraw& camera, const DrawItem& item);
    void DrawSprite(const RenderFrame& frame, const CameraDraw& camera, const DrawItem& item);
    void DrawList(const DrawList2D& list, const Matrix4x4& toClip, int32_t viewport[4], bool depthTest = false);
    void Present();
    void BindFramebuffer(uint32_t framebuffer);
    void BindTexture(int32_t unit, uint32_t texture);
    void UseProgram(uint32_t program);
    void SetBlend(int32_t blend);
    void SetDepth(bool test, bool write);
    void Trace(GlTracedCall call, const void* data = nullptr, size_t size = 0);
    // Logs the errors OpenGL has collected, naming the pass they came from (and the camera,
    // by its place in the frame, when `camera` is not negative).
    void CheckErrors(std::string_view pass, int32_t camera = -1);

    std::unique_ptr<GlPrograms> programs_;
    std::unique_ptr<GlAssets> assets_;
    std::unique_ptr<State> state_;
    RecordingRenderBackend recording_;
    std::vector<DrawItem> items_;
    std::vector<uint8_t> staging_;
    DrawList2D particleList_;
    std::vector<std::pair<float, int32_t>> particleOrder_;
    uint32_t cameraBlock_ = 0;
    uint32_t drawBlocks_ = 0;
    size_t drawBlocksSize_ = 0;
    uint32_t batchBlocks_ = 0;
    uint32_t boneBlocks_ = 0;
    size_t boneBlocksSize_ = 0;
    std::vector<int64_t> boneOffsets_;
    std::vector<uint8_t> boneStaging_;
    size_t batchBlocksSize_ = 0;
    uint32_t shadowMap_ = 0;
    uint32_t shadowFramebuffer_ = 0;
    int32_t shadowSize_ = 0;
    uint32_t uiArray_ = 0;
    uint32_t uiVertices_ = 0;
    size_t uiVerticesSize_ = 0;
    uint32_t uiIndices_ = 0;
    size_t uiIndicesSize_ = 0;
    int32_t blockAlignment_ = 256;
    // The light that lights this frame (or none).
    const LightDraw* sun_ = nullptr;
    // Warned once each; names are looked up without copying them.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_set<std::string, NameHash, std::equal_to<>> unknownShaders_;
    std::unordered_set<int32_t> lightmapWarned_;
    bool lightKindNoted_[4] = {};
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t frames_ = 0;
    int32_t drawCalls_ = 0;
    bool debugOutput_ = false;
    GlTrace* trace_ = nullptr;
};

}  // namespace Engine
