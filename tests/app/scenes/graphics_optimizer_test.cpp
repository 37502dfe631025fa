/*
 * Builds a small model with simple, complicated and incomplete parts and checks how
 * GraphicsOptimizer sorts and merges them. Simple geometry is merged into one mesh per material,
 * colliders of simple nodes are copied to a flat list, and nodes with other components are cloned
 * whole. The tests go from the node predicates, through the full copy, to the separate searches
 * and the mesh builder. Index counts serve as the main evidence of which pieces were merged, so
 * changing a helper mesh changes the expected numbers.
 */
#include "app/scenes/graphics_optimizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "engine/core/animation.h"
#include "engine/core/log_sink.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"

namespace GraphicsOptimizerTests {

using Corvel::Brolt::GraphicsOptimizer;
using Engine::Quaternion;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

// The position is relative to the parent. Passing false to SetParent keeps local values instead of
// preserving the world pose, so a child follows the parent's turn and offset.
SceneNode& Child(SceneNode& parent, std::string name, Vector3 position = Vector3::zero) {
    SceneNode& node = SceneNode::Create(std::move(name));
    node.transform().SetParent(&parent.transform(), false);
    node.transform().set_localPosition(position);
    return node;
}

// Two triangles over four shared vertices, so each merged quad adds 6 indices to its group.
Ref<Engine::Mesh> Quad() {
    Engine::Mesh& mesh = Engine::Mesh::Create("Quad");
    mesh.set_vertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    mesh.set_triangles({0, 1, 2, 0, 2, 3});
    return Ref<Engine::Mesh>(&mesh);
}

// Two sub-meshes, one triangle each, over six vertices.
Ref<Engine::Mesh> TwoPart() {
    Engine::Mesh& mesh = Engine::Mesh::Create("TwoPart");
    mesh.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}});
    mesh.set_subMeshCount(2);
    mesh.SetTriangles({0, 1, 2}, 0);
    mesh.SetTriangles({3, 4, 5}, 1);
    return Ref<Engine::Mesh>(&mesh);
}

// A null mesh leaves the node with a renderer and no filter, which is how NoFilter is made. The
// renderer is added before the filter, and the component lists expected below rely on that order.
// The renderer is returned so that the caller can disable it.
Engine::MeshRenderer& Draw(SceneNode& node, const Ref<Engine::Mesh>& mesh,
                           std::vector<Ref<Engine::Material>> materials) {
    auto& renderer = node.AddComponent<Engine::MeshRenderer>();
    renderer.set_sharedMaterials(std::move(materials));
    if (mesh) node.AddComponent<Engine::MeshFilter>().set_sharedMesh(mesh);
    return renderer;
}

// Names come in sibling order, so comparing the result checks the order of the children as well as
// their presence.
std::vector<std::string> ChildNames(const Engine::Transform& parent) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < parent.childCount(); ++i) names.push_back(parent.GetChild(i).name());
    return names;
}

// Keeps the text from the first parenthesis on, so "Track (Transform)" gives "(Transform)" and the
// node's name drops out. A node name that itself contains a parenthesis would be cut too early,
// and text without one makes substr throw.
std::vector<std::string> ComponentKinds(const SceneNode& node) {
    std::vector<std::string> kinds;
    for (int32_t i = 0; i < node.componentCount(); ++i) {
        const std::string text = node.GetComponentAtIndex(i).ToString();
        kinds.push_back(text.substr(text.find('(')));
    }
    return kinds;
}

// Holds the source model that each test optimizes. Tests may change it freely, because SetUp
// builds a new one each time.
class GraphicsOptimizerTest : public AppTests::ItemDataTest {
protected:
    // Track, turned and moved:
    //   Road (plain) / Piece1 (asphalt quad, box collider), Piece2 (asphalt and grass
    //     sub-meshes), Disabled (grass quad, renderer disabled), NoFilter (grass, no mesh)
    //   Lamp (a light) / Bulb (asphalt quad, box collider)
    //   Spin (an animation)
    //   Extra (a game component) / Tip (grass quad)
    //   Bare (a quad without material)
    void SetUp() override {
        AppTests::ItemDataTest::SetUp();
        // Both materials come from the same shader name, so they differ by object and by the names
        // set here. Those names reappear in the group nodes and merged meshes.
        asphalt = Ref<Engine::Material>(&Engine::Material::Create("Standard"));
        asphalt->set_name("Asphalt");
        grass = Ref<Engine::Material>(&Engine::Material::Create("Standard"));
        grass->set_name("Grass");
        track = &SceneNode::Create("Track");
        // The turned and shifted root makes a mix-up of world space and root space visible: with
        // an identity pose both would give the same vertices.
        track->transform().SetPositionAndRotation(Vector3(10, 0, 0), Quaternion::Euler(Vector3(0, 90, 0)));
        SceneNode& road = Child(*track, "Road", Vector3(0, 0, 5));
        SceneNode& piece1 = Child(road, "Piece1", Vector3(1, 0, 0));
        // The scale must show up in the merged vertices and again on the collider copy.
        piece1.transform().set_localScale(Vector3(2, 2, 2));
        Draw(piece1, Quad(), {asphalt});
        piece1.AddComponent<Engine::BoxCollider>();
        Draw(Child(road, "Piece2", Vector3(0, 1, 0)), TwoPart(), {asphalt, grass});
        Draw(Child(road, "Disabled"), Quad(), {grass}).set_enabled(false);
        Draw(Child(road, "NoFilter"), Ref<Engine::Mesh>(), {grass});
        SceneNode& lamp = Child(*track, "Lamp", Vector3(0, 3, 0));
        lamp.AddComponent<Engine::Light>();
        SceneNode& bulb = Child(lamp, "Bulb", Vector3(0, 1, 0));
        Draw(bulb, Quad(), {asphalt});
        bulb.AddComponent<Engine::BoxCollider>();
        Child(*track, "Spin").AddComponent<Engine::Animation>();
        SceneNode& extra = Child(*track, "Extra");
        extra.AddComponent<AppTests::Part>();
        Draw(Child(extra, "Tip"), Quad(), {grass});
        Draw(Child(*track, "Bare"), Quad(), {});
        bare = track->transform().Find("Bare")->GetComponent<Engine::MeshRenderer>();
        // Replaces the empty list with one empty slot, so the renderer has a material entry that
        // holds nothing.
        bare->set_sharedMaterials({Ref<Engine::Material>()});
    }

    Ref<Engine::Material> asphalt;
    Ref<Engine::Material> grass;
    SceneNode* track = nullptr;
    Engine::MeshRenderer* bare = nullptr;
};

TEST_F(GraphicsOptimizerTest, NodeTestsFollowTheSimpleKindsUpToTheRoot) {
    const Engine::Transform* root = &track->transform();
    const std::vector<const Engine::Reflect::Type*>& kinds = GraphicsOptimizer::simpleComponents();
    // What is expected of one node: its own components, its own plus those of its ancestors, its
    // ancestors alone, and whether it is the topmost complicated node on its path.
    struct Case {
        const char* path;
        bool simpleInSelf;
        bool simpleInHierarchyAndSelf;
        bool inSimpleHierarchy;
        bool complicatedRoot;
    };
    // Lamp carries a light, so it is not simple itself, but what lies above it is; that makes it a
    // complicated root. Bulb is simple itself but sits under Lamp, so it fails both hierarchy
    // tests and is no root either, because Lamp already covers it.
    const Case cases[] = {
        {"Road", true, true, true, false},        {"Road/Piece1", true, true, true, false},
        {"Lamp", false, false, true, true},       {"Lamp/Bulb", true, false, false, false},
        {"Spin", false, false, true, true},       {"Extra", false, false, true, true},
        {"Extra/Tip", true, false, false, false},
    };
    for (const Case& c : cases) {
        // Find's result is dereferenced unchecked, so each path in the table must exist in the
        // model.
        const Engine::Transform& node = *root->Find(c.path);
        EXPECT_EQ(GraphicsOptimizer::IsObjectSimpleInSelf(node, kinds), c.simpleInSelf) << c.path;
        EXPECT_EQ(GraphicsOptimizer::IsObjectSimpleInHierarchyAndSelf(node, root, kinds), c.simpleInHierarchyAndSelf)
            << c.path;
        EXPECT_EQ(GraphicsOptimizer::IsObjectInSimpleHierarchy(node, root, kinds), c.inSimpleHierarchy) << c.path;
        EXPECT_EQ(GraphicsOptimizer::IsComplecatedObjectRoot(node, root, kinds), c.complicatedRoot) << c.path;
    }
    // The root is the model itself: never one of its own complicated parts.
    track->AddComponent<AppTests::Part>();
    EXPECT_FALSE(GraphicsOptimizer::IsComplecatedObjectRoot(*root, root, kinds));
    // The extra component on the root does not spoil the nodes below it: the root's own components
    // are left out when a descendant's ancestors are judged.
    EXPECT_TRUE(GraphicsOptimizer::IsObjectSimpleInHierarchyAndSelf(*root->Find("Road/Piece1"), root, kinds));
}

TEST_F(GraphicsOptimizerTest, OptimizedCopyHasOneGroupPerMaterialFlatCollidersAndComplicatedClones) {
    SceneNode& optimized = GraphicsOptimizer::OptimizeSceneNode(*track);

    // The name is built from the transform's text, which includes the type in parentheses, and not
    // from the plain node name.
    EXPECT_EQ(optimized.name(), "Track (Transform)_Optimized");
    // Groups come first, in the order their materials are met, then the complicated parts in the
    // model's order, then the colliders. Bare yields no group.
    EXPECT_EQ(ChildNames(optimized.transform()),
              (std::vector<std::string>{"Group_Asphalt", "Group_Grass", "Complicated_Lamp", "Complicated_Spin",
                                        "Complicated_Extra", "Colliders"}));
    // Both roots stand where the source stood.
    EXPECT_EQ(track->transform().position(), Vector3(10, 0, 0));
    EXPECT_EQ(optimized.transform().position(), Vector3(10, 0, 0));
    EXPECT_TRUE(Quaternion::Angle(optimized.transform().rotation(), track->transform().rotation()) < 0.01f);

    // Asphalt: Piece1's quad and Piece2's first sub-mesh; Grass: Piece2's second sub-mesh
    // and the disabled quad. The bulb and the tip sit under complicated nodes; the bare
    // piece has no material; NoFilter has no mesh.
    const Engine::Transform& groupA = *optimized.transform().Find("Group_Asphalt");
    const Engine::Transform& groupG = *optimized.transform().Find("Group_Grass");
    // A group node carries drawing components and no collider; collision is left to the Colliders
    // branch.
    EXPECT_EQ(ComponentKinds(groupA.sceneNode()),
              (std::vector<std::string>{"(Transform)", "(MeshRenderer)", "(MeshFilter)"}));
    EXPECT_EQ(groupA.GetComponent<Engine::MeshRenderer>()->sharedMaterial().get(), asphalt.get());
    EXPECT_EQ(groupG.GetComponent<Engine::MeshRenderer>()->sharedMaterial().get(), grass.get());
    const Engine::Mesh& meshA = *groupA.GetComponent<Engine::MeshFilter>()->sharedMesh();
    const Engine::Mesh& meshG = *groupG.GetComponent<Engine::MeshFilter>()->sharedMesh();
    EXPECT_EQ(meshA.name(), "Asphalt");
    EXPECT_EQ(meshA.subMeshCount(), 1);
    // Piece1's quad gives 6 indices and Piece2's first sub-mesh 3, so 9 in all.
    EXPECT_EQ(meshA.GetTriangles(0).size(), 9u);
    // Piece2's second sub-mesh gives 3 and the disabled quad 6. The full copy therefore counts
    // disabled renderers, unlike CreateOptimizedMeshes called with its defaults further down.
    EXPECT_EQ(meshG.GetTriangles(0).size(), 9u);
    // Quad and TwoPart set no normals, so the merged mesh must have been given one per vertex
    // along the way.
    EXPECT_EQ(meshA.normals().size(), meshA.vertices().size());
    // In the root's space with its pose reset: Piece1 at (1, 0, 5), scaled by 2.
    EXPECT_EQ(meshA.vertices()[0], Vector3(1, 0, 5));
    // The quad's corner (1, 0, 1) doubles to (2, 0, 2), and adding Piece1's offset (1, 0, 5) gives
    // (3, 0, 7).
    EXPECT_EQ(meshA.vertices()[2], Vector3(3, 0, 7));
    // Grass's first triangle is Piece2's second sub-mesh, Piece2 at (0, 1, 5).
    const std::vector<int32_t>& grassTriangles = meshG.GetTriangles(0);
    // The vertex is reached through the index list, so the check does not depend on how vertices
    // are laid out. The sub-mesh starts at local (0, 0, 2), and adding (0, 1, 5) gives (0, 1, 7).
    EXPECT_EQ(meshG.vertices()[static_cast<size_t>(grassTriangles[0])], Vector3(0, 1, 7));

    const Engine::Transform& lampHolder = *optimized.transform().Find("Complicated_Lamp");
    // The holder wraps a clone that keeps its own name and its children, so Bulb travels with Lamp
    // instead of being merged.
    EXPECT_EQ(ChildNames(lampHolder), std::vector<std::string>{"Lamp"});
    EXPECT_EQ(ChildNames(*lampHolder.Find("Lamp")), std::vector<std::string>{"Bulb"});
    EXPECT_TRUE(lampHolder.Find("Lamp")->GetComponent<Engine::Light>() != nullptr);
    // World positions are compared with a tolerance because the turned root brings rounding into
    // them.
    EXPECT_TRUE((lampHolder.Find("Lamp")->position() - track->transform().Find("Lamp")->position()).magnitude() <
                1e-4f);
    EXPECT_TRUE((lampHolder.position() - track->transform().position()).magnitude() < 1e-4f);

    const Engine::Transform& colliders = *optimized.transform().Find("Colliders");
    // Bulb has a box collider too, but it already lives in Lamp's clone; listing it here would
    // give the copy two of them.
    EXPECT_EQ(ChildNames(colliders), std::vector<std::string>{"Piece1"});
    const Engine::Transform& copy = colliders.GetChild(0);
    // The copy keeps the collider and drops the renderer and filter, since the quad is already
    // drawn by its group.
    EXPECT_EQ(ComponentKinds(copy.sceneNode()), (std::vector<std::string>{"(Transform)", "(BoxCollider)"}));
    const Engine::Transform& original = *track->transform().Find("Road/Piece1");
    EXPECT_TRUE((copy.position() - original.position()).magnitude() < 1e-4f);
    // Road has no scale of its own, so Piece1's local scale carries over unchanged although the
    // copy no longer sits under Road.
    EXPECT_EQ(copy.localScale(), Vector3(2, 2, 2));
    // The source is left as it was.
    EXPECT_EQ(ComponentKinds(original.sceneNode()),
              (std::vector<std::string>{"(Transform)", "(MeshRenderer)", "(MeshFilter)", "(BoxCollider)"}));
    EXPECT_TRUE(player.log().entries().empty());
}

TEST_F(GraphicsOptimizerTest, ExtraKindsMakeTheirNodesSimple) {
    const Engine::Reflect::Type* part = Engine::Reflect::Type::Of<AppTests::Part>();
    // These kinds add to the built-in ones: the road pieces must stay simple without being listed
    // here.
    const std::vector<const Engine::Reflect::Type*> extra{part};
    SceneNode& optimized = GraphicsOptimizer::OptimizeSceneNode(*track, extra);
    // Extra's one unusual component now counts as simple, so its holder disappears. Lamp and Spin
    // keep theirs.
    EXPECT_EQ(ChildNames(optimized.transform()),
              (std::vector<std::string>{"Group_Asphalt", "Group_Grass", "Complicated_Lamp", "Complicated_Spin",
                                        "Colliders"}));
    // Tip's quad joins the grass group.
    EXPECT_EQ(optimized.transform()
                  .Find("Group_Grass")
                  ->GetComponent<Engine::MeshFilter>()
                  ->sharedMesh()
                  ->GetTriangles(0)
                  .size(),
              15u);
}

// Runs the searches on their own, then the mesh builder, on the same model. The steps are ordered:
// Lamp is switched off midway and stays off for the rest.
TEST_F(GraphicsOptimizerTest, SearchesListSimpleRenderersCollidersAndComplicatedRoots) {
    auto names = [](const auto& components) {
        std::vector<std::string> result;
        for (const auto& component : components) result.push_back(component->name());
        return result;
    };
    // Disabled renderers are left out here; renderers without material unless all are asked for.
    EXPECT_EQ(names(GraphicsOptimizer::GetSimpleRendererObjects(*track, false)),
              (std::vector<std::string>{"Piece1", "Piece2", "NoFilter"}));
    EXPECT_EQ(names(GraphicsOptimizer::GetSimpleRendererObjects(*track, true)),
              (std::vector<std::string>{"Piece1", "Piece2", "NoFilter", "Bare"}));
    // Bulb's collider is missing because Lamp above it is complicated.
    EXPECT_EQ(names(GraphicsOptimizer::GetCollidersFromSimpleObjects(*track)), std::vector<std::string>{"Piece1"});
    EXPECT_EQ(names(GraphicsOptimizer::GetComplicatedObjects(*track)),
              (std::vector<std::string>{"Lamp", "Spin", "Extra"}));
    // Inactive nodes are not searched.
    track->transform().Find("Lamp")->sceneNode().SetActive(false);
    EXPECT_EQ(names(GraphicsOptimizer::GetComplicatedObjects(*track)), (std::vector<std::string>{"Spin", "Extra"}));

    const std::vector<GraphicsOptimizer::OptimizedMesh> meshes = GraphicsOptimizer::CreateOptimizedMeshes(*track);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].material.get(), asphalt.get());
    EXPECT_EQ(meshes[0].mesh->GetTriangles(0).size(), 9u);
    EXPECT_EQ(meshes[1].material.get(), grass.get());
    // Just Piece2's second sub-mesh remains, 3 indices against 9 in the full copy.
    EXPECT_EQ(meshes[1].mesh->GetTriangles(0).size(), 3u);  // the disabled quad stays out
    EXPECT_FLOAT_EQ(meshes[0].scaleInLightmap, 0);
    // The vertices are expressed with the root's pose reset, so this makes sure that the source
    // has its own position afterwards.
    EXPECT_EQ(track->transform().position(), Vector3(10, 0, 0));
}

// A 16-bit index reaches 65535. Two strips of 40000 vertices make 80000, which is too many for
// that format, and the result must be one mesh with wider indices, not two meshes.
TEST_F(GraphicsOptimizerTest, GroupsPastSixteenBitIndicesStayOneMeshWith32BitIndices) {
    SceneNode& big = SceneNode::Create("Big");
    std::vector<Vector3> vertices(40000);
    // All points lie on one line, so the triangle below has no area; it still has to survive the
    // merge.
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = Vector3(static_cast<float>(i), 0, 0);
    Engine::Mesh& mesh = Engine::Mesh::Create("Strip");
    mesh.set_vertices(vertices);
    // Using the last vertex makes an index shift easy to see: 39999 in the second strip becomes
    // 40000 + 39999 = 79999.
    mesh.set_triangles({0, 1, 39999});
    // Both nodes share one mesh object, and its vertices must still be copied once per renderer.
    for (int32_t i = 0; i < 2; ++i) Draw(Child(big, "Strip" + std::to_string(i)), Ref<Engine::Mesh>(&mesh), {asphalt});

    const std::vector<GraphicsOptimizer::OptimizedMesh> meshes = GraphicsOptimizer::CreateOptimizedMeshes(big);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].mesh->vertexCount(), 80000);
    EXPECT_EQ(meshes[0].mesh->subMeshCount(), 1);
    EXPECT_EQ(meshes[0].mesh->indexFormat(), Engine::IndexFormat::UInt32);
    EXPECT_EQ(meshes[0].mesh->GetTriangles(0), (std::vector<int32_t>{0, 1, 39999, 40000, 40001, 79999}));
}

}  // namespace GraphicsOptimizerTests
