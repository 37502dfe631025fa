#include "bike/icons/bike_part_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bike/bike_icons_test_support.h"
#include "bike/bike_part_data.h"
#include "bike/icons/bike_data_renderer.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resources.h"
#include "utility/values/color_utils.h"

namespace BikeTests {
namespace BikePartRendererTests {

using Corvel::Brolt::BikePartData;
using Corvel::Brolt::BikePartRenderer;
using Engine::Color;
using Engine::Ref;

const Color kRed(1, 0, 0, 1);
const Color kBlue(0, 0, 1, 1);
const Color kWhite(1, 1, 1, 1);

class BikePartRendererTest : public BikeIconsTest {
protected:
    // Records every key `updated` carries, in order.
    void Listen() {
        BikePartRenderer::updated.Add([this](int32_t key) { updates_.push_back(key); });
    }

    std::vector<int32_t> updates_;
};

// The key to the bit: MergeHashcode(MergeHashcode(hash(model), style), colour sum), the
// sum 64-bit over unsigned 32-bit colours, hashed as its halves combined by exclusive or.
TEST_F(BikePartRendererTest, TheKeyFollowsTheLookToTheBit) {
    const auto part = Look("p1", "Frame", {kWhite, kWhite, kRed});
    const auto hash = [](uint32_t value, uint32_t previous) { return value + previous * 31u + 16337u; };
    const auto model = static_cast<uint32_t>(part->partInfo.GetHashCode());
    const auto style = static_cast<uint32_t>(part->styleInfo.GetHashCode());
    // White is 0xFFFFFFFF and red 0xFF0000FF: the sum needs more than 32 bits.
    const uint64_t sum = 0xFFFFFFFFull + 0xFFFFFFFFull + 0xFF0000FFull;
    ASSERT_EQ(static_cast<uint32_t>(Corvel::Utils::ColorUtils::ColorToInt32(kRed)), 0xFF0000FFu);
    const uint32_t folded = static_cast<uint32_t>(sum) ^ static_cast<uint32_t>(sum >> 32);
    const uint32_t expected = hash(folded, hash(style, model));
    EXPECT_EQ(static_cast<uint32_t>(BikePartRenderer::GetIconKey(*part)), expected);
    EXPECT_EQ(Corvel::Brolt::BikeDataRenderer::GetBikePartDataKey(*part), BikePartRenderer::GetIconKey(*part));
}

// Parts that look alike share a key whatever their id, level, stats or colour order; the
// model, the style and the colours each change it.
TEST_F(BikePartRendererTest, LookAlikePartsShareAKeyAndEveryPartOfTheLookChangesIt) {
    const auto base = Look("p1", "Frame", {kRed, kBlue});
    const int32_t key = BikePartRenderer::GetIconKey(*base);
    struct Case {
        const char* what;
        std::shared_ptr<BikePartData> part;
        bool same;
    };
    auto other = Look("p2", "Frame", {kRed, kBlue});
    other->level = 7;
    other->stats.clear();
    auto plain = Look("p1", "Frame", {kRed, kBlue});
    plain->styleInfo = Get<Corvel::Brolt::BikePartStyleInfo>("Plain");
    const Case cases[] = {
        {"other id, level and stats", other, true},
        {"colours in another order", Look("p1", "Frame", {kBlue, kRed}), true},
        {"another style", plain, false},
        {"another colour", Look("p1", "Frame", {kRed, kWhite}), false},
        {"one colour fewer", Look("p1", "Frame", {kRed}), false},
        {"another model", Look("p1", "Wheel", {kRed, kBlue}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BikePartRenderer::GetIconKey(*c.part) == key, c.same);
    }
}

// Two screens asking for one look before it is made get none, one render happens, one
// `updated` names the key, and then both get the same texture, named after the model and
// the key, of the options' size; the draw saw the dressed model under the icon settings,
// which are removed again, and the placed model goes at the end of the frame.
TEST_F(BikePartRendererTest, TwoRequestsForOneLookMakeOneRenderAndOneUpdate) {
    Engine::SceneNode& scene = IconScene("PartIcons");
    Engine::Transform& pivot = *scene.transform().Find("Pivot");
    Listen();
    // What the draw saw, read while the placed model still exists (the recorded frame
    // points into the scene).
    struct Drawn {
        bool fog = false;
        int32_t visible = 0;
        int32_t layer = 0;
        std::string shader;
        Color first, second;
        int32_t placed = 0;
    } drawn;
    BikePartRenderer::updated.Add([&](int32_t) {
        const Engine::RenderFrame& frame = recording().lastCameraFrame();
        drawn.fog = frame.settings.fog;
        drawn.visible = frame.cameras.at(0).visibleCount;
        drawn.placed = pivot.childCount();
        if (drawn.visible != 1) return;
        const Engine::RendererDraw& model = frame.renderers.at(static_cast<size_t>(frame.visible.at(0)));
        drawn.layer = model.layer;
        const Engine::Material* paint = frame.materials.at(static_cast<size_t>(model.firstMaterial));
        if (paint == nullptr) return;
        drawn.shader = paint->shaderName();
        drawn.first = paint->GetColor("_Color1");
        drawn.second = paint->GetColor("_Color2");
    });
    const auto first = Look("p1", "Frame", {kRed, kBlue});
    const auto second = Look("p2", "Frame", {kBlue, kRed});
    EXPECT_FALSE(BikePartRenderer::GetIcon(*first, true));
    EXPECT_FALSE(BikePartRenderer::GetIcon(*second, true));
    EXPECT_FALSE(BikePartRenderer::HasIcon(*first));
    player.Frames(6);

    const int32_t key = BikePartRenderer::GetIconKey(*first);
    EXPECT_EQ(updates_, std::vector<int32_t>{key});
    ASSERT_EQ(recording().cameraRenders().size(), 1u);
    EXPECT_EQ(recording().cameraRenders()[0].width, 64);
    EXPECT_EQ(recording().cameraRenders()[0].height, 32);
    const Ref<Engine::Texture2D> icon = BikePartRenderer::GetIcon(*second, false);
    ASSERT_TRUE(icon);
    EXPECT_EQ(BikePartRenderer::GetIcon(*first, true), icon);
    EXPECT_TRUE(BikePartRenderer::HasIcon(*second));
    EXPECT_EQ(icon->name(), IconName("FrameModel", key));
    EXPECT_EQ(icon->width(), 64);
    EXPECT_EQ(BikePartRenderer::GetAllIcons(), std::vector<Ref<Engine::Texture2D>>{icon});

    EXPECT_TRUE(drawn.fog);
    EXPECT_FALSE(Engine::RenderSettings::fog());
    EXPECT_EQ(drawn.visible, 1);
    EXPECT_EQ(drawn.layer, 5);
    EXPECT_EQ(drawn.shader, "Bike/Part");
    EXPECT_EQ(drawn.first, kRed);  // the colours of the part first asked for
    EXPECT_EQ(drawn.second, kBlue);
    EXPECT_EQ(drawn.placed, 1);
    EXPECT_EQ(pivot.childCount(), 0);
    EXPECT_EQ(Errors(), 0);
}

// A template that does not load: the error is logged and an empty icon is made and
// cached, so the requests behind it are still served.
TEST_F(BikePartRendererTest, APartWithoutTemplateGetsAnEmptyIconAndTheQueueGoesOn) {
    IconScene("PartIcons");
    Listen();
    const auto wheel = Look("w", "Wheel", {});
    wheel->partInfo = Get<Corvel::Brolt::BikePartInfo>("GhostModel");
    const auto frame = Look("f", "Frame", {});
    BikePartRenderer::CreateIcon(*wheel);
    BikePartRenderer::CreateIcon(*frame);
    player.Frames(10);
    EXPECT_EQ(Logged(Engine::LogType::Error,
                     "The template of the part model GhostModel does not load: its icon shows nothing"),
              1);
    EXPECT_EQ(updates_,
              (std::vector<int32_t>{BikePartRenderer::GetIconKey(*wheel), BikePartRenderer::GetIconKey(*frame)}));
    ASSERT_EQ(recording().cameraRenders().size(), 2u);
    EXPECT_EQ(recording().cameraRenders()[0].visibleCount, 0);
    EXPECT_EQ(recording().cameraRenders()[1].visibleCount, 1);
    EXPECT_TRUE(BikePartRenderer::HasIcon(*wheel));
    EXPECT_EQ(BikePartRenderer::GetIcon(*wheel, false)->name(),
              IconName("GhostModel", BikePartRenderer::GetIconKey(*wheel)));
    EXPECT_FALSE(Engine::RenderSettings::fog());
}

// ClearAllIcons destroys finished icons and forgets them; a pending request stays, blocks
// a second request for its key, and finishes normally.
TEST_F(BikePartRendererTest, ClearAllIconsKeepsAPendingRequest) {
    IconScene("PartIcons");
    Listen();
    const auto done = Look("a", "Frame", {kRed});
    BikePartRenderer::CreateIcon(*done);
    player.Frames(4);
    const Ref<Engine::Texture2D> old = BikePartRenderer::GetIcon(*done, false);
    ASSERT_TRUE(old);

    const auto pending = Look("b", "Frame", {kBlue});
    BikePartRenderer::CreateIcon(*pending);  // its template loads over frames
    ASSERT_FALSE(BikePartRenderer::HasIcon(*pending));
    BikePartRenderer::ClearAllIcons();
    BikePartRenderer::CreateIcon(*pending);
    EXPECT_FALSE(BikePartRenderer::HasIcon(*done));
    EXPECT_TRUE(BikePartRenderer::GetAllIcons().empty());
    player.Frames(4);
    EXPECT_TRUE(old.IsDestroyed());
    EXPECT_TRUE(BikePartRenderer::HasIcon(*pending));
    EXPECT_EQ(updates_.size(), 2u);
    EXPECT_EQ(recording().cameraRenders().size(), 2u);

    // A cleared look is made again on request.
    EXPECT_FALSE(BikePartRenderer::GetIcon(*done, true));
    player.Frames(4);
    EXPECT_TRUE(BikePartRenderer::HasIcon(*done));
    EXPECT_EQ(recording().cameraRenders().size(), 3u);
}

// A renderer destroyed while its template loads: its routine stops at the next wait and
// its callback does nothing, so the request stays pending and keeps its key blocked.
TEST_F(BikePartRendererTest, ARendererDestroyedMidRequestLeavesItPending) {
    Engine::SceneNode& scene = IconScene("PartIcons");
    Listen();
    const auto part = Look("p", "Frame", {kRed});
    BikePartRenderer::CreateIcon(*part);
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(scene.GetComponent<BikePartRenderer>()));
    player.Frames(6);
    EXPECT_TRUE(updates_.empty());
    EXPECT_FALSE(BikePartRenderer::HasIcon(*part));
    EXPECT_FALSE(Engine::RenderSettings::fog());
    EXPECT_EQ(scene.transform().Find("Pivot")->childCount(), 0);
    BikePartRenderer::CreateIcon(*part);  // blocked: no warning although there is no instance
    EXPECT_EQ(Logged(Engine::LogType::Warning, "No instance of type BikePartRenderer"), 0);
}

// The model is centred on its root; the root is scaled by 1 / m, m the largest half size
// weighted by the factor (the box is 2 × 1 × 4), and not at all with the default factor.
TEST_F(BikePartRendererTest, PlacingCentresTheModelAndFitsItByTheScaleFactor) {
    const Ref<Engine::SceneNode> source = Engine::Resources::Load<Engine::SceneNode>("Items/FrameModel@Prefab");
    ASSERT_TRUE(source);
    struct Case {
        const char* factor;
        float scale;
    };
    const Case cases[] = {
        {"", 1.0f},
        {R"(, "_scaleFactor": {"x": 1, "y": 1, "z": 1})", 0.5f},
        {R"(, "_scaleFactor": {"x": 0, "y": 1, "z": 0})", 2.0f},
        {R"(, "_scaleFactor": {"x": 1, "y": 0, "z": 0})", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        Engine::SceneNode& scene = IconScene("PartIcons", c.factor);
        Engine::Transform& pivot = *scene.transform().Find("Pivot");
        const Ref<Engine::SceneNode> root = scene.GetComponent<BikePartRenderer>()->PlaceTemplate(*source, pivot);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->name(), "FrameTemplate_Root");
        EXPECT_EQ(root->transform().parent(), &pivot);
        EXPECT_EQ(root->transform().localScale(), Engine::Vector3(c.scale, c.scale, c.scale));
        ASSERT_EQ(root->transform().childCount(), 1);
        Engine::Transform& clone = root->transform().GetChild(0);
        EXPECT_EQ(clone.localPosition(), Engine::Vector3(-2, -0.5f, -2));
        EXPECT_EQ(clone.GetChild(0).sceneNode().layer(), 5);
        const Engine::Bounds placed = BikePartRenderer::CalculateBounds(*root);
        EXPECT_NEAR((placed.center - pivot.position()).magnitude(), 0.0f, 1e-5f);
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&scene));
    }
    // Without renderers the box is empty at the node.
    Engine::SceneNode& bare = Engine::SceneNode::Create("Bare");
    bare.transform().set_position({1, 2, 3});
    EXPECT_EQ(BikePartRenderer::CalculateBounds(bare).center, Engine::Vector3(1, 2, 3));
    EXPECT_EQ(BikePartRenderer::CalculateBounds(bare).size(), Engine::Vector3());
}

// Without a renderer nothing is requested, and every ask warns again.
TEST_F(BikePartRendererTest, WithoutARendererEveryAskWarns) {
    const auto part = Look("p", "Frame", {kRed});
    EXPECT_FALSE(BikePartRenderer::GetIcon(*part, true));
    BikePartRenderer::CreateIcon(*part);
    EXPECT_FALSE(BikePartRenderer::GetIcon(*part, false));
    EXPECT_EQ(Logged(Engine::LogType::Warning, "No instance of type BikePartRenderer"), 2);
    EXPECT_FALSE(BikePartRenderer::HasIcon(*part));

    // The renderer created last serves; once it is gone the warning is back.
    Engine::SceneNode& scene = IconScene("PartIcons");
    EXPECT_EQ(BikePartRenderer::instance().get(), scene.GetComponent<BikePartRenderer>());
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&scene));
    BikePartRenderer::CreateIcon(*part);
    EXPECT_EQ(Logged(Engine::LogType::Warning, "No instance of type BikePartRenderer"), 3);
}

}  // namespace BikePartRendererTests
}  // namespace BikeTests
