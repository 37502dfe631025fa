#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/color32.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Engine {

class Texture;

struct Vertex2D {
    Vector3 position;
    Vector2 uv;
    Color32 color{255, 255, 255, 255};
};

enum class Blend2D { Alpha = 0, Additive = 1 };
enum class Clip2D { None = 0, Scissor = 1, Soft = 2 };

// A run of triangles drawn with one texture, blend, matrix and clip. Its indices count from
// its own first vertex, so that 16 bits reach every vertex of the batch.
struct Batch2D {
    // White when null. A render texture shows what its camera last drew.
    const Texture* texture = nullptr;
    Blend2D blend = Blend2D::Alpha;
    // From list space to world (the overlay's world is screen pixels from the bottom left).
    Matrix4x4 matrix = Matrix4x4::identity;
    Clip2D clip = Clip2D::None;
    // Scissor: screen pixels from the bottom left. Soft: a rectangle in list space, whose
    // alpha falls linearly to 0 across `softness` inside each edge (0 clips hard).
    Rect clipRect;
    Vector2 softness;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t firstIndex = 0;
    int32_t indexCount = 0;
};

// Textured, coloured triangles that an interface layer hands to the backend for one frame,
// drawn in order without depth test or depth writes. Filled between frames by the layers
// (see RenderWorld::onDraw2D); cleared with its memory kept.
class DrawList2D {
public:
    static constexpr int32_t kMaxBatchVertices = 65536;

    // Starts a batch with these settings (its ranges are filled by Add).
    void Begin(const Batch2D& settings);
    // Adds triangles to the current batch (one with default settings when none was begun);
    // `indices` count from the first of `vertices`. When the batch would pass 65,536
    // vertices, a new batch with the same settings takes them: a call whose own vertices
    // pass that limit is refused (false) and adds nothing.
    bool Add(std::span<const Vertex2D> vertices, std::span<const uint16_t> indices);
    // Two triangles of one colour over `rect` (list space, z 0), uv 0 to 1.
    void AddQuad(const Rect& rect, Color32 color);

    void Clear();
    bool empty() const { return batches.empty(); }

    std::vector<Vertex2D> vertices;
    std::vector<uint16_t> indices;
    std::vector<Batch2D> batches;
};

}  // namespace Engine
