/*
 * Tests the helpers and components that bring a point, a node or a list form into the view of a
 * scroll panel. A focus is given as the position the view's node should take, so a node at -350
 * needs a view position of 350, and the panel's clip offset is the reverse of that position. An
 * immediate focus changes both at once, while an eased one hands the goal to a spring that moves
 * later. The remaining tests cover resets, the map scroll and its follower, and components that
 * record positions in their first frame.
 */
#include "widgets/scroll/widget_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/data_source.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/math/bounds.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_panel_spring.h"
#include "engine/widgets/widget_scroll_view.h"
#include "widgets/lists/widget_lists_fixture.h"
#include "widgets/scroll/scroll_focus.h"
#include "widgets/scroll/scroll_focus_components.h"
#include "widgets/scroll/scroll_utils.h"

namespace WidgetFocusTests {

using Corvel::Widgets::WidgetUtils;
using Engine::Bounds;
using Engine::Vector2;
using Engine::Vector3;
using Engine::WidgetPanelSpring;
using Engine::WidgetScrollView;

// What a focus component reads its selected item from.
class SelectionModel : public Corvel::Binding::DataSource {
public:
    // Tests write this field directly, which tells nobody about the change, so they ask for the
    // focus themselves afterwards.
    Engine::Any selected_;
    Engine::Any selected() const { return selected_; }
};

// Makes "selected" reachable by name, which the property delegates in the list tests depend on.
void RegisterModel() {
    Engine::Reflect::Registry::RegisterLibrary("widget focus tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("WidgetFocusTests");
        Engine::ComponentClass<SelectionModel>(module, "WidgetFocusTests.SelectionModel")
            .Base<Corvel::Binding::DataSource>()
            .Property("selected", &SelectionModel::selected);
    });
}

class WidgetFocusTest : public WidgetListsFixtures::ScrollFixture {
protected:
    // Mirrors the clip offset: when the view scrolls by (0, 200), its node stands at (0, -200).
    Vector3 PanelPosition() const { return view->transform().localPosition(); }
};

// The view moves vertically, so the x of 30 is dropped and the y of -200 is kept. The last two
// arguments, bounds and pivot alignment, are off.
TEST_F(WidgetFocusTest, AnImmediateFocusMovesAtOnceOnTheMovableAxesAndStopsEverything) {
    MakeView(300, 400, Vector2(0, 0));
    // Both kinds of running motion are started first. Either would carry the view away from the
    // focus again if it were not stopped.
    scroll->set_momentum(Vector3(40, 40, 0));
    WidgetPanelSpring::Begin(*view, Vector3(5, 5, 0), 3);
    WidgetUtils::SetPanelFocus(*scroll, true, Vector3(30, -200, 0), false, false);
    EXPECT_EQ(panel->clipOffset(), Vector2(0, 200));
    EXPECT_EQ(PanelPosition(), Vector3(0, -200, 0));
    EXPECT_EQ(scroll->momentum(), Vector3());
    const auto* spring = view->GetComponent<WidgetPanelSpring>();
    EXPECT_FALSE(spring->enabled());
    // The stopped spring also gets the new goal, so the old (5, 5) is gone.
    EXPECT_EQ(spring->target, Vector3(0, -200, 0));
}

// The panel overload adds a spring where none exists. Until a frame runs, just the goal is set.
TEST_F(WidgetFocusTest, AnEasedFocusStartsTheSpring) {
    MakeView(300, 400, Vector2(0, 0));
    WidgetUtils::SetPanelFocus(*panel, false, Vector3(30, -200, 0), false);
    const auto* spring = view->GetComponent<WidgetPanelSpring>();
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->enabled());
    EXPECT_EQ(spring->target, Vector3(0, -200, 0));
    EXPECT_EQ(spring->strength, 8.0f);
    EXPECT_EQ(PanelPosition(), Vector3());  // it has not moved yet
}

// The offset may go half the surplus height either way: (1000 - 400) / 2 = 300, so 500 becomes
// 300, -500 becomes -300 and 120 stays. Content of 300 fits into 400, which leaves no room and
// gives 0.
TEST_F(WidgetFocusTest, BoundsKeepTheOffsetOverTheContent) {
    MakeView(300, 400, Vector2(0, 0));
    struct Case {
        float height;
        float asked;
        float result;
    };
    const Case cases[] = {
        {300, -150, 0}, {300, 150, 0}, {1000, 500, 300}, {1000, -500, -300}, {1000, 120, 120},
    };
    for (const Case& c : cases) {
        const Bounds box(Vector3(), Vector3(300, c.height, 0));
        // The z of 7 has to come through unchanged, as the bounds do not concern it.
        EXPECT_EQ(WidgetUtils::UseBounds(*scroll, box, Vector3(0, c.asked, 7)), Vector3(0, c.result, 7))
            << c.height << " " << c.asked;
        // The two implementations have to agree on the scrolled axis.
        EXPECT_EQ(Corvel::Widgets::Scroll::ScrollUtils::UseBounds(*scroll, box, Vector3(0, c.asked, 7)).y, c.result);
    }
    EXPECT_FALSE(WidgetUtils::CanScroll(*scroll, Bounds(Vector3(), Vector3(900, 300, 0))));  // vertical only
    // One unit more than the window's 400 is enough. Above, the surplus width does not count,
    // because the view cannot move sideways.
    EXPECT_TRUE(WidgetUtils::CanScroll(*scroll, Bounds(Vector3(), Vector3(100, 401, 0))));
}

// Half of the 600 high window is 300, less the softness of 10, so a point at 0 lands at 290, just
// inside the top fade.
TEST_F(WidgetFocusTest, ThePivotAlignsTheFocusInsideTheSoftness) {
    MakeView(300, 600, Vector2(10, 10));
    scroll->set_contentPivot(Engine::Widget::Pivot::Top);
    WidgetUtils::SetPanelFocus(*scroll, true, Vector3(0, 0, 0), false, true);
    EXPECT_EQ(PanelPosition(), Vector3(0, 290, 0));
}

TEST_F(WidgetFocusTest, ContentThatCannotScrollResetsTheViewInstead) {
    MakeView(300, 400, Vector2(0, 0));
    scroll->set_contentPivot(Engine::Widget::Pivot::Top);
    // The sprite is on a child node. Its top lies at 500 and the window's at 200, so the reset has
    // to move the view by -300. It does so at once, although an eased focus was asked for.
    Sprite(*view, "Content", 300, 1000);
    // The box of the widgets on the view's own node is empty: nothing to scroll.
    WidgetUtils::SetPanelFocus(*scroll, false, Vector3(0, -200, 0), true, true);
    EXPECT_EQ(view->GetComponent<WidgetPanelSpring>(), nullptr);
    // Reset: the content's top on the window's top.
    EXPECT_EQ(PanelPosition(), Vector3(0, -300, 0));
    EXPECT_EQ(panel->clipOffset(), Vector2(0, 300));
}

// The node's position is negated, so -350 becomes 350, and its x of 40 is ignored by the vertical
// view.
TEST_F(WidgetFocusTest, AFocusObjectBringsItsOwnNodeIntoView) {
    MakeView(300, 400, Vector2(0, 0));
    Engine::SceneNode& node = Child(*view, "Target");
    node.transform().set_localPosition(Vector3(40, -350, 0));
    auto& focus = node.AddComponent<Corvel::Brolt::ScrollFocusObject>();
    focus.scrollView = Engine::Ref<WidgetScrollView>(scroll);
    focus.ResetFocusImmediate();
    EXPECT_EQ(PanelPosition(), Vector3(0, 350, 0));
    EXPECT_EQ(focus.useBorders(), false);
}

// A horizontal view over a row of forms at x = 0, 100, 200.
class ListFocusTest : public WidgetFocusTest {
protected:
    // The model is registered before it is created and bound by name. The focus node stays
    // inactive until its scroll view and property are set.
    void SetUp() override {
        WidgetFocusTest::SetUp();
        RegisterModel();
        MakeView(300, 200, Vector2(0, 0), WidgetScrollView::Movement::Horizontal);
        list = &MakeList<WidgetListsFixtures::RowGrid>(*view, SpriteForms(100, 50));
        list->cellWidth = 100;
        items = WidgetListsFixtures::MakeItems(3);
        list->SetItems(items);
        model = &Child(*rootNode, "Model").AddComponent<SelectionModel>();
        Engine::SceneNode& node = Child(*rootNode, "Focus");
        node.SetActive(false);
        focus = &node.AddComponent<Corvel::Widgets::ScrollFocusOnListItem>();
        focus->_scrollView = Engine::Ref<WidgetScrollView>(scroll);
        focus->selectedItemProperty =
            Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Engine::Object>(model), "selected");
        node.SetActive(true);
    }

    WidgetListsFixtures::RowGrid* list = nullptr;
    std::vector<Engine::Any> items;
    SelectionModel* model = nullptr;
    Corvel::Widgets::ScrollFocusOnListItem* focus = nullptr;
};

// The third form is at x = 200, so the view goes to -200 and the clip offset to 200.
TEST_F(ListFocusTest, TheFormOfTheBoundItemIsFocused) {
    focus->_list = Engine::Ref<Corvel::Forms::Lists::GUIList>(list);
    model->selected_ = items[2];
    focus->ResetFocusImmediate();
    EXPECT_EQ(PanelPosition(), Vector3(-200, 0, 0));
    EXPECT_EQ(panel->clipOffset(), Vector2(200, 0));
    // Another object, even one made alike, is no form's item.
    model->selected_ = WidgetListsFixtures::MakeItem(1);
    // An unknown item leaves the view where it was instead of sending it back to the start.
    focus->ResetFocusImmediate();
    EXPECT_EQ(PanelPosition(), Vector3(-200, 0, 0));
}

TEST_F(ListFocusTest, WithoutAListSetTheFirstBelowItsNodeIsUsed) {
    Engine::SceneNode& node = Child(*view, "Own");
    node.SetActive(false);
    auto& own = node.AddComponent<Corvel::Widgets::ScrollFocusOnListItem>();
    own.selectedItemProperty =
        Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Engine::Object>(model), "selected");
    own._scrollView = Engine::Ref<WidgetScrollView>(scroll);
    // The list must be below the node before activation, because that is when the component looks
    // for one. Afterwards it is already set, without a frame.
    list->transform().SetParent(&node.transform(), false);
    node.SetActive(true);
    EXPECT_EQ(own._list.get(), list);
    model->selected_ = items[1];
    // The eased variant leaves the goal with the spring: the second form at 100 asks for -100.
    own.ResetFocus();
    const auto* spring = view->GetComponent<WidgetPanelSpring>();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->target, Vector3(-100, 0, 0));
}

TEST_F(WidgetFocusTest, AResetStopsTheSpringAtTheStart) {
    MakeView(300, 400, Vector2(0, 0));
    Corvel::Widgets::Scroll::ScrollUtils::SetScrollPosition(*panel, Vector2(0, 120));
    WidgetPanelSpring::Begin(*view, Vector3(0, -300, 0), 8);
    auto& reset = view->AddComponent<Corvel::Widgets::Scroll::ScrollReset>();
    // The component has taken the scroll view from its own node, without being given one.
    EXPECT_EQ(reset._scrollView.get(), scroll);
    // The running spring has to be stopped as well, or it would pull the view on towards -300
    // after the reset.
    reset.ResetScrollImmediate();
    const auto* spring = view->GetComponent<WidgetPanelSpring>();
    EXPECT_FALSE(spring->enabled());
    EXPECT_EQ(spring->target, Vector3());
    EXPECT_EQ(panel->clipOffset(), Vector2());
    EXPECT_EQ(PanelPosition(), Vector3());
}

// The map reports the view's position, not the clip offset, which has the opposite signs. The
// follower takes that position times its zoom in the next frame: (-120, 40) * 0.5 = (-60, 20).
TEST_F(WidgetFocusTest, AMapReportsItsScrollAndItsObjectFollowsAtTheZoom) {
    MakeView(300, 400, Vector2(0, 0), WidgetScrollView::Movement::Unrestricted);
    auto& map = Child(*rootNode, "Map").AddComponent<Corvel::Brolt::GUIViewMapScroll>();
    map.target = Engine::Ref<Engine::Transform>(&view->transform());
    auto& follower = Child(*rootNode, "Follower").AddComponent<Corvel::Brolt::GUIViewMapScrollObject>();
    follower.scroll = Engine::Ref<Corvel::Brolt::GUIViewMapScroll>(&map);
    follower.zoomFactor = 0.5f;
    map.SetFocus(Vector3(-120, 40, 0), true);
    EXPECT_EQ(map.x(), -120.0f);
    EXPECT_EQ(map.y(), 40.0f);
    EXPECT_EQ(panel->clipOffset(), Vector2(120, -40));
    player.Step();
    EXPECT_EQ(follower.transform().localPosition(), Vector3(-60, 20, 0));
}

TEST_F(WidgetFocusTest, AnItemReadsItsDistanceFromTheWindowCentre) {
    MakeView(300, 400, Vector2(0, 0), WidgetScrollView::Movement::Unrestricted);
    Engine::SceneNode& node = Child(*view, "Item");
    node.transform().set_localPosition(Vector3(100, 0, 0));
    auto& item = node.AddComponent<Corvel::Brolt::ScrollViewItemFocus>();
    // Distances are read as a share of this maximum: an item 100 from the centre gives 100 / 200 =
    // 0.5.
    item.maxDistance = 200;
    EXPECT_EQ(item.currentDistance(), 0.0f);  // before its first frame
    EXPECT_EQ(item.localPosition(), Vector3());
    player.Step();
    EXPECT_EQ(item.localPosition(), Vector3(100, 0, 0));
    EXPECT_FLOAT_EQ(item.currentDistance(), 0.5f);
    // No frame is needed here: the distance is worked out when read, so scrolling by 50 gives 50 /
    // 200 = 0.25 at once.
    Corvel::Widgets::Scroll::ScrollUtils::SetScrollPosition(*panel, Vector2(50, 0));
    EXPECT_FLOAT_EQ(item.currentDistance(), 0.25f);
    // An unset maximum reads 0, at the centre too.
    item.maxDistance = 0;
    EXPECT_EQ(item.currentDistance(), 0.0f);
    Corvel::Widgets::Scroll::ScrollUtils::SetScrollPosition(*panel, Vector2(100, 0));
    EXPECT_EQ(item.currentDistance(), 0.0f);
}

TEST_F(WidgetFocusTest, TheCentreDiagnosticFillsItsRecords) {
    MakeView(300, 400, Vector2(0, 0), WidgetScrollView::Movement::Unrestricted);
    Corvel::Widgets::Scroll::ScrollUtils::SetScrollPosition(*panel, Vector2(40, -20));
    auto& diagnostic = view->AddComponent<Corvel::Widgets::Scroll::ScrollCenterTest>();
    diagnostic._scrollView = Engine::Ref<WidgetScrollView>(scroll);
    // The records are filled in a frame. The base is the view's position and the offset is the
    // clip offset; the two add up to the expected zero offset position, and the expected total is
    // half the base.
    player.Step();
    EXPECT_EQ(diagnostic._basePosition, Vector3(-40, 20, 0));
    EXPECT_EQ(diagnostic._offset, Vector2(40, -20));
    EXPECT_EQ(diagnostic._offsetPosition, Vector3(0, 0, 0));
    EXPECT_EQ(diagnostic._totalPosition, Vector3(-20, 10, 0));
}

}  // namespace WidgetFocusTests
