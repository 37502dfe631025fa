/*
 * Lays out list items of differing sizes in rows or columns. UpdateElementsPosition drives each
 * pass: it measures the nodes, breaks them into lines, adds the lines up to a block, and then
 * walks the lines with a cursor to place every node. Coordinates are local to the list's node with
 * y pointing up, so rows advance towards negative y. The measurements and lines live in members
 * that are overwritten by the next pass.
 */
#include "widgets/lists/gui_list_widget_grid.h"

#include <algorithm>

#include "engine/core/scene_node.h"
#include "engine/math/bounds.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_math.h"

namespace Corvel::Widgets {

using Engine::Vector2;
using Engine::Vector3;

// The 0 returned here means "no limit" to CreateLines, which then puts all elements on one line.
float GUIListWidgetGrid::GetLineLimit(bool isHorizontal) const {
    if (!getLimitFromWidget) return 0.0f;
    const Engine::Widget* widget = GetComponent<Engine::Widget>();
    if (widget == nullptr) return 0.0f;
    return static_cast<float>(isHorizontal ? widget->width() : widget->height());
}

GUIListWidgetGrid::ElementBounds GUIListWidgetGrid::CreateElementBounds(Engine::Transform& node) const {
    // A node with a widget of its own is measured by its own widgets; a bare one by the
    // widgets below it.
    const bool ownWidget = node.sceneNode().GetComponent<Engine::Widget>() != nullptr;
    Engine::Bounds box = ownWidget ? Engine::WidgetMath::RelativeBounds(transform(), node, true, false)
                                   : Engine::WidgetMath::RelativeBounds(transform(), node, false, true);
    // The spacing enlarges the box around its centre, so half of it falls on each side: two
    // 50-wide elements with space.x 10 take 60 each and end up 10 apart, with 5 left free at the
    // outer edges.
    box.set_size(box.size() + Vector3(space.x, space.y, 0.0f));
    const Vector3& local = node.localPosition();
    ElementBounds bounds;
    bounds.transform = &node;
    bounds.size = Vector2(box.size().x, box.size().y);
    // The box is measured in the list node's space, so taking off the local position leaves how
    // far the centre lies from the node itself. A node at x 10 whose box is centred at x 35 gives
    // 25.
    bounds.center = Vector2(box.center.x - local.x, box.center.y - local.y);
    return bounds;
}

void GUIListWidgetGrid::GetElementBounds(std::span<Engine::Transform* const> transforms,
                                         std::vector<ElementBounds>& result) const {
    result.clear();
    // Every pointer is dereferenced, so the span must not hold null.
    for (Engine::Transform* node : transforms) result.push_back(CreateElementBounds(*node));
}

int32_t GUIListWidgetGrid::CreateLines(std::span<const ElementBounds> elements, bool isHorizontal, float lineLimit,
                                       std::vector<LineData>& lines) {
    const bool hasLimit = lineLimit > 0.0f;
    int32_t count = 0;
    LineData* line = nullptr;
    float current = 0.0f;
    auto open = [&]() {
        // Growing the vector may move its records, so line is taken again from the index straight
        // afterwards.
        if (static_cast<size_t>(count) == lines.size()) lines.emplace_back();
        line = &lines[static_cast<size_t>(count)];
        ++count;
        line->size = Vector2();
        line->elements.clear();
        current = 0.0f;
    };
    for (const ElementBounds& element : elements) {
        const float length = isHorizontal ? element.size.x : element.size.y;
        // With limit 120 and lengths of 60, 60 and 60, the second element brings the line to
        // exactly 120 and stays; the third would make 180 and opens a new line.
        if (line == nullptr || (hasLimit && !line->elements.empty() && lineLimit < current + length)) open();
        current += length;
        if (isHorizontal) {
            line->size.x += element.size.x;
            line->size.y = std::max(line->size.y, element.size.y);
        } else {
            line->size.x = std::max(line->size.x, element.size.x);
            line->size.y += element.size.y;
        }
        line->elements.push_back(element);
    }
    return count;
}

Vector2 GUIListWidgetGrid::CreateStartOffset(const Vector2& size, const Vector2& pivotOffset) {
    // A 200 by 100 block with pivot (0.5, 0.5) starts at (-100, 50). The pivot is clamped to 0..1,
    // so the origin never falls outside the block.
    return {-size.x * Engine::Mathf::Clamp01(pivotOffset.x), size.y * (1.0f - Engine::Mathf::Clamp01(pivotOffset.y))};
}

void GUIListWidgetGrid::UpdateElementsPosition(std::span<Engine::Transform* const> transforms) {
    if (transforms.empty()) return;
    const bool isHorizontal = arrangement == Arrangement::Horizontal;
    const float limit = GetLineLimit(isHorizontal);
    GetElementBounds(transforms, elements_);
    const int32_t lineCount = CreateLines(elements_, isHorizontal, limit, lines_);
    // lines_ can be longer than this layout needs, and the surplus records still hold node
    // pointers from an earlier one, so only the first lineCount may be read.
    const std::span<const LineData> lines(lines_.data(), static_cast<size_t>(lineCount));

    const Vector2 pivot = Pivot2DUtils::GetPivotOffset(gridPivot);
    Vector2 block;
    for (const LineData& line : lines) {
        if (isHorizontal) {
            block.x = std::max(block.x, line.size.x);
            block.y += line.size.y;
        } else {
            block.x += line.size.x;
            block.y = std::max(block.y, line.size.y);
        }
    }
    const Vector2 start = CreateStartOffset(block, pivot);
    Vector2 cursor;
    for (const LineData& line : lines) {
        // Subtracting the offset of the unused length moves a shorter line inwards: in a block 300
        // wide with pivot x 0.5, a row of 200 gives -50 and so starts 50 further right. The other
        // axis has length 0 and is not shifted.
        const Vector2 lineShift = isHorizontal ? CreateStartOffset({block.x - line.size.x, 0.0f}, pivot)
                                               : CreateStartOffset({0.0f, block.y - line.size.y}, pivot);
        const Vector2 lineStart = cursor + start - lineShift;
        Vector2 e;
        for (const ElementBounds& element : line.elements) {
            // Puts the box's top-left corner, not the node, at the wanted point. A box 60 wide
            // centred 25 right of its node has its left edge at -5, so for a wanted edge of -100
            // the node goes to -95. Elements in a row therefore share their top edge, and those in
            // a column their left edge.
            element.transform->set_localPosition(Vector3(lineStart.x + e.x - (element.center.x - element.size.x / 2.0f),
                                                         lineStart.y + e.y - (element.center.y + element.size.y / 2.0f),
                                                         0.0f));
            if (isHorizontal) {
                e.x += element.size.x;
            } else {
                e.y -= element.size.y;
            }
        }
        cursor = isHorizontal ? Vector2(0.0f, cursor.y - line.size.y) : Vector2(cursor.x + line.size.x, 0.0f);
    }
}

}  // namespace Corvel::Widgets
