/*
 * Arranges the children of a canvas layout group in equal cells, with two placement schemes over
 * one shared base. The base turns padding, cell size, spacing and the constraint into cell counts
 * and reported extents; the derived groups choose a column and row for a child and hand the
 * resulting offset to PlaceCell, which writes the rectangle. One scheme works out a start offset
 * per line, the other a single start for the whole grid with optionally staggered rows. Order
 * matters: the flexible row count reads the rectangle's current width, and the axis 1 call relies
 * on the axis 0 call having registered the children with the tracker.
 */
#include "widgets/canvas_ui/layout/grid_layout_groups.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/component_factory.h"
#include "engine/core/rect_transform.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"

namespace Corvel::CanvasUI::Layout {

namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// Converting a floating value outside the int range is undefined in C++, so the bounds are tested
// before the cast. The finite test comes first, which is why infinity gives 0 and not the int
// maximum.
int32_t Saturate(double value) {
    if (!std::isfinite(value)) return 0;
    if (value >= static_cast<double>(kIntMax)) return kIntMax;
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t Count(const std::vector<Engine::RectTransform*>& children) { return static_cast<int32_t>(children.size()); }

// Pivot is absent from this set because both writers below pass the child's own pivot back
// unchanged.
constexpr Engine::CanvasDrivenProperty kAllDriven =
    Engine::CanvasDrivenProperty::AnchorMinX | Engine::CanvasDrivenProperty::AnchorMinY |
    Engine::CanvasDrivenProperty::AnchorMaxX | Engine::CanvasDrivenProperty::AnchorMaxY |
    Engine::CanvasDrivenProperty::AnchoredPositionX | Engine::CanvasDrivenProperty::AnchoredPositionY |
    Engine::CanvasDrivenProperty::SizeDeltaX | Engine::CanvasDrivenProperty::SizeDeltaY;

}  // namespace

// The floor is needed because the cast alone truncates towards zero: -0.5 must become -1, not 0.
int32_t BaseGridLayoutGroup::FloorToIntSaturated(double value) { return Saturate(std::floor(value)); }

int32_t BaseGridLayoutGroup::CeilToIntSaturated(double value) { return Saturate(std::ceil(value)); }

// The sum is taken in 64 bits because b can be the int maximum that CellCountAlong returns, and a
// + b - 1 would then overflow an int. For 7 and 3 it is 9 / 3 = 3.
int32_t BaseGridLayoutGroup::CeilDiv(int32_t a, int32_t b) {
    if (b <= 0) return 0;
    return static_cast<int32_t>((static_cast<int64_t>(a) + b - 1) / b);
}

// N cells have only N - 1 gaps between them, so one spacing is added to the free length before
// dividing by the step. A length of 320 without padding, with cells of 100 and spacing 10, gives
// 330.001 / 110, so 3 cells. The 0.001 keeps an exact fit from dropping a cell through float
// rounding. The result is at least 1, even when the rectangle is smaller than one cell.
int32_t BaseGridLayoutGroup::CellCountAlong(int32_t axis) {
    const float cell = axis == 0 ? m_CellSize.x : m_CellSize.y;
    const float space = axis == 0 ? m_Spacing.x : m_Spacing.y;
    const float step = cell + space;
    // Written as a negated comparison so that a NaN step also takes this exit instead of reaching
    // the division.
    if (!(step > 0.0f)) return kIntMax;
    const Engine::Rect r = rectTransform().rect();
    const float length = axis == 0 ? r.width : r.height;
    const float pad =
        static_cast<float>(axis == 0 ? padding().left + padding().right : padding().top + padding().bottom);
    const int32_t count = FloorToIntSaturated((length - pad + space + 0.001f) / step);
    return count < 1 ? 1 : count;
}

int32_t BaseGridLayoutGroup::CalculateHorizontalCellCount() { return CellCountAlong(0); }

int32_t BaseGridLayoutGroup::CalculateVerticalCellCount() { return CellCountAlong(1); }

int32_t BaseGridLayoutGroup::CalculateSecondaryAxisCellCount(int32_t cellsPerMainAxis) {
    return CeilDiv(Count(layoutChildren()), cellsPerMainAxis);
}

// Only the Flexible case reports different minimum and preferred widths: one column at least, and
// a near-square grid by preference, so 10 children prefer ceil(3.16) = 4 columns. With a fixed row
// count the columns follow from the children: 7 over 3 rows is 2.33, so 3. Subtracting 0.001 stops
// a quotient that lands a hair above a whole number from adding a column.
void BaseGridLayoutGroup::CalculateSizesHorizontal() {
    const int32_t n = Count(layoutChildren());
    int32_t minColumns = 0;
    int32_t preferredColumns = 0;
    switch (m_Constraint) {
        case Constraint::FixedColumnCount:
            minColumns = preferredColumns = m_ConstraintCount;
            break;
        case Constraint::FixedRowCount:
            minColumns = preferredColumns =
                CeilToIntSaturated(static_cast<float>(n) / static_cast<float>(m_ConstraintCount) - 0.001f);
            break;
        case Constraint::Flexible:
            minColumns = 1;
            preferredColumns = CeilToIntSaturated(std::sqrt(static_cast<float>(n)));
            break;
    }
    const float pad = static_cast<float>(padding().left + padding().right);
    const float step = m_CellSize.x + m_Spacing.x;
    // The step counts a spacing after the last column too, so one is taken off again: 3 columns of
    // 100 with spacing 10 are 330 - 10 = 320 plus padding.
    SetLayoutInput(0, pad + step * static_cast<float>(minColumns) - m_Spacing.x,
                   pad + step * static_cast<float>(preferredColumns) - m_Spacing.x, -1.0f);
}

void BaseGridLayoutGroup::CalculateSizesVertical() {
    const int32_t n = Count(layoutChildren());
    int32_t rows = 0;
    switch (m_Constraint) {
        case Constraint::FixedRowCount:
            rows = m_ConstraintCount;
            break;
        case Constraint::FixedColumnCount:
            rows = CeilToIntSaturated(static_cast<float>(n) / static_cast<float>(m_ConstraintCount) - 0.001f);
            break;
        case Constraint::Flexible:
            // This count depends on the rectangle's current width, so the width has to be settled
            // before this pass or the height is computed for the wrong number of columns. Ten
            // children at 3 to a row need 4 rows.
            rows = CeilDiv(n, CalculateHorizontalCellCount());
            break;
    }
    const float height = static_cast<float>(padding().top + padding().bottom) +
                         (m_CellSize.y + m_Spacing.y) * static_cast<float>(rows) - m_Spacing.y;
    SetLayoutInput(1, height, height, -1.0f);
}

// Children are registered with the tracker whether or not their values differ, since PlaceCell
// does not register them again. The anchored position and pivot are passed back as they are; the
// final position comes from the axis 1 call.
void BaseGridLayoutGroup::SetDefaultHorizontalLayout() {
    constexpr Engine::CanvasDrivenProperty driven = kAllDriven;
    const Engine::Vector2 corner(0.0f, 1.0f);
    for (Engine::RectTransform* child : layoutChildren()) {
        tracker().Add(*this, *child, driven);
        const Engine::Vector2& min = child->anchorMin();
        const Engine::Vector2& max = child->anchorMax();
        const Engine::Vector2& size = child->sizeDelta();
        // Written only when it differs, so a steady grid moves nothing in this pass.
        if (min.x != 0.0f || min.y != 1.0f || max.x != 0.0f || max.y != 1.0f || size.x != m_CellSize.x ||
            size.y != m_CellSize.y) {
            child->SetAll(corner, corner, child->anchoredPosition(), m_CellSize, child->pivot());
        }
    }
}

// Both axes at once, as PlaceChildAlongAxis would leave them after one call per axis, in one
// write: a grid of many cells places each only once a pass. The horizontal pass already
// recorded all of a child's properties as driven.
void BaseGridLayoutGroup::PlaceCell(Engine::RectTransform& child, const Engine::Vector2& start, float x, float y) {
    // The anchor is the parent's top left corner and y grows upwards, so downward offsets are
    // negated, and the pivot's distance from the cell's left and top edges is added. With start
    // (10, 10), offset (110, 0), a 100 by 100 cell and a centred pivot, the position is (170,
    // -60).
    const Engine::Vector2& pivot = child.pivot();
    const Engine::Vector2 anchored(start.x + x + m_CellSize.x * pivot.x,
                                   -(start.y + y) - m_CellSize.y * (1.0f - pivot.y));
    // Exact compares: Vector2's own equality forgives small moves.
    const Engine::Vector2& min = child.anchorMin();
    const Engine::Vector2& max = child.anchorMax();
    const Engine::Vector2& size = child.sizeDelta();
    const Engine::Vector2& at = child.anchoredPosition();
    if (min.x != 0.0f || min.y != 1.0f || max.x != 0.0f || max.y != 1.0f || size.x != m_CellSize.x ||
        size.y != m_CellSize.y || at.x != anchored.x || at.y != anchored.y) {
        const Engine::Vector2 corner(0.0f, 1.0f);
        child.SetAll(corner, corner, anchored, m_CellSize, pivot);
    }
    // Recorded as driven by SetDefaultHorizontalLayout, which each pass runs first.
}

int32_t BetterGridLayoutGroup::CalculateMainAxisCellCount() {
    if (m_Constraint != Constraint::Flexible) return m_ConstraintCount;
    return m_StartAxis == Axis::Vertical ? CalculateVerticalCellCount() : CalculateHorizontalCellCount();
}

void BetterGridLayoutGroup::CalculateLineCellCount(int32_t cellsPerMainAxis, int32_t line, int32_t& actualCellCountX,
                                                   int32_t& actualCellCountY) {
    const int64_t n = Count(layoutChildren());
    const int64_t p = cellsPerMainAxis < 1 ? 1 : cellsPerMainAxis;
    const int64_t first = p * line;
    const int64_t end = first + p < n ? first + p : n;
    const auto inLine = static_cast<int32_t>(end > first ? end - first : 0);
    const int32_t lines = CeilDiv(static_cast<int32_t>(n), static_cast<int32_t>(p));
    if (m_StartAxis == Axis::Horizontal) {
        actualCellCountX = inLine;
        actualCellCountY = lines;
    } else {
        actualCellCountX = lines;
        actualCellCountY = inLine;
    }
}

// The extent handed to StartOffset has one gap fewer than it has cells, so 3 cells of 100 with
// spacing 10 count as 320.
Engine::Vector2 BetterGridLayoutGroup::CalculateStartOffset(int32_t actualCellCountX, int32_t actualCellCountY) {
    const float countX = static_cast<float>(actualCellCountX);
    const float countY = static_cast<float>(actualCellCountY);
    return {StartOffset(0, m_CellSize.x * countX + m_Spacing.x * (countX - 1.0f)),
            StartOffset(1, m_CellSize.y * countY + m_Spacing.y * (countY - 1.0f))};
}

// The axis 1 call sets both x and y. Children are walked in order, line by line, and a start
// offset is reused for as long as the block's counts stay the same: with 7 children at 3 per row,
// rows 0 and 1 share the block (3, 3) and row 2 gets a new one for (1, 3).
void BetterGridLayoutGroup::SetCellsAlongAxis(int32_t axis) {
    if (axis == 0) {
        SetDefaultHorizontalLayout();
        return;
    }
    const std::vector<Engine::RectTransform*>& children = layoutChildren();
    const int32_t n = Count(children);
    if (n == 0) return;
    const int32_t p = CalculateMainAxisCellCount();
    const bool right = m_StartCorner == Corner::UpperRight || m_StartCorner == Corner::LowerRight;
    const bool lower = m_StartCorner == Corner::LowerLeft || m_StartCorner == Corner::LowerRight;
    const float stepX = m_CellSize.x + m_Spacing.x;
    const float stepY = m_CellSize.y + m_Spacing.y;
    // One block per line: its counts change only where a line begins, and its start only
    // where the counts change (every full line shares one).
    int32_t currentLine = -1;
    int32_t countX = 0;
    int32_t countY = 0;
    // Cell counts are not negative, so -1 matches none of them and forces a start offset to be
    // computed for the first line.
    int32_t startX = -1;
    int32_t startY = -1;
    Engine::Vector2 start;
    // line = i div p and k = i mod p, counted instead of divided.
    int32_t line = 0;
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i, ++k) {
        if (k == p) {
            k = 0;
            ++line;
        }
        if (line != currentLine) {
            currentLine = line;
            CalculateLineCellCount(p, line, countX, countY);
            if (countX != startX || countY != startY) {
                startX = countX;
                startY = countY;
                start = CalculateStartOffset(countX, countY);
            }
        }
        int32_t column = m_StartAxis == Axis::Horizontal ? k : line;
        int32_t row = m_StartAxis == Axis::Horizontal ? line : k;
        // Mirroring uses the counts of the current line's block. A last row holding a single cell
        // therefore keeps column 1 - 1 - 0 = 0, and its place comes from that row's own start
        // offset.
        if (right) column = countX - 1 - column;
        if (lower) row = countY - 1 - row;
        PlaceCell(*children[static_cast<size_t>(i)], start, stepX * static_cast<float>(column),
                  stepY * static_cast<float>(row));
    }
}

// Staggered rows are counted in pairs of m and m - 1 cells, 2m - 1 together. For m = 3 and 7
// children, one whole pair gives 2 rows and the 2 left over need (2 + 2) / 3 = 1 more, so 3. A
// remainder above m spills into the shorter row and adds 2. With m = 1 the total is twice the
// number of children, which is why the result is capped at the int maximum.
int32_t GridLayoutGroupWithOffsets::CalculateNormalCellCount(int32_t mainAxisCount, int32_t childrenCount,
                                                             bool offset) {
    const int64_t m = mainAxisCount < 1 ? 1 : mainAxisCount;
    const int64_t n = childrenCount < 0 ? 0 : childrenCount;
    if (!offset) return CeilToIntSaturated(static_cast<float>(n) / static_cast<float>(m) - 0.001f);
    const int64_t pair = 2 * m - 1;
    const int64_t rows = 2 * (n / pair) + (n % pair + m - 1) / m;
    return rows > kIntMax ? kIntMax : static_cast<int32_t>(rows);
}

void GridLayoutGroupWithOffsets::CalculateSizesVertical() {
    const int32_t n = Count(layoutChildren());
    int32_t rows = 0;
    if (m_Constraint == Constraint::FixedRowCount) {
        rows = m_ConstraintCount;
    } else {
        // Without a fixed column count the cells per row come from the current width, so the same
        // order applies as in the base version: width first, then this pass.
        const int32_t m =
            m_Constraint == Constraint::FixedColumnCount ? m_ConstraintCount : CalculateHorizontalCellCount();
        rows = CalculateNormalCellCount(m, n, m_offsetHorizontal);
    }
    const float height = static_cast<float>(padding().top + padding().bottom) +
                         (m_CellSize.y + m_Spacing.y) * static_cast<float>(rows) - m_Spacing.y;
    SetLayoutInput(1, height, height, -1.0f);
}

// In contrast to BetterGridLayoutGroup, the whole grid is one block with one start offset, so a
// short last line stays in the columns or rows of the full lines. The first half settles the cells
// per line (p) and the block's extent; the loop then derives a child's place from its index alone.
void GridLayoutGroupWithOffsets::SetCellsAlongAxis(int32_t axis) {
    if (axis == 0) {
        SetDefaultHorizontalLayout();
        return;
    }
    const std::vector<Engine::RectTransform*>& children = layoutChildren();
    const int32_t n = Count(children);
    if (n == 0) return;
    int32_t x = 0;
    int32_t y = 0;
    switch (m_Constraint) {
        case Constraint::FixedRowCount:
            y = m_ConstraintCount;
            x = CalculateNormalCellCount(y, n, m_offsetHorizontal);
            break;
        case Constraint::FixedColumnCount:
            x = m_ConstraintCount;
            y = CalculateNormalCellCount(x, n, m_offsetHorizontal);
            break;
        case Constraint::Flexible:
            x = CalculateHorizontalCellCount();
            y = CalculateVerticalCellCount();
            break;
    }
    int32_t p = 0;
    int32_t countX = 0;
    int32_t countY = 0;
    if (m_StartAxis == Axis::Horizontal) {
        p = x;
        // The block is no wider than the cells in use: 2 children where 5 fit make a block 2 wide,
        // so alignment works on the occupied area. The same limit applies to countY when the start
        // axis is vertical.
        countX = x <= 0 ? 1 : (n < x ? n : x);
        countY = y <= 0 ? 1 : Engine::Mathf::Min(CeilDiv(n, x), y);
    } else {
        p = y;
        countY = y <= 0 ? 1 : (n < y ? n : y);
        countX = x <= 0 ? 1 : Engine::Mathf::Min(CeilDiv(n, y), x);
    }
    // The loop divides by p and by 2p - 1, so both must be at least 1. The constraint count is a
    // public field and can hold a smaller value without passing through its setter, which raises
    // it to 1.
    if (p < 1) p = 1;
    const float fx = static_cast<float>(countX);
    const float fy = static_cast<float>(countY);
    const Engine::Vector2 start(StartOffset(0, m_CellSize.x * fx + m_Spacing.x * (fx - 1.0f)),
                                StartOffset(1, m_CellSize.y * fy + m_Spacing.y * (fy - 1.0f)));
    const Engine::Vector2 halfSpace = m_includeSpace ? m_Spacing / 2.0f : Engine::Vector2();
    const float stepX = m_CellSize.x + m_Spacing.x;
    const float stepY = m_CellSize.y + m_Spacing.y;
    const bool right = m_StartCorner == Corner::UpperRight || m_StartCorner == Corner::LowerRight;
    const bool lower = m_StartCorner == Corner::LowerLeft || m_StartCorner == Corner::LowerRight;
    // Widened before doubling, because p can be the int maximum.
    const int64_t pair = 2 * static_cast<int64_t>(p) - 1;
    for (int32_t i = 0; i < n; ++i) {
        Engine::RectTransform& child = *children[static_cast<size_t>(i)];
        if (m_offsetHorizontal) {
            // The start corner does not apply to staggered rows.
            const auto r = static_cast<int32_t>(i % pair);
            const auto pairRow = static_cast<float>(2 * (i / pair));
            if (r < p) {
                PlaceCell(child, start, stepX * static_cast<float>(r), stepY * pairRow);
            } else {
                // The shorter row begins half a cell in: with cells of 100 and spacing 10 its
                // first child is at x = 50, or 55 when m_includeSpace is set. That flag also
                // lowers the shorter row by half the vertical spacing.
                PlaceCell(child, start, halfSpace.x + m_CellSize.x / 2.0f + stepX * static_cast<float>(r - p),
                          halfSpace.y + stepY * (pairRow + 1.0f));
            }
            continue;
        }
        const int32_t k = i % p;
        const int32_t line = i / p;
        int32_t column = m_StartAxis == Axis::Horizontal ? k : line;
        int32_t row = m_StartAxis == Axis::Horizontal ? line : k;
        // Mirrored across the whole grid's width: with 7 children, 3 columns and an upper right
        // start corner, the last child lands in column 3 - 1 - 0 = 2, under the right-hand column.
        if (right) column = countX - 1 - column;
        if (lower) row = countY - 1 - row;
        PlaceCell(child, start, stepX * static_cast<float>(column), stepY * static_cast<float>(row));
    }
}

// No factory is registered because SetCellsAlongAxis is pure virtual and the class cannot be
// instantiated. The m_ names are bound to the members themselves, while the plain names go through
// the accessors, whose setters compare the value first and, for constraintCount, raise it to 1.
void BaseGridLayoutGroup::DescribeType(Engine::Reflect::Module& module) {
    module.Class<BaseGridLayoutGroup>("Corvel.CanvasUI.Layout.BaseGridLayoutGroup")
        .Base<Engine::CanvasLayoutGroup>()
        .NoFactory()
        .Field("m_StartCorner", &BaseGridLayoutGroup::m_StartCorner)
        .Field("m_StartAxis", &BaseGridLayoutGroup::m_StartAxis)
        .Field("m_CellSize", &BaseGridLayoutGroup::m_CellSize)
        .Field("m_Spacing", &BaseGridLayoutGroup::m_Spacing)
        .Field("m_Constraint", &BaseGridLayoutGroup::m_Constraint)
        .Field("m_ConstraintCount", &BaseGridLayoutGroup::m_ConstraintCount)
        .Property("startCorner", &BaseGridLayoutGroup::startCorner, &BaseGridLayoutGroup::set_startCorner)
        .Property("startAxis", &BaseGridLayoutGroup::startAxis, &BaseGridLayoutGroup::set_startAxis)
        .Property("cellSize", &BaseGridLayoutGroup::cellSize, &BaseGridLayoutGroup::set_cellSize)
        .Property("spacing", &BaseGridLayoutGroup::spacing, &BaseGridLayoutGroup::set_spacing)
        .Property("constraint", &BaseGridLayoutGroup::constraint, &BaseGridLayoutGroup::set_constraint)
        .Property("constraintCount", &BaseGridLayoutGroup::constraintCount, &BaseGridLayoutGroup::set_constraintCount);
    module.Enum<Corner>("Corvel.CanvasUI.Layout.BaseGridLayoutGroup+Corner")
        .Value("UpperLeft", Corner::UpperLeft)
        .Value("UpperRight", Corner::UpperRight)
        .Value("LowerLeft", Corner::LowerLeft)
        .Value("LowerRight", Corner::LowerRight);
    module.Enum<Axis>("Corvel.CanvasUI.Layout.BaseGridLayoutGroup+Axis")
        .Value("Horizontal", Axis::Horizontal)
        .Value("Vertical", Axis::Vertical);
    module.Enum<Constraint>("Corvel.CanvasUI.Layout.BaseGridLayoutGroup+Constraint")
        .Value("Flexible", Constraint::Flexible)
        .Value("FixedColumnCount", Constraint::FixedColumnCount)
        .Value("FixedRowCount", Constraint::FixedRowCount);
}

void BetterGridLayoutGroup::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BetterGridLayoutGroup>(module, "Corvel.CanvasUI.Layout.BetterGridLayoutGroup")
        .Base<BaseGridLayoutGroup>();
}

// Lists only the two settings this class adds; the shared grid settings are described by
// BaseGridLayoutGroup.
void GridLayoutGroupWithOffsets::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GridLayoutGroupWithOffsets>(module, "Corvel.CanvasUI.Layout.GridLayoutGroupWithOffsets")
        .Base<BaseGridLayoutGroup>()
        .Field("m_offsetHorizontal", &GridLayoutGroupWithOffsets::m_offsetHorizontal)
        .Field("m_includeSpace", &GridLayoutGroupWithOffsets::m_includeSpace)
        .Property("offsetHorizontal", &GridLayoutGroupWithOffsets::offsetHorizontal,
                  &GridLayoutGroupWithOffsets::set_offsetHorizontal)
        .Property("includeSpace", &GridLayoutGroupWithOffsets::includeSpace,
                  &GridLayoutGroupWithOffsets::set_includeSpace);
}

}  // namespace Corvel::CanvasUI::Layout
