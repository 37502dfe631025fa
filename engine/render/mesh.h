#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/render_enums.h"

namespace Engine {

class Mesh;

// The triangle list of one sub-mesh: three vertex indices per triangle.
struct SubMeshIndices {
    std::vector<int32_t> triangles;
};

// Up to four bones moving one vertex, by index into the bind poses, with their weights.
struct BoneWeight {
    float weight0 = 0.0f;
    float weight1 = 0.0f;
    float weight2 = 0.0f;
    float weight3 = 0.0f;
    int32_t boneIndex0 = 0;
    int32_t boneIndex1 = 0;
    int32_t boneIndex2 = 0;
    int32_t boneIndex3 = 0;
};

// One mesh (or one of its sub-meshes) placed by a matrix, for CombineMeshes.
struct CombineInstance {
    Ref<Mesh> mesh;
    int32_t subMeshIndex = 0;
    Matrix4x4 transform = Matrix4x4::identity;
};

// Vertex streams and sub-meshes of triangles. Streams other than the positions are empty
// or as long as the positions. Indices are stored 32-bit; `indexFormat` says what a
// backend uploads, and is 32-bit whenever the vertices pass what 16 bits can index.
class Mesh : public Object {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : Object(std::move(name)) {}

    // Owned by the current player until destroyed.
    static Mesh& Create(std::string name = "Mesh");

    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Past 65,535 vertices the index format becomes 32-bit.
    void set_vertices(std::vector<Vector3> value);
    int32_t vertexCount() const { return static_cast<int32_t>(vertices_.size()); }
    const std::vector<Vector3>& normals() const { return normals_; }
    void set_normals(std::vector<Vector3> value) {
        normals_ = std::move(value);
        ++version_;
    }
    const std::vector<Vector2>& uv() const { return uv_; }
    void set_uv(std::vector<Vector2> value) {
        uv_ = std::move(value);
        ++version_;
    }
    // Lightmap coordinates.
    const std::vector<Vector2>& uv2() const { return uv2_; }
    void set_uv2(std::vector<Vector2> value) {
        uv2_ = std::move(value);
        ++version_;
    }
    const std::vector<Color>& colors() const { return colors_; }
    void set_colors(std::vector<Color> value) {
        colors_ = std::move(value);
        ++version_;
    }

    // Per vertex, empty or as long as the positions; weights are normalised to a sum of 1
    // when set (a vertex without weight keeps none).
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void set_boneWeights(std::vector<BoneWeight> value);
    // Per bone: the bone's world-to-local matrix in the pose the mesh was bound in.
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    void set_bindposes(std::vector<Matrix4x4> value) {
        bindposes_ = std::move(value);
        ++version_;
    }

    int32_t subMeshCount() const { return static_cast<int32_t>(subMeshes_.size()); }
    void set_subMeshCount(int32_t value);
    // Every sub-mesh's triangles, in sub-mesh order.
    std::vector<int32_t> triangles() const;
    // Makes the mesh one sub-mesh with these triangles.
    void set_triangles(std::vector<int32_t> value);
    const std::vector<int32_t>& GetTriangles(int32_t subMesh) const;
    // ArgumentException for an index outside the vertices or a count not a multiple of 3.
    void SetTriangles(std::vector<int32_t> triangles, int32_t subMesh);

    IndexFormat indexFormat() const { return indexFormat_; }
    // 16-bit while more than 65,535 vertices exist is refused (ArgumentException).
    void set_indexFormat(IndexFormat value);

    const Bounds& bounds() const { return bounds_; }
    void set_bounds(const Bounds& value) { bounds_ = value; }

    // Smooth normals per vertex: the area-weighted sum of its triangles' normals.
    void RecalculateNormals();
    void RecalculateBounds();
    void Clear();

    // Replaces this mesh by the instances' meshes: with `mergeSubMeshes` one sub-mesh of
    // every instance's triangles, else one sub-mesh per instance; `useMatrices` moves
    // positions and normals by each instance's matrix. A stream is kept when every
    // instance has it (else it is left empty); bone weights and bind poses are not carried
    // (only static meshes are combined); bounds are recalculated.
    void CombineMeshes(std::span<const CombineInstance> instances, bool mergeSubMeshes = true, bool useMatrices = true);

    // Raised by every change of the streams or sub-meshes (setters, Clear, CombineMeshes,
    // the recalculations), so a backend re-uploads a mesh only when it changed.
    uint32_t version() const { return version_; }

    // Tells the render world, so that a backend frees what it made for this mesh.
    ~Mesh() override;

    static void DescribeType(Reflect::Module& module);

private:
    void CheckTriangles(const std::vector<int32_t>& triangles) const;

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Vector2> uv2_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    std::vector<SubMeshIndices> subMeshes_;
    Bounds bounds_;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    uint32_t version_ = 0;
};

}  // namespace Engine
