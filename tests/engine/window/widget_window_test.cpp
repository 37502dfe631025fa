#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/widgets/widget_atlas.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_sprite.h"
#include "support/window_test.h"

namespace {

using Engine::Color32;
using Engine::WidgetSprite;

// A black widget camera over a Flexible root (one virtual pixel per screen pixel from 240
// pixels up) with one panel, and the placeholder atlas from data.
class WidgetWindowTest : public TestSupport::WindowTest {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
        if (window == nullptr) return;
        Engine::SceneNode& cameraNode = Engine::SceneNode::Create("Camera");
        auto& camera = cameraNode.AddComponent<Engine::Camera>();
        camera.set_clearFlags(Engine::CameraClearFlags::SolidColor);
        camera.set_backgroundColor(Engine::Color(0, 0, 0, 1));
        cameraNode.AddComponent<Engine::WidgetCamera>();
        auto& root = Engine::SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
        root.set_scalingStyle(Engine::WidgetRoot::Scaling::Flexible);
        root.set_minimumHeight(240);
        root.set_maximumHeight(4320);
        Engine::SceneNode& panelNode = Engine::SceneNode::Create("Panel");
        panelNode.transform().SetParent(&root.transform(), false);
        panel = &panelNode.AddComponent<Engine::WidgetPanel>();
        atlas = Engine::Resources::Load<Engine::WidgetAtlas>("UI/Atlases/Placeholder");
        ASSERT_TRUE(atlas);
    }

    WidgetSprite& AddSprite(const std::string& name, int32_t width, int32_t height) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Sprite");
        node.transform().SetParent(&panel->transform(), false);
        auto& sprite = node.AddComponent<WidgetSprite>();
        sprite.set_atlas(atlas);
        sprite.set_spriteName(name);
        sprite.set_width(width);
        sprite.set_height(height);
        return sprite;
    }

    Engine::WidgetPanel* panel = nullptr;
    Engine::Ref<Engine::WidgetAtlas> atlas;
};

// Runs of pixels along the middle row: the frame's white, and everything not black.
struct Row {
    int32_t left = -1;   // first lit pixel
    int32_t right = -1;  // last lit pixel
    int32_t leftWhite = 0;
    int32_t rightWhite = 0;
};

Row Measure(const Engine::Texture2D& shot) {
    Row row;
    const int32_t y = shot.height() / 2;
    for (int32_t x = 0; x < shot.width(); ++x) {
        if (Color32(shot.GetPixel(x, y)).r > 8) {
            if (row.left < 0) row.left = x;
            row.right = x;
        }
    }
    for (int32_t x = row.left; x >= 0 && x <= row.right && Color32(shot.GetPixel(x, y)).r >= 250; ++x) ++row.leftWhite;
    for (int32_t x = row.right; x >= row.left && Color32(shot.GetPixel(x, y)).r >= 250; --x) ++row.rightWhite;
    return row;
}

TEST_F(WidgetWindowTest, ASlicedButtonKeepsItsCornersAtTwoWindowSizes) {
    WidgetSprite& button = AddSprite("button", 200, 100);
    button.set_type(WidgetSprite::Type::Sliced);
    for (const int32_t scale : {1, 2}) {
        SCOPED_TRACE(scale);
        std::string reason;
        ASSERT_NE(TestSupport::OpenTestWindow(reason, 320 * scale, 240 * scale), nullptr) << reason;
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Frame());
        const auto shot = Screenshot();
        ASSERT_EQ(shot->height(), 240 * scale);
        const Row row = Measure(*shot);
        EXPECT_EQ(row.right - row.left + 1, 200);
        EXPECT_EQ(row.left, 160 * scale - 100);
        EXPECT_EQ(row.leftWhite, 10);
        EXPECT_EQ(row.rightWhite, 10);
        // The centre is the sprite's grey, stretched from 12 texture pixels.
        EXPECT_NEAR(Color32(shot->GetPixel(160 * scale, 120 * scale)).r, 160, 2);
    }
}

TEST_F(WidgetWindowTest, ASoftClipFadesOverItsSoftness) {
    panel->set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
    panel->set_clipRegion(Engine::Vector4(0, 0, 200, 100));
    panel->set_clipSoftness(Engine::Vector2(10, 10));
    AddSprite("white", 300, 200);
    ASSERT_TRUE(Frame());
    const auto shot = Screenshot();
    // The region spans x 60 to 260 on the middle row; alpha climbs over its first 10 pixels.
    auto at = [&shot](int32_t x) { return static_cast<int32_t>(Color32(shot->GetPixel(x, 120)).r); };
    EXPECT_EQ(at(59), 0);
    for (int32_t i = 0; i < 10; ++i) EXPECT_NEAR(at(60 + i), 255.0 * (i + 0.5) / 10.0, 3.0) << i;
    EXPECT_EQ(at(75), 255);
    EXPECT_EQ(at(160), 255);
    EXPECT_NEAR(at(259), 255.0 * 0.5 / 10.0, 3.0);
    EXPECT_EQ(at(260), 0);
    // Vertically the region spans y 70 to 170.
    EXPECT_EQ(Color32(shot->GetPixel(160, 69)).r, 0);
    EXPECT_EQ(Color32(shot->GetPixel(160, 90)).r, 255);
}

}  // namespace
