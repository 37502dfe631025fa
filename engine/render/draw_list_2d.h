#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color32.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Engine {

class Texture;

struct Vertex2D {
    Vector3 position;
    Vector2 uv;
    Color32 color;
};

// A run of triangles drawn with one texture (null: plain white) and one clip rectangle
// (in the target's pixels from the bottom left), a range of DrawList2D::indices.
struct DrawBatch2D {
    const Texture* texture = nullptr;
    bool clipped = false;
    Rect clip;
    int32_t firstIndex = 0;
    int32_t indexCount = 0;
};

// Flat, blended triangles drawn in list order after a view's 3D content. The screen
// overlay's positions are screen pixels from the bottom left; a camera's are world
// positions drawn through that camera. Clearing keeps the memory for the next frame.
struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawBatch2D> batches;

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    // The batch the next triangles go into: the last one when texture and clip match.
    DrawBatch2D& Batch(const Texture* texture, bool clipped, const Rect& clip) {
        if (!batches.empty()) {
            DrawBatch2D& last = batches.back();
            if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip)) {
                return last;
            }
        }
        DrawBatch2D& added = batches.emplace_back();
        added.texture = texture;
        added.clipped = clipped;
        added.clip = clip;
        added.firstIndex = static_cast<int32_t>(indices.size());
        return added;
    }
};

}  // namespace Engine
