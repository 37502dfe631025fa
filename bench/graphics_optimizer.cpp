/*
 * Times GraphicsOptimizer::CreateOptimizedMeshes against a merge of the same scene written out by
 * hand. Each benchmark builds its own Piece before its loop, which makes the box mesh, the
 * materials and the tree of nodes. The optimizer is given the root and finds its input from there,
 * while the hand-written loop reads the flat list of renderers and uses a material's position in
 * the piece's list as its group number. The resulting meshes are destroyed inside the loops, so
 * they do not pile up between iterations.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "app/scenes/graphics_optimizer.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "utility/reflection/corvel_types.h"

// Combining a track piece of 200 renderers (10 rows of 20 boxes, 4 materials, a collider
// on every fifth box) into one mesh per material, beside its bare limit: a hand-written
// loop over the same renderers that concatenates the same vertex and index arrays per
// material (positions through each node's matrix, lightmap-free uv copied, indices
// offset) into the same kind of meshes and recomputes their normals. Both make and
// destroy their four meshes each time.

namespace {

// The product, 200, is part of both benchmark names. Every row of 20 holds each of the four
// materials five times, so a combined mesh gathers 50 boxes, or 1200 vertices and 1800 indices.
constexpr int kRows = 10;
constexpr int kPerRow = 20;
constexpr int kMaterials = 4;

// Builds a unit cube around the origin with 24 vertices instead of 8: each face has four of its
// own, because a corner needs a different normal on each face it touches.
Engine::Mesh& Box() {
    Engine::Mesh& mesh = Engine::Mesh::Create("Box");
    std::vector<Engine::Vector3> vertices;
    std::vector<Engine::Vector3> normals;
    std::vector<Engine::Vector2> uv;
    std::vector<int32_t> triangles;
    const Engine::Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int face = 0; face < 6; ++face) {
        // face / 2 picks the axis and the parity its sign: face 3 gives axis 1 and a minus, so (0,
        // -1, 0). u and v are the other two axes, which span the face.
        const Engine::Vector3 n = axes[face / 2] * (face % 2 == 0 ? 1.0f : -1.0f);
        const Engine::Vector3 u = axes[(face / 2 + 1) % 3];
        const Engine::Vector3 v = axes[(face / 2 + 2) % 3];
        // Read before the corners are added, so it is the index of the face's first vertex: 8 for
        // face 2.
        const auto base = static_cast<int32_t>(vertices.size());
        for (int corner = 0; corner < 4; ++corner) {
            // The signs run (-,-), (+,-), (+,+), (-,+), which goes round the square. The two
            // triangles below rely on that order, as they split it along the diagonal from corner
            // 0 to corner 2.
            const float su = corner == 1 || corner == 2 ? 0.5f : -0.5f;
            const float sv = corner >= 2 ? 0.5f : -0.5f;
            vertices.push_back(n * 0.5f + u * su + v * sv);
            normals.push_back(n);
            uv.emplace_back(su + 0.5f, sv + 0.5f);
        }
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh.set_vertices(std::move(vertices));
    mesh.set_normals(std::move(normals));
    mesh.set_uv(std::move(uv));
    mesh.set_triangles(std::move(triangles));
    return mesh;
}

// The raw pointers refer to nodes and components that the scene holds. The player is a member, so
// it is already there when the constructor body creates the first node.
struct Piece {
    Piece() {
        Corvel::RegisterCorvelTypes();
        const Engine::Ref<Engine::Mesh> box(&Box());
        for (int m = 0; m < kMaterials; ++m) materials.emplace_back(&Engine::Material::Create("Standard"));
        root = &Engine::SceneNode::Create("Track05");
        for (int row = 0; row < kRows; ++row) {
            Engine::SceneNode& line = Engine::SceneNode::Create("Row");
            line.transform().SetParent(&root->transform(), false);
            line.transform().set_localPosition({0, 0, static_cast<float>(row) * 3});
            for (int i = 0; i < kPerRow; ++i) {
                Engine::SceneNode& node = Engine::SceneNode::Create("Box");
                node.transform().SetParent(&line.transform(), false);
                node.transform().set_localPosition({static_cast<float>(i) * 2, 0, 0});
                // Each box in a row is turned 7 degrees further, up to 133 for the last, so the
                // matrices hold rotations and not just offsets.
                node.transform().set_localEulerAngles({0, static_cast<float>(i * 7), 0});
                node.AddComponent<Engine::MeshFilter>().set_sharedMesh(box);
                auto& renderer = node.AddComponent<Engine::MeshRenderer>();
                // Adding the row shifts the pattern by one from row to row: box 3 of row 1 gets
                // material 0, while box 3 of row 0 gets material 3.
                renderer.set_sharedMaterial(materials[static_cast<size_t>((row + i) % kMaterials)]);
                if (i % 5 == 0) node.AddComponent<Engine::BoxCollider>();
                renderers.push_back(&renderer);
            }
        }
    }

    Engine::TestPlayer player;
    std::vector<Engine::Ref<Engine::Material>> materials;
    Engine::SceneNode* root = nullptr;
    std::vector<Engine::MeshRenderer*> renderers;
};

void BM_CombineTrackPiece200(benchmark::State& state) {
    Piece piece;
    for (auto _ : state) {
        std::vector<Corvel::Brolt::GraphicsOptimizer::OptimizedMesh> meshes =
            Corvel::Brolt::GraphicsOptimizer::CreateOptimizedMeshes(*piece.root);
        benchmark::DoNotOptimize(meshes.data());
        // Part of the timed work here as in the hand-written loop, so the two figures stay
        // comparable.
        for (const auto& optimized : meshes) Engine::Object::DestroyImmediate(optimized.mesh);
    }
}
BENCHMARK(BM_CombineTrackPiece200);

// The arrays start empty in each iteration and are not reserved, so their growth is part of the
// time.
void BM_ConcatenateByHand200(benchmark::State& state) {
    Piece piece;
    for (auto _ : state) {
        std::vector<std::vector<Engine::Vector3>> vertices(kMaterials);
        std::vector<std::vector<Engine::Vector2>> uv(kMaterials);
        std::vector<std::vector<int32_t>> triangles(kMaterials);
        for (const Engine::MeshRenderer* renderer : piece.renderers) {
            // A linear search over at most four materials. It has no end test, so each renderer's
            // material must come from the piece's list.
            size_t group = 0;
            while (piece.materials[group].get() != renderer->sharedMaterial().get()) ++group;
            const Engine::Mesh& mesh = *renderer->GetComponent<Engine::MeshFilter>()->sharedMesh();
            const Engine::Matrix4x4 matrix = renderer->transform().localToWorldMatrix();
            // Must be read before this box's vertices are appended. For the second box of a group
            // it is 24, so the box's index 2 becomes 26 in the combined mesh.
            const auto base = static_cast<int32_t>(vertices[group].size());
            for (const Engine::Vector3& v : mesh.vertices()) vertices[group].push_back(matrix.MultiplyPoint3x4(v));
            uv[group].insert(uv[group].end(), mesh.uv().begin(), mesh.uv().end());
            for (const int32_t index : mesh.GetTriangles(0)) triangles[group].push_back(base + index);
        }
        for (int group = 0; group < kMaterials; ++group) {
            Engine::Mesh& mesh = Engine::Mesh::Create("Group");
            mesh.set_vertices(std::move(vertices[static_cast<size_t>(group)]));
            mesh.set_uv(std::move(uv[static_cast<size_t>(group)]));
            mesh.set_triangles(std::move(triangles[static_cast<size_t>(group)]));
            // The loop gathers no normals, so they are worked out here, after the vertices and
            // triangles they depend on are set.
            mesh.RecalculateNormals();
            mesh.RecalculateBounds();
            benchmark::DoNotOptimize(&mesh);
            Engine::Object::DestroyImmediate(Engine::Ref<Engine::Mesh>(&mesh));
        }
    }
}
BENCHMARK(BM_ConcatenateByHand200);

}  // namespace

BENCHMARK_MAIN();
