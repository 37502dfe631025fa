#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

struct DebugGuiDrawList;

// Draws the debug GUI's triangles over what the frame drew, into the current context's
// default framebuffer: alpha-blended, scissored per batch, no depth. Textures are uploaded
// on first use and again when their pixels were applied anew; one not drawn in a frame is
// let go. Needs a current OpenGL 3.3 core context, from construction to destruction.
class GlDebugGuiRenderer {
public:
    GlDebugGuiRenderer();
    ~GlDebugGuiRenderer();
    GlDebugGuiRenderer(const GlDebugGuiRenderer&) = delete;
    GlDebugGuiRenderer& operator=(const GlDebugGuiRenderer&) = delete;

    // `width` × `height` is the screen in pixels (the list's own size is ignored).
    void Draw(const DebugGuiDrawList& list, int32_t width, int32_t height);

private:
    struct Uploaded {
        int32_t instanceId;
        int32_t applyCount;
        uint32_t name;
        bool used;
    };

    uint32_t program_ = 0;
    uint32_t vertexArray_ = 0;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    int32_t screenLocation_ = -1;
    std::vector<Uploaded> textures_;
};

}  // namespace Engine
