/*
 * Checks how screen insets, given in pixels, become edges of a widget rectangle under a scaled
 * root. A test sets the device's screen size and the static insets, configures the handler, calls
 * UpdatePlacement and reads the size and position back from the rectangle. The insets are scaled
 * by root height over screen height, and padding is added. The last test uses the same root for a
 * stretch component, which sets the anchors of the rectangle transform of a nested form root and
 * creates that transform if there is none.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/math/vector2.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_sprite.h"
#include "screens/gui/safe_area_handlers.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/placement_utils.h"
#include "widgets/placement/widget_rect_transform.h"

namespace SafeAreaHandlersTests {

namespace Brolt = Corvel::Brolt;
using Engine::Vector2;
using Mode = Corvel::Brolt::UILayoutDirection::Mode;

// A 1280-pixel-wide screen of the given height under a root 720 units high, with a
// stretched widget rectangle under it.
class SafeAreaTest : public ::testing::Test {
protected:
    // The components build on each other: the sprite is added first, then the rectangle transform,
    // then the handler, and FindComponents is called by hand on the last two once what they look
    // for is on the node. A screen height of 1080 against a root height of 720 gives the scale 2/3
    // used in most cases.
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        Corvel::Brolt::PlacementUtils::ResetState();
        Corvel::PlacementPanel::ResetState();
        SetScreenHeight(1080);
        root = &Engine::SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
        root->set_scalingStyle(Engine::WidgetRoot::Scaling::Constrained);
        root->set_manualWidth(1280);
        root->set_manualHeight(720);
        root->set_fitHeight(true);
        Engine::SceneNode& node = Engine::SceneNode::Create("Area");
        node.transform().SetParent(&root->transform(), false);
        node.AddComponent<Engine::WidgetSprite>();
        rect = &node.AddComponent<Brolt::WidgetWidgetRectTransform>();
        rect->FindComponents();
        handler = &node.AddComponent<Brolt::SafeAreaHandlerWidgetRectTransform>();
        handler->FindComponents();
    }
    // The insets and the panel state are static, so they are reset here as well, or the last
    // case's notch would carry over into the next test.
    void TearDown() override {
        Corvel::Brolt::PlacementUtils::ResetState();
        Corvel::PlacementPanel::ResetState();
    }
    // Can be called again between placements, as the cases do. A height of 0 is a valid input here
    // and stands for a screen whose size is not known.
    void SetScreenHeight(int32_t height) {
        Engine::DeviceInfo& device = player.context().device().info();
        device.screenWidth = 1280;
        device.screenHeight = height;
    }

    Engine::TestPlayer player;
    Engine::WidgetRoot* root = nullptr;
    Brolt::WidgetWidgetRectTransform* rect = nullptr;
    Brolt::SafeAreaHandlerWidgetRectTransform* handler = nullptr;
};

TEST_F(SafeAreaTest, TheInsetsShrinkAndShiftTheEdgesTheRectangleReaches) {
    struct Case {
        const char* name;
        Corvel::Brolt::RectOffset insets;
        int32_t screenHeight;
        Vector2 anchorMin, anchorMax;
        Mode direction;
        Brolt::RectOffsetScale scale;
        Corvel::Brolt::RectOffset padding;
        Vector2 sizeDelta, anchoredPosition;
    };
    const Brolt::RectOffsetScale one;
    // Insets and padding run left, right, top, bottom. Left notch: 90 * 720 / 1080 = 60, so the
    // width shrinks by 60 and the centre moves 30 right. Right edge: 60 plus the paddings 5 and 7
    // gives -72. Vertical: top 30 becomes 20 and bottom 60 becomes 40, so the height loses 60 and
    // the centre rises by (40 - 20) / 2 = 10. With no screen height the 90 stays unscaled, giving
    // -90 and 45.
    const Case cases[] = {
        {"stretched, left notch", {90, 0, 0, 0}, 1080, {0, 0}, {1, 1}, Mode::Horizontal, one, {}, {-60, 0}, {30, 0}},
        {"right edge only", {0, 90, 0, 0}, 1080, {1, 0}, {1, 1}, Mode::Horizontal, one, {5, 7, 0, 0}, {-72, 0}, {0, 0}},
        {"none", {90, 90, 90, 90}, 1080, {0, 0}, {1, 1}, Mode::None, one, {3, 3, 3, 3}, {11, 12}, {13, 14}},
        {"scale 0 keeps the padding",
         {90, 0, 0, 0},
         1080,
         {0, 0},
         {1, 1},
         Mode::Both,
         {0, 1, 1, 1},
         {4, 4, 4, 4},
         {-8, -8},
         {0, 0}},
        {"vertical", {0, 0, 30, 60}, 1080, {0, 0}, {1, 1}, Mode::Vertical, one, {}, {0, -60}, {0, 10}},
        {"no screen height: scale 1", {90, 0, 0, 0}, 0, {0, 0}, {1, 1}, Mode::Horizontal, one, {}, {-90, 0}, {45, 0}},
    };
    for (const Case& c : cases) {
        SetScreenHeight(c.screenHeight);
        rect->set_anchorMin(c.anchorMin);
        rect->set_anchorMax(c.anchorMax);
        // Odd starting values let the None case show that the handler leaves the rectangle alone:
        // 11, 12 and 13, 14 must come back unchanged. The other cases start from zero, so their
        // results are the insets and padding alone.
        rect->set_sizeDelta({11, 12});
        rect->set_anchoredPosition({13, 14});
        if (c.direction != Mode::None) {
            rect->set_sizeDelta({});
            rect->set_anchoredPosition({});
        }
        handler->_direction = c.direction;
        handler->_scale = c.scale;
        handler->_padding = c.padding;
        // The insets are statics that UpdatePlacement reads when called, so they must be set
        // before it and are set again for each case.
        Corvel::Brolt::PlacementUtils::screenLeftOffset = c.insets.left;
        Corvel::Brolt::PlacementUtils::screenRightOffset = c.insets.right;
        Corvel::Brolt::PlacementUtils::screenTopOffset = c.insets.top;
        Corvel::Brolt::PlacementUtils::screenBottomOffset = c.insets.bottom;
        // Twice: the result never builds on an earlier one.
        for (int run = 0; run < 2; ++run) {
            handler->UpdatePlacement();
            EXPECT_NEAR(rect->sizeDelta().x, c.sizeDelta.x, 1e-3f) << c.name;
            EXPECT_NEAR(rect->sizeDelta().y, c.sizeDelta.y, 1e-3f) << c.name;
            EXPECT_NEAR(rect->anchoredPosition().x, c.anchoredPosition.x, 1e-3f) << c.name;
            EXPECT_NEAR(rect->anchoredPosition().y, c.anchoredPosition.y, 1e-3f) << c.name;
        }
    }
    // Without a root there is nothing to scale by, and the scale falls back to 1.
    EXPECT_FLOAT_EQ(Brolt::SafeAreaHandlerBase::GetRootScale(nullptr), 1.0f);
}

TEST_F(SafeAreaTest, AdjustedOffsetsAreWholeUnits) {
    // Fractions round up, so an edge never ends up short of its inset: 1.2 becomes 2, 3 with 0.5
    // becomes 4, and 0 stays 0.
    const Corvel::Brolt::RectOffset adjusted = Brolt::SafeAreaHandlerBase::AdjustRectOffset(
        Corvel::Brolt::RectOffset(1.2f, 0, 3, 0), Corvel::Brolt::RectOffset(0, 0, 0.5f, 0),
        Brolt::RectOffsetScale::one(), 1.0f);
    EXPECT_EQ(adjusted.left, 2.0f);
    EXPECT_EQ(adjusted.right, 0.0f);
    EXPECT_EQ(adjusted.top, 4.0f);
}

TEST_F(SafeAreaTest, AStretchSetsTheChosenAxesAndPlacesFirst) {
    Engine::SceneNode& host = Engine::SceneNode::Create("Host");
    host.transform().SetParent(&root->transform(), false);
    host.AddComponent<Engine::WidgetSprite>();
    auto& stretch = host.AddComponent<Brolt::FormReferenceUIWidgetStretch>();
    // Leaves only the horizontal axis to be stretched; the anchor checks at the end depend on it.
    stretch.y = false;

    Engine::SceneNode& nested = Engine::SceneNode::Create("Nested");
    nested.transform().SetParent(&host.transform(), false);
    nested.AddComponent<Corvel::PlacementPanel>();
    nested.AddComponent<Engine::WidgetSprite>();
    auto& other = nested.AddComponent<Brolt::WidgetWidgetRectTransform>();
    other.priority = 5;

    // A nested root without a rectangle transform gets one, placed before the others.
    Engine::SceneNode& bare = Engine::SceneNode::Create("Bare");
    bare.transform().SetParent(&host.transform(), false);
    auto& panel = bare.AddComponent<Corvel::PlacementPanel>();
    bare.AddComponent<Engine::WidgetSprite>();
    auto& later = bare.AddComponent<Brolt::SafeAreaHandlerWidgetRectTransform>();
    // Already a low priority, so the created transform has to go lower still to be placed first:
    // -1000 against -10.
    later.priority = -10;
    // Called before InitForm, so the transform made there has to reach the front of a panel that
    // has already looked for its components.
    panel.FindComponents();
    stretch.InitForm(bare);
    auto* made = bare.GetComponent<Brolt::WidgetWidgetRectTransform>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->priority, -1000);
    // Must be fatal, since front() on an empty list is undefined.
    ASSERT_FALSE(panel.elements().empty());
    EXPECT_EQ(panel.elements().front().get(), made);

    // This root already has a rectangle transform, and InitForm works on that one. The x anchors
    // 0.3 and 0.6 become 0 and 1, while y keeps 0.2 and 0.7 because stretch.y is false.
    other.set_anchorMin({0.3f, 0.2f});
    other.set_anchorMax({0.6f, 0.7f});
    stretch.InitForm(nested);
    EXPECT_EQ(other.anchorMin(), Vector2(0.0f, 0.2f));
    EXPECT_EQ(other.anchorMax(), Vector2(1.0f, 0.7f));
}

}  // namespace SafeAreaHandlersTests
