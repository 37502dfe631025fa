/*
 * Fills a vertex list and an index list that refers to it by position, and converts between that
 * form and a flat triangle stream. Vertices must be added before a triangle can name them. A trip
 * through the stream gives up vertex sharing.
 */
#include "engine/canvas/canvas_mesh.h"

#include "engine/lang/errors.h"

namespace Engine {

const CanvasVertex& CanvasMesh::GetVertex(int32_t index) const {
    if (index < 0 || index >= vertexCount()) {
        throw ArgumentOutOfRangeException("index");
    }
    return vertices_[static_cast<size_t>(index)];
}

void CanvasMesh::SetVertex(int32_t index, const CanvasVertex& vertex) {
    if (index < 0 || index >= vertexCount()) {
        throw ArgumentOutOfRangeException("index");
    }
    vertices_[static_cast<size_t>(index)] = vertex;
}

void CanvasMesh::AddTriangle(int32_t a, int32_t b, int32_t c) {
    const int32_t count = vertexCount();
    // All three are checked before the first push, so a refused triangle leaves the list in whole
    // triples.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
        throw ArgumentOutOfRangeException("A triangle index names no vertex");
    }
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void CanvasMesh::AddQuad(const CanvasVertex& v0, const CanvasVertex& v1, const CanvasVertex& v2,
                         const CanvasVertex& v3) {
    // Taken before the vertices go in: on a mesh of 4 vertices the quad's indices are 4 5 6, 6 7
    // 4.
    const int32_t first = vertexCount();
    vertices_.push_back(v0);
    vertices_.push_back(v1);
    vertices_.push_back(v2);
    vertices_.push_back(v3);
    indices_.push_back(first);
    indices_.push_back(first + 1);
    indices_.push_back(first + 2);
    indices_.push_back(first + 2);
    indices_.push_back(first + 3);
    indices_.push_back(first);
}

void CanvasMesh::GetTriangleStream(std::vector<CanvasVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    // A shared vertex is copied for each use, so a quad's 4 vertices become 6.
    for (const int32_t index : indices_) {
        stream.push_back(vertices_[static_cast<size_t>(index)]);
    }
}

void CanvasMesh::AddTriangleStream(const std::vector<CanvasVertex>& stream) {
    Clear();
    // 8 vertices give 8 - 2 = 6, two whole triangles.
    const size_t count = stream.size() - stream.size() % 3;
    vertices_.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(count));
    indices_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        indices_.push_back(static_cast<int32_t>(i));
    }
}

}  // namespace Engine
