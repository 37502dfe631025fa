/*
 * Checks how the placement components turn anchors, offsets and parent sizes into widget sizes and
 * local positions. The tests build a small tree with a 400 by 200 parent sprite, put a component
 * on a node below it, call FindComponents and then UpdatePlacement by hand, and read the result
 * back from the widget or panel. A frame is run just where the panel's change mark is tested. The
 * last two tests cover a parent without a size and the plain value types.
 */
#include "widgets/placement/widget_rect_transform.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/math/vector4.h"
#include "engine/widgets/widget_panel.h"
#include "widgets/placement/placement_fixture.h"

namespace WidgetRectTransformTests {

using Corvel::PlacementPanel;
using Corvel::Brolt::RectOffset;
using Corvel::Brolt::UILayoutDirection;
using Corvel::Brolt::WidgetPanelRectTransform;
using Corvel::Brolt::WidgetRotateFitter;
using Corvel::Brolt::WidgetScaleFitter;
using Corvel::Brolt::WidgetTransform;
using Corvel::Brolt::WidgetWidgetRectTransform;
using Engine::SceneNode;
using Engine::Vector2;
using Engine::Vector3;
using Pivot = Engine::Widget::Pivot;

class RectTransformTest : public PlacementFixtures::PlacementTest {
protected:
    // The base goes first, since the tree hangs below its rootNode.
    void SetUp() override {
        PlacementTest::SetUp();
        panelNode = &Child(*rootNode, "Panel");
        parent = &Sprite(*panelNode, "Parent", 400, 200);
        self = &Sprite(parent->sceneNode(), "Self", 10, 10);
    }
    // Adds a new component on every call, so a test calls it once and keeps the reference.
    // FindComponents comes before any UpdatePlacement.
    WidgetWidgetRectTransform& Rect() {
        auto& rect = self->sceneNode().AddComponent<WidgetWidgetRectTransform>();
        rect.FindComponents();
        return rect;
    }

    SceneNode* panelNode = nullptr;
    Engine::WidgetSprite* parent = nullptr;
    Engine::WidgetSprite* self = nullptr;
};

// Size is the anchor span times the parent's size plus sizeDelta. Position is the anchor point,
// measured from the parent's pivot, plus anchoredPosition.
TEST_F(RectTransformTest, SizeAndPositionFollowTheCanvasFormulas) {
    struct Case {
        const char* what;
        Vector2 anchorMin;
        Vector2 anchorMax;
        Vector2 sizeDelta;
        Vector2 position;
        Pivot parentPivot;
        Pivot ownPivot;
        int32_t width;
        int32_t height;
        Vector2 at;
    };
    // Stretched: 400 - 20 = 380 and 200 - 20 = 180. Centred: the span is zero, so sizeDelta alone
    // gives 100 by 100. Top right: seen from the parent's bottom left the anchor lies at (400,
    // 200), and adding (3, 4) puts the child's own top right pivot at (403, 204).
    const Case cases[] = {
        {"stretched", {0, 0}, {1, 1}, {-20, -20}, {0, 0}, Pivot::Center, Pivot::Center, 380, 180, {0, 0}},
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {10, 0}, Pivot::Center, Pivot::Center, 100, 100, {10, 0}},
        {"top right", {1, 1}, {1, 1}, {30, 30}, {3, 4}, Pivot::BottomLeft, Pivot::TopRight, 30, 30, {403, 204}},
    };
    WidgetWidgetRectTransform& rect = Rect();
    for (const Case& c : cases) {
        parent->set_pivot(c.parentPivot);
        self->set_pivot(c.ownPivot);
        rect._anchorMin = c.anchorMin;
        rect._anchorMax = c.anchorMax;
        rect._sizeDelta = c.sizeDelta;
        rect._anchoredPosition = c.position;
        rect.UpdatePlacement();
        EXPECT_EQ(self->width(), c.width) << c.what;
        EXPECT_EQ(self->height(), c.height) << c.what;
        EXPECT_FLOAT_EQ(self->transform().localPosition().x, c.at.x) << c.what;
        EXPECT_FLOAT_EQ(self->transform().localPosition().y, c.at.y) << c.what;
    }
}

TEST_F(RectTransformTest, SettersAskForARunOnlyBeyondTheTolerance) {
    WidgetWidgetRectTransform& rect = Rect();
    PlacementPanel& panel = panelNode->AddComponent<PlacementPanel>();
    // A frame clears the mark left by the new panel; without it the checks below could not tell
    // who set it.
    player.Step();
    ASSERT_FALSE(panel._markedAsChanged);
    rect.set_anchoredPosition(Vector2(1e-6f, 0));
    EXPECT_FALSE(panel._markedAsChanged);
    EXPECT_EQ(rect.anchoredPosition(), Vector2(0, 0));
    rect.set_anchoredPosition(Vector2(1e-4f, 0));
    EXPECT_TRUE(panel._markedAsChanged);

    // With a centred pivot offsetMin is 0 - 20 / 2 = -10. Moving its x to 0 keeps the right edge
    // at 10, so the width shrinks to 10 and the centre moves to 5.
    rect._anchoredPosition = Vector2(0, 0);
    rect._sizeDelta = Vector2(20, 20);
    ASSERT_EQ(rect.offsetMin(), Vector2(-10, -10));
    rect.set_offsetMin(Vector2(0, -10));
    EXPECT_EQ(rect.sizeDelta(), Vector2(10, 20));
    EXPECT_EQ(rect.anchoredPosition(), Vector2(5, 0));
}

// The panel takes the parent's 400 by 200 as its clip size but keeps the region's centre at 30.
// Its node goes to -30, which cancels the scroll.
TEST_F(RectTransformTest, APanelElementKeepsItsScrolledContentInPlace) {
    SceneNode& clipNode = Child(parent->sceneNode(), "Clip");
    auto& clip = clipNode.AddComponent<Engine::WidgetPanel>();
    clip.set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
    clip.set_clipOffset(Vector2(0, 30));
    clip.set_clipRegion(Engine::Vector4(0, 30, 10, 10));
    auto& rect = clipNode.AddComponent<WidgetPanelRectTransform>();
    rect.FindComponents();
    rect.UpdatePlacement();
    EXPECT_EQ(clip.clipRegion(), Engine::Vector4(0, 30, 400, 200));
    EXPECT_FLOAT_EQ(clipNode.transform().localPosition().y, -30.0f);
}

TEST_F(RectTransformTest, FittersKeepTheParentsSizeOrSwapTheSides) {
    // The sign of the scale is ignored: 300 / 2 = 150 wide, and 200 / 1 = 200 high.
    self->transform().set_localScale(Vector3(-2, 1, 1));
    parent->set_width(300);
    auto& fitter = self->sceneNode().AddComponent<WidgetScaleFitter>();
    fitter.FindComponents();
    fitter.UpdatePlacement();
    EXPECT_EQ(self->width(), 150);
    EXPECT_EQ(self->height(), 200);

    self->set_width(30);
    self->set_height(70);
    // The swap works on the widget's current sides, so a second update turns 70 by 30 back into 30
    // by 70.
    auto& rotate = self->sceneNode().AddComponent<WidgetRotateFitter>();
    rotate.FindComponents();
    rotate.UpdatePlacement();
    EXPECT_EQ(self->width(), 70);
    EXPECT_EQ(self->height(), 30);
    rotate.UpdatePlacement();
    EXPECT_EQ(self->width(), 30);
    EXPECT_EQ(self->height(), 70);
}

// Neither the child nor the bare node above it has a widget or panel, so the size is zero and the
// pivot falls back to the centre.
TEST_F(RectTransformTest, AParentThatIsNeitherWidgetNorPanelHasNoSize) {
    SceneNode& bare = Child(*rootNode, "Bare");
    WidgetTransform view;
    view.InitializeForParent(Child(bare, "Child").transform());
    EXPECT_EQ(view.GetSize(), Vector2(0, 0));
    EXPECT_EQ(view.GetPivot(), Vector2(0.5f, 0.5f));
    view.InitializeForParent(rootNode->transform());
    EXPECT_EQ(view.GetSize(), Vector2(0, 0));
}

// The arguments run left, right, top, bottom: 1 + 2 = 3 across and 3 + 4 = 7 down.
TEST(RectOffsetTest, TextAndSums) {
    const RectOffset offset(1, 2, 3, 4);
    EXPECT_EQ(offset.ToString(), "(l:1.0, r:2.0, t:3.0, b:4.0)");
    EXPECT_EQ(offset.horizontal(), 3.0f);
    EXPECT_EQ(offset.vertical(), 7.0f);
    EXPECT_TRUE(UILayoutDirection::IsHorizontal(UILayoutDirection::Mode::Both));
    EXPECT_FALSE(UILayoutDirection::IsVertical(UILayoutDirection::Mode::Horizontal));
}

}  // namespace WidgetRectTransformTests
