#include "bike/icons/bike_data_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/bike_icons_test_support.h"
#include "bike/bike_part_data.h"
#include "bike/icons/bike_part_renderer.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture2d.h"

namespace BikeTests {
namespace BikeDataRendererTests {

using Corvel::Brolt::BikeConstructor;
using Corvel::Brolt::BikeData;
using Corvel::Brolt::BikeDataRenderer;
using Corvel::Brolt::BikePartRenderer;
using Engine::Color;
using Engine::Ref;

const Color kRed(1, 0, 0, 1);
const Color kBlue(0, 0, 1, 1);

class BikeDataRendererTest : public BikeIconsTest {
protected:
    BikeData Bike(std::vector<Color> frameColors = {kRed}, std::vector<Color> wheelColors = {kBlue}) {
        BikeData bike;
        bike.parts.push_back(Look("f", "Frame", std::move(frameColors)));
        bike.parts.push_back(Look("w", "Wheel", std::move(wheelColors)));
        return bike;
    }
    void Listen() {
        BikeDataRenderer::updated.Add([this](int32_t key) { updates_.push_back(key); });
    }

    std::vector<int32_t> updates_;
};

// The bike's key folds MergeHashcode over the part keys from 0, in order; so it changes
// with a part's style or colours and with the parts' order, not with their ids.
TEST_F(BikeDataRendererTest, TheKeyFoldsThePartKeysInOrder) {
    const BikeData bike = Bike();
    const auto merge = [](uint32_t previous, int32_t value) {
        return static_cast<uint32_t>(value) + previous * 31u + 16337u;
    };
    const uint32_t expected =
        merge(merge(0, BikePartRenderer::GetIconKey(*bike.parts[0])), BikePartRenderer::GetIconKey(*bike.parts[1]));
    const int32_t key = BikeDataRenderer::GetIconKey(bike);
    EXPECT_EQ(static_cast<uint32_t>(key), expected);
    EXPECT_EQ(BikeDataRenderer::GetIconKey(BikeData()), 0);

    struct Case {
        const char* what;
        BikeData bike;
        bool same;
    };
    BikeData otherIds = Bike();
    otherIds.parts[0]->level = 9;
    BikeData restyled = Bike();
    restyled.parts[1]->styleInfo = Get<Corvel::Brolt::BikePartStyleInfo>("Plain");
    BikeData reordered = Bike();
    std::swap(reordered.parts[0], reordered.parts[1]);
    const Case cases[] = {
        {"same look, other ids and levels", otherIds, true},
        {"another style", restyled, false},
        {"other colours", Bike({kRed}, {kRed}), false},
        {"parts reordered", reordered, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BikeDataRenderer::GetIconKey(c.bike) == key, c.same);
    }
}

// One render per look: the bike is assembled without physics on a node named after the
// key, placed at the pivot under "<key>_Root", rendered under the icon settings and
// destroyed afterwards; the texture is named "Bike@RuntimeIcon_<key>".
TEST_F(BikeDataRendererTest, TwoRequestsForOneBikeMakeOneRenderAndOneUpdate) {
    Engine::SceneNode& scene = IconScene("BikeIcons", R"(, "_materialIndex": 2)");
    Engine::Transform& pivot = *scene.transform().Find("Pivot");
    Listen();
    const BikeData bike = Bike();
    const int32_t key = BikeDataRenderer::GetIconKey(bike);
    const std::string name = std::to_string(key);
    struct Seen {
        std::string root;
        std::string node;
        int32_t models = -1;
        int32_t materialIndex = -1;
        bool initPhysics = true;
        int32_t layer = -1;
        bool fog = false;
        int32_t visible = 0;
    } seen;
    BikeDataRenderer::updated.Add([&](int32_t) {
        seen.fog = recording().lastCameraFrame().settings.fog;
        seen.visible = recording().lastCameraFrame().cameras.at(0).visibleCount;
        if (pivot.childCount() != 1) return;
        Engine::Transform& root = pivot.GetChild(0);
        seen.root = root.name();
        if (root.childCount() != 1) return;
        Engine::Transform& node = root.GetChild(0);
        seen.node = node.name();
        const BikeConstructor* constructor = node.GetComponent<BikeConstructor>();
        if (constructor == nullptr) return;
        seen.models = static_cast<int32_t>(constructor->models().size());
        seen.materialIndex = constructor->materialIndex;
        seen.initPhysics = constructor->initPhysics;
        if (!constructor->models().empty()) seen.layer = constructor->models()[0]->sceneNode().layer();
    });

    // Nothing is loaded over frames: the first ask renders at once, yet gets none.
    EXPECT_FALSE(BikeDataRenderer::GetIcon(bike, true));
    EXPECT_EQ(updates_, std::vector<int32_t>{key});
    const Ref<Engine::Texture2D> icon = BikeDataRenderer::GetIcon(Bike(), true);
    ASSERT_TRUE(icon);
    player.Frames(4);
    EXPECT_EQ(updates_, std::vector<int32_t>{key});
    EXPECT_EQ(recording().cameraRenders().size(), 1u);
    EXPECT_EQ(BikeDataRenderer::GetIcon(bike, false), icon);
    EXPECT_EQ(icon->name(), IconName("Bike", key));
    EXPECT_EQ(icon->height(), 32);
    EXPECT_EQ(seen.root, name + "_Root");
    EXPECT_EQ(seen.node, name);
    EXPECT_EQ(seen.models, 2);
    EXPECT_EQ(seen.materialIndex, 2);
    EXPECT_FALSE(seen.initPhysics);
    EXPECT_EQ(seen.layer, 5);
    EXPECT_TRUE(seen.fog);
    EXPECT_EQ(seen.visible, 2);
    EXPECT_FALSE(Engine::RenderSettings::fog());
    EXPECT_EQ(pivot.childCount(), 0);
    // A bike without wheel models stays where it was put, with one warning per wheel.
    EXPECT_EQ(Logged(Engine::LogType::Warning, "No wheel"), 2);
    EXPECT_EQ(Errors(), 0);
}

// Clear forgets every icon without destroying it and raises `updated` for each key, so a
// screen asks again; a request made from a listener is kept and rendered anew.
TEST_F(BikeDataRendererTest, ClearForgetsEveryIconAndRaisesUpdatedPerKey) {
    Engine::SceneNode& scene = IconScene("BikeIcons");
    const BikeData first = Bike();
    const BikeData second = Bike({kBlue}, {kBlue});
    BikeDataRenderer::CreateIcon(first);
    BikeDataRenderer::CreateIcon(second);
    player.Frames(4);
    const Ref<Engine::Texture2D> firstIcon = BikeDataRenderer::GetIcon(first, false);
    const Ref<Engine::Texture2D> secondIcon = BikeDataRenderer::GetIcon(second, false);
    ASSERT_TRUE(firstIcon);
    ASSERT_TRUE(secondIcon);
    EXPECT_EQ(BikeDataRenderer::GetAllIcons().size(), 2u);

    Listen();
    // The screen of the second bike shows the first: told that the second is gone, it asks
    // for the first again, which (nothing loading over frames) is rendered at once.
    const int32_t firstKey = BikeDataRenderer::GetIconKey(first);
    const int32_t secondKey = BikeDataRenderer::GetIconKey(second);
    BikeDataRenderer::updated.Add([&](int32_t key) {
        if (key == secondKey) BikeDataRenderer::GetIcon(first, true);
    });
    scene.GetComponent<BikeDataRenderer>()->Clear();
    EXPECT_EQ(updates_, (std::vector<int32_t>{firstKey, secondKey, firstKey}));
    EXPECT_FALSE(BikeDataRenderer::HasIcon(second));
    EXPECT_EQ(recording().cameraRenders().size(), 3u);
    const Ref<Engine::Texture2D> again = BikeDataRenderer::GetIcon(first, false);
    ASSERT_TRUE(again);
    EXPECT_NE(again, firstIcon);
    EXPECT_EQ(BikeDataRenderer::GetAllIcons(), std::vector<Ref<Engine::Texture2D>>{again});
    player.Frames(2);
    EXPECT_TRUE(firstIcon.IsAlive());
    EXPECT_TRUE(secondIcon.IsAlive());

    // ClearAllIcons destroys them.
    BikeDataRenderer::ClearAllIcons();
    player.Step();
    EXPECT_TRUE(again.IsDestroyed());
    EXPECT_FALSE(BikeDataRenderer::HasIcon(first));
}

// With `_autoScale` the root is fitted to the bike's bounds by the scale factor; without
// it, nothing is scaled. The frame's box is 2 × 1 × 4 and the wheel's the same box 2
// further along z, so together they are 2 × 1 × 6.
TEST_F(BikeDataRendererTest, AutoScaleFitsTheBikeToItsBounds) {
    struct Case {
        const char* fields;
        float scale;
    };
    const Case cases[] = {
        {R"(, "_scaleFactor": {"x": 1, "y": 1, "z": 1})", 1.0f},
        {R"(, "_autoScale": true, "_scaleFactor": {"x": 1, "y": 1, "z": 1})", 1.0f / 3.0f},
        {R"(, "_autoScale": true)", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Engine::SceneNode& scene = IconScene("BikeIcons", c.fields);
        Engine::Transform& pivot = *scene.transform().Find("Pivot");
        Engine::SceneNode& node = Engine::SceneNode::Create("Built");
        node.AddComponent<BikeConstructor>().Reconstruct(Bike());
        const Ref<Engine::SceneNode> root = scene.GetComponent<BikeDataRenderer>()->PlaceRenderNode(node, pivot);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->name(), "Built_Root");
        EXPECT_EQ(node.transform().parent(), &root->transform());
        EXPECT_EQ(node.layer(), 5);
        const Engine::Vector3 scale = root->transform().localScale();
        EXPECT_NEAR(scale.x, c.scale, 1e-6f);
        EXPECT_NEAR(scale.z, c.scale, 1e-6f);
        // The bike's bounds are not centred.
        EXPECT_EQ(node.transform().localPosition(), Engine::Vector3());
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&scene));
    }
}

TEST_F(BikeDataRendererTest, WithoutARendererEveryAskWarns) {
    const BikeData bike = Bike();
    EXPECT_FALSE(BikeDataRenderer::GetIcon(bike, true));
    BikeDataRenderer::CreateIcon(bike);
    EXPECT_EQ(Logged(Engine::LogType::Warning, "No instance of type BikeDataRenderer"), 2);
    EXPECT_FALSE(BikeDataRenderer::HasIcon(bike));
    // The part renderer is another type: its instance does not serve bikes.
    IconScene("PartIcons");
    BikeDataRenderer::CreateIcon(bike);
    EXPECT_EQ(Logged(Engine::LogType::Warning, "No instance of type BikeDataRenderer"), 3);
}

}  // namespace BikeDataRendererTests
}  // namespace BikeTests
