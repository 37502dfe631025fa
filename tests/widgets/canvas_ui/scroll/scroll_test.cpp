/*
 * Builds a small canvas with a 300-wide scroll rectangle over a 1000-wide content, then checks the
 * scroll helpers and components against it. The horizontal travel is 1000 - 300 = 700 pixels, so
 * many expected normalised positions are fractions of 700. The first tests call the pure helpers
 * directly. The spring, focus and threshold tests instead attach a component, advance frames
 * through the player or send drag events, and read back the position, the target or a log. The
 * derived fixtures run the base SetUp first because their items need its content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_events.h"
#include "engine/canvas/canvas_layout_group.h"
#include "engine/canvas/canvas_scroll_rect.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/reflect/engine_types.h"
#include "widgets/canvas_ui/scroll/scroll_focus.h"
#include "widgets/canvas_ui/scroll/scroll_reset.h"
#include "widgets/canvas_ui/scroll/scroll_spring.h"
#include "widgets/canvas_ui/scroll/scroll_utils.h"
#include "widgets/canvas_ui/scroll/threshold_scroll.h"

namespace ScrollTests {

using Corvel::CanvasUI::Scroll::ScrollReset;
using Corvel::CanvasUI::Scroll::ScrollResetToPosition;
using Corvel::CanvasUI::Scroll::ScrollSpring;
using Corvel::CanvasUI::Scroll::ScrollUtils;
using Engine::CanvasMovementType;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;

// The cast is unchecked, so the node must own a RectTransform, as nodes made with CreateRect do.
RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

// A 300 × 200 horizontal scroll rectangle whose viewport covers it, over a 1000 × 200
// content that starts at the viewport's left edge.
class ScrollFixture : public ::testing::Test {
protected:
    // Inertia and the vertical axis are off and movement is clamped, so a test starts from a
    // horizontal list at rest. Tests that need another mode switch it on themselves.
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        SceneNode& view = Node("Scroll", canvas.sceneNode(), {300, 200});
        scroll = &view.AddComponent<Engine::CanvasScrollRect>();
        SceneNode& viewport = Node("Viewport", view, {0, 0});
        // Anchors from 0 to 1 with no extra size stretch the viewport over its parent, which
        // replaces the zero size it was created with.
        Rect(viewport).SetAll({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        SceneNode& content = Node("Content", viewport, {1000, 200});
        // Anchor and pivot both lie on the left edge, so position 0 puts the content's left edge
        // on the viewport's. Offsets from that edge are then plain x values.
        Rect(content).SetAll({0, 0.5f}, {0, 0.5f}, {0, 0}, {1000, 200}, {0, 0.5f});
        scroll->set_viewport(&Rect(viewport));
        scroll->set_content(&Rect(content));
        scroll->set_vertical(false);
        scroll->set_inertia(false);
        scroll->set_movementType(CanvasMovementType::Clamped);
        // This frame runs before a derived fixture adds its components, so their first frame is
        // the one a test steps itself.
        player.Step();
    }
    // Centres the node in its parent. Callers that need other anchors call SetAll again on the
    // result, as Item and SetUp do.
    SceneNode& Node(const char* name, SceneNode& parent, Vector2 size) {
        SceneNode& node = SceneNode::CreateRect(name);
        node.transform().SetParent(&parent.transform(), false);
        Rect(node).SetAll({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size, {0.5f, 0.5f});
        return node;
    }
    // A 100 × 100 item with its centre `x` from the content's left edge.
    RectTransform& Item(const char* name, float x) {
        SceneNode& node = Node(name, content().sceneNode(), {100, 100});
        // The pivot is the centre while the anchor is the content's left edge: an item at x = 600
        // covers 550 to 650.
        Rect(node).SetAll({0, 0.5f}, {0, 0.5f}, {x, 0}, {100, 100}, {0.5f, 0.5f});
        return Rect(node);
    }
    // Dereferences the scroll rectangle's content, so it must not be called once a test has set
    // that to null.
    RectTransform& content() { return *scroll->content(); }
    float PositionX() { return scroll->normalizedPosition().x; }

    // Members are initialised in declaration order, so the player exists before the next line
    // creates the canvas node.
    Engine::TestPlayer player;
    Engine::Canvas& canvas = SceneNode::CreateRect("Canvas").AddComponent<Engine::Canvas>();
    Engine::CanvasScrollRect* scroll = nullptr;
};

TEST(ScrollMathTest, SpringLerpStepsEachMillisecondRoundedHalfToEvenUpToOneSecond) {
    // A strength of 8 leaves 0.992 of the distance after each millisecond. 16 steps leave
    // 0.992^16, about 0.879, so the result is about 0.121.
    EXPECT_NEAR(ScrollUtils::SpringLerp(8, 0.016f), 1 - std::pow(0.992, 16), 1e-6);
    // 62.5 ms and 187.5 ms round to the even step counts.
    EXPECT_EQ(ScrollUtils::SpringLerp(8, 0.0625f), ScrollUtils::SpringLerp(8, 0.062f));
    // This rules out rounding halves up, which would give 63 steps, and the next line rules out
    // rounding them down, which would give 187. Both times are exact in binary, so the halves are
    // real ones.
    EXPECT_NE(ScrollUtils::SpringLerp(8, 0.0625f), ScrollUtils::SpringLerp(8, 0.063f));
    EXPECT_EQ(ScrollUtils::SpringLerp(8, 0.1875f), ScrollUtils::SpringLerp(8, 0.188f));
    EXPECT_EQ(ScrollUtils::SpringLerp(8, 2.0f), ScrollUtils::SpringLerp(8, 1.0f));
    // Even the full 1000 steps leave 0.992^1000, about 0.0003, so the share stays just below 1.
    EXPECT_NEAR(ScrollUtils::SpringLerp(8, 2.0f), 1 - std::pow(0.992, 1000), 1e-5);
    EXPECT_EQ(ScrollUtils::SpringLerp(8, 0.0f), 0.0f);
    EXPECT_EQ(ScrollUtils::SpringLerp(8, -1.0f), 0.0f);
    // NaN compares false with every number, so a simple range check can let it through, and from
    // there it would spread into the scroll position.
    EXPECT_EQ(ScrollUtils::SpringLerp(8, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Strength is a share per millisecond, at most all of it.
    EXPECT_EQ(ScrollUtils::SpringLerp(5000, 0.01f), 1.0f);
    // A negative strength counts as none, so it cannot push the content away from its target.
    EXPECT_EQ(ScrollUtils::SpringLerp(-5, 0.5f), 0.0f);
    // Both axes take the same share, about 12.1 of 100 and -6.0 of -50, and each keeps its sign.
    const Vector2 part = ScrollUtils::LerpFocusDifference({100, -50}, 8, 0.016f);
    EXPECT_FLOAT_EQ(part.x, 100 * ScrollUtils::SpringLerp(8, 0.016f));
    EXPECT_FLOAT_EQ(part.y, -50 * ScrollUtils::SpringLerp(8, 0.016f));
}

TEST_F(ScrollFixture, ClampAndNearnessInContentPixels) {
    // Clamped movement cuts each axis to 0 … 1 on its own; below, Unrestricted lets the same
    // position through unchanged.
    EXPECT_EQ(ScrollUtils::ClampPosition(*scroll, {1.5f, -0.5f}), Vector2(1, 0));
    scroll->set_movementType(CanvasMovementType::Unrestricted);
    EXPECT_EQ(ScrollUtils::ClampPosition(*scroll, {1.5f, -0.5f}), Vector2(1.5f, -0.5f));

    // 10 pixels of the 1000-wide content are near; just past them is not.
    EXPECT_FALSE(ScrollUtils::NeedMoreMove(*scroll, {0.01f, 0}));
    // The distance is measured on the content's 1000 pixels, giving 10.1. On the travel of 700 it
    // would be 7.1 and would still count as near.
    EXPECT_TRUE(ScrollUtils::NeedMoreMove(*scroll, {0.0101f, 0}));
    EXPECT_TRUE(ScrollUtils::NeedMoreMove(*scroll, {-0.0101f, 0}));
    // The vertical axis does not scroll.
    EXPECT_FALSE(ScrollUtils::NeedMoreMove(*scroll, {0, 0.5f}));
    // The x values are 5 pixels apart, and the large gap on y is ignored because that axis is off.
    EXPECT_TRUE(ScrollUtils::IsNear(*scroll, {0.5f, 0}, {0.505f, 0.9f}));
}

TEST_F(ScrollFixture, NormalisedPositionsOfAxesWithoutTravelAreZero) {
    scroll->set_vertical(true);
    // Vertically the content is exactly as high as the rectangle: no travel.
    Vector2 moved = ScrollUtils::ToNormalizedPosition(*scroll, {70, 30});
    // 70 pixels of the 700 of travel.
    EXPECT_FLOAT_EQ(moved.x, 0.1f);
    EXPECT_EQ(moved.y, 0.0f);
    // Narrower than the rectangle: still no travel, not a flipped sign.
    content().set_sizeDelta({200, 100});
    // The travel would be 200 - 300 = -100, and dividing by it would give -0.7.
    moved = ScrollUtils::ToNormalizedPosition(*scroll, {70, 30});
    EXPECT_EQ(moved, Vector2(0, 0));
    EXPECT_EQ(ScrollUtils::CalculateNormalizedPosition(*scroll, {70, 30}, {0.5f, 0.5f}), Vector2(0, 0));
    scroll->set_content(nullptr);
    // Without content there is nothing to measure, so the result is zero, and no further move is
    // asked for either.
    EXPECT_EQ(ScrollUtils::ToNormalizedPosition(*scroll, {70, 30}), Vector2(0, 0));
    EXPECT_FALSE(ScrollUtils::NeedMoreMove(*scroll, {1, 1}));
}

TEST_F(ScrollFixture, OffsetDifferenceAndPositionOfATargetAt600) {
    RectTransform& target = Item("Target", 600);
    // The last argument picks the point of the target as a share of its size. The offset counts
    // from the content's lower left corner, so the centre of the 200-high content is at y = 100.
    const Vector2 offset = ScrollUtils::CalculateContentOffset(*scroll, target, {0.5f, 0.5f});
    EXPECT_NEAR(offset.x, 600, 1e-3f);
    EXPECT_NEAR(offset.y, 100, 1e-3f);
    // The lower left corner lies half an item, 50 pixels, before the centre on both axes.
    const Vector2 left = ScrollUtils::CalculateContentOffset(*scroll, target, {0, 0});
    EXPECT_NEAR(left.x, 550, 1e-3f);
    EXPECT_NEAR(left.y, 50, 1e-3f);

    // The viewport's centre is 150 from the content's left edge, the target's 600.
    Vector2 difference = ScrollUtils::CalculateScrollFocusDifference(*scroll, target);
    EXPECT_NEAR(difference.x, -450, 1e-3f);
    // The y difference is zero because the vertical axis is off.
    EXPECT_EQ(difference.y, 0.0f);

    // Centring the target takes a shift of 600 - 150 = 450 of the 700 pixels of travel, about
    // 0.643.
    const Vector2 position = ScrollUtils::CalculateNormalizedPosition(*scroll, target, {0.5f, 0.5f}, {0.5f, 0.5f});
    EXPECT_NEAR(position.x, 450.0f / 700.0f, 1e-5f);
    EXPECT_EQ(position.y, 0.0f);
    // That position centres the target.
    scroll->set_normalizedPosition(position);
    difference = ScrollUtils::CalculateScrollFocusDifference(*scroll, target);
    EXPECT_NEAR(difference.x, 0, 1e-2f);

    // A round trip: the upper right corner goes to world space and back. The local point counts
    // from the centred pivot, so it comes out as half the size, 50 and 50.
    const Engine::Vector3 world = ScrollUtils::GetWidgetWorldPoint(target, {1, 1});
    const Engine::Vector3 local = ScrollUtils::GetWorldPointInWidget(target, world);
    EXPECT_NEAR(local.x, 50, 1e-3f);
    EXPECT_NEAR(local.y, 50, 1e-3f);
}

// The viewport's centre is at 150, so the items at 50 and 250 are both 100 away and the one added
// first wins. The children at 150 and 151 would be closer if they counted.
TEST_F(ScrollFixture, ClosestItemSkipsUnusableChildrenAndKeepsTheFirstOfEquals) {
    EXPECT_EQ(ScrollUtils::GetClosestContentItem(*scroll), nullptr);
    RectTransform& left = Item("Left", 50);
    Item("Right", 250);
    Item("Inactive", 150).sceneNode().SetActive(false);
    Item("Ignored", 151).sceneNode().AddComponent<Engine::CanvasLayoutElement>().set_ignoreLayout(true);
    // Made with Create rather than CreateRect, this child has no rectangle to measure, and the
    // search has to pass over it.
    SceneNode& plain = SceneNode::Create("Plain");
    plain.transform().SetParent(&content(), false);
    EXPECT_EQ(ScrollUtils::GetClosestContentItem(*scroll), &left);
    EXPECT_EQ(&ScrollUtils::GetScrollViewport(*scroll), scroll->viewport());
    // Without a viewport the helper falls back to the scroll rectangle itself, but the search for
    // the closest item finds nothing.
    scroll->set_viewport(nullptr);
    EXPECT_EQ(&ScrollUtils::GetScrollViewport(*scroll), &scroll->rectTransform());
    EXPECT_EQ(ScrollUtils::GetClosestContentItem(*scroll), nullptr);
}

TEST_F(ScrollFixture, SpringStepsOnUnscaledTimeAndStopsNearTheTarget) {
    // With the scale at zero the scaled frame time is zero, so any movement seen below must come
    // from unscaled time.
    Engine::Time::set_timeScale(0);
    // SetScroll adds the spring to the scroll node if needed and switches it on; the position
    // changes only as frames pass.
    ScrollSpring::SetScroll(*scroll, {1, 0}, 8);
    ScrollSpring* spring = scroll->GetComponent<ScrollSpring>();
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->enabled());
    player.Step(0.016f);
    EXPECT_NEAR(PositionX(), ScrollUtils::SpringLerp(8, 0.016f), 1e-5f);
    const float before = PositionX();
    player.Step(0.016f);
    // Each frame covers the same share of what is left, not of the whole way: about 0.121 after
    // the first and 0.227 after the second.
    EXPECT_NEAR(PositionX(), before + (1 - before) * ScrollUtils::SpringLerp(8, 0.016f), 1e-5f);

    // Within 10 content pixels of the target after the next step: it stops where it is.
    scroll->set_normalizedPosition({0.99f, 0});
    player.Step(0.016f);
    EXPECT_FALSE(spring->enabled());
    // The spring does not snap, so a finished scroll may rest up to 10 content pixels short of its
    // target.
    EXPECT_NEAR(PositionX(), 0.99f, 1e-5f);
    // The time scale is global state, so it is put back for the tests that follow.
    Engine::Time::set_timeScale(1);
}

TEST_F(ScrollFixture, SpringJumpsAtSpeedZeroAndADragStopsIt) {
    ScrollSpring::SetScroll(*scroll, {1, 0}, 8);
    ScrollSpring* spring = scroll->GetComponent<ScrollSpring>();
    // The jump also ends the scroll already under way; otherwise the next frame would pull the
    // content on towards 1.
    ScrollSpring::ScrollToImmediate(*scroll, {0.25f, 0});
    EXPECT_FALSE(spring->enabled());
    EXPECT_NEAR(PositionX(), 0.25f, 1e-5f);
    player.Step();
    EXPECT_NEAR(PositionX(), 0.25f, 1e-5f);

    ScrollSpring::StandardScrollTo(*scroll, {1, 0}, false);
    // A later scroll reuses the spring on the node, so two springs never compete for one position
    // here.
    EXPECT_EQ(scroll->sceneNode().GetComponent<ScrollSpring>(), spring);
    EXPECT_TRUE(spring->enabled());
    EXPECT_EQ(spring->speed, ScrollSpring::DefaultSpeed);
    Engine::CanvasPointerEvent drag;
    // The event goes to the scroll node, where the spring sits, and switches it off before it has
    // moved anything.
    Engine::CanvasEvents::Send(scroll->sceneNode(), Engine::CanvasEventKind::DragStart, drag);
    EXPECT_FALSE(spring->enabled());
    const float held = PositionX();
    player.Step();
    EXPECT_EQ(PositionX(), held);

    // Without a scroll rectangle on its node it turns itself off.
    auto& lone = Node("Lone", canvas.sceneNode(), {10, 10}).AddComponent<ScrollSpring>();
    EXPECT_FALSE(lone.enabled());
}

// No frame is stepped here: the resets, including the immediate one, must show as soon as the call
// returns. Only ResetPosition hands the move to a spring.
TEST_F(ScrollFixture, ResetsTouchOnlyTheScrollingAxes) {
    content().set_sizeDelta({1000, 400});
    scroll->set_vertical(false);
    auto& reset = scroll->sceneNode().AddComponent<ScrollReset>();
    // The vertical axis is on just long enough to place y at 0.3, a value no reset writes, so an
    // untouched axis can be told from a reset one.
    scroll->set_vertical(true);
    scroll->set_normalizedPosition({0.3f, 0.3f});
    scroll->set_vertical(false);
    reset.ToStart();
    // ToStart writes 1 on the scrolling axis, ToCenter 0.5 and ToEnd 0.
    EXPECT_NEAR(scroll->normalizedPosition().x, 1, 1e-5f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.3f, 1e-5f);
    reset.ToCenter();
    EXPECT_NEAR(scroll->normalizedPosition().x, 0.5f, 1e-5f);
    scroll->set_horizontal(false);
    scroll->set_vertical(true);
    reset.ToEnd();
    EXPECT_NEAR(scroll->normalizedPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-5f);
    // The test never assigned this reference; the component found the scroll rectangle on its own
    // node.
    EXPECT_EQ(reset.scrollRect.get(), scroll);

    auto& toPosition = scroll->sceneNode().AddComponent<ScrollResetToPosition>();
    toPosition.scrollRect = scroll;
    toPosition.normalizedPosition = {0, 1};
    toPosition.ResetPosition();
    ScrollSpring* spring = scroll->GetComponent<ScrollSpring>();
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->enabled());
    // The test sets no speed, so 8 is what the component passes to the spring by itself.
    EXPECT_EQ(spring->speed, 8.0f);
    EXPECT_EQ(spring->target, Vector2(0, 1));
    toPosition.ResetPositionImmediate();
    EXPECT_FALSE(spring->enabled());
    EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-5f);
}

}  // namespace ScrollTests

namespace ScrollTests {

using Corvel::CanvasUI::Scroll::ScrollFocus;
using Corvel::CanvasUI::Scroll::ThresholdScroll;

// Items 100 wide at 200 and 600 from the content's left edge; the viewport's centre starts
// at 150.
class ScrollFocusTest : public ScrollFixture {
protected:
    // Adds the focus component after the base frame, so it has chosen no target when a test
    // begins. The handler captures the fixture and counts the notifications.
    void SetUp() override {
        ScrollFixture::SetUp();
        near = &Item("Near", 200);
        far = &Item("Far", 600);
        focus = &scroll->sceneNode().AddComponent<ScrollFocus>();
        focus->scrollRect = scroll;
        focus->autoFocusSpeed = 8;
        focus->onFocusTargetChanged.Add([this] { ++changes; });
    }
    // Negative while the item lies right of the viewport's centre: at the start 150 - 200 = -50
    // for the near item and -450 for the far one.
    float Difference(RectTransform& item) { return ScrollUtils::CalculateScrollFocusDifference(*scroll, item).x; }

    RectTransform* near = nullptr;
    RectTransform* far = nullptr;
    ScrollFocus* focus = nullptr;
    int changes = 0;
};

TEST_F(ScrollFocusTest, TheCarouselEasesTheNearestItemToTheCentreAndSnapsTheLastPixel) {
    player.Step();
    EXPECT_EQ(focus->focusTarget.get(), near);
    EXPECT_EQ(changes, 1);
    const float first = Difference(*near);
    EXPECT_LT(first, 0);
    EXPECT_GT(first, -50);
    // Eased, not jumped: a share of the 50 pixels per frame.
    EXPECT_NEAR(first, -50 * (1 - ScrollUtils::SpringLerp(8, Engine::TestPlayer::kDefaultDelta)), 0.05f);
    player.Frames(120);
    EXPECT_NEAR(Difference(*near), 0, 1e-3f);
    // The event reports a change of target, so 120 frames on the same item add nothing.
    EXPECT_EQ(changes, 1);

    // Moved by hand near the far item, it follows that one.
    scroll->set_normalizedPosition({440.0f / 700.0f, 0});
    // The viewport's centre is now at 440 + 150 = 590, 10 pixels from the far item and 390 from
    // the near one.
    player.Frames(120);
    EXPECT_EQ(focus->focusTarget.get(), far);
    EXPECT_EQ(changes, 2);
    EXPECT_NEAR(Difference(*far), 0, 1e-3f);
}

TEST_F(ScrollFocusTest, ACustomTargetHoldsUntilReachedOrADragStarts) {
    // The near item is the closer one here, 50 pixels against 450, so only the custom target can
    // make the far one win.
    focus->SetFocusTarget(far, false);
    EXPECT_EQ(focus->focusTarget.get(), far);
    EXPECT_EQ(changes, 1);
    player.Frames(5);
    EXPECT_EQ(focus->focusTarget.get(), far);
    Engine::CanvasPointerEvent event;
    Engine::CanvasEvents::Send(scroll->sceneNode(), Engine::CanvasEventKind::DragStart, event);
    EXPECT_TRUE(focus->isScrolling);
    EXPECT_EQ(focus->customFocusTarget.get(), nullptr);
    const float held = PositionX();
    player.Frames(3);
    // While a drag is on, automatic focusing must not move the content under the pointer.
    EXPECT_EQ(PositionX(), held);
    Engine::CanvasEvents::Send(scroll->sceneNode(), Engine::CanvasEventKind::DragEnd, event);
    EXPECT_FALSE(focus->isScrolling);

    // Immediate: there at once, and the custom target is let go on arrival.
    focus->SetFocusTarget(far, true);
    EXPECT_NEAR(Difference(*far), 0, 1e-3f);
    EXPECT_EQ(focus->customFocusTarget.get(), nullptr);
    player.Step();
    // With the custom target released, the automatic choice keeps the far item because it is now
    // the centred one.
    EXPECT_EQ(focus->focusTarget.get(), far);
    // Up to one on each axis counts as arrived, whatever the sign and with the limit included; one
    // axis beyond it is enough to fail.
    EXPECT_TRUE(focus->IsScrollEnd(Vector2(1, -1)));
    EXPECT_FALSE(focus->IsScrollEnd(Vector2(0, 1.01f)));
}

TEST_F(ScrollFocusTest, PastTheEndsAutomaticFocusingPausesWithDisableAfterBorders) {
    // Clamped movement would not permit the positions below zero this test needs.
    scroll->set_movementType(Engine::CanvasMovementType::Unrestricted);
    focus->disableAfterBorders = true;
    scroll->set_normalizedPosition({-0.2f, 0});
    player.Step();
    // At -0.2 the content is 140 pixels past its end, so the component leaves the position alone.
    EXPECT_NEAR(PositionX(), -0.2f, 1e-5f);
    // Within one end step of the end it focuses again.
    scroll->set_normalizedPosition({-0.5f / 700.0f, 0});
    player.Step();
    // Half a pixel outside is close enough to resume, and one frame's share of the 50.5 pixels to
    // the near item carries the position back above zero.
    EXPECT_GT(PositionX(), 0.0f);
    focus->disableAfterBorders = false;
    scroll->set_normalizedPosition({-0.2f, 0});
    player.Step();
    EXPECT_GT(PositionX(), -0.2f);
}

// Logs the drags its node gets.
class DragLog final : public Engine::Behaviour,
                      public Engine::ICanvasDragStartHandler,
                      public Engine::ICanvasDragHandler,
                      public Engine::ICanvasDragEndHandler {
public:
    std::string label;
    // Not owned, and shared by the probes of one test so that the order between nodes shows. It
    // must be set before a drag arrives, because the handlers write through it.
    std::string* log = nullptr;
    // The pointer data of the last drag this node received.
    Engine::CanvasPointerEvent last;
    void OnDragStart(Engine::CanvasPointerEvent&) override { *log += label + " start,"; }
    void OnDrag(Engine::CanvasPointerEvent& event) override {
        *log += label + " drag,";
        // Kept as a copy, since the sender's event is a local that is gone by the time the test
        // looks.
        last = event;
    }
    void OnDragEnd(Engine::CanvasPointerEvent&) override { *log += label + " end,"; }
};

// A horizontal list inside a vertical page (inside an outer node that also handles drags),
// with the threshold component on an item of the list.
class ThresholdScrollTest : public ScrollFixture {
protected:
    // Nests outer, page, list, content and item in that order by moving the finished scroll node
    // under the page. Each of the first three gets a probe, so a drag that climbed past the page
    // would show up as "outer".
    void SetUp() override {
        ScrollFixture::SetUp();
        SceneNode& outer = Node("Outer", canvas.sceneNode(), {400, 400});
        Log(outer, "outer");
        SceneNode& page = Node("Page", outer, {400, 400});
        pageLog = &Log(page, "page");
        scroll->sceneNode().transform().SetParent(&page.transform(), false);
        Log(scroll->sceneNode(), "list");
        item = &Item("Item", 100).sceneNode();
        threshold = &item->AddComponent<ThresholdScroll>();
        threshold->treshold = {10, 10};
        threshold->scrollRect = scroll;
    }
    DragLog& Log(SceneNode& node, const char* label) {
        auto& probe = node.AddComponent<DragLog>();
        probe.label = label;
        probe.log = &log;
        return probe;
    }
    // Plays one whole drag on the item, from (100, 100) to that point plus the given offset.
    void Drag(Vector2 to) {
        Engine::CanvasPointerEvent event;
        event.position = {100, 100};
        Engine::CanvasEvents::Send(*item, Engine::CanvasEventKind::DragStart, event);
        event.position = Vector2(100, 100) + to;
        event.delta = to;
        // The same move is sent twice because the log shows one start and one drag for the pair: a
        // single event would not show both the choice of receiver and the forwarding.
        Engine::CanvasEvents::Send(*item, Engine::CanvasEventKind::Drag, event);
        Engine::CanvasEvents::Send(*item, Engine::CanvasEventKind::Drag, event);
        Engine::CanvasEvents::Send(*item, Engine::CanvasEventKind::DragEnd, event);
    }

    SceneNode* item = nullptr;
    DragLog* pageLog = nullptr;
    ThresholdScroll* threshold = nullptr;
    std::string log;
};

TEST_F(ThresholdScrollTest, TheDragGoesAcrossToThePageOrAlongToTheList) {
    struct Case {
        Vector2 drag;
        const char* expected;
    };
    // The thresholds are 10 on each axis. Passing only y sends the drag to the page and passing
    // only x to the list; with both passed the list gets it. With neither passed nobody gets a
    // start, yet the list and the page are still sent the end.
    const Case cases[] = {
        {{4, 15}, "page start,page drag,list end,page end,"},
        {{15, 4}, "list start,list drag,list end,page end,"},
        {{12, 11}, "list start,list drag,list end,page end,"},
        {{3, 4}, "list end,page end,"},
    };
    for (const Case& c : cases) {
        // The probes append to one string, so without this a case would also see the drags before
        // it.
        log.clear();
        Drag(c.drag);
        EXPECT_EQ(log, c.expected) << c.drag.x << ", " << c.drag.y;
    }
    // What goes across reaches the page as it was sent.
    pageLog->last = {};
    Drag({4, 15});
    // The start at (100, 100) plus the offset (4, 15).
    EXPECT_EQ(pageLog->last.position, Vector2(104, 115));
    EXPECT_EQ(pageLog->last.delta, Vector2(4, 15));
}

}  // namespace ScrollTests
