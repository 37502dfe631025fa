/*
 * Checks the geometry behind placement: measuring nodes and the screen, rounding to pixels,
 * anchoring and sizing widgets, and passing the device's safe area on to the panels. The element
 * tests mostly work without a panel, setting an element's fields and calling FindComponents and
 * UpdatePlacement by hand. The screen offsets are static values in PlacementUtils, which tests
 * write directly through SetOffsets or let GUISafeZoneManager publish. The expected numbers follow
 * from a 1080 × 1920 screen and, in the anchor tests, from one fixed box.
 */
#include "widgets/placement/placement_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/device/device.h"
#include "engine/math/vector4.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"
#include "widgets/placement/gui_safe_zone_manager.h"
#include "widgets/placement/placement_elements.h"
#include "widgets/placement/placement_fixture.h"

namespace PlacementUtilsTests {

using Corvel::Pivot2D;
using Corvel::PlacementPanel;
using Corvel::Brolt::GUISafeZoneManager;
using Corvel::Brolt::GUISafeZonePlatformSource;
using Corvel::Brolt::LocalContextPlacementLink;
using Corvel::Brolt::PlacementElementTranformAnchor;
using Corvel::Brolt::PlacementElementWidget;
using Corvel::Brolt::PlacementElementWidgetPanel;
using Corvel::Brolt::PlacementUtils;
using Engine::Bounds;
using Engine::SceneNode;
using Engine::Vector2;
using Engine::Vector3;

class UtilsTest : public PlacementFixtures::PlacementTest {
protected:
    // The order is left, right, top, bottom. The values are static and hold until they are set
    // again, so they also apply to the later steps of the same test.
    static void SetOffsets(float l, float r, float t, float b) {
        PlacementUtils::screenLeftOffset = l;
        PlacementUtils::screenRightOffset = r;
        PlacementUtils::screenTopOffset = t;
        PlacementUtils::screenBottomOffset = b;
    }
    // Compares x and y and leaves z out; the tolerance absorbs float error from the unit
    // conversion.
    static void ExpectBox(const Bounds& bounds, Vector3 center, Vector3 size, const std::string& what) {
        EXPECT_NEAR(bounds.center.x, center.x, 1e-3f) << what;
        EXPECT_NEAR(bounds.center.y, center.y, 1e-3f) << what;
        EXPECT_NEAR(bounds.size().x, size.x, 1e-3f) << what;
        EXPECT_NEAR(bounds.size().y, size.y, 1e-3f) << what;
    }
};

TEST_F(UtilsTest, ScreenBoundsTakeTheScaledOffsetsInTheRootsUnits) {
    struct Case {
        const char* what;
        int32_t screenHeight;
        int32_t maximumHeight;
        Vector2 scale;
        Vector3 center;
        Vector3 size;
    };
    // Offsets of 100 at the top and 50 at the bottom leave 1920 - 150 = 1770 pixels, centred at
    // (50 - 100) / 2 = -25. With an active height of 960 a unit is two pixels, so every figure
    // halves: 540, 885 and -12.5. Scale zero ignores the offsets, and a screen without height
    // gives an empty box instead of a division by zero.
    const Case cases[] = {
        {"active height 1920", 1920, 4320, {1, 1}, {0, -25, 0}, {1080, 1770, 0}},
        {"active height 960", 1920, 960, {1, 1}, {0, -12.5f, 0}, {540, 885, 0}},
        {"scale zero", 1920, 4320, {0, 0}, {0, 0, 0}, {1080, 1920, 0}},
        {"zero-height screen", 0, 4320, {1, 1}, {0, 0, 0}, {0, 0, 0}},
    };
    SceneNode& target = Child(*rootNode, "Target");
    for (const Case& c : cases) {
        SetScreen(1080, c.screenHeight);
        root->set_maximumHeight(c.maximumHeight);
        SetOffsets(0, 0, 100, 50);
        ExpectBox(PlacementUtils::CalcualteScreenBounds(&target.transform(), c.scale), c.center, c.size, c.what);
    }
}

TEST_F(UtilsTest, ToPixelsRoundsHalvesToEvenAndNeverOverflows) {
    struct Case {
        float value;
        bool pixelPerfect;
        int32_t result;
    };
    // Without pixelPerfect, halves go to the even neighbour: 2.5 to 2 and 3.5 to 4. The
    // pixelPerfect results match adding 0.45 first: 1.6 becomes 2.05 and gives 2, 1.0 becomes 1.45
    // and gives 1, while 2.05 and 3.05 land on 2.5 and 3.5 and go to 2 and 4. NaN gives 0 and huge
    // values stop at the int32_t limits, since converting them directly would be undefined
    // behaviour.
    const Case cases[] = {
        {2.5f, false, 2},
        {3.5f, false, 4},
        {1.6f, true, 2},
        {1.0f, true, 1},
        {2.05f, true, 2},
        {3.05f, true, 4},
        {std::numeric_limits<float>::quiet_NaN(), true, 0},
        {1e12f, false, std::numeric_limits<int32_t>::max()},
        {-1e12f, true, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlacementUtils::ToPixels(c.value, c.pixelPerfect), c.result) << c.value << " " << c.pixelPerfect;
    }
}

TEST_F(UtilsTest, MeasuringPanelsLabelsAndChildren) {
    SetOffsets(0, 0, 100, 50);
    SceneNode& panelNode = Child(*rootNode, "Clipped");
    auto& clipped = panelNode.AddComponent<Engine::WidgetPanel>();
    clipped.set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
    clipped.set_clipRegion(Engine::Vector4(10, 20, 300, 200));
    // The shift tells the two spaces apart: seen from the measuring node, the clip's centre would
    // be at x 15, not 10.
    panelNode.transform().set_localPosition(Vector3(5, 0, 0));
    SceneNode& measuring = Child(*rootNode, "Measuring");
    PlacementUtils::PlacementData data(&panelNode.transform(), &measuring.transform(), false);
    // In the panel's own space.
    ExpectBox(PlacementUtils::CalculateBounds(data), {10, 20, 0}, {300, 200, 0}, "clipping panel");
    clipped.set_clipping(Engine::WidgetPanel::Clipping::None);
    // A panel that does not clip has no size of its own and is measured as the screen, here with
    // the offsets fully applied: 1920 - 150 = 1770 high, centred at -25.
    data.screenOffsetScale = Vector2(1, 1);
    ExpectBox(PlacementUtils::CalculateBounds(data), {0, -25, 0}, {1080, 1770, 0}, "non-clipping panel");

    // A label measures only its printed text, from its pivot side.
    Write("Fonts/Default.json", R"([{"type": "Engine.Font,Engine", "name": "Default",
        "fields": {"file": "truetype/dejavu/DejaVuSans.ttf", "boldFile": "truetype/dejavu/DejaVuSans-Bold.ttf"}}])");
    SceneNode& labelNode = Child(*rootNode, "Label");
    auto& label = labelNode.AddComponent<Engine::WidgetLabel>();
    label.set_pivot(Engine::Widget::Pivot::Left);
    label.set_width(300);
    label.set_height(40);
    label.set_text("Wide");
    const float printed = label.printedSize().x;
    ASSERT_GT(printed, 10.0f);
    // Staying well below the label's width of 300 makes sure that a box taken from the widget
    // instead of its text would fail the check below.
    ASSERT_LT(printed, 200.0f);
    PlacementUtils::PlacementData labelData(&labelNode.transform(), &measuring.transform(), false);
    const Bounds labelBox = PlacementUtils::CalculateBounds(labelData);
    EXPECT_NEAR(labelBox.size().x, printed, 1e-3f);
    // With the pivot on the left, the text starts at the node's origin and extends to the right.
    EXPECT_NEAR(labelBox.min().x, 0.0f, 1e-3f);

    // A node sized by its own children: their union, inactive ones only when asked.
    SceneNode& holder = Child(*rootNode, "Holder");
    Sprite(holder, "A", 20, 20).transform().set_localPosition(Vector3(-40, 0, 0));
    auto& far = Sprite(holder, "B", 20, 20);
    far.transform().set_localPosition(Vector3(100, 0, 0));
    far.sceneNode().SetActive(false);
    // Passing the same transform as source and as measuring node is what makes the node's children
    // count.
    PlacementUtils::PlacementData self(&holder.transform(), &holder.transform(), false);
    ExpectBox(PlacementUtils::CalculateBounds(self), {-40, 0, 0}, {20, 20, 0}, "active children");
    self.considerInactive = true;
    // A covers -50 to -30 and B covers 90 to 110, so their union runs from -50 to 110: 160 wide,
    // centred at 30.
    ExpectBox(PlacementUtils::CalculateBounds(self), {30, 0, 0}, {160, 20, 0}, "with inactive children");
    SceneNode& empty = Child(*rootNode, "Empty");
    // A child without a widget adds nothing, so the result is an empty box at the origin.
    Child(empty, "Bare");
    PlacementUtils::PlacementData none(&empty.transform(), &empty.transform(), false);
    ExpectBox(PlacementUtils::CalculateBounds(none), {0, 0, 0}, {0, 0, 0}, "no counted child");
}

// Places two sprites under one panel node for the anchor tests. Box is 200 × 50 at x 100, so it
// covers x 0 to 200 and y -25 to 25; Moved is 100 × 40 and carries the element under test. The
// expected positions below are worked out from these edges.
class AnchorTest : public UtilsTest {
protected:
    void SetUp() override {
        UtilsTest::SetUp();
        panelNode = &Child(*rootNode, "Panel");
        panelNode->AddComponent<Engine::WidgetPanel>();
        box = &Sprite(*panelNode, "Box", 200, 50);
        box->transform().set_localPosition(Vector3(100, 0, 0));
        moved = &Sprite(*panelNode, "Moved", 100, 40);
    }
    PlacementElementWidget& Element(Pivot2D type) {
        auto& element = moved->sceneNode().AddComponent<PlacementElementWidget>();
        element.anchorSource_ = Engine::Ref<Engine::Transform>(&box->transform());
        element.anchorType_ = type;
        // Stands in for the collection a panel would do. The tests call it again after they change
        // a source, while the anchor type, the deltas and anchorRelative_ are changed without it.
        element.FindComponents();
        return element;
    }

    SceneNode* panelNode = nullptr;
    Engine::WidgetSprite* box = nullptr;
    Engine::WidgetSprite* moved = nullptr;
};

TEST_F(AnchorTest, AWidgetEndsFlushOutsideTheSideItIsAnchoredTo) {
    PlacementElementWidget& element = Element(Pivot2D::Right);
    element.UpdatePlacement();
    // Box's right edge is at 200, and half of Moved's width of 100 puts its centre at 250. On the
    // left side the same sum gives 0 - 50 = -50.
    EXPECT_FLOAT_EQ(moved->transform().localPosition().x, 250.0f);
    EXPECT_FLOAT_EQ(moved->transform().localPosition().y, 0.0f);
    element.anchorType_ = Pivot2D::Left;
    element.UpdatePlacement();
    EXPECT_FLOAT_EQ(moved->transform().localPosition().x, -50.0f);

    // None, or no source without screen mode, moves nothing.
    moved->transform().set_localPosition(Vector3(7, 7, 0));
    element.anchorType_ = Pivot2D::None;
    element.UpdatePlacement();
    EXPECT_EQ(moved->transform().localPosition(), Vector3(7, 7, 0));
    element.anchorType_ = Pivot2D::Right;
    element.anchorSource_ = nullptr;
    element.FindComponents();
    element.UpdatePlacement();
    EXPECT_EQ(moved->transform().localPosition(), Vector3(7, 7, 0));
}

TEST_F(AnchorTest, PixelSnappingAndTheRelativeSpace) {
    PlacementElementWidget& element = Element(Pivot2D::Right);
    struct Case {
        float delta;
        float x;
    };
    // The x position settles on half units: 250.3 is nearest to 250.5, and 250.2 is nearest to
    // 250.0.
    for (const Case c : {Case{0.3f, 250.5f}, Case{0.2f, 250.0f}}) {
        element.anchorDelta_ = Vector2(c.delta, 0);
        element.UpdatePlacement();
        EXPECT_FLOAT_EQ(moved->transform().localPosition().x, c.x) << c.delta;
    }
    // anchorRelative: the result is in the space of that node's parent.
    element.anchorDelta_ = Vector2();
    SceneNode& shifted = Child(*rootNode, "Shifted");
    shifted.transform().set_localPosition(Vector3(50, 0, 0));
    SceneNode& relative = Child(shifted, "Relative");
    element.anchorRelative_ = Engine::Ref<Engine::Transform>(&relative.transform());
    element.UpdatePlacement();
    // The anchor point is still 250, but measured from Shifted, the parent of the relative node,
    // which lies at x 50: 250 - 50 = 200. Moved keeps its own parent and just receives the number.
    EXPECT_FLOAT_EQ(moved->transform().localPosition().x, 200.0f);
}

TEST_F(AnchorTest, ATransformAnchorPutsTheOriginOnTheCorner) {
    auto& anchor = moved->sceneNode().AddComponent<PlacementElementTranformAnchor>();
    anchor.anchorSource_ = Engine::Ref<Engine::Transform>(&box->transform());
    anchor.anchorType_ = Pivot2D::TopRight;
    // A fraction of the source's size: half of Box's width of 200 adds 100. The corner is at (200,
    // 25), so with the delta of (1, 2) the origin lands on (301, 27); Moved's own size plays no
    // part.
    anchor.relativeOffset_ = Vector2(0.5f, 0.0f);
    anchor.anchorDelta_ = Vector2(1.0f, 2.0f);
    anchor.FindComponents();
    anchor.UpdatePlacement();
    EXPECT_FLOAT_EQ(moved->transform().localPosition().x, 200.0f + 100.0f + 1.0f);
    EXPECT_FLOAT_EQ(moved->transform().localPosition().y, 25.0f + 2.0f);
}

TEST_F(AnchorTest, SizingFromASourceAndFromTheScreen) {
    PlacementElementWidget& element = Element(Pivot2D::None);
    element.sizeSource = Engine::Ref<Engine::Transform>(&box->transform());
    element.sizeType = PlacementElementWidget::SizeType::Horizontal;
    // Rotation swaps the axes, so the source's width of 200 becomes Moved's height, while its
    // width keeps the 100 it had.
    element.rotate_ = true;
    element.FindComponents();
    element.UpdatePlacement();
    EXPECT_EQ(moved->height(), 200);
    EXPECT_EQ(moved->width(), 100);

    element.rotate_ = false;
    element.sizeSource = nullptr;
    element.useScreenSize = true;
    element.sizeType = PlacementElementWidget::SizeType::Both;
    element.sizeDelta = Vector2(-80, 0);
    SetOffsets(0, 0, 100, 50);
    element.screenOffsetScaleOnSize = Vector2(1, 1);
    element.FindComponents();
    element.UpdatePlacement();
    // The screen's width of 1080 with the delta of -80 gives 1000. The height is 1920 less the
    // offsets of 100 and 50.
    EXPECT_EQ(moved->width(), 1000);
    EXPECT_EQ(moved->height(), 1770);
}

// An element keeps what it found of the root above it between runs: each change of the tree on
// the way up must still be seen.
TEST_F(AnchorTest, ScreenSizingFollowsTheRootAboveTheElementAsTheTreeChanges) {
    PlacementElementWidget& element = Element(Pivot2D::None);
    element.useScreenSize = true;
    element.sizeType = PlacementElementWidget::SizeType::Vertical;
    element.screenOffsetScaleOnSize = Vector2(1, 1);
    SetOffsets(0, 0, 100, 50);
    // Makes the root's active height differ from the screen's 1920, so finding this root and
    // finding none give different heights.
    root->set_maximumHeight(1440);
    // Called this once and not between the cases, so each update has to notice by itself that the
    // tree has changed.
    element.FindComponents();
    const auto flexibleRoot = [](SceneNode& node, int32_t maximumHeight) {
        auto& made = node.AddComponent<Engine::WidgetRoot>();
        made.set_scalingStyle(Engine::WidgetRoot::Scaling::Flexible);
        made.set_minimumHeight(240);
        made.set_maximumHeight(maximumHeight);
        return &made;
    };
    SceneNode& otherNode = SceneNode::Create("Other");
    flexibleRoot(otherNode, 480);
    // Filled in by one case and destroyed by the next, so it has to live outside both.
    Engine::WidgetRoot* between = nullptr;
    // The safe screen's 1770 pixels in units of the root found: 1440 of 1920, 960, 480 or none.
    const auto height = [](float activeHeight) {
        // Repeats the pixelPerfect rounding: for 1440 the height is 1770 × 0.75 = 1327.5, and
        // adding 0.45 gives 1328. The other roots give 885 for 960 and 443 for 480, and without a
        // root the 1770 pixels are taken as they are.
        return static_cast<int32_t>(std::nearbyint(1770.0f * activeHeight / 1920.0f + 0.45f));
    };
    const struct {
        const char* what;
        std::function<void()> change;
        int32_t height;
    } cases[] = {
        {"the root at the top", [] {}, height(1440)},
        {"again, unchanged", [] {}, height(1440)},
        {"a root added on the way", [&] { between = flexibleRoot(*panelNode, 960); }, height(960)},
        {"that root destroyed", [&] { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(between)); },
         height(1440)},
        {"the panel moved under another root", [&] { panelNode->transform().SetParent(&otherNode.transform(), false); },
         height(480)},
        {"the panel moved to the top", [&] { panelNode->transform().SetParent(nullptr, false); }, 1770},
        {"and back", [&] { panelNode->transform().SetParent(&rootNode->transform(), false); }, height(1440)},
    };
    // The cases build on each other, each starting from the tree the one before left behind, so
    // their order matters.
    for (const auto& c : cases) {
        c.change();
        element.UpdatePlacement();
        EXPECT_EQ(moved->height(), c.height) << c.what;
    }
}

TEST_F(AnchorTest, APanelElementSetsOnlyTheClipSizeAndNeedsASource) {
    SceneNode& clipNode = Child(*panelNode, "Clip");
    auto& clip = clipNode.AddComponent<Engine::WidgetPanel>();
    clip.set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
    clip.set_clipRegion(Engine::Vector4(3, 4, 10, 10));
    auto& element = clipNode.AddComponent<PlacementElementWidgetPanel>();
    element.useScreenSize = true;
    element.sizeType = PlacementElementWidgetPanel::SizeType::Horizontal;
    element.FindComponents();
    element.UpdatePlacement();
    // Screen mode alone changes nothing: without a size source the clip region stays as it was
    // set.
    EXPECT_EQ(clip.clipRegion(), Engine::Vector4(3, 4, 10, 10));
    element.sizeSource = Engine::Ref<Engine::Transform>(&box->transform());
    element.sizeScale = Vector2(0.5f, 1.0f);
    element.sizeDelta = Vector2(0.3f, 0.0f);
    element.FindComponents();
    element.UpdatePlacement();
    // With a source, screen mode measures the full screen, offsets left out.
    SetOffsets(100, 100, 0, 0);
    element.UpdatePlacement();
    // The full width of 1080 halves to 540, the delta makes it 540.3, and the 0.45 added before
    // rounding lifts it to 541. The centre and the height keep their values, as the size type is
    // Horizontal.
    EXPECT_EQ(clip.clipRegion(), Engine::Vector4(3, 4, 541, 10));
    element.useScreenSize = false;
    element.FindComponents();
    element.UpdatePlacement();
    // Now Box's own width counts: 200 × 0.5 + 0.3 = 100.3, which the same rounding takes to 101.
    EXPECT_EQ(clip.clipRegion(), Engine::Vector4(3, 4, 101, 10));
}

TEST_F(AnchorTest, ALocalLinkPointsTheWidgetElementAtItsParentInTheSamePass) {
    SceneNode& inner = Child(box->sceneNode(), "Inner");
    auto& widget = inner.AddComponent<Engine::WidgetSprite>();
    widget.set_width(10);
    widget.set_height(10);
    auto& link = inner.AddComponent<LocalContextPlacementLink>();
    // The link has to run before the element at priority 1, since the element takes its anchor and
    // size sources from what the link has set in that pass.
    link.priority = 0;
    auto& element = inner.AddComponent<PlacementElementWidget>();
    element.priority = 1;
    element.anchorType_ = Pivot2D::Center;
    element.sizeType = PlacementElementWidget::SizeType::Both;
    element.sizeScale = Vector2(0.5f, 0.5f);
    PlacementPanel& panel = panelNode->AddComponent<PlacementPanel>();
    panel.UpdatePlacement();
    EXPECT_EQ(element.anchorSource(), &box->transform());
    // Half of Box's 200 × 50. The test sets no size source itself, so these numbers show that the
    // link supplied it.
    EXPECT_EQ(widget.width(), 100);
    EXPECT_EQ(widget.height(), 25);
    // Inner is a child of Box, so Box's centre is the origin of its local space.
    EXPECT_EQ(inner.transform().localPosition(), Vector3(0, 0, 0));
}

TEST_F(UtilsTest, TheSafeAreaManagerRePlacesEveryPanelWhenTheOffsetsOrTheScreenChange) {
    SceneNode& panelNode = Child(*rootNode, "Panel");
    auto& sprite = Sprite(panelNode, "Corner", 10, 10);
    auto& element = sprite.sceneNode().AddComponent<PlacementElementWidget>();
    element.useScreenAnchor_ = true;
    element.screenOffsetScaleOnAncor = Vector2(1, 1);
    element.anchorType_ = Pivot2D::BottomLeft;
    // The negative scale turns the widget inwards: instead of ending up outside the corner, its
    // centre lies half its size, 5 units, inside the screen.
    element.anchorWidgetScale = Vector2(-1, -1);
    PlacementPanel& panel = panelNode.AddComponent<PlacementPanel>();
    int32_t runs = 0;
    panel.updated.Add([&runs] { ++runs; });
    auto& manager = rootNode->AddComponent<GUISafeZoneManager>();
    player.Step();
    // Adding the panel and the manager causes runs of its own, which are not counted.
    runs = 0;

    manager.UpdateScreenOffsets(0, 0, 0, 0);
    player.Step();
    // Publishing the offsets that already hold schedules no run.
    EXPECT_EQ(runs, 0);
    manager.UpdateScreenOffsets(0, 0, 0, 50);
    EXPECT_EQ(PlacementUtils::screenBottomOffset, 50.0f);
    // The new offset is readable at once, but the panels are just marked and run during the next
    // step.
    EXPECT_EQ(runs, 0);
    player.Step();
    EXPECT_EQ(runs, 1);
    EXPECT_FLOAT_EQ(sprite.transform().localPosition().y, -960.0f + 50.0f + 5.0f);

    SetScreen(1080, 960);
    player.Step();
    // Two steps let the change be noticed in one frame and acted on in the next; the count still
    // rises by just one.
    player.Step();
    EXPECT_EQ(runs, 2);
    // The active height follows the screen to 960, which is within the root's limits, so the
    // bottom edge moves from -960 to -480.
    EXPECT_FLOAT_EQ(sprite.transform().localPosition().y, -480.0f + 50.0f + 5.0f);

    // A screen without size schedules nothing, whatever changes.
    SetScreen(1080, 0);
    player.Step();
    manager.UpdateScreenOffsets(0, 0, 10, 50);
    player.Step();
    // The top offset did change from 0 to 10, so it is the missing screen height that holds the
    // run back.
    EXPECT_EQ(runs, 2);
}

TEST_F(UtilsTest, ThePlatformSourcePublishesTheDevicesSafeArea) {
    SetScreen(800, 600);
    player.context().device().info().safeAreaInsets = *Engine::SafeAreaInsets::Parse("40,0,30,0");
    player.Step();
    auto& manager = rootNode->AddComponent<GUISafeZoneManager>();
    rootNode->AddComponent<GUISafeZonePlatformSource>();
    // The values are there as soon as the source has been added, without a step, and they have
    // reached PlacementUtils through the manager.
    EXPECT_EQ(manager.leftOffset, 40.0f);
    EXPECT_EQ(manager.rightOffset, 0.0f);
    EXPECT_EQ(manager.topOffset, 30.0f);
    EXPECT_EQ(manager.bottomOffset, 0.0f);
    EXPECT_EQ(PlacementUtils::screenTopOffset, 30.0f);
    player.context().device().info().safeAreaInsets = *Engine::SafeAreaInsets::Parse("0,10,0,20");
    player.Step();
    // New insets replace the old ones on each side, so the left offset falls back from 40 to 0
    // instead of keeping the larger value.
    EXPECT_EQ(manager.leftOffset, 0.0f);
    EXPECT_EQ(manager.rightOffset, 10.0f);
    EXPECT_EQ(manager.bottomOffset, 20.0f);
}

}  // namespace PlacementUtilsTests
