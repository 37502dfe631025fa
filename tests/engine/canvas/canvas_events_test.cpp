/*
 * Checks canvas pointer events by scripting mouse and touch input and stepping the player one
 * frame at a time. The base fixture builds a canvas with helpers for nodes, images and buttons,
 * and the tests look at a click counter, a shared log of handler calls or the components' own
 * state. Some tests also ask CanvasEvents directly for raycasts, event sending and press
 * ownership. A derived fixture adds a scroll rectangle with taller content and drags it through
 * the same input helpers.
 */
#include "engine/canvas/canvas_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_button.h"
#include "engine/canvas/canvas_graphic.h"
#include "engine/canvas/canvas_group.h"
#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_rect_mask.h"
#include "engine/canvas/canvas_scroll_rect.h"
#include "engine/canvas/canvas_world.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/core/test_player.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"

namespace CanvasEventsTests {

using Engine::CanvasEventKind;
using Engine::CanvasEvents;
using Engine::CanvasPointerEvent;
using Engine::Color;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;

// The cast is unchecked, so the node has to come from CreateRect.
RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

// Logs the events its node gets.
class Probe final : public Engine::CanvasBehaviour,
                    public Engine::ICanvasPointerEnterHandler,
                    public Engine::ICanvasPointerExitHandler,
                    public Engine::ICanvasPointerClickHandler {
public:
    std::string label;
    // Has to be set before the first event arrives, since the handlers use it without a test.
    // Probes that share one log also record the order of events between them.
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(CanvasPointerEvent&) override { log->push_back("enter " + label); }
    void OnPointerExit(CanvasPointerEvent&) override { log->push_back("exit " + label); }
    void OnPointerClick(CanvasPointerEvent&) override { log->push_back("click " + label); }
};

// Handles drags only, and can be added twice to one node to tell a send to every handler from a
// send to the first.
class DragProbe final : public Engine::CanvasBehaviour, public Engine::ICanvasDragHandler {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    void OnDrag(CanvasPointerEvent&) override { log->push_back("drag " + label); }
};

// Builds nothing and ignores rebuild requests: a raycast blocker.
class Blocker final : public Engine::CanvasGraphic {
public:
    void BuildMesh(Engine::CanvasMesh& mesh) override { mesh.Clear(); }
    void SetVerticesDirty() override {}
    void SetAllDirty() override {}
};

class CanvasEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        player.set_inputBackend(script);
    }

    // Anchors and pivot all sit at the centre, so `position` is the offset between the parent's
    // centre and the node's. A position of (300, 0) under the root lands at screen point (940,
    // 360).
    SceneNode& Node(const char* name, SceneNode& parent, Vector2 size, Vector2 position = Vector2()) {
        SceneNode& node = SceneNode::CreateRect(name);
        node.transform().SetParent(&parent.transform(), false);
        Rect(node).SetAll(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), position, size, Vector2(0.5f, 0.5f));
        return node;
    }
    SceneNode& Image(const char* name, SceneNode& parent, Vector2 size, Vector2 position = Vector2()) {
        SceneNode& node = Node(name, parent, size, position);
        node.AddComponent<Engine::CanvasImage>();
        return node;
    }
    // At the default position the button covers x 590 to 690 and y 340 to 380 on screen. The image
    // on the same node serves both as raycast target and as the graphic that gets tinted.
    Engine::CanvasButton& Button(const char* name, Vector2 position = Vector2()) {
        SceneNode& node = Image(name, root(), Vector2(100, 40), position);
        auto& button = node.AddComponent<Engine::CanvasButton>();
        button.set_targetGraphic(node.GetComponent<Engine::CanvasGraphic>());
        button.onClick.Add([this] { ++clicks; });
        return button;
    }
    SceneNode& root() { return canvas.sceneNode(); }

    // The pointer comes from the scripted input backend, one frame per step. Screen points:
    // the canvas centre is (640, 360).
    void MoveTo(float x, float y) {
        // Input is filed under the number of frames pumped so far, which is the frame the
        // following Step plays.
        script->AddMousePosition(script->framesPumped(), Vector2(x, y));
        player.Step();
    }
    void Press() {
        script->AddMouseButton(script->framesPumped(), 0, true);
        player.Step();
    }
    void Release() {
        script->AddMouseButton(script->framesPumped(), 0, false);
        player.Step();
    }
    // Takes three frames, so the move, the press and the release are each seen separately.
    void Click(float x, float y) {
        MoveTo(x, y);
        Press();
        Release();
    }

    // Declared before `canvas`, whose initialiser already creates a node, so the player exists by
    // then and is destroyed after the other members.
    Engine::TestPlayer player;
    std::shared_ptr<Engine::ScriptedInputBackend> script = std::make_shared<Engine::ScriptedInputBackend>();
    Engine::Canvas& canvas = SceneNode::CreateRect("Canvas").AddComponent<Engine::Canvas>();
    // Shared by every button that Button creates.
    int32_t clicks = 0;
    std::vector<std::string> log;
};

TEST_F(CanvasEventsTest, AButtonClicksOnDownAndUpUnlessDraggedOrLocked) {
    Engine::CanvasButton& button = Button("Button");
    Click(640, 360);
    EXPECT_EQ(clicks, 1);

    MoveTo(640, 360);
    Press();
    // 15 units up is still inside the button, whose top edge is at 380, so it is the drag and not
    // leaving the button that cancels the click.
    MoveTo(640, 375);  // past the drag threshold and back
    MoveTo(640, 360);
    Release();
    EXPECT_EQ(clicks, 1);

    MoveTo(640, 360);
    Press();
    // The right edge is at 690, so the release falls well outside.
    MoveTo(900, 360);  // released elsewhere
    Release();
    EXPECT_EQ(clicks, 1);

    button.set_interactable(false);
    Click(640, 360);
    EXPECT_EQ(clicks, 1);
    // Interactable again, so that in the next click only the group on the canvas root can hold the
    // button back.
    button.set_interactable(true);
    root().AddComponent<Engine::CanvasGroup>().set_interactable(false);
    Click(640, 360);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasEventsTest, ATouchClicksOnceThoughItAlsoPressesThePrimaryButton) {
    Button("Button");
    const Vector2 at(640, 360);
    script->AddTouch(script->framesPumped(), 3, Engine::TouchPhase::Began, at);
    player.Step();
    script->AddTouch(script->framesPumped(), 3, Engine::TouchPhase::Ended, at);
    player.Step();
    // One more frame after the touch has ended gives a second click, from the primary button, the
    // chance to show up.
    player.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasEventsTest, AButtonTintsItsTargetGraphicWithoutTouchingItsColour) {
    Engine::CanvasButton& button = Button("Button");
    Engine::CanvasGraphic& graphic = *button.targetGraphic();
    graphic.set_color(Color(1, 0.5f, 0.25f, 1));
    MoveTo(640, 360);
    Press();
    // At 60 steps a second, ten steps last about 0.17 s.
    for (int32_t i = 0; i < 10; ++i) player.Step();  // past the 0.1 s fade
    EXPECT_EQ(graphic.tint(), button.colors().pressed);
    // The fade changes the tint alone; the colour set above has to come through the press
    // unchanged.
    EXPECT_EQ(graphic.color(), Color(1, 0.5f, 0.25f, 1));
    Release();
    for (int32_t i = 0; i < 10; ++i) player.Step();
    EXPECT_EQ(graphic.tint(), button.colors().highlighted);  // still hovered
    MoveTo(10, 10);
    for (int32_t i = 0; i < 10; ++i) player.Step();
    EXPECT_EQ(graphic.tint(), button.colors().normal);
}

TEST_F(CanvasEventsTest, RaycastsListTheTopmostFirstAndHonourBlockersGroupsAndMasks) {
    CanvasEvents& events = CanvasEvents::Current();
    std::vector<Engine::CanvasRaycastHit> hits;
    // Both images cover the same area, so only their order under the root decides: the one added
    // later is on top.
    SceneNode& lower = Image("Lower", root(), Vector2(100, 100));
    SceneNode& upper = Image("Upper", root(), Vector2(100, 100));
    events.RaycastAll(Vector2(640, 360), hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].node.get(), &upper);
    EXPECT_EQ(hits[1].node.get(), &lower);
    EXPECT_EQ(hits[0].canvas.get(), &canvas);

    upper.AddComponent<Engine::CanvasGroup>().set_blocksRaycasts(false);
    events.RaycastAll(Vector2(640, 360), hits);
    // The list held two hits before this call, so a count of one also shows that RaycastAll
    // replaces its contents instead of appending.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].node.get(), &lower);

    SceneNode& viewport = Node("Viewport", root(), Vector2(40, 40), Vector2(300, 0));
    viewport.AddComponent<Engine::CanvasRectMask>();
    Image("Clipped", viewport, Vector2(100, 100));
    events.RaycastAll(Vector2(945, 360), hits);  // the mask spans 920 to 960, the image 890 to 990
    // The viewport has a mask but no graphic, so the single hit is the clipped image.
    EXPECT_EQ(hits.size(), 1u);
    events.RaycastAll(Vector2(975, 360), hits);  // in the image, outside the mask
    EXPECT_TRUE(hits.empty());

    // A later canvas with a higher sorting order is above.
    auto& over = SceneNode::CreateRect("Over").AddComponent<Engine::Canvas>();
    over.set_sortingOrder(3);
    SceneNode& top = Image("Top", over.sceneNode(), Vector2(10, 10));
    events.RaycastAll(Vector2(640, 360), hits);
    // The two hits are Top and Lower; Upper is still excluded by its group.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].node.get(), &top);
}

TEST_F(CanvasEventsTest, ABlockerOverAButtonTakesThePress) {
    Button("Button");
    // Added after the button and larger than it, so it lies on top of the whole button. It has no
    // click handler, and the press must not fall through to the sibling below.
    Node("Blocker", root(), Vector2(200, 200)).AddComponent<Blocker>();
    Click(640, 360);
    EXPECT_EQ(clicks, 0);
}

TEST_F(CanvasEventsTest, EventsBubbleToTheNearestHandlerAndSendReachesEveryHandler) {
    SceneNode& panel = Node("Panel", root(), Vector2(400, 400));
    auto& probe = panel.AddComponent<Probe>();
    probe.label = "panel";
    probe.log = &log;
    // The panel has no graphic of its own. The raycast hits the icon, which handles nothing, and
    // the click climbs to the panel's probe.
    Image("Icon", panel, Vector2(50, 50));
    Click(640, 360);
    // Counts one entry instead of comparing the whole log, because the pointer's arrival is logged
    // as well.
    EXPECT_EQ(std::count(log.begin(), log.end(), "click panel"), 1);

    SceneNode& target = Node("Target", root(), Vector2(10, 10));
    auto& first = target.AddComponent<DragProbe>();
    auto& second = target.AddComponent<DragProbe>();
    first.label = "first";
    first.log = second.log = &log;
    second.label = "second";
    log.clear();
    CanvasPointerEvent event;
    EXPECT_TRUE(CanvasEvents::Send(target, CanvasEventKind::Drag, event));
    // Both handlers on the node run, in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"drag first", "drag second"}));
    // The panel's probe has no drag handler, so Send reports that nobody took the event.
    EXPECT_FALSE(CanvasEvents::Send(panel, CanvasEventKind::Drag, event));
}

TEST_F(CanvasEventsTest, EnterAndExitComeInPairsAcrossTwoImages) {
    for (const char* name : {"A", "B"}) {
        // A spans x 490 to 590 and B 690 to 790, with a gap between them.
        SceneNode& node = Image(name, root(), Vector2(100, 100), Vector2(name[0] == 'A' ? -100 : 100, 0));
        auto& probe = node.AddComponent<Probe>();
        probe.label = name;
        probe.log = &log;
    }
    // Starts outside both images, so the first entry in the log comes from the move into A.
    MoveTo(100, 100);
    MoveTo(540, 360);
    MoveTo(560, 360);  // moving inside A changes nothing
    // Goes from A to B in a single frame; the exit has to be logged before the enter.
    MoveTo(740, 360);
    MoveTo(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B"}));
}

// Stands for the widget package: a widget button over the whole screen of one camera,
// whose press handling asks the canvas events who owns the press before it acts.
class WidgetButton final : public Engine::ICanvasWidgetHits {
public:
    const Engine::Camera* camera = nullptr;
    int32_t presses = 0;
    // Ignores the point, so the widget is hit anywhere on the screen, but only when asked for its
    // own camera.
    bool WidgetHit(const Engine::Camera& asked, Vector2) override { return &asked == camera; }
    void OnMouseDown(Vector2 point) {
        if (CanvasEvents::Current().Owner(point) == Engine::CanvasPressOwner::Widgets) ++presses;
    }
};

TEST_F(CanvasEventsTest, AnOverlayPopupOverAWidgetTakesThePressAndOnlyThen) {
    Engine::Camera& camera = SceneNode::Create("WidgetCamera").AddComponent<Engine::Camera>();
    WidgetButton widget;
    widget.camera = &camera;
    // The widget is a local of this test, so the pointer is cleared again further down, before the
    // widget goes out of scope.
    CanvasEvents::Current().set_widgetHits(&widget);
    Engine::CanvasButton& popup = Button("Popup");
    Click(640, 360);
    // The widget isn't connected to the scripted input, so its press is delivered by hand at the
    // point just clicked.
    widget.OnMouseDown(Vector2(640, 360));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(widget.presses, 0);

    // With the popup inactive nothing on the overlay canvas covers the point. The press now
    // belongs to the widgets and the click count stays at 1.
    popup.sceneNode().SetActive(false);
    Click(640, 360);
    widget.OnMouseDown(Vector2(640, 360));
    EXPECT_EQ(widget.presses, 1);
    EXPECT_EQ(clicks, 1);

    // A camera canvas under the widget camera's widgets gets nothing either.
    Engine::Canvas& world = SceneNode::CreateRect("World").AddComponent<Engine::Canvas>();
    world.set_renderMode(Engine::CanvasRenderMode::Camera);
    world.set_camera(&camera);
    SceneNode& behind = Image("Behind", world.sceneNode(), Vector2(4000, 4000));
    auto& probe = behind.AddComponent<Probe>();
    probe.label = "behind";
    probe.log = &log;
    Click(640, 360);
    // The log would also hold an enter, so an empty one shows that not even hovering got through
    // to the canvas.
    EXPECT_TRUE(log.empty());
    CanvasEvents::Current().set_widgetHits(nullptr);
    // The same click without the widget reaches the image, which proves that the empty log above
    // was due to the widget and not to a miss.
    Click(640, 360);
    EXPECT_EQ(std::count(log.begin(), log.end(), "click behind"), 1);
}

// Adds a view 200 wide and 300 high with content 1000 high, which leaves 1000 - 300 = 700 units of
// vertical travel.
class CanvasScrollRectTest : public CanvasEventsTest {
protected:
    void SetUp() override {
        CanvasEventsTest::SetUp();
        SceneNode& view = Image("Scroll", root(), Vector2(200, 300));
        scroll = &view.AddComponent<Engine::CanvasScrollRect>();
        SceneNode& content = SceneNode::CreateRect("Content");
        content.transform().SetParent(&view.transform(), false);
        // Anchored along the view's top edge with the pivot at its own top: the width follows the
        // view, and y 0 means scrolled to the top.
        Rect(content).SetAll(Vector2(0, 1), Vector2(1, 1), Vector2(), Vector2(0, 1000), Vector2(0.5f, 1));
        scroll->set_content(&Rect(content));
        scroll->set_horizontal(false);
        player.Step();
    }
    // Grows as the content moves up, from 0 at the top to 700 at the bottom.
    float ContentY() { return scroll->content()->anchoredPosition().y; }
    // Spreads the distance evenly over the steps: a `dy` of 100 in 5 steps visits y 380, 400, 420,
    // 440 and 460. The release follows in the next frame with no pause, so the movement's speed is
    // still there for inertia.
    void Drag(float dy, int32_t steps = 5) {
        MoveTo(640, 360);
        Press();
        for (int32_t i = 1; i <= steps; ++i) MoveTo(640, 360 + dy * static_cast<float>(i) / static_cast<float>(steps));
        Release();
    }

    Engine::CanvasScrollRect* scroll = nullptr;
};

TEST_F(CanvasScrollRectTest, ADragMovesTheContentAndTheNormalisedPosition) {
    // Without this the content would coast on after the release and the exact positions below
    // would not hold.
    scroll->set_inertia(false);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    Drag(100);
    EXPECT_FLOAT_EQ(ContentY(), 100);
    // The normalised position runs from 1 at the top to 0 at the bottom, so 100 of 700 units
    // leaves about 0.857.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 100.0f / 700.0f, 1e-5f);
    scroll->set_normalizedPosition(Vector2(0, 0));  // the bottom
    EXPECT_FLOAT_EQ(ContentY(), 700);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);  // not larger than the view
}

TEST_F(CanvasScrollRectTest, ElasticEndsPullBackAndClampedOnesHold) {
    Drag(-50);  // past the top
    EXPECT_LT(ContentY(), 0);
    for (int32_t i = 0; i < 60; ++i) player.Step();  // a second
    EXPECT_NEAR(ContentY(), 0, 0.5f);

    scroll->set_movementType(Engine::CanvasMovementType::Clamped);
    std::vector<float> seen;
    // Records the content's position at each change, so an overshoot in the middle of the drag is
    // caught even if the content has returned by the end.
    scroll->onValueChanged.Add([&](Vector2) { seen.push_back(ContentY()); });
    Drag(-80);
    for (int32_t i = 0; i < 30; ++i) player.Step();
    EXPECT_NEAR(ContentY(), 0, 1e-3f);
    for (const float y : seen) EXPECT_GE(y, -1e-3f);  // within float precision of the end
}

TEST_F(CanvasScrollRectTest, InertiaCarriesAFlickOnUntilStopped) {
    // Two moves of 100 units each make a fast flick. The content ends at most around 200, far from
    // the bottom at 700, so there is room to coast.
    Drag(200, 2);
    const float released = ContentY();
    player.Step();
    player.Step();
    EXPECT_GT(ContentY(), released);
    EXPECT_GT(scroll->velocity().y, 0);
    scroll->StopMovement();
    // Read after the stop, so the two frames that follow must not move the content at all.
    const float stopped = ContentY();
    player.Step();
    player.Step();
    EXPECT_FLOAT_EQ(ContentY(), stopped);
}

TEST_F(CanvasScrollRectTest, AHorizontalOnlyRectangleIgnoresVerticalDrags) {
    // The fixture switches horizontal scrolling off, so both axes have to be swapped here.
    scroll->set_horizontal(true);
    scroll->set_vertical(false);
    Drag(100);
    EXPECT_FLOAT_EQ(ContentY(), 0);
}

}  // namespace CanvasEventsTests
