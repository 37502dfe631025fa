/*
 * Checks how a widget grid breaks measured boxes into lines and places their nodes, mostly by
 * calling the layout directly on hand-made elements. The fixture keeps every element's transform
 * in one vector, lays them all out through that vector, and reads the result back as padded
 * top-left corners. With sprites of 100 × 50 and a space of 10 each way a box takes 110 × 60,
 * which is where most expected numbers come from. The last test goes through a list with items and
 * forms instead.
 */
#include "widgets/lists/gui_list_widget_grid.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_sprite.h"
#include "widgets/lists/widget_lists_fixture.h"
#include "widgets/placement/pivot2d.h"

namespace WidgetGridTests {

using Corvel::Pivot2D;
using Corvel::Widgets::GUIListWidgetGrid;
using Engine::Vector2;
using Engine::Vector3;

// A measured grid on a node with a 230 × 130 frame widget, and element nodes 100 × 50 (their
// own centred sprites unless told), space (10, 10).
class WidgetGridTest : public WidgetListsFixtures::ScrollFixture {
protected:
    void SetUp() override {
        ScrollFixture::SetUp();
        listNode = &Child(*rootNode, "Grid");
        frame = &listNode->AddComponent<Engine::WidgetSprite>();
        frame->set_width(230);
        frame->set_height(130);
        grid = &listNode->AddComponent<GUIListWidgetGrid>();
        grid->space = Vector2(10, 10);
        // A top-left pivot puts the block's corner on the grid's origin, so expected corners start
        // at (0, 0) and y falls by 60 for each further line.
        grid->gridPivot = Pivot2D::TopLeft;
        grid->getLimitFromWidget = true;
    }
    Engine::Transform& Element(int32_t width = 100, int32_t height = 50,
                               Engine::Widget::Pivot pivot = Engine::Widget::Pivot::Center) {
        Engine::WidgetSprite& sprite = Sprite(*listNode, "Element", width, height);
        sprite.set_pivot(pivot);
        // The start position is off zero on all three axes, so a coordinate that the layout failed
        // to write would show up in the results.
        sprite.transform().set_localPosition(Vector3(7, 7, 5));
        elements.push_back(&sprite.transform());
        return sprite.transform();
    }
    void Layout() { grid->UpdateElementsPosition(std::span<Engine::Transform* const>(elements)); }
    // The top-left corner of each element's padded box, in the grid's space.
    std::vector<Vector2> Corners() const {
        std::vector<Vector2> corners;
        for (Engine::Transform* element : elements) {
            // The bounds' centre is relative to the element's node, so it is added to the node's
            // position. Half the size then goes off x and onto y because y points up: a node at
            // (55, -30) with a centred 110 × 60 box gives the corner (0, 0).
            const GUIListWidgetGrid::ElementBounds b = grid->CreateElementBounds(*element);
            const Vector3& p = element->localPosition();
            corners.emplace_back(p.x + b.center.x - b.size.x / 2, p.y + b.center.y + b.size.y / 2);
        }
        return corners;
    }

    Engine::SceneNode* listNode = nullptr;
    Engine::WidgetSprite* frame = nullptr;
    GUIListWidgetGrid* grid = nullptr;
    std::vector<Engine::Transform*> elements;
};

TEST_F(WidgetGridTest, RowsBreakAtTheFrameWidth) {
    struct Case {
        int32_t limit;  // 0: the limit is not taken from the widget
        std::vector<Vector2> corners;
    };
    const Case cases[] = {
        {230, {{0, 0}, {110, 0}, {0, -60}}},
        {220, {{0, 0}, {110, 0}, {0, -60}}},  // reaching the limit is allowed
        {219, {{0, 0}, {0, -60}, {0, -120}}},
        {0, {{0, 0}, {110, 0}, {220, 0}}},
    };
    // The same three elements serve all the cases, so each layout starts from the positions the
    // previous one left and must not depend on them.
    for (int32_t i = 0; i < 3; ++i) Element();
    for (const Case& c : cases) {
        grid->getLimitFromWidget = c.limit > 0;
        if (c.limit > 0) frame->set_width(c.limit);
        Layout();
        EXPECT_EQ(Corners(), c.corners) << "limit " << c.limit;
    }
}

TEST_F(WidgetGridTest, LinesMeasureTheirElementsAndTheBlockIsTheirUnion) {
    for (int32_t i = 0; i < 3; ++i) Element();
    std::vector<GUIListWidgetGrid::ElementBounds> bounds;
    grid->GetElementBounds(elements, bounds);
    std::vector<GUIListWidgetGrid::LineData> lines;
    // Two boxes make 220, within 230, while a third would make 330, so it opens a second line. The
    // count is asserted because both records are indexed below.
    ASSERT_EQ(GUIListWidgetGrid::CreateLines(bounds, true, 230, lines), 2);
    EXPECT_EQ(lines[0].size, Vector2(220, 60));
    EXPECT_EQ(lines[0].elements.size(), 2u);
    EXPECT_EQ(lines[1].size, Vector2(110, 60));
    // Fewer lines the second time: the records stay for reuse, the count tells.
    EXPECT_EQ(GUIListWidgetGrid::CreateLines(bounds, true, 0, lines), 1);
    EXPECT_EQ(lines[0].size, Vector2(330, 60));
    EXPECT_EQ(lines[0].elements.size(), 3u);
}

TEST_F(WidgetGridTest, ACentredBlockCentresItsShortLineToo) {
    for (int32_t i = 0; i < 3; ++i) Element();
    // The second line starts at -110 + (220 - 110) / 2 = -55, and its top is one line height below
    // the block's: 60 - 60 = 0.
    grid->gridPivot = Pivot2D::Center;
    Layout();
    // The block 220 × 120 around the origin; the 110-wide second line centred in it.
    EXPECT_EQ(Corners(), (std::vector<Vector2>{{-110, 60}, {0, 60}, {-55, 0}}));
}

TEST_F(WidgetGridTest, AnElementWiderThanTheLimitSitsAlone) {
    Element();
    // Padded, this box is 310 wide against a limit of 230. It neither joins the first line nor
    // lets the third element join it, and no empty line appears before it.
    Element(300, 50);
    Element();
    Layout();
    EXPECT_EQ(Corners(), (std::vector<Vector2>{{0, 0}, {0, -60}, {0, -120}}));
}

TEST_F(WidgetGridTest, VerticalColumnsGoDownThenRight) {
    for (int32_t i = 0; i < 3; ++i) Element();
    grid->arrangement = GUIListWidgetGrid::Arrangement::Vertical;  // limit: the frame's 130
    // Two boxes of 60 make 120, within 130, and a third would make 180. It therefore starts a new
    // column, one box width of 110 to the right.
    Layout();
    EXPECT_EQ(Corners(), (std::vector<Vector2>{{0, 0}, {0, -60}, {110, 0}}));
}

TEST_F(WidgetGridTest, OffCentreWidgetsAndBareNodesAreMeasuredByTheirBoxes) {
    // A top-left sprite: its box lies right of and below its node.
    Element(100, 50, Engine::Widget::Pivot::TopLeft);
    // A bare node measured by the sprite below it.
    Engine::SceneNode& bare = Child(*listNode, "Bare");
    Sprite(bare, "Look", 100, 50).transform().set_localPosition(Vector3(20, 0, 0));
    elements.push_back(&bare.transform());
    Layout();
    // The padded box starts at (0, 0) and half the space, 5, lies on each side of the sprite. A
    // top-left pivot puts the node on the sprite's own corner, hence (5, -5).
    EXPECT_EQ(elements[0]->localPosition(), Vector3(5, -5, 0));
    // The second box spans 110 to 220, so its centre is at 165. The sprite sits 20 to the right of
    // its bare node, and the node is moved back by that much.
    EXPECT_EQ(elements[1]->localPosition(), Vector3(165 - 20, -30, 0));
    EXPECT_EQ(Corners(), (std::vector<Vector2>{{0, 0}, {110, 0}}));
}

TEST_F(WidgetGridTest, EveryZIsZeroedAndAnEmptyListChangesNothing) {
    Element();
    Layout();
    EXPECT_EQ(elements[0]->localPosition().z, 0.0f);
    // A non-zero z is put back first, so the empty call is seen to leave z alone as well as x and
    // y.
    elements[0]->set_localPosition(Vector3(1, 2, 3));
    grid->UpdateElementsPosition(std::span<Engine::Transform* const>());
    EXPECT_EQ(elements[0]->localPosition(), Vector3(1, 2, 3));
}

TEST(WidgetGridStartOffsetTest, PivotPointAtTheOrigin) {
    EXPECT_EQ(GUIListWidgetGrid::CreateStartOffset({200, 100}, {0, 1}), Vector2(0, 0));
    // The offset is (-width × pivot.x, height × (1 - pivot.y)): here -200 × 0.5 = -100 and 100 ×
    // 0.5 = 50.
    EXPECT_EQ(GUIListWidgetGrid::CreateStartOffset({200, 100}, {0.5f, 0.5f}), Vector2(-100, 50));
    EXPECT_EQ(GUIListWidgetGrid::CreateStartOffset({200, 100}, {1, 0}), Vector2(-200, 100));
    // Outside 0..1 the pivot is clamped.
    EXPECT_EQ(GUIListWidgetGrid::CreateStartOffset({200, 100}, {2, -1}), Vector2(-200, 100));
}

// Through the list: forms are bare nodes whose sprites the grid measures.
TEST_F(WidgetGridTest, AListLaysOutItsFormsByMeasure) {
    // This list sits on its own node, which has no frame widget, so its three forms stay on one
    // row of 330 although the fixture's frame is only 230 wide.
    auto& list = MakeList<GUIListWidgetGrid>(*rootNode, SpriteForms(100, 50));
    list.gridPivot = Pivot2D::TopLeft;
    list.space = Vector2(10, 10);
    const auto items = WidgetListsFixtures::MakeItems(3);
    list.SetItems(items);
    const auto forms = list.currentListItems();
    ASSERT_EQ(forms.size(), 3);
    // Each form's node is at the centre of its box: 110 / 2 = 55 across and 60 / 2 = 30 down, then
    // 110 further for each next form.
    EXPECT_EQ(forms[0]->transform().localPosition(), Vector3(55, -30, 0));
    EXPECT_EQ(forms[1]->transform().localPosition(), Vector3(165, -30, 0));
    EXPECT_EQ(forms[2]->transform().localPosition(), Vector3(275, -30, 0));
}

}  // namespace WidgetGridTests
