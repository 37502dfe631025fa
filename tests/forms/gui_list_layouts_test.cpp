/*
 * Runs the grid, circle, points, slot and layout-group components on hand-made transforms and
 * checks where the elements end up. No list is involved: a test builds a vector with Elements() or
 * its own loop, sets the layout's fields, calls UpdatePositions or UpdateElementsPosition once per
 * arrangement and then reads the transforms back. The order of the vector decides which place an
 * element gets. Pivot classes are checked separately as pure functions of the enum value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/canvas_layout.h"
#include "engine/core/log_entry.h"
#include "engine/core/rect_transform.h"
#include "forms/canvas_ui/lists/gui_list_canvas_layouts.h"
#include "forms/lists/gui_list_layouts.h"
#include "forms/lists/ui_list_utils.h"
#include "forms/lists_test_support.h"

namespace GUIListLayoutTests {

using Corvel::GUIListGrid;
using Corvel::UIListUtils;
using Engine::Transform;
using Engine::Vector3;
using Pivot = Corvel::GUIListGridPivot;

class GUIListLayoutTest : public ListsTestSupport::ListsFixture {
protected:
    // `count` bare transforms under a new node.
    std::vector<Transform*> Elements(int32_t count) {
        std::vector<Transform*> elements;
        auto& root = Engine::SceneNode::Create("Elements");
        for (int32_t i = 0; i < count; ++i) {
            auto& node = Engine::SceneNode::Create("E" + std::to_string(i));
            node.transform().SetParent(&root.transform(), false);
            elements.push_back(&node.transform());
        }
        return elements;
    }
    // Reduces the elements to x/y pairs so that a whole arrangement compares in one EXPECT_EQ and
    // a failure prints every position. The z coordinate is dropped, so a wrong depth would not
    // show here.
    static std::vector<std::pair<float, float>> Positions(const std::vector<Transform*>& elements) {
        std::vector<std::pair<float, float>> positions;
        for (Transform* element : elements) {
            positions.emplace_back(element->localPosition().x, element->localPosition().y);
        }
        return positions;
    }
};

TEST_F(GUIListLayoutTest, TheGridPlacesCellsAwayFromItsPivot) {
    struct Case {
        std::string name;
        GUIListGrid::Arrangement arrangement;
        int32_t maxPerLine;
        Pivot gridPivot;
        Pivot cellPivot;
        int32_t count;
        std::vector<std::pair<float, float>> positions;
    };
    const auto H = GUIListGrid::Arrangement::Horizontal;
    const auto V = GUIListGrid::Arrangement::Vertical;
    // Cells are 100 by 100. "rows of two" puts 5 cells in 3 rows, a block of 200 by 300 around the
    // origin, so cell centres fall at x = -50 and 50 and at y = 100, 0 and -100; the fifth cell
    // stays in the left column, as a short line is not centred by itself. A maxPerLine of 0 sets
    // no limit, so those cases stay on one line.
    const std::vector<Case> cases = {
        {"rows of two", H, 2, Pivot::Center, Pivot::Center, 5, {{-50, 100}, {50, 100}, {-50, 0}, {50, 0}, {-50, -100}}},
        {"top left", H, 0, Pivot::TopLeft, Pivot::TopLeft, 3, {{0, 0}, {100, 0}, {200, 0}}},
        {"one centred line", H, 0, Pivot::Center, Pivot::Center, 3, {{-100, 0}, {0, 0}, {100, 0}}},
        {"columns of three", V, 3, Pivot::Center, Pivot::Center, 4, {{-50, 100}, {-50, 0}, {-50, -100}, {50, 100}}},
        {"right pivot grows left", H, 0, Pivot::Right, Pivot::Center, 2, {{-50, 0}, {-150, 0}}},
        {"bottom pivot grows up", V, 0, Pivot::Bottom, Pivot::Center, 2, {{0, 50}, {0, 150}}},
    };
    for (const Case& c : cases) {
        // A new grid and new elements for each case keep fields and positions of the previous case
        // from leaking into the next.
        auto& grid = Engine::SceneNode::Create("Grid").AddComponent<GUIListGrid>();
        grid.cellWidth = 100.0f;
        grid.cellHeight = 100.0f;
        grid.arrangement = c.arrangement;
        grid.maxPerLine = c.maxPerLine;
        grid.gridPivot = c.gridPivot;
        grid.cellPivot = c.cellPivot;
        const std::vector<Transform*> elements = Elements(c.count);
        grid.UpdatePositions(elements, 1.0f);
        // Exact float comparison works because the expected coordinates are whole numbers that a
        // float holds exactly; a case with fractional cell sizes may need a tolerance.
        EXPECT_EQ(Positions(elements), c.positions) << c.name;
    }
}

TEST_F(GUIListLayoutTest, TheCellDeltaShiftsAndThePercentScalesTheSpacing) {
    auto& grid = Engine::SceneNode::Create("Grid").AddComponent<GUIListGrid>();
    grid.cellWidth = 100.0f;
    grid.cellHeight = 100.0f;
    grid.gridPivot = Pivot::TopLeft;
    grid.cellPivot = Pivot::TopLeft;
    // The delta is added once to each cell and is not scaled by the percent. With 0.5 the step is
    // 100 * 0.5 = 50, so x runs 5 + 0, 5 + 50, 5 + 100, while y stays at -7.
    grid.cellDelta = Engine::Vector2(5.0f, -7.0f);
    const std::vector<Transform*> elements = Elements(3);
    grid.UpdatePositions(elements, 0.5f);
    EXPECT_EQ(Positions(elements), (std::vector<std::pair<float, float>>{{5, -7}, {55, -7}, {105, -7}}));
}

TEST_F(GUIListLayoutTest, PivotClassesHoldForAllNinePivots) {
    for (int32_t value = 0; value < 9; ++value) {
        const auto pivot = static_cast<Pivot>(value);
        // The checks rest on the numeric order of the enum: three values per row, from the top
        // down, and left to right inside a row. Value 5 gives row 1 and column 2, so only
        // IsCenterY and IsRight may hold. Reordering the enumerators breaks this arithmetic.
        const int32_t row = value / 3;
        const int32_t column = value % 3;
        EXPECT_EQ(UIListUtils::IsTop(pivot), row == 0) << value;
        EXPECT_EQ(UIListUtils::IsCenterY(pivot), row == 1) << value;
        EXPECT_EQ(UIListUtils::IsBottom(pivot), row == 2) << value;
        EXPECT_EQ(UIListUtils::IsLeft(pivot), column == 0) << value;
        EXPECT_EQ(UIListUtils::IsCenterX(pivot), column == 1) << value;
        EXPECT_EQ(UIListUtils::IsRight(pivot), column == 2) << value;
    }
}

TEST_F(GUIListLayoutTest, TheCircleStartsAtTheTopAndTurnsEachElementClockwise) {
    auto& node = Engine::SceneNode::Create("Round");
    auto& round = node.AddComponent<Corvel::GUIListRound>();
    round.radius = 10.0f;
    // Four elements split the circle into steps of 90 degrees. Element 1 therefore sits at (10,
    // 0), a quarter turn clockwise from the top, with a z rotation of -90.
    const std::vector<Transform*> elements = Elements(4);
    round.UpdateElementsPosition(elements);
    const std::vector<std::pair<float, float>> expected = {{0, 10}, {10, 0}, {0, -10}, {-10, 0}};
    const std::vector<float> angles = {0, 270, 180, 90};  // -0, -90, -180, -270 read back in [0, 360)
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_NEAR(elements[i]->localPosition().x, expected[i].first, 1e-4f) << i;
        EXPECT_NEAR(elements[i]->localPosition().y, expected[i].second, 1e-4f) << i;
        // Adding 360 before fmod brings a negative angle into the expected range, so -90 and 270
        // compare as equal. The tolerance covers rounding in the trigonometry and in the
        // conversion to Euler angles.
        EXPECT_NEAR(std::fmod(elements[i]->localEulerAngles().z + 360.0f, 360.0f), angles[i], 1e-3f) << i;
    }
}

TEST_F(GUIListLayoutTest, PointsShareTheirPointsCyclicallyAndWarnWithoutAny) {
    auto& points = Engine::SceneNode::Create("Points").AddComponent<Corvel::GUIListPoints>();
    const std::vector<Transform*> elements = Elements(3);
    // With no points assigned the layout logs a single warning and returns, so the same elements
    // can be used again below.
    points.UpdateElementsPosition(elements);
    EXPECT_EQ(Count(Engine::LogType::Warning, "No points"), 1);

    const std::vector<Transform*> anchors = Elements(2);
    for (Transform* anchor : anchors) anchor->set_localPosition(Vector3(3, 4, 0));
    points.points.assign(anchors.begin(), anchors.end());
    // The odd starting position makes the final check meaningful: (0, 0, 0) can only come from the
    // layout resetting the local position after the change of parent. Element 2 wraps round to 2 %
    // 2 = 0 and shares the first anchor with element 0.
    elements[2]->set_localPosition(Vector3(9, 9, 9));
    points.UpdateElementsPosition(elements);
    EXPECT_EQ(elements[0]->parent(), anchors[0]);
    EXPECT_EQ(elements[1]->parent(), anchors[1]);
    EXPECT_EQ(elements[2]->parent(), anchors[0]);
    EXPECT_EQ(elements[2]->localPosition(), Vector3(0, 0, 0));
}

TEST_F(GUIListLayoutTest, SlotsTakeOneElementEachAndDeactivateTheRest) {
    auto& node = Engine::SceneNode::CreateRect("Slots");
    auto& slots = node.AddComponent<Corvel::Forms::CanvasUI::Lists::GUIListUISlots>();
    std::vector<Transform*> elements;
    for (int32_t i = 0; i < 4; ++i) {
        auto& slot = Engine::SceneNode::CreateRect("Slot" + std::to_string(i));
        slot.transform().SetParent(&node.transform(), false);
        // Four slot nodes exist but only three are registered, which leaves the last element
        // without a place.
        if (i < 3) slots._slots.emplace_back(&slot.transform());
        auto& element = Engine::SceneNode::CreateRect("E" + std::to_string(i));
        auto& rect = static_cast<Engine::RectTransform&>(element.transform());
        // Starts from centred anchors and a size of 10, so the values checked after stretching
        // cannot be left over from the setup.
        rect.set_anchorMin(Engine::Vector2(0.5f, 0.5f));
        rect.set_anchorMax(Engine::Vector2(0.5f, 0.5f));
        rect.set_sizeDelta(Engine::Vector2(10, 10));
        elements.push_back(&element.transform());
    }
    slots._stretch = true;
    slots.UpdateElementsPosition(elements);

    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(elements[static_cast<size_t>(i)]->parent(), slots._slots[static_cast<size_t>(i)].get());
        auto& rect = static_cast<Engine::RectTransform&>(*elements[static_cast<size_t>(i)]);
        // Anchors from (0, 0) to (1, 1) with a zero size delta make the rect fill its slot
        // exactly.
        EXPECT_EQ(rect.anchorMin(), Engine::Vector2(0, 0));
        EXPECT_EQ(rect.anchorMax(), Engine::Vector2(1, 1));
        EXPECT_EQ(rect.sizeDelta(), Engine::Vector2(0, 0));
    }
    // The surplus element is switched off instead of being left visible under its old parent, and
    // the error names it.
    EXPECT_FALSE(elements[3]->sceneNode().activeSelf());
    EXPECT_EQ(Count(Engine::LogType::Error, "Not enough slots to show all items: E3"), 1);
}

TEST_F(GUIListLayoutTest, TheLayoutGroupListMovesTheElementsLastInListOrder) {
    auto& node = Engine::SceneNode::CreateRect("Group");
    auto& group = node.AddComponent<Corvel::Forms::CanvasUI::Lists::GUIListUILayoutGroup>();
    std::vector<Transform*> elements;
    for (int32_t i = 0; i < 3; ++i) {
        auto& element = Engine::SceneNode::CreateRect("E" + std::to_string(i));
        element.transform().SetParent(&node.transform(), false);
        elements.push_back(&element.transform());
    }
    auto& header = Engine::SceneNode::CreateRect("Header");
    header.transform().SetParent(&node.transform(), false);
    // The header is the last child at this point: E0, E1, E2, Header. Moving E2, E0 and E1 to the
    // end one after another gives E0 E1 Header E2, then E1 Header E2 E0, then Header E2 E0 E1.
    // Children that are not elements thus gather in front.
    group.UpdateElementsPosition(std::vector<Transform*>{elements[2], elements[0], elements[1]});

    std::vector<std::string> order;
    for (int32_t i = 0; i < node.transform().childCount(); ++i) order.push_back(node.transform().GetChild(i).name());
    EXPECT_EQ(order, (std::vector<std::string>{"Header", "E2", "E0", "E1"}));
}

}  // namespace GUIListLayoutTests
