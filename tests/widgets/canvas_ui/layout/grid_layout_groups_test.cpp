/*
 * Checks where the grid, wheel and circle layout components put their children, by building a
 * scene under a test player and reading the rectangles back. The fixture supplies a 400 × 300
 * parent; a test adds a layout component and some children to it, then steps the player or calls a
 * layout method directly. Grid cells are read as distances from the parent's top-left corner, in
 * child order. The expected numbers lean on default cells of 100 × 100 without spacing, so
 * changing those defaults breaks tests here.
 */
#include "widgets/canvas_ui/layout/grid_layout_groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/engine_types.h"
#include "widgets/canvas_ui/layout/circle_layout_via_rotation.h"
#include "widgets/canvas_ui/layout/layout_force_rebuilder.h"
#include "widgets/canvas_ui/layout/wheel_layout.h"

namespace CanvasKitLayoutTests {

using Corvel::CanvasUI::Layout::BaseGridLayoutGroup;
using Corvel::CanvasUI::Layout::BetterGridLayoutGroup;
using Corvel::CanvasUI::Layout::CircleLayoutViaRotation;
using Corvel::CanvasUI::Layout::GridLayoutGroupWithOffsets;
using Corvel::CanvasUI::Layout::LayoutForceRebuilder;
using Corvel::CanvasUI::Layout::WheelLayout;
using Engine::CanvasAlignment;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;
using Corner = BaseGridLayoutGroup::Corner;
using Constraint = BaseGridLayoutGroup::Constraint;

// The cast is unchecked, so the node must have been made with CreateRect.
RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

// A cell's top-left corner as distances from the parent's left and top edges.
Vector2 TopLeft(SceneNode& node) {
    // The anchored position is that of the pivot, with y up. The result is a distance from the
    // parent's top-left corner only while the child's anchors are (0, 1), which the grids set. A
    // 100 × 100 cell with a centred pivot at (100, -50) gives x = 100 - 50 = 50 and y = -(-50 +
    // 50) = 0.
    const RectTransform& r = Rect(node);
    const Vector2 size = r.rect().size();
    return {r.anchoredPosition().x - size.x * r.pivot().x, -(r.anchoredPosition().y + size.y * (1.0f - r.pivot().y))};
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        // Both anchors coincide, so the size delta is the actual size. Tests rely on this when
        // they change the width through set_sizeDelta.
        Rect(parent).SetAll(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(), Vector2(400, 300),
                            Vector2(0.5f, 0.5f));
    }

    std::vector<SceneNode*> Children(int32_t count, SceneNode& under) {
        std::vector<SceneNode*> nodes;
        for (int32_t i = 0; i < count; ++i) {
            SceneNode& node = SceneNode::CreateRect("Child" + std::to_string(i));
            node.transform().SetParent(&under.transform(), false);
            nodes.push_back(&node);
        }
        return nodes;
    }

    std::vector<Vector2> Cells(const std::vector<SceneNode*>& nodes) {
        std::vector<Vector2> cells;
        for (SceneNode* node : nodes) cells.push_back(TopLeft(*node));
        return cells;
    }

    Engine::TestPlayer player;
    SceneNode& parent = SceneNode::CreateRect("Grid");
};

void ExpectCells(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected) {
    // A failed ASSERT leaves this helper but not the calling test; it keeps the loop from indexing
    // past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << "cell " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << "cell " << i;
    }
}

TEST_F(LayoutTest, HorizontalCellCountAtExactWidthsAndJustBelow) {
    auto& grid = parent.AddComponent<BetterGridLayoutGroup>();
    grid.set_padding(Engine::CanvasPadding{5, 5, 0, 0});
    grid.set_spacing(Vector2(10, 10));
    struct Case {
        float width;
        int32_t expected;
    };
    // n cells need 10 of padding plus 110 per cell minus one spacing: 110 n.
    for (const Case& c : {Case{110, 1}, Case{109.99f, 1}, Case{220, 2}, Case{219.99f, 1}, Case{330, 3},
                          Case{329.99f, 2}, Case{1100, 10}, Case{1099.99f, 9}}) {
        // 109.99 holds no whole cell yet expects 1, since the count has a floor of one; 219.99 /
        // 110 is 1.99 and is cut to 1.
        Rect(parent).set_sizeDelta(Vector2(c.width, 300));
        EXPECT_EQ(grid.CalculateHorizontalCellCount(), c.expected) << c.width;
    }
    // A cell of -10 plus a spacing of 10 makes a step of zero, which can't divide the width.
    grid.set_cellSize(Vector2(-10, 0));
    EXPECT_EQ(grid.CalculateHorizontalCellCount(), std::numeric_limits<int32_t>::max());
}

TEST_F(LayoutTest, SizeReportingFollowsTheConstraint) {
    auto& grid = parent.AddComponent<BetterGridLayoutGroup>();
    Children(9, parent);
    grid.set_padding(Engine::CanvasPadding{5, 5, 5, 5});
    grid.set_spacing(Vector2(10, 10));
    Rect(parent).set_sizeDelta(Vector2(340, 300));  // three cells fit
    struct Case {
        Constraint constraint;
        int32_t count;
        float minWidth, preferredWidth, height;
    };
    // Three fixed columns hold nine children in three rows: 330 × 330. Two fixed rows need five
    // columns: 550 × 220. Flexible ignores the count of 2: its minimum is one column, 110, it
    // prefers three, and its height follows from the three columns that fit in 340.
    for (const Case& c :
         {Case{Constraint::FixedColumnCount, 3, 330, 330, 330}, Case{Constraint::FixedRowCount, 2, 550, 550, 220},
          Case{Constraint::Flexible, 2, 110, 330, 330}}) {
        grid.set_constraint(c.constraint);
        grid.set_constraintCount(c.count);
        grid.CalculateSizesHorizontal();
        grid.CalculateSizesVertical();
        EXPECT_FLOAT_EQ(grid.minWidth(), c.minWidth);
        EXPECT_FLOAT_EQ(grid.preferredWidth(), c.preferredWidth);
        EXPECT_FLOAT_EQ(grid.flexibleWidth(), -1.0f);
        EXPECT_FLOAT_EQ(grid.minHeight(), c.height);
        EXPECT_FLOAT_EQ(grid.preferredHeight(), c.height);
        EXPECT_FLOAT_EQ(grid.flexibleHeight(), -1.0f);
    }
    // A zero cell step counts as the int maximum in size reporting too: one row.
    grid.set_constraint(Constraint::Flexible);
    grid.set_cellSize(Vector2(0, 100));
    grid.set_spacing(Vector2(0, 0));
    grid.CalculateSizesVertical();
    EXPECT_FLOAT_EQ(grid.preferredHeight(), 110.0f);

    grid.set_constraintCount(0);
    EXPECT_EQ(grid.constraintCount(), 1);
    grid.set_constraintCount(-5);
    EXPECT_EQ(grid.constraintCount(), 1);
}

TEST_F(LayoutTest, BetterGridAlignsEachLineByItself) {
    auto& grid = parent.AddComponent<BetterGridLayoutGroup>();
    const std::vector<SceneNode*> nodes = Children(5, parent);
    grid.set_constraint(Constraint::FixedColumnCount);
    grid.set_constraintCount(3);
    grid.set_childAlignment(CanvasAlignment::UpperCenter);
    player.Step();
    // 400 wide: the row of three starts at 50, the row of two at 100 (both centred on 200).
    ExpectCells(Cells(nodes), {{50, 0}, {150, 0}, {250, 0}, {100, 100}, {200, 100}});
    for (SceneNode* node : nodes) EXPECT_FLOAT_EQ(Rect(*node).rect().width, 100.0f);

    grid.set_startCorner(Corner::UpperRight);
    player.Step();
    ExpectCells(Cells(nodes), {{250, 0}, {150, 0}, {50, 0}, {200, 100}, {100, 100}});

    // The corner picks where filling starts, the alignment where the block sits: the first row
    // becomes the lower one, y = 100, while the block stays at the parent's top left.
    grid.set_startCorner(Corner::LowerLeft);
    grid.set_childAlignment(CanvasAlignment::UpperLeft);
    player.Step();
    ExpectCells(Cells(nodes), {{0, 100}, {100, 100}, {200, 100}, {0, 0}, {100, 0}});

    // Lines are columns: three to a column, the short column centred vertically.
    grid.set_startCorner(Corner::UpperLeft);
    // The constraint count now gives the cells in a column. Two columns take 200 of 400, so x
    // starts at 100; three cells fill the height of 300, two leave 100 over, so the short column
    // starts at 50.
    grid.set_startAxis(BaseGridLayoutGroup::Axis::Vertical);
    grid.set_childAlignment(CanvasAlignment::MiddleCenter);
    player.Step();
    ExpectCells(Cells(nodes), {{100, 0}, {100, 100}, {100, 200}, {200, 50}, {200, 150}});
}

TEST_F(LayoutTest, StaggeredRowsAlternateFullAndShortRows) {
    auto& grid = parent.AddComponent<GridLayoutGroupWithOffsets>();
    const std::vector<SceneNode*> nodes = Children(7, parent);
    grid.set_constraint(Constraint::FixedColumnCount);
    grid.set_constraintCount(3);
    grid.set_offsetHorizontal(true);
    // A full row and a short one together hold 2n - 1 cells. With n = 3, seven children take 3 + 2
    // + 2, three rows, and ten take 3 + 2 + 3 + 2, four rows. For the int maximum, 2n - 1 doesn't
    // fit in 32 bits, yet a single row must come out.
    EXPECT_EQ(GridLayoutGroupWithOffsets::CalculateNormalCellCount(3, 7, true), 3);
    EXPECT_EQ(GridLayoutGroupWithOffsets::CalculateNormalCellCount(3, 10, true), 4);
    EXPECT_EQ(GridLayoutGroupWithOffsets::CalculateNormalCellCount(3, 7, false), 3);
    EXPECT_EQ(GridLayoutGroupWithOffsets::CalculateNormalCellCount(std::numeric_limits<int32_t>::max(), 7, true), 1);
    player.Step();
    EXPECT_FLOAT_EQ(grid.preferredHeight(), 300.0f);
    ExpectCells(Cells(nodes), {{0, 0}, {100, 0}, {200, 0}, {50, 100}, {150, 100}, {0, 200}, {100, 200}});

    grid.set_spacing(Vector2(10, 20));
    player.Step();
    ExpectCells(Cells(nodes), {{0, 0}, {110, 0}, {220, 0}, {50, 120}, {160, 120}, {0, 240}, {110, 240}});
    // Half the spacing now joins the short row's shift on both axes: x = 50 + 5 and y = 120 + 10.
    // Full rows don't move, so the third stays at 240.
    grid.set_includeSpace(true);
    player.Step();
    ExpectCells(Cells(nodes), {{0, 0}, {110, 0}, {220, 0}, {55, 130}, {165, 130}, {0, 240}, {110, 240}});

    // Without stagger it is the plain grid, whole-block aligned and mirrored by the corner.
    grid.set_offsetHorizontal(false);
    grid.set_spacing(Vector2());
    grid.set_startCorner(Corner::UpperRight);
    player.Step();
    ExpectCells(Cells(nodes), {{200, 0}, {100, 0}, {0, 0}, {200, 100}, {100, 100}, {0, 100}, {200, 200}});
}

TEST_F(LayoutTest, HorizontalPassOnlyAnchorsAndSizesTheChildren) {
    auto& grid = parent.AddComponent<BetterGridLayoutGroup>();
    const std::vector<SceneNode*> nodes = Children(2, parent);
    Rect(*nodes[0]).SetAll(Vector2(0.2f, 0.3f), Vector2(0.8f, 0.9f), Vector2(7, 8), Vector2(1, 2), Vector2(0.5f, 0.5f));
    grid.set_cellSize(Vector2(40, 30));
    grid.PlaceHorizontal();
    for (SceneNode* node : nodes) {
        EXPECT_EQ(Rect(*node).anchorMin(), Vector2(0, 1));
        EXPECT_EQ(Rect(*node).anchorMax(), Vector2(0, 1));
        EXPECT_EQ(Rect(*node).sizeDelta(), Vector2(40, 30));
    }
    EXPECT_EQ(Rect(*nodes[0]).anchoredPosition(), Vector2(7, 8));  // placed in the vertical pass
}

TEST_F(LayoutTest, ForceRebuilderLaysOutWithinTheCall) {
    auto& grid = parent.AddComponent<BetterGridLayoutGroup>();
    auto& rebuilder = parent.AddComponent<LayoutForceRebuilder>();
    // Settles the initial layout before the children exist. No step follows RebuildImmediate,
    // which is what shows that the work is done inside the call.
    player.Step();
    const std::vector<SceneNode*> nodes = Children(2, parent);
    grid.set_constraint(Constraint::FixedColumnCount);
    grid.set_constraintCount(1);
    rebuilder.RebuildImmediate();
    ExpectCells(Cells(nodes), {{0, 0}, {0, 100}});
}

TEST_F(LayoutTest, WheelPlacesArcSegmentsRoundTheCircle) {
    Rect(parent).set_sizeDelta(Vector2(200, 200));
    auto& wheel = parent.AddComponent<WheelLayout>();
    wheel.height = 30;
    const std::vector<SceneNode*> nodes = Children(4, parent);
    player.Step();
    // The radius is half the parent's width, 100. Children go clockwise from the top in quarter
    // turns, and each takes an arc length of 2π × 100 / 4 = 157.08 as its width.
    const Vector2 positions[] = {{0, 100}, {100, 0}, {0, -100}, {-100, 0}};
    const float turns[] = {0, 270, 180, 90};  // 0, −90, −180, −270 read out in [0, 360)
    for (size_t i = 0; i < nodes.size(); ++i) {
        const RectTransform& r = Rect(*nodes[i]);
        EXPECT_NEAR(r.anchoredPosition().x, positions[i].x, 1e-3f) << i;
        EXPECT_NEAR(r.anchoredPosition().y, positions[i].y, 1e-3f) << i;
        // An angle just below zero can read as 359.9995. Adding 0.5 before the modulo and taking
        // it off afterwards turns that into -0.0005, which is near 0.
        EXPECT_NEAR(std::fmod(r.localEulerAngles().z + 0.5f, 360.0f) - 0.5f, turns[i], 1e-3f) << i;
        EXPECT_NEAR(r.rect().width, 157.08f, 1e-2f);
        EXPECT_FLOAT_EQ(r.rect().height, 30.0f);
        EXPECT_EQ(r.pivot(), Vector2(0.5f, 1.0f));
        EXPECT_EQ(r.anchorMin(), Vector2(0.5f, 0.5f));
    }
}

TEST_F(LayoutTest, CircleTurnsActiveChildrenAndLeavesEqualRotations) {
    auto& circle = parent.AddComponent<CircleLayoutViaRotation>();
    std::vector<SceneNode*> nodes = Children(5, parent);
    // An inactive child takes no slot: the other four are 360 / 4 = 90 degrees apart, and this one
    // keeps its rotation.
    nodes[2]->SetActive(false);
    circle.baseOffset = 10;
    const auto angles = [&] {
        std::vector<float> result;
        for (SceneNode* node : nodes) {
            if (node->activeSelf()) result.push_back(node->transform().localEulerAngles().z);
        }
        return result;
    };
    player.Step();
    std::vector<float> got = angles();
    const float quarter[] = {10, 100, 190, 280};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], quarter[i], 1e-3f);
    EXPECT_FLOAT_EQ(nodes[2]->transform().localEulerAngles().z, 0.0f);

    // The multiplier divides the step: 90 / 2 = 45 degrees. Writing the field is enough, as the
    // next player step lays the circle out again.
    circle.multiplier = 2;
    player.Step();
    got = angles();
    const float half[] = {10, 55, 100, 145};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], half[i], 1e-3f);

    // The same rotation in its other sign: a write would give the usual sign back.
    const Engine::Quaternion q = Engine::Quaternion::Euler(Engine::Vector3(0, 0, 55));
    // The child already stands at its target of 55 degrees, since q and -q are the same rotation.
    // Here w is cos(27.5°), about 0.887, so its sign is meaningful; if it is still flipped after
    // the step, the component wrote nothing.
    nodes[1]->transform().set_localRotation(Engine::Quaternion(-q.x, -q.y, -q.z, -q.w));
    player.Step();
    EXPECT_EQ(std::signbit(nodes[1]->transform().localRotation().w), !std::signbit(q.w));
}

}  // namespace CanvasKitLayoutTests
