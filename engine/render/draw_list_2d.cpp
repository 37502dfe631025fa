/*
 * Collects triangles in call order, which is also the draw order. Each batch holds its settings
 * and the ranges of the shared vertex and index arrays that belong to it. Add extends the last
 * batch, and opens one when there is none or when the vertices would not fit.
 */
#include "engine/render/draw_list_2d.h"

namespace Engine {

void DrawList2D::Begin(const Batch2D& settings) {
    Batch2D& batch = batches.emplace_back(settings);
    batch.firstVertex = static_cast<int32_t>(vertices.size());
    batch.vertexCount = 0;
    batch.firstIndex = static_cast<int32_t>(indices.size());
    batch.indexCount = 0;
}

bool DrawList2D::Add(std::span<const Vertex2D> added, std::span<const uint16_t> addedIndices) {
    if (added.size() > static_cast<size_t>(kMaxBatchVertices)) return false;
    if (batches.empty()) Begin(Batch2D{});
    // At 65,534 vertices a quad would make 65,538, so it goes whole into a new batch and no
    // triangle spans two.
    if (batches.back().vertexCount + static_cast<int32_t>(added.size()) > kMaxBatchVertices) {
        const Batch2D settings = batches.back();
        Begin(settings);
    }
    Batch2D& batch = batches.back();
    const auto base = static_cast<uint16_t>(batch.vertexCount);
    vertices.insert(vertices.end(), added.begin(), added.end());
    // Indices are rebased to the batch: a second quad has base 4, so 0, 1, 2, 0, 2, 3 become 4, 5,
    // 6, 4, 6, 7.
    for (const uint16_t index : addedIndices) indices.push_back(static_cast<uint16_t>(base + index));
    batch.vertexCount += static_cast<int32_t>(added.size());
    batch.indexCount += static_cast<int32_t>(addedIndices.size());
    return true;
}

void DrawList2D::AddQuad(const Rect& rect, Color32 color) {
    const float x0 = rect.x;
    const float y0 = rect.y;
    const float x1 = rect.x + rect.width;
    const float y1 = rect.y + rect.height;
    const Vertex2D quad[4] = {{Vector3(x0, y0, 0), Vector2(0, 0), color},
                              {Vector3(x1, y0, 0), Vector2(1, 0), color},
                              {Vector3(x1, y1, 0), Vector2(1, 1), color},
                              {Vector3(x0, y1, 0), Vector2(0, 1), color}};
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    Add(quad, order);
}

void DrawList2D::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
}

}  // namespace Engine
