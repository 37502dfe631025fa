#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color32.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace Engine {

struct CanvasVertex {
    Vector3 position;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0;
    Vector4 uv1;
    Vector4 uv2;
    Vector4 uv3;
};

// The mesh a graphic builds, in its node's space: vertices and a triangle index list.
// A graphic keeps its mesh between rebuilds, so clearing keeps the memory.
class CanvasMesh {
public:
    int32_t vertexCount() const { return static_cast<int32_t>(vertices_.size()); }
    // ArgumentOutOfRangeException outside 0 to vertexCount() - 1.
    const CanvasVertex& GetVertex(int32_t index) const;
    void SetVertex(int32_t index, const CanvasVertex& vertex);
    void AddVertex(const CanvasVertex& vertex) { vertices_.push_back(vertex); }
    // ArgumentOutOfRangeException when an index names no vertex.
    void AddTriangle(int32_t a, int32_t b, int32_t c);
    // Four vertices, two triangles (v0 v1 v2, v2 v3 v0).
    void AddQuad(const CanvasVertex& v0, const CanvasVertex& v1, const CanvasVertex& v2, const CanvasVertex& v3);
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }

    // Three vertices per triangle, in triangle order (replaces `stream`'s contents).
    void GetTriangleStream(std::vector<CanvasVertex>& stream) const;
    // Replaces the mesh with the triangles of such a stream (a count not a multiple of
    // three leaves the last one or two out).
    void AddTriangleStream(const std::vector<CanvasVertex>& stream);

    const std::vector<CanvasVertex>& vertices() const { return vertices_; }
    const std::vector<int32_t>& indices() const { return indices_; }

private:
    std::vector<CanvasVertex> vertices_;
    std::vector<int32_t> indices_;
};

}  // namespace Engine
