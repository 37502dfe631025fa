/*
 * Builds a bike from a one-part template and checks which of its models become mud overlays and
 * when they are drawn. Reconstruct() on the constructor creates the models; the mud component then
 * picks those whose name starts with the key and that have a renderer, gives each its own material
 * and applies the on/off flag. The flag comes from set_broltEnabled() if that was called,
 * otherwise from broltEnabledDefault. Nothing is collected before the first Reconstruct(), so the
 * tests set flags first and build afterwards.
 */
#include "bike/effects/bike_brolt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/material_instance.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/support/bike_fixture.h"
#include "engine/core/scene_node.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace BikeBroltTests {

using namespace Corvel::Brolt;
using Engine::Ref;
using Engine::SceneNode;

// The frame part's template holds the models broltFront and broltRear (mud overlays),
// frontBrolt (a plain model whose name only contains the key) and broltGhost (no renderer).
class BikeBroltTest : public BikeTests::BikeTest {
protected:
    void SetUp() override {
        BikeTest::SetUp();
        Write("Materials/Paint.json", R"([{"type": "Engine.Material,Engine", "name": "Paint", "fields": {}}])");
        // Each model names the same Paint material, so different materials after a build can only
        // come from the mud component's own instances.
        const auto model = [](const char* name, bool renderer) {
            std::string components = R"({"type": "Corvel.Brolt.BikePartModel,Corvel.Brolt", "fields": {
                "bikePartInfo": "Items/FrameModel", "materials": ["Materials/Paint"]}})";
            if (renderer) {
                components +=
                    R"(, {"type": "Engine.MeshRenderer,Engine", "fields": {"sharedMaterials": ["Materials/Paint"]}})";
            }
            return R"({"name": ")" + std::string(name) + R"(", "components": [)" + components + "]}";
        };
        // The two models that must be left out stand between the two mud ones, so picking by
        // position or taking the first few would fail.
        Write("Items/FrameModel@Prefab.json",
              R"([{"type": "Engine.SceneNode,Engine", "name": "FrameModel", "children": [)" +
                  model("broltFront", true) + ", " + model("frontBrolt", true) + ", " + model("broltGhost", false) +
                  ", " + model("broltRear", true) + "]}]");
        Load();
        // One frame part is enough, since its template brings in all four models.
        bikeData.parts = {Part(PartJson("f1", "Frame", {}))};
        SceneNode& node = SceneNode::Create("Bike");
        constructor = &node.AddComponent<BikeConstructor>();
        brolt = &node.AddComponent<BikeBrolt>();
    }

    // Keeps the order of the component's list, so the comparisons also pin that order to the
    // template's.
    std::vector<std::string> MudNames() const {
        std::vector<std::string> names;
        for (const Ref<BikePartModel>& model : brolt->broltModels()) names.push_back(model->sceneNode().name());
        return names;
    }
    // Searches the constructor's full list, so it also answers for models that are not mud. Ask
    // only for models built with a renderer; broltGhost has none to read. A name that was not
    // built fails the test instead of passing as hidden.
    bool Shown(const char* name) const {
        for (const Ref<BikePartModel>& model : constructor->models()) {
            if (model->sceneNode().name() == name) return model->modelRenderer()->enabled();
        }
        ADD_FAILURE() << name << " not built";
        return false;
    }

    BikeData bikeData;
    BikeConstructor* constructor = nullptr;
    BikeBrolt* brolt = nullptr;
};

TEST_F(BikeBroltTest, ModelsNamedWithTheKeyAndARendererAreMudEachWithItsOwnMaterial) {
    constructor->Reconstruct(bikeData);
    // All four models are built, the one without a renderer too; the choice is made afterwards by
    // the mud component.
    ASSERT_EQ(constructor->models().size(), 4u);
    EXPECT_EQ(MudNames(), (std::vector<std::string>{"broltFront", "broltRear"}));
    std::vector<Engine::Material*> materials;
    for (const Ref<BikePartModel>& model : brolt->broltModels()) {
        const MaterialInstance* instance = model->sceneNode().GetComponent<MaterialInstance>();
        ASSERT_NE(instance, nullptr);
        Engine::Material* drawn = model->modelRenderer()->sharedMaterial().get();
        ASSERT_NE(drawn, nullptr);
        // The renderer must draw the instance's copy and not the source, or a change to one
        // overlay would show on everything painted with the shared material.
        EXPECT_EQ(drawn, instance->material().get());
        EXPECT_NE(drawn, instance->sourceMaterial().get());
        materials.push_back(drawn);
    }
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_NE(materials[0], materials[1]);
    // Off by the template's default: the mud hides, the plain model stays.
    EXPECT_FALSE(Shown("broltFront"));
    EXPECT_FALSE(Shown("broltRear"));
    EXPECT_TRUE(Shown("frontBrolt"));
}

TEST_F(BikeBroltTest, TheFlagSetBeforeTheBuildAppliesThenAndSurvivesRebuilds) {
    // The default is the opposite of the value set next, so a shown model proves that the set
    // value wins over it.
    brolt->broltEnabledDefault = false;
    brolt->set_broltEnabled(true);
    EXPECT_TRUE(brolt->broltModels().empty());
    constructor->Reconstruct(bikeData);
    EXPECT_TRUE(Shown("broltFront"));
    EXPECT_TRUE(Shown("broltRear"));

    // A rebuild replaces the list: two names again, not four, and the flag is applied to the new
    // models without being set again.
    constructor->Reconstruct(bikeData);
    EXPECT_EQ(MudNames(), (std::vector<std::string>{"broltFront", "broltRear"}));
    EXPECT_TRUE(brolt->broltEnabled());
    EXPECT_TRUE(Shown("broltFront"));

    // With models already built, the change shows at once, without a rebuild, and leaves the plain
    // model alone.
    brolt->set_broltEnabled(false);
    EXPECT_FALSE(Shown("broltFront"));
    EXPECT_FALSE(Shown("broltRear"));
    EXPECT_TRUE(Shown("frontBrolt"));
    constructor->Reconstruct(bikeData);
    EXPECT_FALSE(Shown("broltRear"));
}

TEST_F(BikeBroltTest, WithoutAValueTheTemplatesDefaultHolds) {
    // The default is changed after the component was added, so it has to be read at the build or
    // later.
    brolt->broltEnabledDefault = true;
    constructor->Reconstruct(bikeData);
    EXPECT_TRUE(brolt->broltEnabled());
    EXPECT_TRUE(Shown("broltFront"));
}

TEST_F(BikeBroltTest, ADisabledMudLayerIgnoresBuilds) {
    brolt->set_enabled(false);
    constructor->Reconstruct(bikeData);
    EXPECT_TRUE(brolt->broltModels().empty());
    // The test builds again after enabling, so it shows that later builds are collected and says
    // nothing about models built while disabled.
    brolt->set_enabled(true);
    constructor->Reconstruct(bikeData);
    EXPECT_EQ(brolt->broltModels().size(), 2u);
}

}  // namespace BikeBroltTests
