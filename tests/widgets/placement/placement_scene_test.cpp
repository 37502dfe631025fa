/*
 * Loads a whole scene from the data directory and checks where its widgets end up, so that
 * resource loading, the safe area and placement are tried together. SetUp registers the types,
 * points the resources at the data and fills in the device's screen before it starts the load,
 * then runs frames until the scene has been placed. Find looks up a widget by its path below the
 * scene's top node, and Box turns its position, pivot and size into edges to compare with the
 * screen's.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/math/vector4.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_sprite.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/binding/gui_sprite_info.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/placement_utils.h"

namespace PlacementSceneTests {

using Engine::Vector3;

// The placeholder scene on an 800 × 600 screen with the safe area 40, 0, 30, 0: one virtual
// pixel per screen pixel, centred on the screen.
class PlacementSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        Corvel::PlacementPanel::ResetState();
        Corvel::Brolt::PlacementUtils::ResetState();
        player.context().resources().set_dataRoot(std::filesystem::path(CorvelSource()) / "data");
        Engine::DeviceInfo& info = player.context().device().info();
        info.screenWidth = 800;
        info.screenHeight = 600;
        // The four numbers are left, right, top and bottom, so the left edge loses 40 pixels and
        // the top edge 30. The parsed result is dereferenced directly, so the text has to be well
        // formed.
        info.safeAreaInsets = *Engine::SafeAreaInsets::Parse("40,0,30,0");
        Engine::SceneManager::LoadSceneAsync("Test/WidgetPlacement");
        // The load is asynchronous, and the panels need frames of their own to run once the scene
        // is there.
        player.Frames(4);
    }
    void TearDown() override {
        Corvel::PlacementPanel::ResetState();
        Corvel::Brolt::PlacementUtils::ResetState();
    }
    static const char* CorvelSource() {
        // Without the variable, the data is looked for below the working directory.
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        return source != nullptr ? source : ".";
    }
    Engine::Transform& Find(const char* path) {
        Engine::SceneNode* top = nullptr;
        for (Engine::SceneNode* node : Engine::SceneManager::GetActiveScene().GetRootNodes()) {
            if (node->name() == "WidgetPlacement") top = node;
        }
        EXPECT_NE(top, nullptr);
        Engine::Transform* found = top->transform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    // The low and high corners of a widget in the panel's space.
    static void Box(const Engine::Transform& node, float& left, float& bottom, float& right, float& top) {
        const auto* widget = node.sceneNode().GetComponent<Engine::Widget>();
        // The position is relative to the direct parent, so the edges are in the panel's space
        // just for direct children of the panel, and scale and rotation are not considered.
        const Vector3 p = node.localPosition();
        const Engine::Vector2 pivot = widget->pivotOffset();
        // The pivot is a fraction of the size: a widget 100 wide at x 10 with pivot x 0.5 runs
        // from -40 to 60.
        left = p.x - pivot.x * static_cast<float>(widget->width());
        bottom = p.y - pivot.y * static_cast<float>(widget->height());
        right = left + static_cast<float>(widget->width());
        top = bottom + static_cast<float>(widget->height());
    }

    Engine::TestPlayer player;
};

TEST_F(PlacementSceneTest, CornersSitInTheSafeScreenAndBoxesFollowWhatTheyMeasure) {
    float l = 0, b = 0, r = 0, t = 0;
    Box(Find("Root/Panel/TopLeft"), l, b, r, t);
    // The screen spans -400 to 400 and -300 to 300 around its centre. The insets move the left
    // edge to -360 and the top edge to 270, while the right and bottom edges have none and stay at
    // 400 and -300.
    EXPECT_FLOAT_EQ(l, -400.0f + 40.0f);
    EXPECT_FLOAT_EQ(t, 300.0f - 30.0f);
    Box(Find("Root/Panel/BottomRight"), l, b, r, t);
    EXPECT_FLOAT_EQ(r, 400.0f);
    EXPECT_FLOAT_EQ(b, -300.0f);

    auto* caption = Find("Root/Panel/Caption").sceneNode().GetComponent<Engine::WidgetLabel>();
    auto* box = Find("Root/Panel/CaptionBox").sceneNode().GetComponent<Engine::WidgetSprite>();
    const float printed = caption->printedSize().x;
    // The printed width depends on the font, so it is checked against a range; the lower bound
    // rules out a caption that printed nothing.
    EXPECT_GT(printed, 20.0f);
    EXPECT_LT(printed, 400.0f);
    // The box has to apply the same pixel rounding to the measured text as ToPixels does.
    EXPECT_EQ(box->width(), Corvel::Brolt::PlacementUtils::ToPixels(printed, true));

    auto* clip = Find("Root/Panel/Clip").sceneNode().GetComponent<Engine::WidgetPanel>();
    // z and w hold the clip region's width and height; x and y hold its centre.
    EXPECT_EQ(clip->clipRegion().z, 400.0f);
    EXPECT_EQ(clip->clipRegion().w, 150.0f);

    // The placeholder sprite records name the placeholder atlas's sprites.
    const auto white = Engine::Resources::Load<Corvel::Widgets::GUISpriteInfo>("UI/Sprites/PlaceholderWhite");
    // These two stop the test, because the lines below them dereference the record and its atlas.
    ASSERT_TRUE(white);
    ASSERT_TRUE(white->atlas);
    EXPECT_NE(white->atlas->GetSprite(white->spriteName), nullptr);
}

}  // namespace PlacementSceneTests
