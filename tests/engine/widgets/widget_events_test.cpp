/*
 * Drives scripted mouse, touch, text and key input through a player one frame at a time and checks
 * what the widgets do with it. A fixture collects static camera hooks and per-node probe messages
 * in one shared log, so the tests can compare both the content and the order of events. Ray casts
 * are queried directly, often between frames, to see scene changes take effect. Derived fixtures
 * add a text input and a scroll view on top of the same buttons and pointer helpers. Positions are
 * given in the root's virtual units and converted to screen pixels, and a scripted event takes
 * effect when the player next steps past its frame.
 */
#include "engine/widgets/widget_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_world.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_button.h"
#include "engine/canvas/canvas_image.h"
#include "engine/core/component_factory.h"
#include "engine/core/input_state.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"
#include "engine/physics/collider.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/widget_caret.h"
#include "engine/widgets/widget_input.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_math.h"
#include "engine/widgets/widget_panel_spring.h"
#include "engine/widgets/widget_scroll_view.h"
#include "engine/widgets/widget_tools.h"
#include "widget_fixture.h"

namespace WidgetEventsTests {

using Engine::KeyCode;
using Engine::SceneNode;
using Engine::TouchPhase;
using Engine::Vector2;
using Engine::Vector3;
using Engine::WidgetCamera;

// Logs the messages its node gets, as "<label> <message>".
class Probe final : public Engine::Behaviour {
public:
    std::string label;
    // Borrowed pointer to the fixture's log, set by Button. While it is null, messages are
    // dropped, though OnDrag still adds to its sum.
    std::vector<std::string>* log = nullptr;
    void OnPress(bool pressed) { Add(pressed ? "press" : "release"); }
    void OnClick() { Add("click"); }
    void OnDragStart() { Add("dragstart"); }
    void OnDrag(Vector2 delta) {
        Add("drag");
        // Sums the deltas exactly as they arrive, in screen pixels. The fixture's hookDrag is the
        // scaled counterpart: a drag of 30 pixels gives 30 here and 45 there.
        drag = drag + delta;
    }
    void OnDragEnd() { Add("dragend"); }
    void OnSelect(bool selected) { Add(selected ? "select" : "deselect"); }
    void OnKey(KeyCode key) { Add(Engine::Format("key {0}", static_cast<int32_t>(key))); }
    Vector2 drag;

    // Publishes each handler under the name a message is sent by, as in the SendMessage("OnClick")
    // of a later test. A handler added to this class needs its own entry here.
    static void DescribeType(Engine::Reflect::Module& module) {
        Engine::ComponentClass<Probe>(module, "WidgetEventsTests.Probe")
            .Base<Engine::Behaviour>()
            .Method("OnPress", &Probe::OnPress)
            .Method("OnClick", &Probe::OnClick)
            .Method("OnDragStart", &Probe::OnDragStart)
            .Method("OnDrag", &Probe::OnDrag)
            .Method("OnDragEnd", &Probe::OnDragEnd)
            .Method("OnSelect", &Probe::OnSelect)
            .Method("OnKey", &Probe::OnKey);
    }

private:
    void Add(const std::string& what) {
        if (log != nullptr) log->push_back(label + " " + what);
    }
};

// The widget fixture driven by the scripted input backend, one frame per step, with the
// static hooks logged as "hook <message> <node>". The root maps 1080 virtual pixels to 720
// screen pixels: a pixel-size adjustment of 1.5, the screen's centre at the root's origin.
class WidgetEventsTest : public WidgetTests::WidgetFixture {
protected:
    // The probe type is registered before any test body can call Button, which adds a Probe to its
    // node. The script member has a default initializer, so it already exists when it is handed to
    // the player here.
    WidgetEventsTest() {
        Engine::Reflect::Registry::RegisterLibrary("widget events tests", [] {
            Probe::DescribeType(Engine::Reflect::Registry::DefineModule("WidgetEventsTests"));
        });
        player->set_inputBackend(script);
        // The camera events are static and outlive the fixture, while the handlers capture this.
        // Each returned handle is therefore kept so that the destructor can remove it.
        hooks.push_back(WidgetCamera::onPress.Add([this](SceneNode* node, bool pressed) {
            log.push_back(std::string("hook ") + (pressed ? "press " : "release ") + node->name());
        }));
        clickHook = WidgetCamera::onClick.Add([this](SceneNode* node) { log.push_back("hook click " + node->name()); });
        dragStartHook =
            WidgetCamera::onDragStart.Add([this](SceneNode* node) { log.push_back("hook dragstart " + node->name()); });
        dragEndHook =
            WidgetCamera::onDragEnd.Add([this](SceneNode* node) { log.push_back("hook dragend " + node->name()); });
        // Converts each delta to virtual pixels as it arrives, using the root's current
        // adjustment, so 10 screen pixels add 15.
        dragHook = WidgetCamera::onDrag.Add(
            [this](SceneNode*, Vector2 delta) { hookDrag = hookDrag + delta * root->pixelSizeAdjustment(); });
    }
    // Detaches the handlers added in the constructor. One left behind would write into a destroyed
    // log during the next test.
    ~WidgetEventsTest() override {
        for (auto& h : hooks) WidgetCamera::onPress.Remove(h);
        WidgetCamera::onClick.Remove(clickHook);
        WidgetCamera::onDragStart.Remove(dragStartHook);
        WidgetCamera::onDragEnd.Remove(dragEndHook);
        WidgetCamera::onDrag.Remove(dragHook);
    }

    // A button of 200 × 100 virtual pixels with a collider, at (x, y) in the panel.
    Engine::WidgetSprite& Button(const std::string& name, float x, float y, int32_t depth = 0,
                                 Engine::WidgetPanel* in = nullptr) {
        // Without an explicit panel the sprite goes into the fixture's own. Once the root has been
        // destroyed, a caller has to pass a new panel.
        Engine::WidgetSprite& sprite = AddSprite((in != nullptr ? in : panel)->sceneNode(), name, 200, 100);
        sprite.set_depth(depth);
        sprite.set_autoResizeBoxCollider(true);
        sprite.transform().set_localPosition(Vector3(x, y, 0));
        auto& probe = sprite.sceneNode().AddComponent<Probe>();
        // The label equals the node's name, so one press shows up as both "hook press Play" and
        // "Play press" and the two can be matched.
        probe.label = name;
        probe.log = &log;
        return sprite;
    }
    // A virtual point of the root on the screen.
    static Vector2 Screen(float x, float y) { return Vector2(640 + x / 1.5f, 360 + y / 1.5f); }

    // The frame that the next Step will read. Events scheduled for it take effect in that Step,
    // and a later frame number such as Next() + 1 waits for a later Step.
    int32_t Next() const { return script->framesPumped(); }
    void MouseDown(Vector2 at) {
        // Position and button share one frame, so the press lands at the new point without a
        // separate move frame before it.
        script->AddMousePosition(Next(), at);
        script->AddMouseButton(Next(), 0, true);
        player->Step();
    }
    void MouseTo(Vector2 at) {
        script->AddMousePosition(Next(), at);
        player->Step();
    }
    void MouseUp(Vector2 at) {
        script->AddMousePosition(Next(), at);
        script->AddMouseButton(Next(), 0, false);
        player->Step();
    }
    // Takes two frames, one for the press and one for the release at the same point, so there is
    // no movement that could turn it into a drag.
    void Click(Vector2 at) {
        MouseDown(at);
        MouseUp(at);
    }
    // With step false the touch is queued but the frame does not run, so a second finger can be
    // added to the same frame.
    void Touch(int32_t finger, TouchPhase phase, Vector2 at, bool step = true) {
        script->AddTouch(Next(), finger, phase, at);
        if (step) player->Step();
    }
    // Compares whole entries, so "Play press" does not count "hook press Play".
    int32_t Count(const std::string& entry) const {
        return static_cast<int32_t>(std::count(log.begin(), log.end(), entry));
    }
    // Turns a miss into null, so a test can compare one pointer for both outcomes. No frame is
    // run, so the cast sees the scene as it stands at the call.
    SceneNode* Hit(Vector2 at) {
        Engine::WidgetHit hit;
        return WidgetCamera::Raycast(at, hit) ? hit.node : nullptr;
    }

    // Shared with the player, so the tests can keep adding events after handing it over.
    std::shared_ptr<Engine::ScriptedInputBackend> script = std::make_shared<Engine::ScriptedInputBackend>();
    std::vector<std::string> log;
    Vector2 hookDrag;
    std::vector<Engine::Event<SceneNode*, bool>::Handler> hooks;
    Engine::Event<SceneNode*>::Handler clickHook;
    Engine::Event<SceneNode*>::Handler dragStartHook;
    Engine::Event<SceneNode*>::Handler dragEndHook;
    Engine::Event<SceneNode*, Vector2>::Handler dragHook;
};

// Low spans x from -100 to 100 and High from -50 to 150. The point x = 20 therefore lies on both,
// while x = -80 lies on Low alone.
TEST_F(WidgetEventsTest, RaycastPrefersDepthThenNearnessAndSkipsWhatCannotBeHit) {
    Engine::WidgetSprite& low = Button("Low", 0, 0, 3);
    Engine::WidgetSprite& high = Button("High", 50, 0, 7);
    player->Step();
    EXPECT_EQ(Hit(Screen(20, 0)), &high.sceneNode());
    EXPECT_EQ(Hit(Screen(-80, 0)), &low.sceneNode());
    Engine::WidgetHit hit;
    ASSERT_TRUE(WidgetCamera::Raycast(Screen(20, 0), hit));
    EXPECT_EQ(hit.depth, 7);
    // The hit point is in world space. The cast at x = 20 meets High, centred at x = 50, at its
    // local x of 20 - 50 = -30.
    EXPECT_NEAR(hit.point.x, high.transform().TransformPoint(Vector3(-30, 0, 0)).x, 1e-4f);

    // At equal depth the nearer one (the camera looks along +z).
    high.set_depth(3);
    // Both depths are now 3, so distance decides: z = 100 puts High behind Low, and z = -100
    // brings it in front.
    high.transform().set_localPosition(Vector3(50, 0, 100));
    EXPECT_EQ(Hit(Screen(20, 0)), &low.sceneNode());
    high.transform().set_localPosition(Vector3(50, 0, -100));
    EXPECT_EQ(Hit(Screen(20, 0)), &high.sceneNode());

    // Inactive nodes, disabled colliders and layers outside the mask are not hit.
    high.sceneNode().SetActive(false);
    EXPECT_EQ(Hit(Screen(20, 0)), &low.sceneNode());
    low.sceneNode().GetComponent<Engine::BoxCollider>()->set_enabled(false);
    EXPECT_EQ(Hit(Screen(20, 0)), nullptr);
    low.sceneNode().GetComponent<Engine::BoxCollider>()->set_enabled(true);
    // Restricts the camera to layer 5. Low's collider is enabled again at this point, so the miss
    // comes from the mask alone, and moving Low to layer 5 makes it hittable.
    camera->GetComponent<WidgetCamera>()->set_eventReceiverMask(1 << 5);
    EXPECT_EQ(Hit(Screen(20, 0)), nullptr);
    low.sceneNode().set_layer(5);
    EXPECT_EQ(Hit(Screen(20, 0)), &low.sceneNode());
}

// The ray cast keeps the trees' shape between casts: each change of it shows in the next one.
TEST_F(WidgetEventsTest, RaycastSeesNodesAndCollidersAddedMovedReorderedAndDestroyed) {
    Engine::WidgetSprite& low = Button("Low", 0, 0, 3);
    player->Step();
    EXPECT_EQ(Hit(Screen(0, 0)), &low.sceneNode());

    // From here on no frame is run between a change and the cast that checks it, so the change has
    // to show at once and not after the next update.
    Engine::WidgetSprite& high = Button("High", 0, 0, 5);
    EXPECT_EQ(Hit(Screen(0, 0)), &high.sceneNode()) << "a node added";
    // A node outside the widget root. High keeps its collider and depth while parented here, but
    // the cast no longer reaches it.
    SceneNode& away = SceneNode::Create("Away");
    high.transform().SetParent(&away.transform(), false);
    EXPECT_EQ(Hit(Screen(0, 0)), &low.sceneNode()) << "a node moved out of the root";
    high.transform().SetParent(&panel->transform(), false);
    EXPECT_EQ(Hit(Screen(0, 0)), &high.sceneNode()) << "a node moved in";

    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(high.sceneNode().GetComponent<Engine::BoxCollider>()));
    EXPECT_EQ(Hit(Screen(0, 0)), &low.sceneNode()) << "a collider destroyed";
    // The replacement has the button's own 200 × 100 size, so the same point hits it again and
    // High wins by its depth of 5 over 3.
    high.sceneNode().AddComponent<Engine::BoxCollider>().set_size(Vector3(200, 100, 0));
    EXPECT_EQ(Hit(Screen(0, 0)), &high.sceneNode()) << "a collider added";

    // At equal depths and distances the first in the tree's order wins.
    high.set_depth(3);
    EXPECT_EQ(Hit(Screen(0, 0)), &low.sceneNode());
    // High comes after Low among the panel's children, so Low won the tie. Making High the first
    // sibling reverses that with depth and position unchanged.
    high.transform().SetAsFirstSibling();
    EXPECT_EQ(Hit(Screen(0, 0)), &high.sceneNode()) << "children reordered";

    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&high.sceneNode()));
    EXPECT_EQ(Hit(Screen(0, 0)), &low.sceneNode()) << "a node destroyed";
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&root->sceneNode()));
    EXPECT_EQ(Hit(Screen(0, 0)), nullptr) << "the root destroyed";
    // The fixture's panel went away with its root, so the new button is given a panel under the
    // new root.
    Engine::WidgetRoot& again = SceneNode::Create("Again").AddComponent<Engine::WidgetRoot>();
    Engine::WidgetSprite& rebuilt = Button("Rebuilt", 0, 0, 0, &AddPanel(again.sceneNode(), "Panel"));
    EXPECT_EQ(Hit(Screen(0, 0)), &rebuilt.sceneNode()) << "a root made again";
}

TEST_F(WidgetEventsTest, RaycastHonoursClippingAndTriesCamerasFromTheGreatestDepth) {
    // The clip window is 200 × 200 around the origin, so it shows y from -100 to 100. Inside spans
    // -50 to 50 and is visible, while Outside spans 250 to 350 and is cut off.
    Engine::WidgetPanel& clipped = AddPanel(panel->sceneNode(), "Clipped");
    clipped.set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
    clipped.set_clipRegion(Engine::Vector4(0, 0, 200, 200));
    Engine::WidgetSprite& inside = Button("Inside", 0, 0, 0, &clipped);
    Button("Outside", 0, 300, 0, &clipped);
    player->Step();
    EXPECT_EQ(Hit(Screen(0, 0)), &inside.sceneNode());
    EXPECT_EQ(Hit(Screen(0, 300)), nullptr);
    clipped.set_clipOffset(Vector2(0, 300));  // scrolled: the window now shows the second one
    // With an offset of 300 the window covers y from 200 to 400. Outside is now in it and Inside
    // is not, although neither button moved.
    EXPECT_NE(Hit(Screen(0, 300)), nullptr);
    EXPECT_EQ(Hit(Screen(0, 0)), nullptr);

    // A second widget camera of greater depth drawing another root on layer 8.
    SceneNode& secondNode = SceneNode::Create("Second");
    auto& second = secondNode.AddComponent<Engine::Camera>();
    secondNode.AddComponent<WidgetCamera>();
    second.set_depth(1);
    // The two masks split the scene: the second camera draws layer 8 alone and the fixture's
    // camera everything else. Each button can then be reached through one camera, so the camera
    // order decides the result.
    second.set_cullingMask(1 << 8);
    camera->set_cullingMask(~(1 << 8));
    auto& otherRoot = SceneNode::Create("OtherRoot").AddComponent<Engine::WidgetRoot>();
    otherRoot.sceneNode().set_layer(8);
    Engine::WidgetPanel& otherPanel = AddPanel(otherRoot.sceneNode(), "OtherPanel");
    // Root, panel and button are each put on layer 8, matching the second camera's mask.
    otherPanel.sceneNode().set_layer(8);
    Engine::WidgetSprite& top = Button("Top", 0, 300, 0, &otherPanel);
    top.sceneNode().set_layer(8);
    player->Step();
    Engine::WidgetHit hit;
    ASSERT_TRUE(WidgetCamera::Raycast(Screen(0, 300), hit));
    EXPECT_EQ(hit.node, &top.sceneNode());
    EXPECT_EQ(hit.camera, secondNode.GetComponent<WidgetCamera>());
    // Dropping below the fixture camera's depth reverses the order in which cameras are tried,
    // with no frame in between. Outside answers now because the clip offset of 300 is still set.
    second.set_depth(-1);
    ASSERT_TRUE(WidgetCamera::Raycast(Screen(0, 300), hit));
    EXPECT_EQ(hit.node->name(), "Outside");
}

// A hit's order and clipping follow the panels as they are at the cast: the nearest panel's
// depth, a panel added to or destroyed on a hit node between casts, and a clipping panel
// above the root's own node.
TEST_F(WidgetEventsTest, RaycastOrdersAndClipsByThePanelsAsTheyAreAtTheCast) {
    // The widget depths are chosen against the panel depths: Under has 9 in panel depth 1, Over
    // has 0 in panel depth 2. If widget depth were compared first, Under would win the first cast.
    Engine::WidgetPanel& back = AddPanel(panel->sceneNode(), "Back");
    Engine::WidgetPanel& front = AddPanel(panel->sceneNode(), "Front");
    back.set_depth(1);
    front.set_depth(2);
    Engine::WidgetSprite& under = Button("Under", 0, 0, 9, &back);
    Engine::WidgetSprite& over = Button("Over", 0, 0, 0, &front);
    Engine::WidgetSprite& aside = Button("Aside", 300, 0, 0, &front);
    player->Step();
    EXPECT_EQ(Hit(Screen(0, 0)), &over.sceneNode()) << "the panel's depth before the widget's";
    back.set_depth(3);
    EXPECT_EQ(Hit(Screen(0, 0)), &under.sceneNode());

    // The panel sits on Over's own node, so it takes the place of Front as Over's nearest panel.
    // Its depth of 4 beats Back's 3, and destroying it brings Front's 2 back into play.
    Engine::WidgetPanel& own = over.sceneNode().AddComponent<Engine::WidgetPanel>();
    own.set_depth(4);
    EXPECT_EQ(Hit(Screen(0, 0)), &over.sceneNode()) << "a panel added on the hit node";
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&own));
    EXPECT_EQ(Hit(Screen(0, 0)), &under.sceneNode()) << "that panel destroyed";

    // A pose that is only moved, whatever the sign of its zero rotation parts.
    aside.transform().set_localRotation(Engine::Quaternion(-0.0f, -0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Hit(Screen(300, 0)), &aside.sceneNode());

    // The root's node under a clipping panel that shows only the middle of the screen.
    SceneNode& frame = SceneNode::Create("Frame");
    Engine::WidgetPanel& window = frame.AddComponent<Engine::WidgetPanel>();
    window.set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
    // The frame lies above the root and does not share its virtual units, so the limit is
    // converted to world space. The window reaches from -edge to edge, which is virtual x from
    // -150 to 150: Under is within it, and Aside, from 200 to 400, is outside.
    const float edge = root->transform().TransformPoint(Vector3(150, 0, 0)).x;
    window.set_clipRegion(Engine::Vector4(0, 0, 2 * edge, 2 * edge));
    root->transform().SetParent(&frame.transform(), true);
    EXPECT_EQ(Hit(Screen(0, 0)), &under.sceneNode());
    EXPECT_EQ(Hit(Screen(300, 0)), nullptr) << "clipped above the root";
    window.set_clipping(Engine::WidgetPanel::Clipping::None);
    EXPECT_EQ(Hit(Screen(300, 0)), &aside.sceneNode());
}

// Compares the complete log, so an extra message would fail the test as well as a missing one.
// Each hook comes before the node's own message, and the selection follows the press.
TEST_F(WidgetEventsTest, PressAndReleaseClickAfterTheirHooksUnlessReleasedElsewhere) {
    Button("Play", 0, 0);
    Button("Quit", 0, 300);
    player->Step();
    Click(Screen(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"hook press Play", "Play press", "Play select", "hook release Play",
                                             "Play release", "hook click Play", "Play click"}));

    // A small move still clicks.
    log.clear();
    MouseDown(Screen(0, 0));
    MouseTo(Screen(0, 0) + Vector2(3, 0));
    MouseUp(Screen(0, 0) + Vector2(3, 0));
    EXPECT_EQ(Count("Play click"), 1);
    EXPECT_EQ(Count("Play dragstart"), 0);

    // Released over another node: no click for either (moved by the script in one frame).
    log.clear();
    MouseDown(Screen(0, 0));
    // The pointer jumps 300 virtual units, which is 200 screen pixels, and is released in the same
    // frame. Play still gets its release because it took the press, but neither button gets a
    // click.
    script->AddMousePosition(Next(), Screen(0, 300));
    script->AddMouseButton(Next(), 0, false);
    player->Step();
    EXPECT_EQ(Count("Play release"), 1);
    EXPECT_EQ(Count("Play click"), 0);
    EXPECT_EQ(Count("Quit click"), 0);
    EXPECT_EQ(Count("Quit press"), 0);
}

TEST_F(WidgetEventsTest, ADragPastTheThresholdDragsInsteadOfClicking) {
    Engine::WidgetSprite& button = Button("Card", 0, 0);
    player->Step();
    const Vector2 start = Screen(0, 0);
    MouseDown(start);
    // Three moves of 10 pixels each. The first one passes the threshold, and its movement is
    // delivered too: there are three drag messages and they sum to the full 30.
    for (int32_t i = 1; i <= 3; ++i) MouseTo(start + Vector2(10.0f * static_cast<float>(i), 0));
    MouseUp(start + Vector2(30, 0));
    const Probe& probe = *button.sceneNode().GetComponent<Probe>();
    EXPECT_EQ(probe.drag.x, 30.0f);
    EXPECT_EQ(probe.drag.y, 0.0f);
    EXPECT_EQ(hookDrag.x, 45.0f);  // screen pixels × the pixel-size adjustment: virtual pixels
    EXPECT_EQ(Count("Card click"), 0);
    std::vector<std::string> order;
    for (const std::string& entry : log) {
        // Keeps the probe's own messages, which start with the label, and leaves out the hooks and
        // the selection. What remains is the press and drag sequence, in which the release comes
        // before the drag end.
        if (entry.rfind("Card ", 0) == 0 && entry != "Card select") order.push_back(entry);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Card press", "Card dragstart", "Card drag", "Card drag", "Card drag",
                                               "Card release", "Card dragend"}));
    // Compares positions in the log. If the hook entry were missing, find would give the end of
    // the log and the comparison would fail.
    EXPECT_LT(std::find(log.begin(), log.end(), "hook dragstart Card") - log.begin(),
              std::find(log.begin(), log.end(), "Card dragstart") - log.begin());
}

TEST_F(WidgetEventsTest, TouchesPressOnceEachAndTwoFingersPressTwoButtons) {
    Engine::WidgetSprite& left = Button("Left", -300, 0);
    Button("Right", 300, 0);
    player->Step();
    Touch(0, TouchPhase::Began, Screen(-300, 0));
    Touch(0, TouchPhase::Ended, Screen(-300, 0));
    EXPECT_EQ(Count("Left press"), 1);  // the touch-made primary button counts no second time
    EXPECT_EQ(Count("Left click"), 1);

    // A touch drags past its own threshold (20): 15 pixels is still a click, 40 a drag.
    log.clear();
    Touch(0, TouchPhase::Began, Screen(-300, 0));
    Touch(0, TouchPhase::Moved, Screen(-300, 0) + Vector2(15, 0));
    Touch(0, TouchPhase::Ended, Screen(-300, 0) + Vector2(15, 0));
    EXPECT_EQ(Count("Left click"), 1);
    log.clear();
    Touch(0, TouchPhase::Began, Screen(-300, 0));
    Touch(0, TouchPhase::Moved, Screen(-300, 0) + Vector2(40, 0));
    Touch(0, TouchPhase::Ended, Screen(-300, 0) + Vector2(40, 0));
    EXPECT_EQ(Count("Left dragstart"), 1);
    EXPECT_EQ(Count("Left dragend"), 1);
    EXPECT_EQ(Count("Left click"), 0);
    // The drag sum holds the whole 40 pixels and not just the part beyond the threshold of 20.
    EXPECT_EQ(left.sceneNode().GetComponent<Probe>()->drag.x, 40.0f);

    log.clear();
    // Queues finger 0 without stepping, so both touches begin in the frame that the next line
    // runs.
    Touch(0, TouchPhase::Began, Screen(-300, 0), false);
    Touch(1, TouchPhase::Began, Screen(300, 0));
    EXPECT_EQ(Count("Left press"), 1);
    EXPECT_EQ(Count("Right press"), 1);
    // Finger 0 has no event in this frame and still counts as held: Right clicks, and Left waits
    // for the end of its own touch.
    Touch(1, TouchPhase::Ended, Screen(300, 0));
    EXPECT_EQ(Count("Right click"), 1);
    EXPECT_EQ(Count("Left click"), 0);
    Touch(0, TouchPhase::Ended, Screen(-300, 0));
    EXPECT_EQ(Count("Left click"), 1);
    EXPECT_EQ(Count("Left press"), 1);
}

// Code that imitates a click invokes the hook and then sends the message. That has to leave the
// same two entries in the same order as a real click, once the press, release and selection
// entries are filtered out.
TEST_F(WidgetEventsTest, ACodeClickReachesTheListenersOfARealOne) {
    Engine::WidgetSprite& button = Button("Key", 0, 0);
    player->Step();
    WidgetCamera::onClick.Invoke(&button.sceneNode());
    button.sceneNode().SendMessage("OnClick", Engine::SendMessageOptions::DontRequireReceiver);
    const std::vector<std::string> fromCode = log;
    log.clear();
    Click(Screen(0, 0));
    std::vector<std::string> clicks;
    for (const std::string& entry : log) {
        if (entry.find("click") != std::string::npos) clicks.push_back(entry);
    }
    EXPECT_EQ(fromCode, clicks);
}

TEST_F(WidgetEventsTest, APressSelectsAndKeysGoToTheSelectedNode) {
    Engine::WidgetSprite& name = Button("Name", 0, 0);
    Engine::WidgetSprite& other = Button("Other", 0, 300);
    player->Step();
    Click(Screen(0, 0));
    EXPECT_EQ(WidgetCamera::selectedObject(), &name.sceneNode());
    // Two keys go down in one frame, and the selected node has to receive a message for each.
    script->AddKey(Next(), KeyCode::A, true);
    script->AddKey(Next(), KeyCode::LeftArrow, true);
    player->Step();
    EXPECT_EQ(Count(Engine::Format("Name key {0}", static_cast<int32_t>(KeyCode::A))), 1);
    EXPECT_EQ(Count(Engine::Format("Name key {0}", static_cast<int32_t>(KeyCode::LeftArrow))), 1);

    Click(Screen(0, 300));
    EXPECT_EQ(Count("Name deselect"), 1);
    EXPECT_EQ(Count("Other select"), 1);
    Click(Screen(0, -400));  // nothing there: the selection clears
    EXPECT_EQ(WidgetCamera::selectedObject(), nullptr);
    EXPECT_EQ(Count("Other deselect"), 1);
    // Selecting from code sends the same message as a press. The count is 2 because the earlier
    // click on Other already logged one.
    WidgetCamera::set_selectedObject(&other.sceneNode());
    EXPECT_EQ(Count("Other select"), 2);
    script->AddKey(Next(), KeyCode::A, false);
    script->AddKey(Next(), KeyCode::B, true);
    player->Step();
    EXPECT_EQ(Count(Engine::Format("Other key {0}", static_cast<int32_t>(KeyCode::B))), 1);
}

// A text input on a label of the fixture's default font.
class WidgetInputTest : public WidgetEventsTest {
protected:
    // The input sits on the clickable box and edits a label on a child node. The closing Step runs
    // a frame with everything wired up before a test starts.
    WidgetInputTest() {
        Engine::WidgetSprite& box = Button("Field", 0, 0);
        field = &box.sceneNode();
        SceneNode& labelNode = SceneNode::Create("Text");
        labelNode.transform().SetParent(&field->transform(), false);
        label = &labelNode.AddComponent<Engine::WidgetLabel>();
        // Markup is on so that a typed tag such as "<b>" could be read as formatting; a test
        // checks that the input shows it literally.
        label->set_markup(true);
        label->set_width(400);
        input = &field->AddComponent<Engine::WidgetInput>();
        input->set_label(label);
        input->onSubmit.Add([this] { ++submits; });
        // A second button to click on, so a test can take the selection away from the field.
        Button("Elsewhere", 0, 300);
        player->Step();
    }
    void Type(const std::string& text) {
        script->AddText(Next(), text);
        player->Step();
    }
    // Schedules the key down for the next frame and up for the one after, then runs both. The key
    // is up again on return, so the same key can be pressed anew.
    void Key(KeyCode key) {
        script->AddKey(Next(), key, true);
        script->AddKey(Next() + 1, key, false);
        player->Step();
        player->Step();
    }
    bool Wanted() { return player->input().textEntryWanted(); }

    SceneNode* field = nullptr;
    Engine::WidgetLabel* label = nullptr;
    Engine::WidgetInput* input = nullptr;
    int32_t submits = 0;
};

TEST_F(WidgetInputTest, TypingEditsAtTheCaretWithinTheLimitAndReturnSubmits) {
    input->set_defaultText("Your name");
    EXPECT_EQ(label->text(), "Your name");
    EXPECT_FALSE(Wanted());
    Click(Screen(0, 0));
    EXPECT_TRUE(input->isSelected());
    EXPECT_TRUE(Wanted());
    EXPECT_EQ(label->text(), "");  // no default text once selected
    Type("abc");
    Key(KeyCode::Backspace);
    EXPECT_EQ(input->value(), "ab");
    Key(KeyCode::Home);
    // Home put the caret at 0. The line break is dropped and "xy" goes in front of "ab", which
    // leaves the caret at 2.
    Type("x\ny");
    EXPECT_EQ(input->value(), "xyab");
    // Moves the caret from 2 to 3 in "xyab", so Delete removes the "b" after it and leaves "xya".
    Key(KeyCode::RightArrow);
    Key(KeyCode::Delete);
    EXPECT_EQ(input->value(), "xya");
    Key(KeyCode::End);
    Type("<b>");
    EXPECT_EQ(label->text(), "xya<b>");
    EXPECT_EQ(label->layout().glyphs().size(), 6u);  // shown as typed: the tag is not read

    // The field is still selected, so typing continues straight away. With a limit of 3 the first
    // three characters are kept and the "d" is dropped.
    input->set_value("");
    input->set_characterLimit(3);
    Type("abcd");
    EXPECT_EQ(input->value(), "abc");
    Key(KeyCode::Return);
    EXPECT_EQ(submits, 1);
    EXPECT_FALSE(input->isSelected());
    EXPECT_FALSE(Wanted());

    // Selecting from code asks for text entry just as a click does.
    input->set_isSelected(true);
    EXPECT_TRUE(Wanted());
    Click(Screen(0, 300));
    EXPECT_FALSE(input->isSelected());
    EXPECT_FALSE(Wanted());
    // The default text returns because the value is empty and the field is not selected; while
    // selected, an empty field shows nothing.
    input->set_value("");
    EXPECT_EQ(label->text(), "Your name");
}

TEST_F(WidgetInputTest, TheCaretIsABarInTheLabelsColourThatFollowsTheTextAndBlinks) {
    label->set_color(Engine::Color(1, 0, 0, 1));
    // The caret widget does not exist until the field is first selected. Afterwards the same
    // pointer stays in use through deselecting and selecting again.
    EXPECT_EQ(input->caretWidget(), nullptr);
    Click(Screen(0, 0));
    const Engine::WidgetCaret* bar = input->caretWidget();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isActiveAndEnabled());
    EXPECT_EQ(bar->width(), 2);
    EXPECT_EQ(bar->color(), label->color());
    // The caret's x for an empty text serves as the reference: typing has to move it right, and
    // Home has to bring it back to this value.
    const float empty = bar->transform().localPosition().x;
    Type("abc");
    const float typed = bar->transform().localPosition().x;
    EXPECT_GT(typed, empty + 10.0f);
    Key(KeyCode::Home);
    EXPECT_FLOAT_EQ(bar->transform().localPosition().x, empty);

    // Two blinks a second on unscaled time: on for a quarter second, then off.
    input->set_isSelected(false);
    input->set_isSelected(true);
    Engine::Time::set_timeScale(0.0f);
    // At 60 frames a second, 7 frames are about 0.12 s and the bar is on. After 22 frames, about
    // 0.37 s, it is off, and after 37, about 0.62 s, it is on again in the second cycle.
    player->Frames(7);
    EXPECT_TRUE(bar->enabled());
    player->Frames(15);
    EXPECT_FALSE(bar->enabled());
    player->Frames(15);
    EXPECT_TRUE(bar->enabled());
    // The time scale is static state shared beyond this test, so it is put back before the test
    // ends.
    Engine::Time::set_timeScale(1.0f);
    input->set_isSelected(false);
    EXPECT_FALSE(bar->enabled());
}

// A vertical scroll view: a panel clipping 400 × 300 (hard edges) around its origin, and a
// content sprite 400 × 1000 whose top is 150 above the view's top.
class WidgetScrollViewTest : public WidgetEventsTest {
protected:
    WidgetScrollViewTest() {
        view = &AddPanel(panel->sceneNode(), "View");
        view->set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
        view->set_clipRegion(Engine::Vector4(0, 0, 400, 300));
        view->set_clipSoftness(Vector2());
        scroll = &view->sceneNode().AddComponent<Engine::WidgetScrollView>();
        scroll->set_movement(Engine::WidgetScrollView::Movement::Vertical);
        content = &Button("Content", 0, 300, 0, view);
        // With the pivot at the top, the height extends downwards from y = 300: the content spans
        // 300 to -700, while the view shows 150 to -150.
        content->set_pivot(Engine::Widget::Pivot::Top);
        content->set_height(1000);
        player->Step();
    }
    float Y() const { return view->transform().localPosition().y; }
    void Drag(Vector2 from, Vector2 by, int32_t steps, bool release = true) {
        MouseDown(from);
        // Splits the way into equal moves, one per frame. The last one lands on from + by, so the
        // release that follows adds no movement of its own.
        for (int32_t i = 1; i <= steps; ++i) MouseTo(from + by * (static_cast<float>(i) / static_cast<float>(steps)));
        if (release) MouseUp(from + by);
    }

    Engine::WidgetPanel* view = nullptr;
    Engine::WidgetScrollView* scroll = nullptr;
    Engine::WidgetSprite* content = nullptr;
};

TEST_F(WidgetScrollViewTest, ADragMovesThePanelOnItsAxisAndTheClipOffsetTheOtherWay) {
    Drag(Screen(0, 0), Vector2(40, -100), 4, false);
    EXPECT_TRUE(scroll->isDragging());
    // The 100 screen pixels down are 150 virtual ones, and the 40 sideways are ignored by the
    // vertical view. The clip offset of +150 cancels the panel's -150, so the window stays in
    // place while the content moves.
    EXPECT_FLOAT_EQ(Y(), -150.0f);
    EXPECT_FLOAT_EQ(view->transform().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(view->clipOffset().y, 150.0f);
    EXPECT_FLOAT_EQ(view->clipOffset().x, 0.0f);
    EXPECT_EQ(Count("Content dragstart"), 1);

    // Press(false) from code ends the drag: a drag end now, no click at the release.
    scroll->Press(false);
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(Count("Content dragend"), 1);
    scroll->set_momentum(Vector3());  // released as a release would: it would glide
    // The mouse button is still down, but the drag has already ended, so this move must not shift
    // the panel.
    MouseTo(Screen(0, -200));
    EXPECT_FLOAT_EQ(Y(), -150.0f);
    MouseUp(Screen(0, -200));
    EXPECT_EQ(Count("Content dragend"), 1);
    EXPECT_EQ(Count("Content click"), 0);

    // A disabled view stays where it is; its content still gets the drag.
    scroll->set_enabled(false);
    Drag(Screen(0, 0), Vector2(0, 60), 3);
    EXPECT_FLOAT_EQ(Y(), -150.0f);
    EXPECT_EQ(Count("Content dragend"), 2);
}

TEST_F(WidgetScrollViewTest, AFlickGlidesAndSlowsToAStopAndMomentumZeroStopsIt) {
    // Lifts the limit to the content's bounds, so nothing but the momentum acts on the glide.
    scroll->set_restrictWithinPanel(false);
    Drag(Screen(0, 0), Vector2(0, 80), 4);
    const float released = Y();
    const float speed = scroll->momentum().y;
    // The drag's last 0.1 s, already slowed by the release frame's step.
    EXPECT_NEAR(speed, 80 * 1.5f / 0.1f * (1.0f - Engine::WidgetMath::SpringLerp(8.0f, 1.0f / 60.0f)), 0.5f);
    float last = released;
    // Larger than any real step, so the first comparison in the loop passes.
    float lastStep = 1e9f;
    for (int32_t i = 0; i < 10; ++i) {
        player->Step();
        const float step = Y() - last;
        EXPECT_GT(step, 0.0f);
        EXPECT_LT(step, lastStep);
        lastStep = step;
        last = Y();
    }
    // Five seconds are enough for the glide to end. The exact comparison with zero requires the
    // momentum to be cut off in the end, not just to become tiny.
    player->Frames(300);
    EXPECT_EQ(scroll->momentum().y, 0.0f);
    const float stopped = Y();
    player->Step();
    EXPECT_EQ(Y(), stopped);

    Drag(Screen(0, 0), Vector2(0, 80), 4);
    EXPECT_GT(scroll->momentum().y, 0.0f);
    scroll->set_momentum(Vector3());
    const float held = Y();
    player->Frames(3);
    EXPECT_EQ(Y(), held);
}

TEST_F(WidgetScrollViewTest, ContentPulledPastItsEndFollowsAtHalfSpeedAndSpringsBack) {
    // Up by 150 virtual pixels: the top reaches the view's top, which is the end.
    Drag(Screen(0, 0), Vector2(0, -100), 2);
    player->Frames(90);
    ASSERT_NEAR(Y(), -150.0f, 1.0f);  // glided down and was brought back to the end
    // Takes the position reached as the reference, since the assertion above allows it to differ
    // from -150 by up to 1.
    const float end = Y();
    // Another 200 screen pixels (300 virtual) down past the end follow at half speed.
    Drag(Screen(0, 0), Vector2(0, -200), 4, false);
    EXPECT_NEAR(Y(), end - 150.0f, 0.01f);
    // Ten frames are about 0.17 s, longer than the 0.1 s that feeds the momentum. What moves the
    // panel after the release is then the spring back alone.
    player->Frames(10);  // held still, so the release starts no glide
    MouseUp(Screen(0, -200));
    // Together with the release frame this makes 60 frames, so the panel has one second to get
    // back.
    player->Frames(59);
    EXPECT_NEAR(Y(), end, 0.01f);
    EXPECT_NEAR(view->clipOffset().y, -Y(), 0.01f);

    // Short content that fits, with disableDragIfFits: nothing moves.
    content->set_height(100);
    scroll->set_disableDragIfFits(true);
    scroll->ResetPosition();
    const float fitted = Y();
    // The button stays down so that the position is checked during the drag. Checking after the
    // release could miss a panel that moved and sprang back.
    Drag(Screen(0, 0), Vector2(0, 60), 3, false);
    EXPECT_EQ(Y(), fitted);
    MouseUp(Screen(0, 60));
}

TEST_F(WidgetScrollViewTest, ResetPositionAndUpdateScrollBarsUseTheContentBounds) {
    EXPECT_FLOAT_EQ(scroll->bounds().max().y, 300.0f);
    EXPECT_FLOAT_EQ(scroll->bounds().size().y, 1000.0f);
    scroll->set_contentPivot(Engine::Widget::Pivot::Top);
    scroll->ResetPosition();
    // The bounds are in the panel's own space, so the view's top there is 150 plus the clip offset
    // of 150. That equals the content's unchanged top of 300; the panel moved by -150, not the
    // content.
    EXPECT_FLOAT_EQ(scroll->bounds().max().y, 150.0f + view->clipOffset().y);  // the view's top
    EXPECT_FLOAT_EQ(Y(), -150.0f);
    EXPECT_FLOAT_EQ(view->transform().localPosition().x, 0.0f);

    content->set_height(1500);
    EXPECT_FLOAT_EQ(scroll->bounds().size().y, 1000.0f);  // cached
    // Passing false keeps the cached bounds, so the height of 1500 does not show until the call
    // with true measures the content again.
    scroll->UpdateScrollBars(false);
    EXPECT_FLOAT_EQ(scroll->bounds().size().y, 1000.0f);
    scroll->UpdateScrollBars(true);
    EXPECT_FLOAT_EQ(scroll->bounds().size().y, 1500.0f);
}

TEST_F(WidgetEventsTest, ASpringEasesAPanelByTheSpringFactorAndFinishesOnce) {
    Engine::WidgetPanel& moving = AddPanel(panel->sceneNode(), "Moving");
    int32_t finished = 0;
    Engine::WidgetPanelSpring& spring = Engine::WidgetPanelSpring::Begin(moving.sceneNode(), Vector3(0, -300, 0), 8.0f);
    spring.onFinished.Add([&finished] { ++finished; });
    float expected = 0.0f;
    int32_t frames = 0;
    // The frame limit ends the loop if the spring fails to finish; the position checks after it
    // would then fail instead of the test hanging.
    while (spring.enabled() && frames < 2000) {
        player->Step();
        ++frames;
        // Each frame covers the same fraction of the distance still left, so the steps shrink as
        // the panel nears -300.
        expected += (-300.0f - expected) * Engine::WidgetMath::SpringLerp(8.0f, 1.0f / 60.0f);
        // The frame that finishes the spring is left out, because it sets the panel exactly on the
        // target instead of taking one more eased step.
        if (spring.enabled()) {
            ASSERT_NEAR(moving.transform().localPosition().y, expected, 1e-3f) << "frame " << frames;
            EXPECT_FLOAT_EQ(moving.clipOffset().y, -moving.transform().localPosition().y);
        }
    }
    EXPECT_EQ(moving.transform().localPosition().y, -300.0f);
    EXPECT_EQ(moving.clipOffset().y, 300.0f);
    EXPECT_EQ(finished, 1);
    player->Frames(5);
    EXPECT_EQ(finished, 1);

    // Starts a new move on the same node. Disabling the earlier spring reference below stops this
    // one, so Begin must reuse the component already there.
    Engine::WidgetPanelSpring::Begin(moving.sceneNode(), Vector3(0, 0, 0), 8.0f);
    player->Frames(5);
    const float midway = moving.transform().localPosition().y;
    EXPECT_GT(midway, -300.0f);
    EXPECT_LT(midway, 0.0f);
    spring.set_enabled(false);
    player->Frames(5);
    EXPECT_EQ(moving.transform().localPosition().y, midway);
    // A spring stopped halfway does not count as finished, so the counter stays at 1.
    EXPECT_EQ(finished, 1);
}

TEST_F(WidgetEventsTest, PlayOneShotPlaysFlatFromAPoolOfEightSources) {
    Engine::AudioClip& clip = Engine::AudioClip::Create("Click", 44100, 1, 44100);
    Engine::WidgetTools::PlayOneShot(Engine::Ref<Engine::AudioClip>(&clip), 0.5f, 1.2f);
    // Neither this call without a clip nor the next one at volume 0.01 produces a voice, which is
    // why a single voice is expected.
    Engine::WidgetTools::PlayOneShot(Engine::Ref<Engine::AudioClip>(), 0.5f, 1.2f);
    Engine::WidgetTools::PlayOneShot(Engine::Ref<Engine::AudioClip>(&clip), 0.01f, 1.0f);
    player->Step();
    const Engine::RecordingAudioBackend& audio = *player->context().audio().recording();
    ASSERT_EQ(audio.lastVoices().size(), 1u);
    EXPECT_TRUE(audio.lastVoices()[0].oneShot);
    EXPECT_FLOAT_EQ(audio.lastVoices()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(audio.lastVoices()[0].pitch, 1.2f);
    EXPECT_FLOAT_EQ(audio.lastVoices()[0].spatialBlend, 0.0f);

    // Eight more while the first plays: the ninth in all takes over the oldest source.
    for (int32_t i = 0; i < 8; ++i) {
        // The pitch identifies each sound: these run from 2 to 9. The first seven take the free
        // sources, and the last, with pitch 9, takes over the source that played at 1.2.
        Engine::WidgetTools::PlayOneShot(Engine::Ref<Engine::AudioClip>(&clip), 0.5f, 2.0f + static_cast<float>(i));
    }
    player->Step();
    ASSERT_EQ(audio.lastVoices().size(), 8u);
    const Engine::AudioSource* first = audio.lastVoices()[0].source;
    std::vector<float> pitches;
    for (const Engine::AudioVoice& voice : audio.lastVoices()) {
        pitches.push_back(voice.pitch);
        if (voice.source == first) {
            EXPECT_FLOAT_EQ(voice.pitch, 9.0f);
        }
    }
    EXPECT_EQ(std::count(pitches.begin(), pitches.end(), 1.2f), 0);
    // The whole pool is eight components on one node, and that node is kept when scenes are
    // loaded.
    EXPECT_EQ(first->sceneNode().GetComponents<Engine::AudioSource>().size(), 8u);
    EXPECT_TRUE(first->sceneNode().keptAcrossLoads());
}

TEST_F(WidgetEventsTest, AnOverlayCanvasOverAWidgetButtonOwnsThePress) {
    Button("Under", 0, 0);
    SceneNode& canvasNode = SceneNode::CreateRect("Overlay");
    canvasNode.AddComponent<Engine::Canvas>();
    SceneNode& popup = SceneNode::CreateRect("Popup");
    popup.transform().SetParent(&canvasNode.transform(), false);
    // The popup covers 300 × 300 around the canvas's centre, so a click at the screen's centre
    // falls on both the popup and the button under it.
    static_cast<Engine::RectTransform&>(popup.transform())
        .SetAll(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(), Vector2(300, 300), Vector2(0.5f, 0.5f));
    popup.AddComponent<Engine::CanvasImage>();
    int32_t popupClicks = 0;
    popup.AddComponent<Engine::CanvasButton>().onClick.Add([&popupClicks] { ++popupClicks; });
    player->Step();
    Click(Screen(0, 0));
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(Count("Under press"), 0);
    EXPECT_EQ(Count("Under click"), 0);
    // With the popup inactive the same click reaches the widget, which shows that the popup was
    // what held it back.
    popup.SetActive(false);
    Click(Screen(0, 0));
    EXPECT_EQ(Count("Under press"), 1);
    EXPECT_EQ(Count("Under click"), 1);

    // A camera canvas of the widget camera behind the button: the widgets own the press.
    auto& behind = SceneNode::CreateRect("Behind").AddComponent<Engine::Canvas>();
    behind.set_renderMode(Engine::CanvasRenderMode::Camera);
    behind.set_camera(camera);
    SceneNode& wall = SceneNode::CreateRect("Wall");
    wall.transform().SetParent(&behind.transform(), false);
    // Stretches the wall over its whole canvas, so that it lies behind the button and also extends
    // beside it.
    static_cast<Engine::RectTransform&>(wall.transform())
        .SetAll(Vector2(0, 0), Vector2(1, 1), Vector2(), Vector2(), Vector2(0.5f, 0.5f));
    wall.AddComponent<Engine::CanvasImage>();
    int32_t wallClicks = 0;
    wall.AddComponent<Engine::CanvasButton>().onClick.Add([&wallClicks] { ++wallClicks; });
    player->Step();
    Click(Screen(0, 0));
    // The counts carry on from the click above, so 2 means one more. The wall covers this point
    // too but gets nothing.
    EXPECT_EQ(Count("Under click"), 2);
    EXPECT_EQ(wallClicks, 0);
    Click(Screen(0, 400));  // beside the button: the canvas's
    EXPECT_EQ(wallClicks, 1);
}

}  // namespace WidgetEventsTests
