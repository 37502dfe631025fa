/*
 * Places list elements in a grid of cells, on given points, or evenly around a circle. Each layout
 * works from an element's order in the span and keeps no state between calls, so a changed order
 * or count needs a new layout pass.
 */
#include "forms/lists/gui_list_layouts.h"

#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "utility/scene/transform_utils.h"

namespace Corvel {

void GUIListGrid::UpdatePositions(std::span<Engine::Transform* const> transforms, float percent) {
    const auto count = static_cast<int32_t>(transforms.size());
    int32_t x = 0;
    int32_t y = 0;
    for (Engine::Transform* transform : transforms) {
        transform->set_localPosition(GetPosition(x, y, count, percent));
        // With maxPerLine 0 or less the line never wraps, matching the single line GetPosition
        // then assumes.
        if (maxPerLine > 0 && x + 1 >= maxPerLine) {
            x = 0;
            ++y;
        } else {
            ++x;
        }
    }
}

Engine::Vector3 GUIListGrid::GetPosition(int32_t x, int32_t y, int32_t count, float percent) const {
    const float w = cellWidth;
    const float h = cellHeight;
    const float p = percent;
    int32_t perLine = count;
    int32_t lines = 1;
    if (maxPerLine >= 1) {
        perLine = maxPerLine;
        // Rounds up so that a part-filled last line counts: 5 elements at 2 per line give 6 / 2 =
        // 3 lines.
        lines = (count + maxPerLine - 1) / maxPerLine;
    }
    const bool horizontal = arrangement == Arrangement::Horizontal;
    const auto kx = static_cast<float>(horizontal ? x : y);
    const auto nx = static_cast<float>(horizontal ? perLine : lines);
    const auto ky = static_cast<float>(horizontal ? y : x);
    const auto ny = static_cast<float>(horizontal ? lines : perLine);

    float px;
    if (UIListUtils::IsLeft(gridPivot)) {
        px = w / 2 + w * kx * p;
    } else if (UIListUtils::IsCenterX(gridPivot)) {
        // Centred on the full extent, which percent does not scale: with w 100 and nx 3 the cell
        // centres are -100, 0 and 100 at percent 1, but all -100 at percent 0.
        px = w / 2 - w * nx / 2 + w * kx * p;
    } else {
        px = -(w / 2 + w * kx * p);
    }
    float py;
    if (UIListUtils::IsTop(gridPivot)) {
        py = -(h / 2 + h * ky * p);
    } else if (UIListUtils::IsCenterY(gridPivot)) {
        py = h * ny / 2 - h * ky * p - h / 2;
    } else {
        py = h / 2 + h * ky * p;
    }
    // So far px and py are the cell's centre; a cell pivot on an edge moves them half a cell to
    // that edge.
    if (UIListUtils::IsLeft(cellPivot)) px -= w / 2;
    if (UIListUtils::IsRight(cellPivot)) px += w / 2;
    if (UIListUtils::IsTop(cellPivot)) py += h / 2;
    if (UIListUtils::IsBottom(cellPivot)) py -= h / 2;
    return Engine::Vector3(px + cellDelta.x, py + cellDelta.y, 0.0f);
}

void GUIListPoints::SetPosition(Engine::Transform& element, Engine::Transform& point) {
    Utils::TransformUtils::ResetPRS(element, &point);
}

void GUIListPoints::UpdateElementsPosition(std::span<Engine::Transform* const> transforms) {
    if (transforms.empty()) return;
    if (points.empty()) {
        Engine::Log::Warning("No points", Engine::Ref<Engine::Object>(this));
        return;
    }
    for (size_t i = 0; i < transforms.size(); ++i) {
        // Points are reused in turn: with 3 points, element 4 goes to point 1. An element whose
        // point is none is left where it was.
        Engine::Transform* point = points[i % points.size()].get();
        if (point != nullptr) SetPosition(*transforms[i], *point);
    }
}

void GUIListRound::UpdateElementsPosition(std::span<Engine::Transform* const> transforms) {
    const auto count = static_cast<double>(transforms.size());
    for (size_t i = 0; i < transforms.size(); ++i) {
        const double share = static_cast<double>(i) / count;
        // Starts at the top: the second of 4 has share 0.25, giving position (radius, 0) and a
        // turn of -90 degrees.
        const double angle = 2.0 * std::numbers::pi * share;
        transforms[i]->set_localPosition(Engine::Vector3(static_cast<float>(std::sin(angle) * radius),
                                                         static_cast<float>(std::cos(angle) * radius), 0.0f));
        transforms[i]->set_localEulerAngles(Engine::Vector3(0.0f, 0.0f, static_cast<float>(-360.0 * share)));
    }
}

}  // namespace Corvel
