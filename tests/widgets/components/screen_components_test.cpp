/*
 * Exercises components that depend on the screen, the hierarchy or time, within one placement
 * fixture that supplies the screen and widget root. Each suite builds its own nodes, changes an
 * input and then reads the result, directly or after a frame. Where a component notifies its
 * views, a counter attached to it shows how often. Several checks look at the state before and
 * after a step, because some work is put off to the end of the frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_root.h"
#include "forms/gui_form.h"
#include "forms/lists/gui_list_item_form.h"
#include "utility/scene/hierarchy_utils.h"
#include "widgets/components/context_point.h"
#include "widgets/components/data_source_screen_aspect_ratio.h"
#include "widgets/components/form_root_info_provider.h"
#include "widgets/components/gui_discrete_progress_bar.h"
#include "widgets/components/gui_view_timer_event.h"
#include "widgets/components/set_screen_position_from_3d.h"
#include "widgets/components/widget_progress_bar_with_placement.h"
#include "widgets/placement/placement_fixture.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/widget_rect_transform.h"
#include "widgets/views/gui_view_int_state.h"
#include "widgets/views/notice_counter.h"

namespace ScreenComponentsTests {

using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector2;
using Engine::Vector3;
namespace Brolt = Corvel::Brolt;

using Counter = GameViewTestSupport::NoticeCounter;

// A 1080 × 1920 screen with a Flexible widget root of unit scale (no widget camera).
class ScreenComponentsTest : public PlacementFixtures::PlacementTest {
protected:
    static Counter& Watch(Engine::Object& source) { return Counter::Watch(source); }
    // The position is local: the parent is set first, so it is read in the parent's space. Without
    // a parent it is a world position.
    static SceneNode& At(const std::string& name, Vector3 position, SceneNode* parent = nullptr) {
        SceneNode& node = SceneNode::Create(name);
        if (parent != nullptr) node.transform().SetParent(&parent->transform(), false);
        node.transform().set_localPosition(position);
        return node;
    }
};

class TimerTest : public ScreenComponentsTest {
protected:
    // An integer state serves as the counter: when the timer fires, its message raises the state's
    // value by one.
    void SetUp() override {
        ScreenComponentsTest::SetUp();
        fired = &SceneNode::Create("Fired").AddComponent<Brolt::GUIViewIntState>();
        // A limit far above the expected single firing, so a repeated one would show instead of
        // being cut off.
        fired->maxValue = 100;
        timer = &SceneNode::Create("Timer").AddComponent<Brolt::GUIViewTimerEvent>();
        timer->time = 1.0f;
        timer->messages.push_back(
            Corvel::Delegates::MessageDelegate::Create(Ref<Brolt::GUIViewIntState>(fired), "IncreaseValue"));
        player.Step();  // its first frame starts a wait that finds it hidden
    }
    int32_t Fired() const { return fired->currentValue(); }

    Brolt::GUIViewIntState* fired = nullptr;
    Brolt::GUIViewTimerEvent* timer = nullptr;
};

// Frames of 0.1 s: a frame's scaled delta is capped, so long frames would not add up.
TEST_F(TimerTest, ShownTwiceItFiresOnceTheTimeAfterTheSecondShow) {
    timer->Show();
    player.Frames(6, 0.1f);
    timer->Hide();
    timer->Show();
    player.Frames(6, 0.1f);
    EXPECT_EQ(Fired(), 0) << "1.2 s after the first show, 0.6 s after the second";
    // Five more frames make 1.1 s since the second show, just past the timer's 1.0.
    player.Frames(5, 0.1f);
    EXPECT_EQ(Fired(), 1);
    // Three more seconds while still shown: the timer fires once per show and does not repeat.
    player.Frames(30, 0.1f);
    EXPECT_EQ(Fired(), 1);
}

// Hiding at 0.5 s and stopping straight after a show both cancel the wait, and the two seconds
// that follow would reveal one left running.
TEST_F(TimerTest, HiddenOrStoppedItFiresNothing) {
    timer->Show();
    player.Frames(5, 0.1f);
    timer->Hide();
    player.Frames(20, 0.1f);
    EXPECT_EQ(Fired(), 0);

    timer->Show();
    timer->StopTimer();
    player.Frames(20, 0.1f);
    EXPECT_EQ(Fired(), 0);
    // The view is still shown, so a restart alone begins a full new wait; 1.2 s is enough for it
    // to fire.
    timer->RestartTimer();
    player.Frames(12, 0.1f);
    EXPECT_EQ(Fired(), 1);
}

TEST_F(ScreenComponentsTest, ContextPointStaysInsideItsFrame) {
    // The offset of 10 makes the point's own space differ from the root's, so a mix-up of the two
    // would change every expected x.
    SceneNode& space = At("Space", Vector3(10, 0, 0), rootNode);
    auto& point = space.AddComponent<Brolt::ContextPoint>();
    point.UpdatePoint();
    EXPECT_TRUE(point.inBounds());
    // Without a target the point rests at its origin and counts as in bounds.
    EXPECT_EQ(point.position(), Vector3());

    // A 200 × 100 frame, scaled twice on x, centred at (50, 0) in the point's space
    // whatever its pivot: it spans x -150 … 250, y -50 … 50.
    Engine::WidgetSprite& frame = Sprite(space, "Frame", 200, 100);
    frame.set_pivot(Engine::Widget::Pivot::BottomLeft);
    frame.transform().set_localPosition(Vector3(50, 0, 0));
    frame.transform().set_localScale(Vector3(2, 1, 1));
    SceneNode& target = At("Target", Vector3(110, 20, 0), rootNode);
    point.set_target(Ref<Engine::Transform>(&target.transform()));
    point.UpdatePoint();
    EXPECT_TRUE(point.inBounds()) << "no frame: always in bounds";
    // The target's x of 110 less the space's 10.
    EXPECT_EQ(point.position(), Vector3(100, 20, 0));

    point.boundsWidget = Ref<Engine::Widget>(&frame);
    point.UpdatePoint();
    EXPECT_TRUE(point.inBounds());
    EXPECT_EQ(point.position(), Vector3(100, 20, 0));

    // In the point's space the target is now at (390, -80). Each axis is cut to the nearest edge
    // of the frame, giving (250, -50).
    target.transform().set_localPosition(Vector3(400, -80, 0));
    // No UpdatePoint call here: the component has to refresh by itself in the frame.
    player.Step();  // every frame
    EXPECT_FALSE(point.inBounds());
    EXPECT_EQ(point.position(), Vector3(250, -50, 0));
}

TEST_F(ScreenComponentsTest, AspectSourceMeasuresTheScreenBetweenItsLimits) {
    SetScreen(1920, 1080);
    auto& source = SceneNode::Create("Aspect").AddComponent<Brolt::DataSourceScreenAspectRatio>();
    source.minAspectRatio = 1.33f;
    source.maxAspectRatio = 2.0f;
    EXPECT_NEAR(source.currrentAspectRatio(), 1.778f, 1e-3f);
    // (1.778 - 1.33) / (2.0 - 1.33), about 0.67.
    EXPECT_NEAR(source.aspectRatioProgress(), 0.67f, 5e-3f);
    SetScreen(1000, 1000);
    EXPECT_EQ(source.aspectRatioProgress(), 0.0f) << "clamped below";
    SetScreen(3000, 1000);
    EXPECT_EQ(source.aspectRatioProgress(), 1.0f) << "clamped above";
    source.maxAspectRatio = 1.33f;
    // Equal limits leave no span to divide by, so the progress is defined as zero.
    EXPECT_EQ(source.aspectRatioProgress(), 0.0f) << "equal limits";
    SetScreen(1000, 0);
    // A screen without height gives a ratio of zero instead of a division by zero.
    EXPECT_EQ(source.currrentAspectRatio(), 0.0f);

    Counter& counter = Watch(source);
    // Raises the event by hand, so the single update is the answer to that event alone.
    Engine::WidgetRoot::onScreenResize.Invoke();
    EXPECT_EQ(counter.updates, 1);
}

class FormRootTest : public ScreenComponentsTest {
protected:
    // Writes three items and the loader that lists them. The item list is static, so it is cleared
    // afterwards, and the tests look items up in what was just written.
    void SetUp() override {
        ScreenComponentsTest::SetUp();
        for (const char* name : {"A", "B", "C"}) {
            WriteItem(std::string("Items/") + name, "Corvel.Forms.GUIFormInfo,Corvel.Brolt", name);
        }
        WriteLoader(R"([{"name": "A", "path": "Items/A", "guid": "a"}, {"name": "B", "path": "Items/B", "guid": "b"},
                        {"name": "C", "path": "Items/C", "guid": "c"}])");
        Corvel::DB::DBList::Clear();
    }
    // Puts the form and the resource holding its item on one node, so the form can be traced to
    // that item. The name must be one that SetUp wrote.
    template <typename Form>
    SceneNode& FormNode(const std::string& item, SceneNode* parent) {
        SceneNode& node = At(item + "Form", Vector3(), parent);
        node.AddComponent<Form>();
        node.AddComponent<Corvel::DB::DBResource>().set_item(
            Corvel::DB::DBList::GetItem<Corvel::DB::IDBItem>(item).get());
        return node;
    }
};

TEST_F(FormRootTest, TheOutermostFormNamesTheItemAndAMoveToAnotherFormNotifiesOnce) {
    SceneNode& outer = FormNode<Corvel::Forms::GUIForm>("A", nullptr);
    SceneNode& inner = FormNode<Corvel::Forms::GUIForm>("C", &outer);
    SceneNode& leaf = At("Leaf", Vector3(), &At("Deep", Vector3(), &inner));
    auto& provider = leaf.AddComponent<Brolt::FormRootInfoProvider>();
    // The leaf sits under form C, which sits under form A. The search does not stop at the nearer
    // C but goes on to the outermost form.
    EXPECT_EQ(Brolt::FormRootInfoProvider::FindRootForm(leaf), outer.GetComponent<Corvel::Forms::GUIForm>());
    ASSERT_TRUE(provider.formInfo());
    EXPECT_EQ(provider.formInfo()->name(), "A");

    // A list item form counts as a root form as well, and it carries another item, so moving below
    // it is a real change.
    SceneNode& row = FormNode<Corvel::Forms::Lists::GUIListItemForm>("B", nullptr);
    SceneNode& first = At("First", Vector3(), &row);
    SceneNode& second = At("Second", Vector3(), &row);
    Counter& counter = Watch(provider);
    leaf.transform().SetParent(&first.transform(), false);
    Corvel::Utils::HierarchyUtils::SendHierarchyChange(leaf);
    EXPECT_EQ(counter.updates, 1);
    ASSERT_TRUE(provider.formInfo());
    EXPECT_EQ(provider.formInfo()->name(), "B");

    // The parent changes but the root form does not, so the views must not be told again.
    leaf.transform().SetParent(&second.transform(), false);
    Corvel::Utils::HierarchyUtils::SendHierarchyChange(row);
    EXPECT_EQ(counter.updates, 1) << "the same form";

    // Outside any form the info becomes empty, and losing it counts as a change too.
    leaf.transform().SetParent(nullptr, false);
    provider.OnHierarchyChanged();
    EXPECT_EQ(counter.updates, 2);
    EXPECT_FALSE(provider.formInfo());
}

class ProgressBarTest : public ScreenComponentsTest {
protected:
    // The active template gets an odd position and a scale of 3, so an element that kept the
    // template's values instead of its own slot and unit scale would fail.
    void SetUp() override {
        ScreenComponentsTest::SetUp();
        bar = &SceneNode::Create("Bar").AddComponent<Brolt::GUIDiscreteProgressBar>();
        SceneNode& active = At("On", Vector3(5, 5, 5));
        active.transform().set_localScale(Vector3(3, 3, 3));
        bar->_activeElementTemplate = Ref<SceneNode>(&active);
        bar->_inactiveElementTemplate = Ref<SceneNode>(&At("Off", Vector3()));
    }
    // "On x" or "Off x" for each element, in order.
    std::vector<std::string> Elements() const {
        std::vector<std::string> result;
        // The root is empty until the bar has first been updated, and the list is then empty too.
        const Engine::Transform* root = bar->_root.get();
        if (root == nullptr) return result;
        for (int32_t i = 0; i < root->childCount(); ++i) {
            const Engine::Transform& child = root->GetChild(i);
            // Searching backwards from position 0 tests the start of the name only, so anything
            // appended to an instance's name does not matter.
            const std::string kind = child.sceneNode().name().rfind("On", 0) == 0 ? "On" : "Off";
            result.push_back(kind + " " + std::to_string(static_cast<int32_t>(child.localPosition().x)));
            // Reading the elements also checks their scale, so each test that calls this covers
            // it.
            EXPECT_EQ(child.localScale(), Vector3::one);
        }
        return result;
    }

    Brolt::GUIDiscreteProgressBar* bar = nullptr;
};

TEST_F(ProgressBarTest, ElementsAreMadeAfreshUnderAnElementsNode) {
    using Strings = std::vector<std::string>;
    bar->UpdateProgress(3, 5);
    ASSERT_TRUE(bar->_root);
    EXPECT_EQ(bar->_root->sceneNode().name(), "elements");
    EXPECT_EQ(bar->_root->parent(), &bar->transform());
    // Three active elements come first, then two inactive ones, 100 apart along x.
    EXPECT_EQ(Elements(), Strings({"On 0", "On 100", "On 200", "Off 300", "Off 400"}));

    // These references turn empty once their object is destroyed, which is how the end of the old
    // elements is seen below.
    const Ref<Engine::Transform> oldRoot = bar->_root;
    const Ref<Engine::Transform> oldFirst(&oldRoot->GetChild(0));
    bar->UpdateProgress(3, 5);
    EXPECT_NE(bar->_root.get(), oldRoot.get());
    EXPECT_EQ(bar->transform().childCount(), 1) << "the old node left at once";
    EXPECT_EQ(Elements().size(), 5u);
    // The old root leaves the bar at once, but its elements are destroyed only in the course of
    // the frame.
    player.Step();
    EXPECT_FALSE(oldFirst) << "the old elements are destroyed";

    // A value above the total gives that many active elements, six here, and a negative one below
    // gives none.
    bar->UpdateProgress(6, 5);
    EXPECT_EQ(Elements(), Strings({"On 0", "On 100", "On 200", "On 300", "On 400", "On 500"}));
    bar->UpdateProgress(-2, 2);
    EXPECT_EQ(Elements(), Strings({"Off 0", "Off 100"}));
    // Without an inactive template the remaining three places stay empty instead of failing.
    bar->_inactiveElementTemplate = {};
    bar->_deltaX = 0;
    bar->_deltaY = 10;
    bar->UpdateProgress(1, 4);
    EXPECT_EQ(Elements(), Strings({"On 0"}));
    // The first element sits at the start whatever the step, since its index is zero.
    EXPECT_FLOAT_EQ(bar->_root->GetChild(0).localPosition().y, 0.0f);
}

TEST_F(ProgressBarTest, ServerSizedCountsAreCappedWithAWarning) {
    bar->UpdateProgress(5000, 5000);
    // The cap applies to the elements made, while the warning names the number asked for.
    EXPECT_EQ(bar->_root->childCount(), 1000);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Progress bar of 5000 elements, keeping 1000"), 1);
    // The largest int32_t as total: the cap must come before any loop or sum that uses it.
    bar->UpdateProgress(600, 2147483647);
    EXPECT_EQ(bar->_root->childCount(), 1000);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Progress bar of 2147483647 elements, keeping 1000"), 1);
    // Exactly 1000 is still allowed and gives no warning.
    bar->UpdateProgress(1000, 1000);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Progress bar of 1000 elements, keeping 1000"), 0);
}

class ScreenPositionTest : public ScreenComponentsTest {
protected:
    // Two cameras with separate jobs: one looks at the target in the world, the other draws only
    // layer 5, where the follower is. The follower starts at (7, 7, 7), so an unmoved one is easy
    // to recognise.
    void SetUp() override {
        ScreenComponentsTest::SetUp();
        SceneNode& worldNode = At("World", Vector3(0, 0, -10));
        world = &worldNode.AddComponent<Engine::Camera>();
        SceneNode& uiNode = At("UI", Vector3(500, 0, 0));
        uiNode.set_layer(5);
        ui = &uiNode.AddComponent<Engine::Camera>();
        // Only bit 5 is set, so this camera does not draw the target's layer and cannot be taken
        // for the world camera.
        ui->set_cullingMask(1 << 5);
        uiNode.AddComponent<Engine::WidgetCamera>();
        target = &At("Target", Vector3(2, 1, 0));
        follower = &At("Follower", Vector3(7, 7, 7));
        follower->set_layer(5);
        follow = &follower->AddComponent<Brolt::SetScreenPositionFrom3D>();
    }

    Engine::Camera* world = nullptr;
    Engine::Camera* ui = nullptr;
    SceneNode* target = nullptr;
    SceneNode* follower = nullptr;
    Brolt::SetScreenPositionFrom3D* follow = nullptr;
};

TEST_F(ScreenPositionTest, ItFollowsTheTargetOnScreenWhileItHasOne) {
    // Without a target the component is off and costs no frame work; setting or clearing the
    // target switches it.
    EXPECT_FALSE(follow->enabled());
    follow->set_target(Ref<Engine::Transform>(&target->transform()));
    EXPECT_TRUE(follow->enabled());
    player.Step();
    // The nodes are compared on screen because the two cameras stand in different places, so their
    // world positions need not match.
    const Vector3 seen = world->WorldToScreenPoint(target->transform().position());
    const Vector3 shown = ui->WorldToScreenPoint(follower->transform().position());
    EXPECT_NEAR(shown.x, seen.x, 0.01f);
    EXPECT_NEAR(shown.y, seen.y, 0.01f);
    EXPECT_NE(seen.x, static_cast<float>(1080) / 2) << "off centre, so the test sees a move";

    follow->set_target({});
    EXPECT_FALSE(follow->enabled());
}

TEST_F(ScreenPositionTest, CamerasThatDoNotDrawTheTargetsLayerAreIgnored) {
    // Clears bit 0, the layer the target is on. The UI camera does not draw it either, so no
    // camera can supply a screen position and the follower stays put.
    world->set_cullingMask(~1);
    follow->set_target(Ref<Engine::Transform>(&target->transform()));
    player.Step();
    EXPECT_EQ(follower->transform().position(), Vector3(7, 7, 7));
    // Layer 3 is still in the world camera's mask, so the same target is followed from the next
    // frame.
    target->set_layer(3);
    player.Step();
    EXPECT_NE(follower->transform().position(), Vector3(7, 7, 7));
}

class FillTest : public ScreenComponentsTest {
protected:
    // The foreground lies in a 400 × 200 parent and its anchors mark the filled part. The bar and
    // the panel that places it share the node above.
    void SetUp() override {
        ScreenComponentsTest::SetUp();
        SceneNode& panelNode = Child(*rootNode, "Panel");
        Engine::WidgetSprite& parent = Sprite(panelNode, "Parent", 400, 200);
        foreground = &Sprite(parent.sceneNode(), "Foreground", 10, 10);
        rect = &foreground->sceneNode().AddComponent<Brolt::WidgetWidgetRectTransform>();
        panel = &panelNode.AddComponent<Corvel::PlacementPanel>();
        bar = &panelNode.AddComponent<Corvel::Widgets::WidgetProgressBarWithPlacement>();
        bar->_foreground = Ref<Brolt::WidgetRectTransform>(rect);
        bar->_placementPanel = Ref<Corvel::PlacementPanel>(panel);
        // Lets the first placement finish, so the changes below are the test's own.
        player.Step();
    }

    Engine::WidgetSprite* foreground = nullptr;
    Brolt::WidgetWidgetRectTransform* rect = nullptr;
    Corvel::PlacementPanel* panel = nullptr;
    Corvel::Widgets::WidgetProgressBarWithPlacement* bar = nullptr;
};

TEST_F(FillTest, EachDirectionFillsFromItsOwnEdge) {
    using Direction = Corvel::Widgets::WidgetProgressBarWithPlacement::FillDirection;
    struct Case {
        Direction direction;
        float value;
        int32_t width;
        int32_t height;
        Vector2 at;
    };
    // A quarter of 400 is 100 wide: from the left edge at -200 its centre is at -150, from the
    // right at 150. Half of 200 is 100 high, centred 50 below or above the middle.
    const Case cases[] = {
        {Direction::LeftToRight, 0.25f, 100, 200, {-150, 0}},
        {Direction::RightToLeft, 0.25f, 100, 200, {150, 0}},
        {Direction::BottomToTop, 0.5f, 400, 100, {0, -50}},
        {Direction::TopToBottom, 0.5f, 400, 100, {0, 50}},
    };
    for (const Case& c : cases) {
        const auto what = static_cast<int32_t>(c.direction);
        // Each fill moves the anchors, so they are put back to the full parent before the next
        // direction.
        rect->_anchorMin = Vector2(0, 0);
        rect->_anchorMax = Vector2(1, 1);
        bar->_fillDirection = c.direction;
        // Written to the field directly, past the setter. Two cases in a row use 0.25, and without
        // this the second would count as unchanged and mark nothing.
        bar->_value = 0;
        foreground->set_width(10);
        // The setter only changes the anchors and marks the panel; the size follows when the panel
        // places its widgets during the step.
        bar->set_value(c.value);
        EXPECT_TRUE(panel->_markedAsChanged) << what;
        EXPECT_EQ(foreground->width(), 10) << what << ": placed at the end of the frame";
        player.Step();
        EXPECT_EQ(foreground->width(), c.width) << what;
        EXPECT_EQ(foreground->height(), c.height) << what;
        EXPECT_FLOAT_EQ(foreground->transform().localPosition().x, c.at.x) << what;
        EXPECT_FLOAT_EQ(foreground->transform().localPosition().y, c.at.y) << what;
        // Whatever the edge, the lower anchor must not pass the upper one, or the size would turn
        // negative.
        EXPECT_LE(rect->anchorMin().x, rect->anchorMax().x) << what;
        EXPECT_LE(rect->anchorMin().y, rect->anchorMax().y) << what;
    }
    // The last step cleared the mark, so it would be set again only if the setter took an equal
    // value for a change.
    bar->set_value(bar->value());
    EXPECT_FALSE(panel->_markedAsChanged) << "the same value changes nothing";
}

}  // namespace ScreenComponentsTests
