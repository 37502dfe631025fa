#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "forms/lists/gui_list.h"
#include "widgets/placement/pivot2d.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Widgets {

// A list whose layout measures each item form's widgets and packs the forms into lines
// (rows when horizontal, columns when vertical) that break at a length taken from the
// widget on the list's node. The block of lines is aligned on the list's node by the grid
// pivot, and each line inside the block by the same pivot.
class GUIListWidgetGrid : public Forms::Lists::GUIList {
public:
    // Horizontal: rows filled left to right, stacked downwards; Vertical: columns filled
    // top to bottom, placed left to right.
    enum class Arrangement : int32_t { Horizontal = 0, Vertical = 1 };

    struct ElementBounds {
        // Borrowed for one layout only.
        Engine::Transform* transform = nullptr;
        // The measured size plus the spacing.
        Engine::Vector2 size;
        // The measured box's centre relative to the node's local position.
        Engine::Vector2 center;
    };
    struct LineData {
        // Along the line the sum of the element sizes, across it the largest.
        Engine::Vector2 size;
        std::vector<ElementBounds> elements;
    };

    // Set from scene data.
    Arrangement arrangement = Arrangement::Horizontal;
    Pivot2D gridPivot = Pivot2D::Center;
    Engine::Vector2 space;
    bool getLimitFromWidget = false;

    using GUIList::UpdateElementsPosition;
    void UpdateElementsPosition(std::span<Engine::Transform* const> transforms) override;

    // 0 unless getLimitFromWidget is set and the list's node has a widget: then its width
    // (horizontal) or height.
    float GetLineLimit(bool isHorizontal) const;
    ElementBounds CreateElementBounds(Engine::Transform& node) const;
    // Measures every node, in order, into `result` (cleared first).
    void GetElementBounds(std::span<Engine::Transform* const> transforms, std::vector<ElementBounds>& result) const;
    // Breaks the elements into lines written from the start of `lines`, whose records (and
    // their element storage) are reused; answers how many lines were written. An element
    // exactly reaching the limit stays on its line; a line's first element is always taken.
    static int32_t CreateLines(std::span<const ElementBounds> elements, bool isHorizontal, float lineLimit,
                               std::vector<LineData>& lines);
    // The top-left corner of a block of `size` whose pivot point is at the origin.
    static Engine::Vector2 CreateStartOffset(const Engine::Vector2& size, const Engine::Vector2& pivotOffset);

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // Kept from layout to layout, so an unchanged list lays out without allocating.
    std::vector<ElementBounds> elements_;
    std::vector<LineData> lines_;
};

}  // namespace Corvel::Widgets
