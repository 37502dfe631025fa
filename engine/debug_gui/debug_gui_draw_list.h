#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/rect.h"

namespace Engine {

class Texture2D;

// What the debug GUI drew in one pass, ready for a renderer: textured, coloured triangles
// in screen pixels from the top left, in batches drawn in order, each with its texture and
// a scissor rectangle (top-left pixels). Texture coordinates run from the picture's top
// left (v = 0 is its top row).
struct DebugGuiDrawList {
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Batch {
        // A texture destroyed since the pass reads as none: the batch is skipped.
        Ref<Texture2D> texture;
        Rect clip;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    int32_t width = 0;
    int32_t height = 0;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;

    // Empties the lists, keeping their memory.
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace Engine
