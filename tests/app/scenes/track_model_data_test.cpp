/*
 * Checks how TrackModelData turns a track node over to its optimised model and lights its
 * renderers. The fixture builds a node tree and fills the component's fields, then player.Step()
 * runs the frame in which the component does its work. The tests read the outcome from the
 * children's active flags, the global lightmap list, the renderers' lightmap index and
 * scale-offset, the static marks and the log. Lightmap textures are written as resource files
 * under the key the component builds, so a wrong key shows up as a missing texture.
 */
#include "app/scenes/track_model_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_settings.h"

namespace TrackModelDataTests {

using Corvel::Brolt::TrackModelData;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector4;

// Parents the node before setting its active flag, and returns a reference so that calls can be
// nested, as in Drawn(Child(root, "Group_Asphalt"), ...).
SceneNode& Child(SceneNode& parent, std::string name, bool active = true) {
    SceneNode& node = SceneNode::Create(std::move(name));
    node.transform().SetParent(&parent.transform());
    node.SetActive(active);
    return node;
}

// Uses the shared setters so that the renderer and filter refer to the very mesh and material
// objects that Model also lists in optimizedModels.
Ref<Engine::MeshRenderer> Drawn(SceneNode& node, const Ref<Engine::Mesh>& mesh, const Ref<Engine::Material>& material) {
    auto& renderer = node.AddComponent<Engine::MeshRenderer>();
    renderer.set_sharedMaterial(material);
    node.AddComponent<Engine::MeshFilter>().set_sharedMesh(mesh);
    return Ref<Engine::MeshRenderer>(&renderer);
}

// Gives a one-element JSON array holding a 4x4 texture. The name inside it is what a test later
// reads from the lightmap list to tell which file was loaded.
std::string TextureFile(const char* name) {
    return std::string(R"([{"type": "Engine.Texture2D,Engine", "name": ")") + name +
           R"(", "fields": {"width": 4, "height": 4}}])";
}

class TrackModelDataTest : public AppTests::ItemDataTest {
protected:
    void SetUp() override {
        AppTests::ItemDataTest::SetUp();
        // The active scene's name becomes part of the lightmap key when a model has no sceneInfo,
        // so it has to be set before any key is built.
        Engine::SceneManager::SetActiveScene(Engine::SceneManager::CreateScene("Desert"));
        asphalt = Ref<Engine::Material>(&Engine::Material::Create("Standard"));
        asphalt->set_name("Asphalt");
        grass = Ref<Engine::Material>(&Engine::Material::Create("Standard"));
        grass->set_name("Grass");
        meshA = Ref<Engine::Mesh>(&Engine::Mesh::Create("Asphalt"));
        meshG = Ref<Engine::Mesh>(&Engine::Mesh::Create("Grass"));
    }

    // Track05: an authoring child holding the main model, another plain child, and an
    // inactive optimised root (when asked) with one group per material and two collider
    // children.
    TrackModelData& Model(const char* name, bool optimizedRoot) {
        SceneNode& node = SceneNode::Create(name);
        SceneNode& authoring = Child(node, "Authoring");
        // Each call to Model replaces the renderer members, so they refer to the model built last.
        mainRenderer = Drawn(authoring, Ref<Engine::Mesh>(&Engine::Mesh::Create("Main")), asphalt);
        Child(node, "Props");
        if (optimizedRoot) {
            // Starts inactive, so finding it active after a frame proves that the component
            // switched it on.
            SceneNode& root = Child(node, "OptimizedModelRoot", false);
            asphaltRenderer = Drawn(Child(root, "Group_Asphalt"), meshA, asphalt);
            grassRenderer = Drawn(Child(root, "Group_Grass"), meshG, grass);
            Child(root, "ColliderOnly").AddComponent<Engine::BoxCollider>();
            SceneNode& mixed = Child(root, "ColliderAndRenderer");
            mixed.AddComponent<Engine::BoxCollider>();
            // A renderer beside the collider is the one difference from ColliderOnly, which
            // isolates the rule for static marks.
            mixed.AddComponent<Engine::MeshRenderer>();
            Child(root, "Plain");
        }
        auto& data = node.AddComponent<TrackModelData>();
        data.model.renderer = mainRenderer;
        // The 3 is the number in the texture's file name, not the index the renderer ends up with.
        data.modelLightmap = {3, Vector4(0.5f, 0.5f, 0, 0)};
        // The third entry pairs meshA with an empty material, a pair that no renderer built here
        // carries.
        data.optimizedModels = {{meshA, asphalt, 0}, {meshG, grass, 0}, {meshA, Ref<Engine::Material>(), 0}};
        // Grass has no lightmap entry: its group is skipped.
        data.optimizedModelsLightmaps = {{1, Vector4(0.25f, 0.25f, 0.5f, 0.5f), asphalt}};
        return data;
    }

    Ref<Engine::Material> asphalt;
    Ref<Engine::Material> grass;
    Ref<Engine::Mesh> meshA;
    Ref<Engine::Mesh> meshG;
    Ref<Engine::MeshRenderer> mainRenderer;
    Ref<Engine::MeshRenderer> asphaltRenderer;
    Ref<Engine::MeshRenderer> grassRenderer;
};

TEST_F(TrackModelDataTest, SwitchesToTheOptimisedRootLightsItAndMarksBareCollidersStatic) {
    WriteItem("Items/Desert", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", "Desert");
    WriteLoader(R"([{"name": "Desert", "path": "Items/Desert", "guid": "gd"}])");
    Write("Lightmaps/Track05@Lightmap_3.json", TextureFile("Main"));
    Write("Lightmaps/Track05@Lightmap_1.json", TextureFile("Asphalt"));
    TrackModelData& data = Model("Track05", true);
    // With sceneInfo set, the key has no scene prefix: Lightmaps/Track05@Lightmap_3 rather than
    // Lightmaps/Desert@Track05@Lightmap_3.
    data.sceneInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::RideSceneInfo>("Desert");
    ASSERT_TRUE(data.sceneInfo);
    EXPECT_EQ(data.GetLightmapKey(3), "Lightmaps/Track05@Lightmap_3");
    player.Step();

    Engine::Transform& self = data.transform();
    EXPECT_FALSE(self.Find("Authoring")->sceneNode().activeSelf());
    EXPECT_FALSE(self.Find("Props")->sceneNode().activeSelf());
    EXPECT_TRUE(self.Find("OptimizedModelRoot")->sceneNode().activeInHierarchy());

    // File numbers turn into list positions in loading order: the main model's 3 becomes index 0
    // and asphalt's 1 becomes index 1.
    const std::vector<Engine::LightmapData> list = Engine::LightmapSettings::lightmaps();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].lightmapColor()->name(), "Main");
    EXPECT_EQ(list[1].lightmapColor()->name(), "Asphalt");
    EXPECT_EQ(mainRenderer->lightmapIndex(), 0);
    EXPECT_EQ(mainRenderer->lightmapScaleOffset(), Vector4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(asphaltRenderer->lightmapIndex(), 1);
    EXPECT_EQ(asphaltRenderer->lightmapScaleOffset(), Vector4(0.25f, 0.25f, 0.5f, 0.5f));
    // Index -1 with scale (1, 1) and offset (0, 0) shows that the skipped group received neither a
    // lightmap nor a scale-offset.
    EXPECT_EQ(grassRenderer->lightmapIndex(), -1);
    EXPECT_EQ(grassRenderer->lightmapScaleOffset(), Vector4(1, 1, 0, 0));

    // Only a node with a collider and no renderer is marked. Plain has neither and Group_Asphalt
    // has a renderer alone, so both stay unmarked.
    const std::pair<const char*, bool> marks[] = {
        {"OptimizedModelRoot/ColliderOnly", true},
        {"OptimizedModelRoot/ColliderAndRenderer", false},
        {"OptimizedModelRoot/Plain", false},
        {"OptimizedModelRoot/Group_Asphalt", false},
    };
    for (const auto& [path, expected] : marks) {
        EXPECT_EQ(Engine::StaticNodes::IsStatic(self.Find(path)->sceneNode()), expected) << path;
    }
    // Neither the entry without a material nor the missing grass lightmap counts as an error.
    EXPECT_TRUE(player.log().entries().empty());
}

TEST_F(TrackModelDataTest, WithoutAnOptimisedRootOnlyTheMainModelIsLitFromTheScenePath) {
    Write("Lightmaps/Desert@Track05@Lightmap_3.json", TextureFile("Main"));
    // This texture exists on purpose: the single list entry below then means it was not asked for,
    // not that it could not be found.
    Write("Lightmaps/Desert@Track05@Lightmap_1.json", TextureFile("Asphalt"));
    TrackModelData& data = Model("Track05", false);
    // The group meshes sit on an active child that the first frame deactivates.
    asphaltRenderer = Drawn(Child(data.sceneNode(), "Loose"), meshA, asphalt);
    EXPECT_EQ(data.GetLightmapKey(3), "Lightmaps/Desert@Track05@Lightmap_3");
    EXPECT_EQ(data.GetOptimizedRoot(), nullptr);
    EXPECT_EQ(data.GetNotOptimizedRoots().ToVector().size(), 3u);
    player.Step();

    // The plain children are switched off even though there is no optimised root to show in their
    // place.
    for (int32_t i = 0; i < data.transform().childCount(); ++i) {
        EXPECT_FALSE(data.transform().GetChild(i).sceneNode().activeSelf()) << i;
    }
    ASSERT_EQ(Engine::LightmapSettings::lightmaps().size(), 1u);
    // The main renderer is lit although its own node is now inactive.
    EXPECT_EQ(mainRenderer->lightmapIndex(), 0);
    EXPECT_EQ(asphaltRenderer->lightmapIndex(), -1);
}

TEST_F(TrackModelDataTest, TheOlderRootNameCountsWhenTheNewerIsMissing) {
    TrackModelData& older = Model("Older", false);
    SceneNode& optimized = Child(older.sceneNode(), "OptimizedModel", false);
    EXPECT_EQ(older.GetOptimizedRoot(), &optimized.transform());
    TrackModelData& both = Model("Both", false);
    // With both names present the older one is an ordinary child, so it appears among the roots
    // that are not optimised, in child order.
    Child(both.sceneNode(), "OptimizedModel");
    SceneNode& newer = Child(both.sceneNode(), "OptimizedModelRoot");
    EXPECT_EQ(both.GetOptimizedRoot(), &newer.transform());
    std::vector<std::string> others;
    for (const Ref<Engine::Transform>& child : both.GetNotOptimizedRoots()) others.push_back(child->name());
    EXPECT_EQ(others, (std::vector<std::string>{"Authoring", "Props", "OptimizedModel"}));
    player.Step();
    // This root was created inactive, so the frame must have activated it; the newer one was
    // active from the start and merely stays so.
    EXPECT_TRUE(optimized.activeSelf());
    EXPECT_TRUE(newer.activeSelf());
}

TEST_F(TrackModelDataTest, NamesThatLeaveTheLightmapFolderAreRefusedAndLoggedWithTheName) {
    // The message quotes the whole key, but its reason describes the name: each key begins with
    // "Lightmaps/", so a leading "/" or drive letter can only be found by checking the name
    // itself.
    const std::pair<const char*, const char*> cases[] = {
        {"../Escape", "Resource path refused: \"Lightmaps/Desert@../Escape@Lightmap_3\": the path holds \"..\""},
        {"/etc/passwd",
         "Resource path refused: \"Lightmaps/Desert@/etc/passwd@Lightmap_3\": the path starts with \"/\""},
        {"C:Track",
         "Resource path refused: \"Lightmaps/Desert@C:Track@Lightmap_3\": the path starts with a drive letter"},
    };
    for (const auto& [name, message] : cases) {
        TrackModelData& data = Model(name, false);
        // Differs from the value Model sets, so the check below cannot pass on a leftover.
        data.modelLightmap.lightmapOffsetScale = Vector4(2, 2, 0, 0);
        player.Step();
        EXPECT_EQ(Count(Engine::LogType::Error, message), 1) << name;
        // Nothing loaded; the scale-offset is still applied.
        EXPECT_EQ(mainRenderer->lightmapIndex(), -1) << name;
        EXPECT_EQ(mainRenderer->lightmapScaleOffset(), Vector4(2, 2, 0, 0)) << name;
    }
    // Earlier models stay alive during later steps, so a total equal to the number of cases also
    // shows that each model tries its lightmap once, not on every frame.
    EXPECT_EQ(player.log().entries().size(), std::size(cases));
    EXPECT_TRUE(Engine::LightmapSettings::lightmaps().empty());
}

}  // namespace TrackModelDataTests
