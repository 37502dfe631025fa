/*
 * Checks the endless scrolling of a row, whose forms jump by whole lengths of the content to stay
 * around the window. A list change records each form's start position and the content box, and a
 * scroll step works out new places from those records and the panel's clip offset. The tests read
 * the records right after SetItems, or move the window with ScrollTo and compare positions. An
 * emptied list and a content box with no height are covered as well.
 */
#include "widgets/lists/gui_list_loop_scroll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_scroll_view.h"
#include "widgets/lists/widget_lists_fixture.h"

namespace LoopScrollTests {

using Corvel::Widgets::GUIListItemLoopScroll;
using Corvel::Widgets::GUIListLoopScroll;
using Engine::Vector2;
using Engine::Vector3;

// A horizontal 300-wide window over an endless row of five 100 × 50 forms at x = 0 … 400
// (cells 100 × 100): the content box is centred at x = 200.
class LoopScrollTest : public WidgetListsFixtures::ScrollFixture {
protected:
    void SetUp() override {
        ScrollFixture::SetUp();
        MakeView(300, 200, Vector2(0, 0), Engine::WidgetScrollView::Movement::Horizontal);
        list = &MakeList<WidgetListsFixtures::RowGrid>(*view, [this](Engine::SceneNode& node, const Engine::Any&) {
            Sprite(node, "Look", 100, 50);
            node.AddComponent<GUIListItemLoopScroll>();
        });
        list->cellWidth = 100;
        list->cellHeight = 100;
        loop = &list->sceneNode().AddComponent<GUIListLoopScroll>();
        list->SetItems(WidgetListsFixtures::MakeItems(5));
    }
    // The step gives the loop a frame to react to the new offset before positions are read.
    void ScrollTo(float x) {
        panel->set_clipOffset(Vector2(x, 0));
        player.Step();
    }
    // Lists the positions in item order, not from left to right: a form that has jumped keeps its
    // index, so 0, 100, 200, -200, -100 is a normal result.
    std::vector<float> Xs() const {
        std::vector<float> xs;
        const auto forms = list->currentListItems();
        for (int32_t i = 0; i < forms.size(); ++i) xs.push_back(forms[i]->transform().localPosition().x);
        return xs;
    }

    WidgetListsFixtures::RowGrid* list = nullptr;
    GUIListLoopScroll* loop = nullptr;
};

TEST_F(LoopScrollTest, AListChangeRecordsTheExtentAndEachStartScroll) {
    EXPECT_EQ(loop->_listSize, Vector2(500, 100));
    EXPECT_FLOAT_EQ(loop->_bounds.center.x, 200);
    ASSERT_EQ(loop->_elements.size(), 5u);
    // Distance from the centre over the extent, plus a half: item 0 gives (0 - 200) / 500 + 0.5 =
    // 0.1, and item 4 gives 0.9.
    const float starts[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(loop->_elements[i].startScroll.x, starts[i]) << i;
}

TEST_F(LoopScrollTest, ItemsMoveByWholeExtentsToSurroundTheWindow) {
    struct Case {
        float offset;
        std::vector<float> xs;
    };
    // A form moves by 500 times the rounded value of (offset - start x) / 500. At offset 0 the
    // form at 300 gives -0.6, rounded to -1, and goes to -200; at 260 the form at 0 gives 0.52 and
    // goes to 500.
    const Case cases[] = {
        {0, {0, 100, 200, -200, -100}},
        {260, {500, 100, 200, 300, 400}},
        // The item at 200 is exactly half an extent away at 450 (stays: 0 is the even
        // neighbour) and one and a half at 950 (moves two extents).
        {450, {500, 600, 200, 300, 400}},
        {950, {1000, 1100, 1200, 800, 900}},
        {-1000, {-1000, -900, -800, -1200, -1100}},
    };
    for (const Case& c : cases) {
        // The cases share one list, so an offset has to give its places whatever the offset before
        // it was.
        ScrollTo(c.offset);
        EXPECT_EQ(Xs(), c.xs) << "offset " << c.offset;
    }
}

TEST_F(LoopScrollTest, PositionsDoNotDriftOverLongScrolling) {
    ScrollTo(0);
    const std::vector<float> start = Xs();
    float offset = 0;
    for (int32_t frame = 0; frame < 1000; ++frame) {
        // The direction turns every 50 frames, so the window travels 50 * 37.3 = 1865, more than
        // three extents, and comes back.
        offset += (frame / 50) % 2 == 0 ? 37.3f : -37.3f;
        ScrollTo(offset);
        for (float x : Xs()) {
            // Always a recorded place plus whole extents.
            const float rest = std::fmod(std::fabs(x), 100.0f);
            // Exact equality works because whole numbers of this size are exact in a float; an
            // error carried from frame to frame would show here.
            ASSERT_EQ(rest, 0.0f) << "frame " << frame << " x " << x;
        }
    }
    ScrollTo(0);
    EXPECT_EQ(Xs(), start);
}

TEST_F(LoopScrollTest, AnEmptiedListStopsAllMovement) {
    ScrollTo(260);
    // The Ref tests false once its form is gone, so both outcomes can be handled below.
    const Engine::Ref<Engine::Transform> former(&list->currentListItems()[0]->transform());
    list->SetItems({});
    EXPECT_TRUE(loop->_elements.empty());
    // A form not given back to a pool goes; one that stays is not moved.
    const Vector3 before = former ? former->localPosition() : Vector3();
    ScrollTo(0);
    ScrollTo(-700);
    if (former) {
        EXPECT_EQ(former->localPosition(), before);
    }
}

TEST_F(LoopScrollTest, ItemRecordsAreFilledAtEveryReposition) {
    const auto forms = list->currentListItems();
    const auto* record = forms[3]->sceneNode().GetComponent<GUIListItemLoopScroll>();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->_updated);
    // The place the list layout gave, 3 * 100; the centre checked next is that of the whole
    // content box, not of this form.
    EXPECT_EQ(record->_startPosition, Vector3(300, 0, 0));
    EXPECT_FLOAT_EQ(record->_bounds.center.x, 200);
}

TEST_F(LoopScrollTest, ARowOfZeroHeightCellsLoopsWithFiniteYs) {
    list->cellHeight = 0;
    list->SetItems(WidgetListsFixtures::MakeItems(4));
    // Four cells across and no height, so y has a zero divisor. Without a rule for it, 0 / 0 could
    // put a not-a-number into the y positions.
    EXPECT_EQ(loop->_listSize, Vector2(400, 0));
    for (float offset : {0.0f, 130.0f, -275.0f, 610.0f}) {
        ScrollTo(offset);
        const auto forms = list->currentListItems();
        for (int32_t i = 0; i < forms.size(); ++i) {
            const Vector3 p = forms[i]->transform().localPosition();
            EXPECT_TRUE(std::isfinite(p.x)) << i;
            EXPECT_EQ(p.y, 0.0f) << "offset " << offset << " item " << i;
        }
    }
    // x is (5 - 0) / 10 + 0.5 = 1; y has no extent and gives 0, not infinity.
    EXPECT_EQ(GUIListLoopScroll::GetScroll({5, 5}, {0, 0}, {10, 0}), Vector2(1.0f, 0.0f));
}

}  // namespace LoopScrollTests
