#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/rect.h"
#include "engine/render/draw_list_2d.h"

namespace Engine {

struct RenderFrame;

// Draws a frame's flat lists with OpenGL: each screen camera's list through that camera,
// then the screen overlay, blended, with their clips as scissor rectangles. Take copies
// the lists (textures uploaded there, while the frame's pointers are valid), so that a
// frame can be drawn again for a read-back. GL only inside its .cpp.
class GlDrawLists2D {
public:
    // Needs a current OpenGL 3.3 core context.
    GlDrawLists2D();
    ~GlDrawLists2D();
    GlDrawLists2D(const GlDrawLists2D&) = delete;
    GlDrawLists2D& operator=(const GlDrawLists2D&) = delete;

    void Take(const RenderFrame& frame);
    void Draw(int32_t screenWidth, int32_t screenHeight);

private:
    struct Batch {
        uint32_t texture = 0;
        bool clipped = false;
        Rect clip;
        int32_t firstIndex = 0;
        int32_t indexCount = 0;
    };
    struct List {
        bool screen = true;     // overlay: positions are screen pixels
        float matrix[16] = {};  // otherwise the camera's view-projection, column-major
        Rect viewport;
        std::vector<Vertex2D> vertices;
        std::vector<uint32_t> indices;
        std::vector<Batch> batches;
    };
    struct CachedTexture {
        uint32_t name = 0;
        int32_t applyCount = -1;
        int32_t lastFrame = 0;
    };
    void Copy(const DrawList2D& from, List& to);
    uint32_t TextureName(const Texture* texture);

    std::vector<List> lists_;
    size_t used_ = 0;
    std::unordered_map<int32_t, CachedTexture> textures_;  // by instance id
    int32_t frame_ = 0;
    uint32_t program_ = 0;
    uint32_t vao_ = 0;
    uint32_t vbo_ = 0;
    uint32_t ibo_ = 0;
    uint32_t white_ = 0;
    int32_t matrixUniform_ = -1;
};

}  // namespace Engine
