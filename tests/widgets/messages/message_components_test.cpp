/*
 * Exercises components that send messages or react to input, panels and the node hierarchy, by
 * counting what they send. Most tests give the component a message that raises an integer counter,
 * drive it by direct calls, raised events or stepped frames, and compare the counter with the
 * expected number of sends. Time moves only when the player is stepped, so delays are worked out
 * from frame count times frame length. The drag tests add a scroll view and panel whose press,
 * offset and release are set by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "binding/send_message_loop.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_panel_spring.h"
#include "engine/widgets/widget_scroll_view.h"
#include "engine/widgets/widget_sprite.h"
#include "utility/scene/hierarchy_utils.h"
#include "widgets/messages/gui_swipe.h"
#include "widgets/messages/message_components.h"
#include "widgets/messages/widget_has_overlay.h"
#include "widgets/messages/widget_panel_drag_to_message.h"
#include "widgets/placement/placement_fixture.h"
#include "widgets/views/gui_view_int_state.h"
#include "widgets/views/notice_counter.h"

namespace MessageComponentsTests {

using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector2;
using Engine::Vector3;
namespace Brolt = Corvel::Brolt;
using Messages = std::vector<Corvel::Delegates::MessageDelegate>;

// Counters (int states) that messages step, on the fixture's screen and root.
class MessageComponentsTest : public PlacementFixtures::PlacementTest {
protected:
    Brolt::GUIViewIntState& Counter(const std::string& name = "Counter") {
        auto& counter = SceneNode::Create(name).AddComponent<Brolt::GUIViewIntState>();
        // The maximum is far above the number of sends in any test, so a counter keeps counting
        // and its canIncrease stays true.
        counter.maxValue = 1000000;
        return counter;
    }
    // The message calls IncreaseValue by name on the counter, adding one, so the counter's value
    // equals the number of sends.
    static Messages Step(Brolt::GUIViewIntState& counter) {
        return {Corvel::Delegates::MessageDelegate::Create(Ref<Brolt::GUIViewIntState>(&counter), "IncreaseValue")};
    }
    template <typename T>
    T& Make(const std::string& name) {
        return SceneNode::Create(name).AddComponent<T>();
    }
};

TEST_F(MessageComponentsTest, ATableSendsOnlyTheFirstMatchingState) {
    auto& first = Counter("first");
    auto& second = Counter("second");
    auto& flag = Counter("flag");  // canIncrease: true until it reaches its maximum
    SceneNode& node = SceneNode::Create("Table");
    // The node stays inactive while the states are added, so the table first becomes active with
    // both in place.
    node.SetActive(false);
    auto& table = node.AddComponent<Brolt::MessagesTable>();
    for (Brolt::GUIViewIntState* counter : {&first, &second}) {
        Brolt::MessagesTable::MessageState state;
        // Both states read the same flag, so both match at first and only their order decides
        // which one sends.
        state.property = Corvel::Delegates::PropertyDelegate::Create(Ref<Brolt::GUIViewIntState>(&flag), "canIncrease");
        state.messages = Step(*counter);
        table.states.push_back(std::move(state));
    }
    node.SetActive(true);
    table.Send();
    EXPECT_EQ(first.currentValue(), 1);
    EXPECT_EQ(second.currentValue(), 0);
    // The flag is still true, so the inverted first state no longer matches and the send falls
    // through to the second.
    table.states[0].inverse = true;
    table.Send();
    EXPECT_EQ(first.currentValue(), 1);
    EXPECT_EQ(second.currentValue(), 1);
    // With both inverted nothing matches, and the sum stays at the two sends made so far.
    table.states[1].inverse = true;
    table.Send();
    EXPECT_EQ(first.currentValue() + second.currentValue(), 2) << "none matches";
}

// The game's loop and the binding library's share one rule.
TEST_F(MessageComponentsTest, LoopsSendAtEnableThenAtMostOncePerDelay) {
    auto& gameCounter = Counter("game");
    auto& bindingCounter = Counter("binding");
    auto& game = Make<Brolt::SendMessageLoop>("GameLoop");
    // The messages are set after the component was added and still go out on the first step.
    game.messages = Step(gameCounter);
    auto& binding = Make<Corvel::Binding::SendMessageLoop>("BindingLoop");
    binding._messages = Step(bindingCounter);
    const auto sends = [&] { return std::vector<int32_t>{gameCounter.currentValue(), bindingCounter.currentValue()}; };

    player.Step(0.15f);
    EXPECT_EQ(sends(), (std::vector<int32_t>{1, 1})) << "at enable";
    // The delay keeps its default here. Three frames bring the time since the first send to 0.45 s
    // with nothing new, and four more bring it to 1.05 s with exactly one more send.
    player.Frames(3, 0.15f);
    EXPECT_EQ(sends(), (std::vector<int32_t>{1, 1}));
    player.Frames(4, 0.15f);
    EXPECT_EQ(sends(), (std::vector<int32_t>{2, 2}));
    // Switching a loop off and on drops whatever was left of its wait, so the next step sends
    // straight away.
    game.set_enabled(false);
    binding.set_enabled(false);
    game.set_enabled(true);
    binding.set_enabled(true);
    player.Step(0.15f);
    EXPECT_EQ(sends(), (std::vector<int32_t>{3, 3})) << "at once after a re-enable";

    Engine::Time::set_timeScale(0.0f);
    // Twenty frames of 0.15 s would be 3 s at normal scale, enough for further sends, so an
    // unchanged count shows that the delay runs on scaled time.
    player.Frames(20, 0.15f);
    EXPECT_EQ(sends(), (std::vector<int32_t>{3, 3})) << "no game time passes";
    // The time scale is global, so it has to be back at 1 for the loops to run again below.
    Engine::Time::set_timeScale(1.0f);

    game.delay = 0.0f;
    binding._delay = 0.0f;
    // Without a delay each frame sends once and no more: 3 + 5 = 8.
    player.Frames(5, 0.15f);
    EXPECT_EQ(sends(), (std::vector<int32_t>{8, 8})) << "every frame";
}

TEST_F(MessageComponentsTest, RandomDelaysSendWithinTheirRangeEachOnItsOwn) {
    // A fixed seed makes the random delays the same on every run.
    Engine::Random::InitState(7);
    auto& counter = Counter();
    auto& random = Make<Brolt::RandomDelayMessage>("Random");
    random.minDelay = 2.0f;  // above the maximum: the range orders its bounds
    random.maxDelay = 1.0f;
    random.messages = Step(counter);
    random.StartDelay();
    const float started = Engine::Time::time();
    float sentAt = -1.0f;
    // Forty frames of 0.05 s cover the longest delay of 2 s. If nothing is sent, sentAt stays at
    // -1 and the lower bound below fails.
    for (int32_t i = 0; i < 40 && sentAt < 0.0f; ++i) {
        player.Step(0.05f);
        if (counter.currentValue() == 1) sentAt = Engine::Time::time() - started;
    }
    EXPECT_GE(sentAt, 1.0f);
    // A send can only happen on a frame, so it may come up to one step of 0.05 s after the longest
    // delay.
    EXPECT_LE(sentAt, 2.05f);
    // Sixty frames are 3 s, longer than any delay in the range, so every pending send has gone out
    // by the end of each such run.
    player.Frames(60, 0.05f);
    EXPECT_EQ(counter.currentValue(), 1) << "once";

    // A second start does not replace the first: both delays run side by side and add two sends, 1
    // + 2 = 3.
    random.StartDelay();
    random.StartDelay();
    player.Frames(60, 0.05f);
    EXPECT_EQ(counter.currentValue(), 3);
    random.StartDelay();
    random.StartDelay();
    // One stop cancels both pending delays.
    random.StopDelay();
    player.Frames(60, 0.05f);
    EXPECT_EQ(counter.currentValue(), 3);
    random.StartDelay();
    random.StartDelay();
    // A restart drops the two pending delays and begins a single new one, so only one send is
    // added.
    random.RestartDelay();
    player.Frames(60, 0.05f);
    EXPECT_EQ(counter.currentValue(), 4);
}

TEST_F(MessageComponentsTest, ALinkSendsOnlyWhileActiveAndEnabled) {
    auto& counter = Counter();
    auto& link = Make<Brolt::GUILinkMessage>("Link");
    link.messages = Step(counter);
    link.G_Send();
    link.set_enabled(false);
    link.G_Send();
    // The component is enabled again before its node goes inactive, so the third call is refused
    // for the node's state alone.
    link.set_enabled(true);
    link.sceneNode().SetActive(false);
    link.G_Send();
    EXPECT_EQ(counter.currentValue(), 1);
}

TEST_F(MessageComponentsTest, OverlayCountsEnabledVisiblePanelsWithWidgetsAtOrAboveTheDepth) {
    const auto panel = [&](const std::string& name, int32_t depth, float alpha, bool widget) -> Engine::WidgetPanel& {
        SceneNode& node = Child(*rootNode, name);
        auto& made = node.AddComponent<Engine::WidgetPanel>();
        made.set_depth(depth);
        made.set_alpha(alpha);
        if (widget) Sprite(node, name + "Widget", 10, 10);
        return made;
    };
    auto& overlay = Make<Brolt::WidgetHasOverlay>("Overlay");
    overlay.depth = 10;
    GameViewTestSupport::NoticeCounter& notices = GameViewTestSupport::NoticeCounter::Watch(overlay);
    // Each of these four panels misses exactly one condition: it has zero alpha, is disabled,
    // holds no widget, or lies at 9, below the depth of 10.
    panel("Transparent", 12, 0.0f, true);
    panel("Disabled", 11, 1.0f, true).set_enabled(false);
    panel("Empty", 15, 1.0f, false);
    panel("Below", 9, 1.0f, true);
    player.Step();
    EXPECT_FALSE(overlay.hasOverlay());
    // The answer was false from the start and stays false, so there is nothing to notify.
    EXPECT_EQ(notices.updates, 0);

    // A depth of 10 equals the overlay's own, and an equal depth counts.
    Engine::WidgetPanel& cover = panel("Cover", 10, 1.0f, true);
    player.Step();
    EXPECT_TRUE(overlay.hasOverlay());
    player.Step();
    EXPECT_EQ(notices.updates, 1) << "only changes notify";
    // A panel on an inactive node stops counting, which is the second change and the second
    // notice.
    cover.sceneNode().SetActive(false);
    player.Step();
    EXPECT_FALSE(overlay.hasOverlay());
    EXPECT_EQ(notices.updates, 2);
}

TEST_F(MessageComponentsTest, AThumbIgnoresTinyChangesAndClampsItsPosition) {
    auto& thumb = Make<Brolt::GUIThumb>("Thumb");
    thumb.from = Vector3(0, 0, 0);
    thumb.to = Vector3(10, 20, 0);
    GameViewTestSupport::NoticeCounter& notices = GameViewTestSupport::NoticeCounter::Watch(thumb);
    thumb.set_value(0.5f);
    EXPECT_EQ(thumb.position(), Vector3(5, 10, 0));
    // A change of 0.00001 is too small to count: the old value stays and no notice goes out, while
    // the step of 0.001 below is taken.
    thumb.set_value(0.5f + 1e-5f);
    EXPECT_EQ(thumb.value(), 0.5f);
    EXPECT_EQ(notices.updates, 1);
    thumb.set_value(0.501f);
    EXPECT_EQ(thumb.value(), 0.501f);
    EXPECT_EQ(notices.updates, 2);
    // The position stops at the ends of the segment, so 2 gives `to` and -1 gives `from`.
    thumb.set_value(2.0f);
    EXPECT_EQ(thumb.position(), Vector3(10, 20, 0));
    thumb.set_value(-1.0f);
    EXPECT_EQ(thumb.position(), Vector3(0, 0, 0));
}

TEST_F(MessageComponentsTest, ASwipeFiresOncePerStrongEnoughDrag) {
    auto& counter = Counter();
    auto& swipe = Make<Brolt::GUISwipe>("Swipe");
    swipe.onSwipe = Step(counter);
    SceneNode* own = &swipe.sceneNode();
    SceneNode& other = SceneNode::Create("Other");
    // The camera's drag events are raised by hand, each with the dragged node, so no pointer input
    // is needed.
    Engine::WidgetCamera::onDragStart.Invoke(own);
    // This movement has length 1, enough to fire in one go.
    Engine::WidgetCamera::onDrag.Invoke(own, Vector2(0.6f, 0.8f));
    EXPECT_EQ(counter.currentValue(), 1);
    Engine::WidgetCamera::onDrag.Invoke(own, Vector2(5, 5));
    EXPECT_EQ(counter.currentValue(), 1) << "the same drag";

    // Without ignoreLayers the swipe listens only to drags of its own node, however long they are.
    Engine::WidgetCamera::onDragStart.Invoke(&other);
    Engine::WidgetCamera::onDrag.Invoke(&other, Vector2(5, 5));
    EXPECT_EQ(counter.currentValue(), 1) << "another node's drag";
    Engine::WidgetCamera::onDragStart.Invoke(own);
    Engine::WidgetCamera::onDrag.Invoke(own, Vector2(0.3f, 0.4f));
    EXPECT_EQ(counter.currentValue(), 1) << "re-armed, not yet strong enough";
    // Movements within one drag add up: 0.5 alone was too short, but the two together reach (0.6,
    // 0.8), length 1.
    Engine::WidgetCamera::onDrag.Invoke(own, Vector2(0.3f, 0.4f));
    EXPECT_EQ(counter.currentValue(), 2);

    // With ignoreLayers set a drag of any node counts, so the other node's drag now fires.
    swipe.ignoreLayers = true;
    Engine::WidgetCamera::onDragStart.Invoke(&other);
    Engine::WidgetCamera::onDrag.Invoke(&other, Vector2(1, 0));
    EXPECT_EQ(counter.currentValue(), 3);

    // A swipe whose own message destroyed it hears nothing more.
    swipe.swipe = false;
    // The component is gone as soon as this returns, while the drag event belongs to the camera
    // class and can still be raised.
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&swipe));
    Engine::WidgetCamera::onDrag.Invoke(&other, Vector2(1, 0));
    EXPECT_EQ(counter.currentValue(), 3);
}

TEST_F(MessageComponentsTest, APerspectiveRootIsScaledToTheCamerasViewAtItsDistance) {
    auto& camera = Make<Engine::Camera>("Camera");
    camera.set_fieldOfView(60.0f);
    SceneNode& node = SceneNode::Create("Root");
    node.transform().set_position(Vector3(0, 0, 10));
    auto& root = node.AddComponent<Brolt::PerspectiveCameraWidgetRoot>();
    root.camera = Ref<Engine::Camera>(&camera);
    player.Step();
    // Half the view's height at distance d is d × tan(fov / 2). With 60 degrees and a distance of
    // 10 that is 10 × tan(30°), about 5.77, and the last factor turns degrees into radians.
    const float k = 10.0f * std::tan(30.0f * 0.017453292f);
    EXPECT_NEAR(node.transform().localScale().x, k, 1e-4f);
    EXPECT_NEAR(node.transform().localScale().y, k, 1e-4f);
    EXPECT_NEAR(node.transform().localScale().z, k, 1e-4f);
    node.transform().set_position(Vector3(0, 0, 20));
    // Reset applies the new distance at once, without a frame. Twice the distance gives twice the
    // scale.
    root.Reset();
    EXPECT_NEAR(node.transform().localScale().y, 2.0f * k, 1e-4f);

    SceneNode& alone = SceneNode::Create("Alone");
    // With no camera assigned there is nothing to measure against, and the scale stays at 1.
    alone.AddComponent<Brolt::PerspectiveCameraWidgetRoot>().Reset();
    EXPECT_EQ(alone.transform().localScale(), Vector3(1, 1, 1));
}

TEST_F(MessageComponentsTest, ALocalContextSitsOnItsCurrentParentsDepthOnly) {
    const auto widgetAt = [&](const std::string& name, int32_t depth) -> Engine::WidgetSprite& {
        Engine::WidgetSprite& sprite = Sprite(*rootNode, name, 10, 10);
        sprite.set_depth(depth);
        return sprite;
    };
    Engine::WidgetSprite& context = widgetAt("Context", 1);
    Engine::WidgetSprite& inner = Sprite(context.sceneNode(), "Inner", 10, 10);
    inner.set_depth(2);
    // The link is added once the depths 1 and 2 are set. They are the context's own depths, to
    // which a parent's depth is added.
    context.sceneNode().AddComponent<Brolt::LocalContextWidgetDepthLink>();
    Engine::WidgetSprite& ten = widgetAt("Ten", 10);
    // Deep has no widget itself, so the depth has to come from Ten, further up.
    SceneNode& deep = Child(ten.sceneNode(), "Deep");
    Engine::WidgetSprite& twenty = widgetAt("Twenty", 20);
    SceneNode& bare = SceneNode::Create("Bare");
    const auto attach = [&](SceneNode& parent) {
        context.transform().SetParent(&parent.transform(), false);
        // The hierarchy change is sent by hand after the move, and the depths are read only after
        // it.
        Corvel::Utils::HierarchyUtils::SendHierarchyChange(context.sceneNode());
        return std::vector<int32_t>{context.depth(), inner.depth()};
    };
    EXPECT_EQ(attach(deep), (std::vector<int32_t>{11, 12})) << "the first widget above";
    EXPECT_EQ(attach(deep), (std::vector<int32_t>{11, 12})) << "again: not shifted twice";
    // Ten's share is taken off before Twenty's is added: 20 + 1 = 21 and 20 + 2 = 22, not 31 and
    // 32.
    EXPECT_EQ(attach(twenty.sceneNode()), (std::vector<int32_t>{21, 22}));
    // With no widget above, both return to their own depths.
    EXPECT_EQ(attach(bare), (std::vector<int32_t>{1, 2}));
}

// A horizontal scroll view driven by hand: a press and drag, frames, the clip offset at the
// release, the release, and the frame that sees it.
class DragToMessageTest : public MessageComponentsTest {
protected:
    void SetUp() override {
        MessageComponentsTest::SetUp();
        SceneNode& node = Child(*rootNode, "Scroll");
        panel = &node.AddComponent<Engine::WidgetPanel>();
        view = &node.AddComponent<Engine::WidgetScrollView>();
        view->set_restrictWithinPanel(false);
        counter = &Counter();
        drag = &Make<Brolt::WidgetPanelDragToMessage>("DragToMessage");
        drag->scrollView = Ref<Engine::WidgetScrollView>(view);
        // Frames in these tests last 0.1 s, so a drag of one frame is shorter than this time and
        // one of ten frames is well over it.
        drag->impulseTime = 0.2f;
        drag->message = Step(*counter);
    }
    // The sends of one release at `x` after a drag of `frames` frames of 0.1 s.
    int32_t Release(int32_t frames, float x) {
        // Only the difference is returned, so sends from earlier releases do not count towards
        // this one.
        const int32_t before = counter->currentValue();
        view->Press(true);
        view->BeginDrag();
        player.Frames(frames, 0.1f);
        // The offset is written directly, so the tested distance is exact and does not depend on
        // how the view follows a drag.
        panel->set_clipOffset(Vector2(x, 0));
        view->Press(false);
        // These frames give the component time to see the release before the counter is read.
        player.Frames(3, 0.1f);
        return counter->currentValue() - before;
    }

    Engine::WidgetPanel* panel = nullptr;
    Engine::WidgetScrollView* view = nullptr;
    Brolt::GUIViewIntState* counter = nullptr;
    Brolt::WidgetPanelDragToMessage* drag = nullptr;
};

TEST_F(DragToMessageTest, AReleaseSendsWhenTheOffsetPassesTheThresholdOfItsSpeed) {
    struct Case {
        Vector2 minDrag;
        Vector2 minImpulseDrag;
        int32_t frames;
        float x;
        int32_t sends;
    };
    // Short drags are measured against minImpulseDrag and longer ones against minDrag. With
    // thresholds of -100 and -20, a release at -30 sends after one frame, being past -20, but not
    // after ten, being short of -100.
    const Case cases[] = {
        {{-100, 0}, {0, 0}, 10, -150, 1}, {{-100, 0}, {0, 0}, 10, -50, 0},   {{0, 50}, {0, 0}, 10, 150, 1},
        {{0, 50}, {0, 0}, 1, -150, 1},    {{0, 0}, {0, 0}, 10, -150, 0},     {{0, 0}, {0, 0}, 1, 150, 0},
        {{-100, 0}, {-20, 0}, 1, -30, 1}, {{-100, 0}, {-20, 0}, 10, -30, 0}, {{100, 0}, {0, 0}, 10, 150, 1},
    };
    for (const Case& c : cases) {
        drag->minDrag = c.minDrag;
        drag->minImpulseDrag = c.minImpulseDrag;
        EXPECT_EQ(Release(c.frames, c.x), c.sends)
            << c.minDrag.ToString() << " " << c.minImpulseDrag.ToString() << " " << c.frames << " " << c.x;
    }
}

TEST_F(DragToMessageTest, AfterClearStateTheResetsReleaseSendsNothing) {
    drag->minDrag = Vector2(0, 50);
    view->Press(true);
    view->BeginDrag();
    player.Frames(3, 0.1f);
    // ResetScroll ends the drag, which is itself a release, so the state is cleared before it.
    drag->ClearState();
    drag->ResetScroll();
    EXPECT_FALSE(view->isDragging());
    player.Frames(3, 0.1f);
    EXPECT_EQ(counter->currentValue(), 0);
}

TEST_F(DragToMessageTest, ResetScrollJumpsToTheResetOffsetAndSpringsBack) {
    // The y of 40 is there to be dropped, since the view only scrolls horizontally.
    drag->resetOffset = Vector2(-200, 40);
    drag->ResetScroll();
    Engine::Transform& node = view->transform();
    EXPECT_EQ(node.localPosition(), Vector3(-200, 0, 0)) << "a horizontal view does not move vertically";
    // The clip offset is the opposite of the node's position, so the clipped area stays where it
    // was on the screen while the content moves.
    EXPECT_EQ(panel->clipOffset(), Vector2(200, 0));
    // The set-up adds no spring itself, so the reset must leave one on the view's node, enabled
    // and aimed at zero.
    auto* spring = view->sceneNode().GetComponent<Engine::WidgetPanelSpring>();
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->enabled());
    EXPECT_EQ(spring->strength, 8.0f);
    EXPECT_EQ(spring->target, Vector3());
    // A hundred frames of 0.05 s give the spring 5 s. The comparisons below are with exactly zero,
    // so it has to land on its target, not just come near it.
    player.Frames(100, 0.05f);
    EXPECT_EQ(node.localPosition(), Vector3());
    EXPECT_EQ(panel->clipOffset(), Vector2());
}

}  // namespace MessageComponentsTests
