/*
 * Tests how meshes are combined, how the index width follows the vertex count, and how the version
 * number reacts to changes. The tests build small meshes, mostly from one shared quad, and read
 * the resulting streams back. Expected indices follow from one rule: the indices of each combined
 * part are shifted by the number of vertices placed before it.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>

#include "engine/core/test_player.h"
#include "engine/lang/errors.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/engine_types.h"

namespace {

using Engine::CombineInstance;
using Engine::Matrix4x4;
using Engine::Mesh;
using Engine::Ref;
using Engine::Vector3;

// A unit quad in the xy plane, its triangles wound to face -z, with normals given wrong
// on purpose so that only recalculated normals can be right.
Mesh& Quad(const char* name) {
    Mesh& mesh = Mesh::Create(name);
    mesh.set_vertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    mesh.set_normals({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    mesh.set_uv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // For the first triangle the edges from vertex 0 are (0, 1, 0) and (1, 1, 0); their cross
    // product is (0, 0, -1), the normal that recalculation should give.
    mesh.set_triangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The player is a member, so it is constructed before SetUp runs and each test gets a fresh one.
class MeshTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reflect::RegisterEngineTypes(); }
    Engine::TestPlayer player;
};

TEST_F(MeshTest, CombiningAppliesMatricesGroupsSubMeshesAndRecomputesNormals) {
    Mesh& a = Quad("A");
    Mesh& b = Quad("B");
    Mesh& c = Quad("C");
    // A and C share one material, B has another: each group merges into one sub-mesh,
    // then the groups become the sub-meshes of one mesh, in order of first appearance.
    const Matrix4x4 moveA = Matrix4x4::Translate({10, 0, 0});
    const Matrix4x4 turnB = Matrix4x4::TRS({0, 5, 0}, Engine::Quaternion::Euler(0, 90, 0), {2, 2, 2});
    const Matrix4x4 moveC = Matrix4x4::Translate({0, 0, 3});
    Mesh& groupA = Mesh::Create("Group A");
    const CombineInstance partsA[] = {{Ref<Mesh>(&a), 0, moveA}, {Ref<Mesh>(&c), 0, moveC}};
    // Without a second argument the parts merge into a single sub-mesh, as the count below
    // confirms.
    groupA.CombineMeshes(partsA);
    Mesh& groupB = Mesh::Create("Group B");
    const CombineInstance partsB[] = {{Ref<Mesh>(&b), 0, turnB}};
    groupB.CombineMeshes(partsB);
    ASSERT_EQ(groupA.subMeshCount(), 1);
    // C's indices are shifted by A's four vertices: 0, 1, 2 becomes 4, 5, 6 and 0, 2, 3 becomes 4,
    // 6, 7.
    EXPECT_EQ(groupA.GetTriangles(0), (std::vector<int32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

    Mesh& combined = Mesh::Create("Track");
    const CombineInstance groups[] = {{Ref<Mesh>(&groupA), 0, Matrix4x4::identity},
                                      {Ref<Mesh>(&groupB), 0, Matrix4x4::identity}};
    // Passing false keeps each instance as a sub-mesh of its own instead of merging them.
    combined.CombineMeshes(groups, false);
    combined.RecalculateNormals();
    ASSERT_EQ(combined.vertexCount(), 12);
    ASSERT_EQ(combined.subMeshCount(), 2);
    // Indices refer to the whole mesh: group A fills vertices 0 to 7, so B's quad starts at 8.
    EXPECT_EQ(combined.GetTriangles(1), (std::vector<int32_t>{8, 9, 10, 8, 10, 11}));
    ExpectNear(combined.vertices()[2], {11, 1, 0});  // A's (1, 1, 0) moved by 10 in x
    ExpectNear(combined.vertices()[6], {1, 1, 3});   // C's moved by 3 in z
    // B scaled by 2 and turned 90° about y: (1, 1, 0) → (0, 2, -2), then lifted by 5.
    ExpectNear(combined.vertices()[10], {0, 7, -2});
    for (int32_t i = 0; i < 8; ++i) ExpectNear(combined.normals()[static_cast<size_t>(i)], {0, 0, -1});
    // The quarter turn about y takes +z to +x, so B's normal goes from -z to -x. A and C are only
    // moved and keep theirs.
    for (int32_t i = 8; i < 12; ++i) ExpectNear(combined.normals()[static_cast<size_t>(i)], {-1, 0, 0});
    EXPECT_EQ(combined.uv().size(), 12u);
    // Each limit comes from a different part: z = -2 and y = 7 from B, x = 11 from A, z = 3 from
    // C.
    ExpectNear(combined.bounds().min(), {0, 0, -2});
    ExpectNear(combined.bounds().max(), {11, 7, 3});
    EXPECT_EQ(combined.indexFormat(), Engine::IndexFormat::UInt16);
}

TEST_F(MeshTest, PastSixtyFiveThousandVerticesIndicesAreThirtyTwoBit) {
    Mesh& big = Mesh::Create("Big");
    // 40,000 vertices fit 16-bit indices, while two copies, 80,000, do not.
    std::vector<Vector3> vertices(40000);
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = Vector3(static_cast<float>(i), 0, 0);
    big.set_vertices(vertices);
    big.set_triangles({0, 1, 39999});
    EXPECT_EQ(big.indexFormat(), Engine::IndexFormat::UInt16);

    Mesh& twice = Mesh::Create("Twice");
    const CombineInstance parts[] = {{Ref<Mesh>(&big), 0, Matrix4x4::identity},
                                     {Ref<Mesh>(&big), 0, Matrix4x4::Translate({0, 1, 0})}};
    twice.CombineMeshes(parts);
    EXPECT_EQ(twice.vertexCount(), 80000);
    EXPECT_EQ(twice.indexFormat(), Engine::IndexFormat::UInt32);
    // The second copy is shifted by 40,000, so its last index is 39999 + 40000 = 79999.
    EXPECT_EQ(twice.GetTriangles(0), (std::vector<int32_t>{0, 1, 39999, 40000, 40001, 79999}));
    // Index 79999 does not fit in 16 bits, so narrowing must be refused.
    EXPECT_THROW(twice.set_indexFormat(Engine::IndexFormat::UInt16), Engine::ArgumentException);
    // 80000 is one past the last vertex, the smallest index that is out of range.
    EXPECT_THROW(twice.SetTriangles({0, 1, 80000}, 0), Engine::ArgumentException);
    EXPECT_EQ(twice.normals().size(), 0u);  // the source had none: the stream stays empty
}

TEST_F(MeshTest, EveryChangeOfStreamsOrSubMeshesRaisesTheVersion) {
    struct Case {
        const char* what;
        std::function<void(Mesh&)> change;
    };
    // Several rows write back the data the mesh already has: the version must move on the call
    // itself, not on a difference in content. The colors row passes four entries to match the
    // quad's four vertices.
    const Case cases[] = {
        {"vertices", [](Mesh& m) { m.set_vertices(m.vertices()); }},
        {"normals", [](Mesh& m) { m.set_normals(m.normals()); }},
        {"uv", [](Mesh& m) { m.set_uv(m.uv()); }},
        {"uv2", [](Mesh& m) { m.set_uv2(m.uv()); }},
        {"colors", [](Mesh& m) { m.set_colors(std::vector<Engine::Color>(4)); }},
        {"triangles",
         [](Mesh& m) {
             m.set_triangles({0, 1, 2});
         }},
        {"SetTriangles",
         [](Mesh& m) {
             m.SetTriangles({0, 1, 2}, 0);
         }},
        {"subMeshCount", [](Mesh& m) { m.set_subMeshCount(2); }},
        {"indexFormat", [](Mesh& m) { m.set_indexFormat(Engine::IndexFormat::UInt32); }},
        {"RecalculateNormals", [](Mesh& m) { m.RecalculateNormals(); }},
        {"RecalculateBounds", [](Mesh& m) { m.RecalculateBounds(); }},
        {"Clear", [](Mesh& m) { m.Clear(); }},
        {"CombineMeshes",
         [](Mesh& m) {
             const CombineInstance one{Ref<Mesh>(&Quad("Other")), 0, Matrix4x4::identity};
             // The span only borrows the local instance, which lives until the call returns.
             m.CombineMeshes(std::span<const CombineInstance>(&one, 1));
         }},
    };
    for (const Case& c : cases) {
        Mesh& mesh = Quad(c.what);
        // The test asks only for a different number, so a change may raise the version by more
        // than one.
        const uint32_t before = mesh.version();
        c.change(mesh);
        EXPECT_NE(mesh.version(), before) << c.what;
    }
    // Reading does not.
    Mesh& mesh = Quad("Read");
    const uint32_t before = mesh.version();
    static_cast<void>(mesh.triangles());
    static_cast<void>(mesh.bounds());
    EXPECT_EQ(mesh.version(), before);
}

}  // namespace
