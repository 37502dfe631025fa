#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color32.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Engine {

class Texture;

// One corner of a 2D list's triangles, in the space of its batch's matrix.
struct Vertex2D {
    Vector3 position;
    Vector2 uv;
    Color32 color;
};

enum class Blend2D : uint8_t { Alpha, Additive };

// Where a batch may draw. A soft clip region is a rectangle in the batch's own space whose
// alpha falls linearly to 0 across `softness` inside each edge (0: a hard edge); a scissor
// is a rectangle of screen pixels.
struct Clip2D {
    enum class Kind : uint8_t { None, Scissor, Soft };
    Kind kind = Kind::None;
    Rect rect;
    Vector2 softness;
};

// A run of a list's triangles with one texture (white when none), blend, matrix from list
// space to world (identity for the overlay, whose units are screen pixels from the bottom
// left) and clip. Its indices count from its first vertex, so a batch holds at most 65,536
// vertices.
struct Batch2D {
    const Texture* texture = nullptr;
    Blend2D blend = Blend2D::Alpha;
    Matrix4x4 matrix = Matrix4x4::identity;
    Clip2D clip;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t firstIndex = 0;
    int32_t indexCount = 0;
};

// Textured, coloured triangles drawn in batch order, with depth test and writes off.
struct DrawList2D {
    static constexpr int32_t kMaxBatchVertices = 65536;

    std::vector<Vertex2D> vertices;
    std::vector<uint16_t> indices;
    std::vector<Batch2D> batches;

    bool empty() const { return batches.empty(); }
    // Empties the list, keeping its memory.
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace Engine
