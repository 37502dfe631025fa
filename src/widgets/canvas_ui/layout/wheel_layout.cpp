/*
 * Spreads a layout group's children evenly round a circle, turning each so that its top edge faces
 * outward. One loop derives position, rotation and size from the child's index alone. No running
 * state is kept, so the second placement pass simply writes the same values again.
 */
#include "widgets/canvas_ui/layout/wheel_layout.h"

#include <cmath>
#include <vector>

#include "engine/core/component_factory.h"
#include "engine/core/rect_transform.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"

namespace Corvel::CanvasUI::Layout {

void WheelLayout::UpdateLayout() {
    const std::vector<Engine::RectTransform*>& children = layoutChildren();
    // Also keeps count above zero for the divisions below.
    if (children.empty()) return;
    const Engine::Rect r = rectTransform().rect();
    const float radius = (r.width + r.height) / 4.0f;
    const auto count = static_cast<float>(children.size());
    const Engine::Vector2 center(0.5f, 0.5f);
    const Engine::Vector2 pivot(0.5f, 1.0f);
    // Each child gets an equal share of the circumference as its width: radius 100 with 4 children
    // gives about 157.
    const Engine::Vector2 size(2.0f * Engine::Mathf::PI * radius / count, height);
    constexpr Engine::CanvasDrivenProperty driven =
        Engine::CanvasDrivenProperty::AnchorMinX | Engine::CanvasDrivenProperty::AnchorMinY |
        Engine::CanvasDrivenProperty::AnchorMaxX | Engine::CanvasDrivenProperty::AnchorMaxY |
        Engine::CanvasDrivenProperty::AnchoredPositionX | Engine::CanvasDrivenProperty::AnchoredPositionY |
        Engine::CanvasDrivenProperty::SizeDeltaX | Engine::CanvasDrivenProperty::SizeDeltaY;
    for (size_t i = 0; i < children.size(); ++i) {
        Engine::RectTransform& child = *children[i];
        const float share = static_cast<float>(i) / count;
        // Sine goes to x and cosine to y, so theta 0 is the top and grows clockwise. With 4
        // children and baseAngle 0, child 1 has theta 90 degrees and sits at (radius, 0).
        const float theta = 2.0f * Engine::Mathf::PI * share - baseAngle * Engine::Mathf::PI / 180.0f;
        const Engine::Vector3 euler = child.localEulerAngles();
        // The z angle is theta negated, in degrees, so the two formulas must change together;
        // child 1 of 4 gets -90.
        child.set_localEulerAngles(Engine::Vector3(euler.x, euler.y, baseAngle - WheelFullAngle * share));
        child.SetAll(center, center, Engine::Vector2(std::sin(theta) * radius, std::cos(theta) * radius), size, pivot);
        tracker().Add(*this, child, driven);
    }
}

void WheelLayout::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<WheelLayout>(module, "Corvel.CanvasUI.Layout.WheelLayout")
        .Base<Engine::CanvasLayoutGroup>()
        .Field("baseAngle", &WheelLayout::baseAngle)
        .Field("height", &WheelLayout::height);
}

}  // namespace Corvel::CanvasUI::Layout
