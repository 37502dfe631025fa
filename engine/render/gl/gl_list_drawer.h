#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/render/render_backend.h"

namespace Engine {

// Draws a frame's 2D lists with OpenGL: each screen camera's list in its viewport after its
// clear, then the overlay over the whole screen. Take copies the lists (plain values, the
// textures resolved to GL names, uploading new or re-applied pictures) so that the frame
// can be drawn again for a read-back. Render textures draw white until the backend draws
// into them. Needs a current OpenGL 3.3 core context.
class GlListDrawer {
public:
    GlListDrawer();
    ~GlListDrawer();
    GlListDrawer(const GlListDrawer&) = delete;
    GlListDrawer& operator=(const GlListDrawer&) = delete;

    // The frame's lists of cameras drawing to the screen, in their order, and the overlay.
    void Take(const RenderFrame& frame);
    // The list of the i-th screen camera taken.
    void DrawCamera(size_t index) const;
    void DrawOverlay(int32_t screenWidth, int32_t screenHeight) const;

private:
    struct Batch {
        uint32_t texture = 0;
        Batch2D batch;
    };
    struct List {
        Rect pixelRect;
        Matrix4x4 viewProjection;
        std::vector<Vertex2D> vertices;
        std::vector<uint16_t> indices;
        std::vector<Batch> batches;
    };
    struct Picture {
        uint32_t name = 0;
        int32_t applied = -1;
    };

    void Copy(const DrawList2D& source, List& target);
    uint32_t TextureOf(const Texture* texture);
    void Draw(const List& list, const Rect& viewport, const Matrix4x4& viewProjection) const;

    std::vector<List> cameras_;
    size_t cameraCount_ = 0;
    List overlay_;
    std::unordered_map<int32_t, Picture> pictures_;
    uint32_t white_ = 0;
    uint32_t program_ = 0;
    uint32_t vao_ = 0;
    uint32_t vbo_ = 0;
    uint32_t ibo_ = 0;
    int32_t uMatrix_ = -1;
    int32_t uClip_ = -1;
    int32_t uSoftness_ = -1;
    int32_t uClipKind_ = -1;
};

}  // namespace Engine
