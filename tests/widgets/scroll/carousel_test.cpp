/*
 * Tests a carousel that keeps the content child nearest to the window's centre in focus and eases
 * the scroll position towards it. A target set from code takes precedence until it is reached or a
 * drag drops it; after that the nearest child decides again. The second fixture links the carousel
 * to a list selection in both directions: selecting an item sets a code target, and coming to rest
 * on a form selects its item. Easing and the search for the nearest child happen in frames, so
 * most tests place the scroll position first and then step the player.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_math.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_scroll_view.h"
#include "forms/binding/gui_list_selection.h"
#include "forms/binding/selection_item_component.h"
#include "widgets/lists/widget_lists_fixture.h"
#include "widgets/scroll/scroll_focus.h"
#include "widgets/scroll/scroll_utils.h"

namespace CarouselTests {

using Corvel::Widgets::Scroll::ScrollFocus;
using Corvel::Widgets::Scroll::ScrollFocusListSelection;
using Corvel::Widgets::Scroll::ScrollUtils;
using Engine::Vector2;
using Engine::Vector3;

// A horizontal 300-wide carousel, centred content pivot, over a content root's children.
class CarouselTest : public WidgetListsFixtures::ScrollFixture {
protected:
    // The base creates the view, and MakeView must run before its scroll view is wired to the
    // focus component. The callback counts target changes for the tests that check the event.
    void SetUp() override {
        ScrollFixture::SetUp();
        MakeView(300, 200, Vector2(0, 0), Engine::WidgetScrollView::Movement::Horizontal);
        scroll->set_contentPivot(Engine::Widget::Pivot::Center);
        content = &Child(*view, "Content");
        focus = &view->AddComponent<ScrollFocus>();
        focus->_scrollView = Engine::Ref<Engine::WidgetScrollView>(scroll);
        focus->_contentRoot = Engine::Ref<Engine::Transform>(&content->transform());
        focus->onFocusTargetChanged.Add([this] { ++changes; });
    }
    // With the pivot in the centre, a card at x is in focus when the scroll offset is x too. Cards
    // become children in the order of the calls, which settles ties.
    Engine::Transform& Card(float x) {
        Engine::SceneNode& node = Child(*content, "Card");
        node.transform().set_localPosition(Vector3(x, 0, 0));
        return node.transform();
    }
    // Jumps without easing. The view's node moves the opposite way, so an offset of 100 puts it at
    // x = -100.
    void ScrollTo(float x) { ScrollUtils::SetScrollPosition(*panel, Vector2(x, 0)); }
    float Scroll() const { return panel->clipOffset().x; }

    Engine::SceneNode* content = nullptr;
    ScrollFocus* focus = nullptr;
    int32_t changes = 0;
};

TEST_F(CarouselTest, AGoalWithinTheEndStepIsTakenAtOnceAndReleasesTheCodeTarget) {
    Card(0);
    Engine::Transform& second = Card(100);
    // 0.8 is left to go, close enough for one frame to land exactly on 100 instead of creeping
    // towards it.
    ScrollTo(99.2f);
    focus->SetFocusTarget(&second, false);
    player.Step();
    EXPECT_EQ(Scroll(), 100.0f);
    EXPECT_EQ(view->transform().localPosition(), Vector3(-100, 0, 0));
    EXPECT_EQ(focus->_customFocusTarget.get(), nullptr);
}

TEST_F(CarouselTest, AFarGoalEasesByTheSpringFactorOfTheUnscaledDelta) {
    Card(0);
    Engine::Transform& second = Card(100);
    // 5 units are left, too far to be taken at once. One frame covers the spring's share of them,
    // and the code target stays because it has not been reached.
    ScrollTo(95);
    focus->SetFocusTarget(&second, false);
    player.Step(0.02f);
    EXPECT_FLOAT_EQ(Scroll(), 95.0f + 5.0f * Engine::WidgetMath::SpringLerp(8, 0.02f));
    EXPECT_EQ(focus->_customFocusTarget.get(), &second);
}

TEST_F(CarouselTest, ADragDropsTheCodeTargetAndHoldsTheEasing) {
    Card(0);
    Engine::Transform& far = Card(400);
    focus->SetFocusTarget(&far, false);
    // The press and the drag start must precede the frame, which then sees the drag, forgets the
    // code target and leaves the offset at 0.
    scroll->Press(true);
    scroll->BeginDrag();
    player.Step();
    EXPECT_TRUE(focus->isScrolling());
    EXPECT_EQ(focus->_customFocusTarget.get(), nullptr);
    EXPECT_EQ(Scroll(), 0.0f);
    scroll->Press(false);
    // At 380 the far card is 20 away and the first one 380, so the far card is now chosen by
    // distance and not by the dropped target.
    ScrollTo(380);
    player.Step();
    EXPECT_FALSE(focus->isScrolling());
    EXPECT_EQ(focus->focusTarget().get(), &far);  // the nearest again
}

// Both cards are 50 from the centre. Running the pair in both orders shows that the child order
// decides, not the side.
TEST_F(CarouselTest, OfTwoEquallyNearChildrenTheFirstWins) {
    for (const bool leftFirst : {true, false}) {
        Engine::Transform& a = Card(leftFirst ? -50 : 50);
        Card(leftFirst ? 50 : -50);
        EXPECT_EQ(ScrollUtils::GetClosestContentItem(scroll, &content->transform()), &a) << leftFirst;
        // Both rounds share one content root, so the first pair is switched off before the second
        // is added.
        for (int32_t i = content->transform().childCount(); i-- > 0;) {
            content->transform().GetChild(i).sceneNode().SetActive(false);
        }
    }
    // Inactive children are no candidates.
    EXPECT_EQ(ScrollUtils::GetClosestContentItem(scroll, &content->transform()), nullptr);
    EXPECT_EQ(ScrollUtils::GetClosestContentItem(nullptr, &content->transform()), nullptr);
}

TEST_F(CarouselTest, TheTargetChangedEventFiresOncePerChange) {
    Card(0);
    Engine::Transform& second = Card(100);
    // The first frame goes from no target to the card at 0, which counts as one change; the next
    // two frames add none.
    player.Frames(3);
    EXPECT_EQ(changes, 1);
    // At 80 the card at 100 is 20 away and the one at 0 is 80 away, so the target changes once.
    ScrollTo(80);
    player.Frames(5);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(focus->focusTarget().get(), &second);
    // Setting the same target again fires nothing, yet the immediate flag moves the offset to 100
    // without a frame.
    focus->SetFocusTarget(&second, true);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Scroll(), 100.0f);
}

// The carousel over a list of forms at x = 0, 100, 200, 300, with a selection over the list.
class CarouselSelectionTest : public CarouselTest {
protected:
    // The forms are laid out by the list, so the list's node replaces the plain content root. The
    // link is kept disabled until its selection is set and active, and the items come last, so
    // that the first frame already runs with everything connected.
    void SetUp() override {
        CarouselTest::SetUp();
        list = &MakeList<WidgetListsFixtures::RowGrid>(*view, [](Engine::SceneNode& node, const Engine::Any&) {
            node.AddComponent<Corvel::Forms::Binding::SelectionItemComponent>();
        });
        list->cellWidth = 100;
        focus->_contentRoot = Engine::Ref<Engine::Transform>(&list->transform());
        Engine::SceneNode& node = Child(*rootNode, "Selection");
        node.SetActive(false);
        selection = &node.AddComponent<Corvel::Forms::Binding::GUIListSelection>();
        selection->_lists.emplace_back(list);
        link = &view->AddComponent<ScrollFocusListSelection>();
        link->set_enabled(false);
        link->_selection = Engine::Ref<Corvel::Forms::Binding::GUIListSelection>(selection);
        node.SetActive(true);
        link->set_enabled(true);
        items = WidgetListsFixtures::MakeItems(4);
        list->SetItems(items);
        player.Step();
    }
    // Forms stand in item order, so one index serves for both; it must be below the number of
    // items.
    Engine::Transform& Form(int32_t index) const { return list->currentListItems()[index]->transform(); }
    void Select(int32_t index) { selection->Select(selection->FindEntry(items[static_cast<size_t>(index)])); }

    WidgetListsFixtures::RowGrid* list = nullptr;
    Corvel::Forms::Binding::GUIListSelection* selection = nullptr;
    ScrollFocusListSelection* link = nullptr;
    std::vector<Engine::Any> items;
};

// The code target is set within the selection call, before any frame. The easing ends exactly on
// 200 because its last small step is taken whole.
TEST_F(CarouselSelectionTest, SelectingAnItemEasesTheCarouselToItsForm) {
    Select(2);
    EXPECT_EQ(focus->_customFocusTarget.get(), &Form(2));
    player.Frames(120);
    EXPECT_EQ(Scroll(), 200.0f);
    EXPECT_EQ(focus->_customFocusTarget.get(), nullptr);  // reached
    EXPECT_EQ(link->_currentTransform.get(), &Form(2));
}

TEST_F(CarouselSelectionTest, ComingToRestOnAFormSelectsItsItem) {
    // The first form was selected from the carousel; its code target is released once reached.
    EXPECT_TRUE(Corvel::Forms::Lists::ISelectionGroup::SameItem(selection->selectedItem(), items[0]));
    // The carousel already stands at 0, so one frame releases the first form's code target. Until
    // then that target would win over the nearest form.
    player.Step();
    EXPECT_EQ(focus->_customFocusTarget.get(), nullptr);
    // The form at 300 is 10 away and the one at 200 is 90 away, so item 3 gets selected and the
    // remaining 10 units are eased.
    ScrollTo(290);
    player.Step();
    EXPECT_TRUE(Corvel::Forms::Lists::ISelectionGroup::SameItem(selection->selectedItem(), items[3]));
    player.Frames(120);
    EXPECT_EQ(Scroll(), 300.0f);
}

// An item without a form is reported once, and the earlier focus on form 1 is left as it was.
TEST_F(CarouselSelectionTest, AnItemNoListShowsWarnsAndKeepsTheFocus) {
    Select(1);
    Engine::Transform* before = link->_currentTransform.get();
    ASSERT_EQ(before, &Form(1));
    link->SetFocusOnSelectedItem(WidgetListsFixtures::MakeItem(99), false);
    EXPECT_EQ(Count(Engine::LogType::Warning, "No content for item \"item 99\""), 1);
    EXPECT_EQ(link->_currentTransform.get(), before);
    EXPECT_EQ(focus->_customFocusTarget.get(), &Form(1));
}

}  // namespace CarouselTests
