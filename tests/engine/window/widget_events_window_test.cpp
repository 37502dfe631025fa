/*
 * Sends SDL mouse events through a real window to check that widgets react to them from end to
 * end. The fixture builds a small widget scene whose sizes equal screen pixels, so an event's
 * position can be worked out from the layout. The test pushes one event, runs one frame so that
 * the widget camera can act on it, and repeats; the click hook and the view's position show the
 * outcome. The hook is registered on a static event and has to be removed before the test object
 * goes.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector4.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/widgets/widget_atlas.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_scroll_view.h"
#include "engine/widgets/widget_sprite.h"
#include "support/window_test.h"

namespace WidgetEventsWindowTests {

using Engine::SceneNode;
using Engine::Vector3;

// SDL's mouse events, in window points from the top left.
void Push(Uint32 type, int32_t x, int32_t y) {
    // Any type other than motion is filled in as a left button event, and anything but a button
    // down counts as released.
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A 320 × 240 window, a widget camera and a Flexible root of one virtual pixel per screen
// pixel: a placeholder button above the centre and a scroll view below it.
class WidgetEventsWindowTest : public TestSupport::WindowTest {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
        // Without a window the widget pointers stay null; the test repeats this check and skips
        // before it touches them.
        if (window == nullptr) return;
        SceneNode& cameraNode = SceneNode::Create("Camera");
        cameraNode.AddComponent<Engine::Camera>();
        cameraNode.AddComponent<Engine::WidgetCamera>();
        root = &SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
        root->set_scalingStyle(Engine::WidgetRoot::Scaling::Flexible);
        // The window's 240 pixels lie within the allowed heights, so the root has no need to
        // scale. A minimum above 240 would break the one-to-one layout the test's positions rely
        // on.
        root->set_minimumHeight(240);
        root->set_maximumHeight(4320);
        atlas = Engine::Resources::Load<Engine::WidgetAtlas>("UI/Atlases/Placeholder");
        ASSERT_TRUE(atlas);
        Engine::WidgetPanel& panel = Panel(root->sceneNode(), "Panel");
        button = &Sprite(panel.sceneNode(), "Button", 100, 40);
        // Local y grows upwards from the window's centre: 60 above row 120 is row 60 from the top.
        // The button covers x 110 to 210 and rows 40 to 80.
        button->transform().set_localPosition(Vector3(0, 60, 0));
        view = &Panel(panel.sceneNode(), "View");
        view->set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
        // Centre and size: 200 × 100 around (0, -60) covers x 60 to 260 and rows 130 to 230 from
        // the top, clear of the button.
        view->set_clipRegion(Engine::Vector4(0, -60, 200, 100));
        view->set_clipSoftness(Engine::Vector2());
        view->sceneNode().AddComponent<Engine::WidgetScrollView>().set_movement(
            Engine::WidgetScrollView::Movement::Vertical);
        Engine::WidgetSprite& content = Sprite(view->sceneNode(), "Content", 200, 400);
        content.set_pivot(Engine::Widget::Pivot::Top);
        // The pivot is the content's top edge, placed at the top of the clip region (-60 + 50 =
        // -10). The content is 400 high in a view of 100, which leaves 300 to scroll, far more
        // than the test's 40.
        content.transform().set_localPosition(Vector3(0, -10, 0));
    }
    void TearDown() override {
        // The handler refers to a local of the test body, which no longer exists by now, so it
        // must be off the static event before the scene is taken down.
        Engine::WidgetCamera::onClick.Remove(clickHook);
        WindowTest::TearDown();
    }
    Engine::WidgetPanel& Panel(SceneNode& parent, const std::string& name) {
        SceneNode& node = SceneNode::Create(name);
        node.transform().SetParent(&parent.transform(), false);
        return node.AddComponent<Engine::WidgetPanel>();
    }
    // Uses the fixture's atlas, so SetUp has to load that first. The collider follows the widget's
    // size, which gives the pointer an area to hit without one being set by hand.
    Engine::WidgetSprite& Sprite(SceneNode& parent, const std::string& name, int32_t width, int32_t height) {
        SceneNode& node = SceneNode::Create(name);
        node.transform().SetParent(&parent.transform(), false);
        auto& sprite = node.AddComponent<Engine::WidgetSprite>();
        sprite.set_atlas(atlas);
        sprite.set_spriteName("button");
        sprite.set_type(Engine::WidgetSprite::Type::Sliced);
        sprite.set_width(width);
        sprite.set_height(height);
        sprite.set_autoResizeBoxCollider(true);
        return sprite;
    }

    // The raw pointers below refer to components that belong to their scene nodes; the fixture
    // does not own or delete them.
    Engine::Ref<Engine::WidgetAtlas> atlas;
    Engine::WidgetRoot* root = nullptr;
    Engine::WidgetSprite* button = nullptr;
    Engine::WidgetPanel* view = nullptr;
    Engine::Event<SceneNode*>::Handler clickHook;
};

TEST_F(WidgetEventsWindowTest, RealMouseEventsClickAButtonAndScrollAView) {
    if (window == nullptr) GTEST_SKIP();
    int32_t clicks = 0;
    clickHook = Engine::WidgetCamera::onClick.Add([&](SceneNode* node) {
        // Clicks on other nodes are ignored, so the count speaks for the button alone.
        if (node == &button->sceneNode()) ++clicks;
    });
    ASSERT_TRUE(Frame());
    // The steps below assume one screen pixel per point and per virtual pixel, on a window
    // that has the focus: when that does not hold, the failure says so rather than later.
    ASSERT_EQ(window->drawableWidth(), 320);
    ASSERT_EQ(window->drawableHeight(), 240);
    ASSERT_TRUE(window->active());
    ASSERT_FLOAT_EQ(root->pixelSizeAdjustment(), 1.0f);
    // The pointer is moved to the button's centre in a frame of its own, and press and release get
    // a frame each, so that every step is seen separately.
    Push(SDL_MOUSEMOTION, 160, 60);
    ASSERT_TRUE(Frame());
    Push(SDL_MOUSEBUTTONDOWN, 160, 60);
    ASSERT_TRUE(Frame());
    Push(SDL_MOUSEBUTTONUP, 160, 60);
    ASSERT_TRUE(Frame());
    ASSERT_EQ(clicks, 1) << "the press and release over the button made no click";

    // Up by 40 points over the view: its content follows.
    Push(SDL_MOUSEMOTION, 160, 180);
    ASSERT_TRUE(Frame());
    Push(SDL_MOUSEBUTTONDOWN, 160, 180);
    ASSERT_TRUE(Frame());
    for (int32_t y = 170; y >= 140; y -= 10) {
        Push(SDL_MOUSEMOTION, 160, y);
        ASSERT_TRUE(Frame());
        // The panel itself moves, by the full distance from the press: 10, 20, 30 and then 40. The
        // first step counts in full, with nothing lost to a drag threshold.
        EXPECT_FLOAT_EQ(view->transform().localPosition().y, static_cast<float>(180 - y)) << "dragged to " << y;
    }
    EXPECT_FLOAT_EQ(view->transform().localPosition().y, 40.0f);
    // The clip region shifts against the panel's move (40 - 40 = 0), so the visible area stays in
    // place on screen while the content passes through it.
    EXPECT_FLOAT_EQ(view->clipOffset().y, -40.0f);
    Push(SDL_MOUSEBUTTONUP, 160, 140);
    ASSERT_TRUE(Frame());
    // The release that ends the drag must not add a click on the button.
    EXPECT_EQ(clicks, 1);
}

}  // namespace WidgetEventsWindowTests
