/*
 * Fills the widget's rectangle with one untextured quad, passing the same colour for both colour
 * arguments.
 */
#include "engine/widgets/widget_caret.h"

namespace Engine {

void WidgetCaret::OnFill(WidgetGeometry& geometry, const Color& color) {
    Vector2 low;
    Vector2 high;
    Rectangle(low, high);
    geometry.texture = nullptr;
    geometry.AddQuad(low, high, Vector2(), Vector2(1, 1), color, color);
}

}  // namespace Engine
