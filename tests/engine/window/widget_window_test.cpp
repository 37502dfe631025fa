/*
 * Renders widgets in a real window and measures the pixels of a screenshot. The fixture sets up a
 * black camera, a widget root and one panel; a test adds widgets, runs frames and takes the shot,
 * and the measuring helpers reduce it to runs of pixels or a bounding box. Black matters because
 * the helpers treat any pixel with some red in it as drawn. Two tests reopen the window at double
 * size to compare how a widget behaves when the screen grows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/widgets/widget_atlas.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_label.h"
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
        // The local reference hides the member of the same name, so the member has to be reached
        // through this.
        this->root = &root;
        root.set_scalingStyle(Engine::WidgetRoot::Scaling::Flexible);
        root.set_minimumHeight(240);
        root.set_maximumHeight(4320);
        Engine::SceneNode& panelNode = Engine::SceneNode::Create("Panel");
        panelNode.transform().SetParent(&root.transform(), false);
        panel = &panelNode.AddComponent<Engine::WidgetPanel>();
        atlas = Engine::Resources::Load<Engine::WidgetAtlas>("UI/Atlases/Placeholder");
        ASSERT_TRUE(atlas);
    }

    // The name picks the sprite within the atlas, not the node's name. The drawing type stays at
    // its default, and a test that needs slicing sets it on the returned sprite.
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

    Engine::WidgetRoot* root = nullptr;
    Engine::WidgetPanel* panel = nullptr;
    Engine::Ref<Engine::WidgetAtlas> atlas;
};

// Runs of pixels along the middle row: the frame's white, and everything not black.
struct Row {
    // A value of -1 means no lit pixel yet, which is how Measure recognises the first one.
    int32_t left = -1;   // first lit pixel
    int32_t right = -1;  // last lit pixel
    int32_t leftWhite = 0;
    int32_t rightWhite = 0;
};

Row Measure(const Engine::Texture2D& shot) {
    Row row;
    const int32_t y = shot.height() / 2;
    for (int32_t x = 0; x < shot.width(); ++x) {
        // A small threshold keeps nearly black pixels from widening the run. The right end is
        // overwritten by each later lit pixel, so gaps in the row do not end it.
        if (Color32(shot.GetPixel(x, y)).r > 8) {
            if (row.left < 0) row.left = x;
            row.right = x;
        }
    }
    // Counts from the outer edge inwards and stops at the first pixel below 250, so it gives the
    // thickness of the white frame and not all the white in the row.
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
        // Gives a null window and fills in the reason when it cannot open one. The screenshot's
        // height is checked below, so the measurements are known to be made at the new size.
        ASSERT_NE(TestSupport::OpenTestWindow(reason, 320 * scale, 240 * scale), nullptr) << reason;
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Frame());
        const auto shot = Screenshot();
        ASSERT_EQ(shot->height(), 240 * scale);
        const Row row = Measure(*shot);
        EXPECT_EQ(row.right - row.left + 1, 200);
        // The button keeps its 200 pixels and stays centred: it starts at 160 - 100 = 60 in the
        // small window and at 320 - 100 = 220 in the large one.
        EXPECT_EQ(row.left, 160 * scale - 100);
        // The frame is 10 pixels thick at both sizes and although the sprite is stretched to 200 ×
        // 100; plain stretching would widen it along with the centre.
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
    // Larger than the clip region on all sides, so the edges measured below come from the clip and
    // not from the sprite.
    AddSprite("white", 300, 200);
    ASSERT_TRUE(Frame());
    const auto shot = Screenshot();
    // The region spans x 60 to 260 on the middle row; alpha climbs over its first 10 pixels.
    auto at = [&shot](int32_t x) { return static_cast<int32_t>(Color32(shot->GetPixel(x, 120)).r); };
    EXPECT_EQ(at(59), 0);
    // Alpha is taken at pixel centres, hence the half: pixel 60 expects 255 × 0.05 = 12.75 and
    // pixel 69 expects 242.25. The tolerance covers rounding to whole bytes.
    for (int32_t i = 0; i < 10; ++i) EXPECT_NEAR(at(60 + i), 255.0 * (i + 0.5) / 10.0, 3.0) << i;
    EXPECT_EQ(at(75), 255);
    EXPECT_EQ(at(160), 255);
    // The last pixel inside mirrors the first one, which shows that the right edge fades in the
    // same way.
    EXPECT_NEAR(at(259), 255.0 * 0.5 / 10.0, 3.0);
    EXPECT_EQ(at(260), 0);
    // Vertically the region spans y 70 to 170.
    EXPECT_EQ(Color32(shot->GetPixel(160, 69)).r, 0);
    // Row 90 lies 20 pixels inside the edge, beyond the 10 of softness, so it must be fully white.
    EXPECT_EQ(Color32(shot->GetPixel(160, 90)).r, 255);
}

}  // namespace

namespace {

// The lit pixels' box (r above 8) of a screenshot; empty when none.
struct Box {
    // The start values lie beyond any screenshot on the wrong side, so the first lit pixel
    // replaces all four. With nothing lit x1 stays -1; check that before using height(), which has
    // no meaning for an empty box.
    int32_t x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int32_t height() const { return y1 - y0 + 1; }
};
// Both ends are inclusive, which is why height() adds one. Rows count from the bottom, so y1 is
// the top of what is drawn.
Box LitBox(const Engine::Texture2D& shot) {
    Box box;
    for (int32_t y = 0; y < shot.height(); ++y) {
        for (int32_t x = 0; x < shot.width(); ++x) {
            if (Color32(shot.GetPixel(x, y)).r <= 8) continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x);
            box.y1 = std::max(box.y1, y);
        }
    }
    return box;
}

TEST_F(WidgetWindowTest, ALabelDrawsInsideItsPrintedBoxAndStaysSharpWhenTheWindowGrows) {
    // A design 240 pixels high: a window twice as tall shows it twice as large.
    root->set_scalingStyle(Engine::WidgetRoot::Scaling::Constrained);
    root->set_manualHeight(240);
    Engine::SceneNode& node = Engine::SceneNode::Create("Label");
    node.transform().SetParent(&panel->transform(), false);
    auto& label = node.AddComponent<Engine::WidgetLabel>();
    label.set_overflow(Engine::WidgetLabel::Overflow::ResizeFreely);
    label.set_text("Corvel");
    // Read once, before the window changes, in the design's units; the checks below multiply it by
    // the scale to get screen pixels.
    const Engine::Vector2 printed = label.printedSize();
    int32_t heights[2] = {};
    for (const int32_t scale : {1, 2}) {
        SCOPED_TRACE(scale);
        std::string reason;
        ASSERT_NE(TestSupport::OpenTestWindow(reason, 320 * scale, 240 * scale), nullptr) << reason;
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Frame());
        const auto shot = Screenshot();
        const Box box = LitBox(*shot);
        ASSERT_GE(box.x1, 0) << "nothing drawn";
        // Inside the printed box around the centre (one pixel of slack for coverage).
        const float halfWidth = printed.x * static_cast<float>(scale) / 2;
        const float halfHeight = printed.y * static_cast<float>(scale) / 2;
        EXPECT_GE(box.x0, 160 * scale - halfWidth - 1);
        EXPECT_LE(box.x1, 160 * scale + halfWidth + 1);
        EXPECT_GE(box.y0, 120 * scale - halfHeight - 1);
        EXPECT_LE(box.y1, 120 * scale + halfHeight + 1);
        int32_t white = 0;
        for (int32_t y = box.y0; y <= box.y1; ++y) {
            for (int32_t x = box.x0; x <= box.x1; ++x) white += Color32(shot->GetPixel(x, y)).r >= 250 ? 1 : 0;
        }
        // The minimum grows with the area: more than 20 white pixels at scale 1, and more than 80
        // at scale 2.
        EXPECT_GT(white, 20 * scale * scale);
        heights[scale - 1] = box.height();
        // The glyphs are rasterised anew for the larger window, at 48 instead of 24. Enlarging the
        // small raster could give the right height but soft edges.
        EXPECT_EQ(label.rasterSize(), 24 * scale);
        // Sharp: the lit column's top pixel has a fully lit neighbour below it somewhere.
        bool sharpEdge = false;
        // Each column is searched from the top for its first lit pixel, and one column where the
        // pixel below that is nearly full white is enough. The scan stops above y0, so y - 1 stays
        // within the box.
        for (int32_t x = box.x0; x <= box.x1 && !sharpEdge; ++x) {
            for (int32_t y = box.y1; y > box.y0; --y) {
                if (Color32(shot->GetPixel(x, y)).r > 8) {
                    sharpEdge = Color32(shot->GetPixel(x, y - 1)).r >= 250;
                    break;
                }
            }
        }
        EXPECT_TRUE(sharpEdge);
    }
    // Twice the window height should give twice the text height; the two pixels allow for rounding
    // at the edges.
    EXPECT_NEAR(heights[1], 2 * heights[0], 2);
}

}  // namespace
