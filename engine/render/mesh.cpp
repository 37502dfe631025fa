/*
 * Keeps a mesh's vertex streams and its triangle indices per sub-mesh, and derives normals, bounds
 * and combined meshes from them. Every change raises version_, so a reader that remembers the
 * number can tell its copy is stale. Triangles are checked against the vertices present at that
 * moment, so vertices must be set first. Setting vertices or triangles leaves normals and bounds
 * as they were; the Recalculate methods bring them up to date.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <memory>

#include "engine/core/player_context.h"
#include "engine/lang/errors.h"
#include "engine/render/render_world.h"

namespace Engine {

namespace {

// A vertex count, not an index: 65535 vertices use indices up to 65534, and one vertex more
// already switches to 32 bits.
constexpr size_t kMax16BitVertices = 65535;

}  // namespace

// Reports the id so that what a renderer holds for this mesh can be freed.
Mesh::~Mesh() { RenderWorld::NoteReleased(GetInstanceID()); }

Mesh& Mesh::Create(std::string name) {
    auto made = std::make_unique<Mesh>(std::move(name));
    Mesh& result = *made;
    PlayerContext::Require().Own(std::move(made));
    return result;
}

void Mesh::set_vertices(std::vector<Vector3> value) {
    vertices_ = std::move(value);
    ++version_;
    // Only widens the format. A smaller vertex list later keeps UInt32 until set_indexFormat,
    // Clear or CombineMeshes changes it.
    if (vertices_.size() > kMax16BitVertices) {
        indexFormat_ = IndexFormat::UInt32;
    }
}

// Scales each vertex's four weights to add up to 1: 2, 1, 1, 0 becomes 0.5, 0.25, 0.25, 0. A sum
// of zero is left as it is, which avoids dividing by it.
void Mesh::set_boneWeights(std::vector<BoneWeight> value) {
    for (BoneWeight& w : value) {
        const float sum = w.weight0 + w.weight1 + w.weight2 + w.weight3;
        if (sum > 0.0f) {
            w.weight0 /= sum;
            w.weight1 /= sum;
            w.weight2 /= sum;
            w.weight3 /= sum;
        }
    }
    boneWeights_ = std::move(value);
    ++version_;
}

void Mesh::set_subMeshCount(int32_t value) {
    if (value < 0) {
        throw ArgumentOutOfRangeException("value");
    }
    // Growing adds empty sub-meshes and keeps the present ones; shrinking drops the last ones with
    // their triangles.
    subMeshes_.resize(static_cast<size_t>(value));
    ++version_;
}

// Builds a new list on each call, joined in sub-mesh order, so the borders between sub-meshes are
// lost.
std::vector<int32_t> Mesh::triangles() const {
    std::vector<int32_t> all;
    for (const SubMeshIndices& sub : subMeshes_) {
        all.insert(all.end(), sub.triangles.begin(), sub.triangles.end());
    }
    return all;
}

void Mesh::set_triangles(std::vector<int32_t> value) {
    // Checked before anything is stored, so a throw leaves the mesh unchanged. On success a single
    // sub-mesh replaces all earlier ones.
    CheckTriangles(value);
    subMeshes_.assign(1, SubMeshIndices{std::move(value)});
    ++version_;
}

const std::vector<int32_t>& Mesh::GetTriangles(int32_t subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        throw ArgumentOutOfRangeException("subMesh");
    }
    return subMeshes_[static_cast<size_t>(subMesh)].triangles;
}

// Fills an existing sub-mesh only; raise the count with set_subMeshCount first.
void Mesh::SetTriangles(std::vector<int32_t> triangles, int32_t subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        throw ArgumentOutOfRangeException("subMesh");
    }
    CheckTriangles(triangles);
    subMeshes_[static_cast<size_t>(subMesh)].triangles = std::move(triangles);
    ++version_;
}

void Mesh::CheckTriangles(const std::vector<int32_t>& triangles) const {
    if (triangles.size() % 3 != 0) {
        throw ArgumentException("The number of triangle indices must be a multiple of 3");
    }
    for (const int32_t index : triangles) {
        if (index < 0 || static_cast<size_t>(index) >= vertices_.size()) {
            throw ArgumentException("A triangle index is outside the vertices (" + std::to_string(index) + ")");
        }
    }
}

void Mesh::set_indexFormat(IndexFormat value) {
    if (value == IndexFormat::UInt16 && vertices_.size() > kMax16BitVertices) {
        throw ArgumentException("16-bit indices cannot reach " + std::to_string(vertices_.size()) + " vertices");
    }
    indexFormat_ = value;
    ++version_;
}

void Mesh::RecalculateNormals() {
    ++version_;
    // Starts from zero because the faces are summed into it. Vertices shared between triangles,
    // across sub-meshes too, end up with a blended normal.
    normals_.assign(vertices_.size(), Vector3());
    for (const SubMeshIndices& sub : subMeshes_) {
        for (size_t i = 0; i + 2 < sub.triangles.size(); i += 3) {
            const auto a = static_cast<size_t>(sub.triangles[i]);
            const auto b = static_cast<size_t>(sub.triangles[i + 1]);
            const auto c = static_cast<size_t>(sub.triangles[i + 2]);
            // The unnormalised cross product weighs each face by its area. Clockwise
            // triangles face the viewer in the engine's left-handed space.
            const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            normals_[a] += face;
            normals_[b] += face;
            normals_[c] += face;
        }
    }
    for (Vector3& normal : normals_) {
        normal = normal.normalized();
    }
}

void Mesh::RecalculateBounds() {
    ++version_;
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box. With x from 2
    // to 6, the centre is 4 and the size 4.
    Vector3 low = vertices_[0];
    Vector3 high = vertices_[0];
    for (const Vector3& v : vertices_) {
        low = Vector3::Min(low, v);
        high = Vector3::Max(high, v);
    }
    bounds_ = Bounds((low + high) * 0.5f, high - low);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    uv2_.clear();
    colors_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    subMeshes_.clear();
    bounds_ = Bounds();
    indexFormat_ = IndexFormat::UInt16;
    ++version_;
}

// Everything is built in local lists and moved in at the end, so an instance may refer to this
// very mesh. Without merging, each instance used gets its own sub-mesh, and skipped ones leave no
// gap.
void Mesh::CombineMeshes(std::span<const CombineInstance> instances, bool mergeSubMeshes, bool useMatrices) {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Vector2> uv2;
    std::vector<Color> colors;
    std::vector<SubMeshIndices> subMeshes;
    bool allNormals = true;
    bool allUv = true;
    bool allUv2 = true;
    bool allColors = true;
    size_t vertexTotal = 0;
    for (const CombineInstance& instance : instances) {
        const Mesh* mesh = instance.mesh.get();
        if (mesh == nullptr) {
            continue;
        }
        // An optional stream survives only if every mesh given has it for all its vertices;
        // otherwise it is dropped for the whole result, since a partial stream would no longer
        // line up with the vertices.
        allNormals = allNormals && mesh->normals_.size() == mesh->vertices_.size();
        allUv = allUv && mesh->uv_.size() == mesh->vertices_.size();
        allUv2 = allUv2 && mesh->uv2_.size() == mesh->vertices_.size();
        allColors = allColors && mesh->colors_.size() == mesh->vertices_.size();
        vertexTotal += mesh->vertices_.size();
    }
    // Track models combine hundreds of pieces: one allocation per stream.
    vertices.reserve(vertexTotal);
    if (allNormals) normals.reserve(vertexTotal);
    if (allUv) uv.reserve(vertexTotal);
    if (allUv2) uv2.reserve(vertexTotal);
    if (allColors) colors.reserve(vertexTotal);
    for (const CombineInstance& instance : instances) {
        const Mesh* mesh = instance.mesh.get();
        if (mesh == nullptr || instance.subMeshIndex < 0 || instance.subMeshIndex >= mesh->subMeshCount()) {
            continue;
        }
        // Read before this piece's vertices are appended, as it shifts the piece's indices: after
        // a first piece of 4 vertices, index 2 of the second becomes 6. All vertices of the piece
        // are copied, even those its chosen sub-mesh doesn't use.
        const auto base = static_cast<int32_t>(vertices.size());
        for (const Vector3& v : mesh->vertices_) {
            vertices.push_back(useMatrices ? instance.transform.MultiplyPoint3x4(v) : v);
        }
        if (allNormals) {
            for (const Vector3& n : mesh->normals_) {
                // A scaling transform changes a normal's length, hence the normalising.
                normals.push_back(useMatrices ? instance.transform.MultiplyVector(n).normalized() : n);
            }
        }
        if (allUv) uv.insert(uv.end(), mesh->uv_.begin(), mesh->uv_.end());
        if (allUv2) uv2.insert(uv2.end(), mesh->uv2_.begin(), mesh->uv2_.end());
        if (allColors) colors.insert(colors.end(), mesh->colors_.begin(), mesh->colors_.end());
        if (!mergeSubMeshes || subMeshes.empty()) {
            subMeshes.emplace_back();
        }
        std::vector<int32_t>& target = subMeshes.back().triangles;
        for (const int32_t index : mesh->subMeshes_[static_cast<size_t>(instance.subMeshIndex)].triangles) {
            target.push_back(base + index);
        }
    }
    vertices_ = std::move(vertices);
    normals_ = allNormals ? std::move(normals) : std::vector<Vector3>();
    uv_ = allUv ? std::move(uv) : std::vector<Vector2>();
    uv2_ = allUv2 ? std::move(uv2) : std::vector<Vector2>();
    colors_ = allColors ? std::move(colors) : std::vector<Color>();
    subMeshes_ = std::move(subMeshes);
    boneWeights_.clear();
    bindposes_.clear();
    // Must follow the move into vertices_, whose size it reads. The format is chosen afresh here,
    // so it can also return to 16 bits.
    indexFormat_ = vertices_.size() > kMax16BitVertices ? IndexFormat::UInt32 : IndexFormat::UInt16;
    ++version_;
    RecalculateBounds();
}

}  // namespace Engine
