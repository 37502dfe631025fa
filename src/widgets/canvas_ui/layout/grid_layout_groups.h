#pragma once

#include <cstdint>

#include "engine/canvas/canvas_layout_group.h"
#include "engine/math/vector2.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::Layout {

// A grid of equal cells: the sizes passes report the grid's extent from the constraint,
// the horizontal placement pass only anchors and sizes the children (SetDefaultHorizontalLayout),
// and the vertical pass, when every size is known, places them (SetCellsAlongAxis(1)).
//
// Counts: a cell plus spacing of 0 or less on an axis counts as the int maximum there, and
// every float-to-int step saturates (a value that is not finite counts 0).
class BaseGridLayoutGroup : public Engine::CanvasLayoutGroup {
public:
    enum class Corner : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
    enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner() const { return m_StartCorner; }
    void set_startCorner(Corner value) { SetProperty(m_StartCorner, value); }
    Axis startAxis() const { return m_StartAxis; }
    void set_startAxis(Axis value) { SetProperty(m_StartAxis, value); }
    const Engine::Vector2& cellSize() const { return m_CellSize; }
    void set_cellSize(const Engine::Vector2& value) { SetExact(m_CellSize, value); }
    const Engine::Vector2& spacing() const { return m_Spacing; }
    void set_spacing(const Engine::Vector2& value) { SetExact(m_Spacing, value); }
    Constraint constraint() const { return m_Constraint; }
    void set_constraint(Constraint value) { SetProperty(m_Constraint, value); }
    int32_t constraintCount() const { return m_ConstraintCount; }
    void set_constraintCount(int32_t value) { SetProperty(m_ConstraintCount, value < 1 ? 1 : value); }

    int32_t CalculateHorizontalCellCount();
    int32_t CalculateVerticalCellCount();
    // ceil(children / cellsPerMainAxis).
    int32_t CalculateSecondaryAxisCellCount(int32_t cellsPerMainAxis);
    // Every child anchored at (0, 1) with the cell size; the vertical pass places them.
    void SetDefaultHorizontalLayout();

    void CalculateSizesHorizontal() override;
    void CalculateSizesVertical() override;
    void PlaceHorizontal() override { SetCellsAlongAxis(0); }
    void PlaceVertical() override { SetCellsAlongAxis(1); }
    virtual void SetCellsAlongAxis(int32_t axis) = 0;

    // The helpers of the counts, shared with the benchmark's hand-written side.
    // floor or ceil of `value`, saturated to int; 0 when not finite.
    static int32_t FloorToIntSaturated(double value);
    static int32_t CeilToIntSaturated(double value);
    // ceil(a / b) for a >= 0 and b >= 1, without overflow.
    static int32_t CeilDiv(int32_t a, int32_t b);

    static void DescribeType(Engine::Reflect::Module& module);

    // Editor data, read through the registry.
    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    Engine::Vector2 m_CellSize{100.0f, 100.0f};
    Engine::Vector2 m_Spacing{0.0f, 0.0f};
    Constraint m_Constraint = Constraint::Flexible;
    int32_t m_ConstraintCount = 2;

protected:
    BaseGridLayoutGroup() = default;

    // Vector2's == forgives small moves; a grid setting is compared exactly.
    void SetExact(Engine::Vector2& field, const Engine::Vector2& value) {
        if (field.x == value.x && field.y == value.y) return;
        field = value;
        SetDirty();
    }
    // The cell count along `axis` that fits, the int maximum when a cell step is 0 or less.
    int32_t CellCountAlong(int32_t axis);
    // Places one child at column and row of a block starting at `start`.
    void PlaceCell(Engine::RectTransform& child, const Engine::Vector2& start, float x, float y);
};

// A grid that aligns each line (row, or column with start axis Vertical) as a block of its
// own, so a short last line is aligned like a full one.
class BetterGridLayoutGroup : public BaseGridLayoutGroup {
public:
    // Cells per line: the constraint count when fixed, else what fits along the start axis.
    int32_t CalculateMainAxisCellCount();
    // The block that `line` belongs to, in cells along x and y.
    void CalculateLineCellCount(int32_t cellsPerMainAxis, int32_t line, int32_t& actualCellCountX,
                                int32_t& actualCellCountY);
    Engine::Vector2 CalculateStartOffset(int32_t actualCellCountX, int32_t actualCellCountY);
    void SetCellsAlongAxis(int32_t axis) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A grid whose rows can be staggered: rows alternate full ones and ones a cell shorter,
// shifted right by half a cell (and half a spacing with m_includeSpace).
class GridLayoutGroupWithOffsets : public BaseGridLayoutGroup {
public:
    bool offsetHorizontal() const { return m_offsetHorizontal; }
    void set_offsetHorizontal(bool value) { SetProperty(m_offsetHorizontal, value); }
    bool includeSpace() const { return m_includeSpace; }
    void set_includeSpace(bool value) { SetProperty(m_includeSpace, value); }

    // Lines needed for `childrenCount` cells, `mainAxisCount` a line (alternating with one
    // fewer when `offset`).
    static int32_t CalculateNormalCellCount(int32_t mainAxisCount, int32_t childrenCount, bool offset);
    void CalculateSizesVertical() override;
    void SetCellsAlongAxis(int32_t axis) override;

    static void DescribeType(Engine::Reflect::Module& module);

    bool m_offsetHorizontal = false;
    bool m_includeSpace = false;
};

}  // namespace Corvel::CanvasUI::Layout
