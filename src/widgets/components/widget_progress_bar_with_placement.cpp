/*
 * Turns a fill value into anchors of the foreground rectangle and then tells the placement panel
 * that something changed. set_value filters out repeats and passes on to ForceUpdate, which writes
 * the anchors through the static UpdateRectTransform before it marks the panel, so the panel works
 * from the new anchors. Either reference may be none, and its half of the work is then skipped.
 */
#include "widgets/components/widget_progress_bar_with_placement.h"

#include "engine/core/component_factory.h"
#include "engine/lang/errors.h"
#include "engine/math/vector2.h"
#include "engine/reflect/module.h"

namespace Corvel::Widgets {

void WidgetProgressBarWithPlacement::set_value(float value) {
    // The scene's own value counts as already applied, so setting the same number leaves the
    // anchors as they are; ForceUpdate writes them without this test.
    if (value == _value) return;
    _value = value;
    ForceUpdate();
}

void WidgetProgressBarWithPlacement::ForceUpdate() {
    if (Brolt::WidgetRectTransform* foreground = _foreground.get()) {
        UpdateRectTransform(*foreground, _value, _fillDirection);
    }
    if (PlacementPanel* panel = _placementPanel.get()) panel->MarkAsChanged();
}

void WidgetProgressBarWithPlacement::UpdateRectTransform(Brolt::WidgetRectTransform& rect, float value,
                                                         FillDirection fillDirection) {
    Engine::Vector2 min = rect.anchorMin();
    Engine::Vector2 max = rect.anchorMax();
    // The reversed directions fill from the far edge of their own axis, so the rectangle
    // keeps its minimum anchor below its maximum.
    switch (fillDirection) {
        case FillDirection::LeftToRight:
            min.x = 0.0f;
            max.x = value;
            break;
        case FillDirection::RightToLeft:
            // At value 0.25 the span runs from 0.75 to 1, a quarter of the parent measured from
            // its right edge.
            min.x = 1.0f - value;
            max.x = 1.0f;
            break;
        case FillDirection::BottomToTop:
            min.y = 0.0f;
            max.y = value;
            break;
        case FillDirection::TopToBottom:
            min.y = 1.0f - value;
            max.y = 1.0f;
            break;
        default:
            // Scene data can hold a number outside the enum; the throw comes before either setter,
            // so the rectangle keeps its old anchors.
            throw Engine::ArgumentOutOfRangeException("fillDirection");
    }
    rect.set_anchorMin(min);
    rect.set_anchorMax(max);
}

void WidgetProgressBarWithPlacement::DescribeType(Engine::Reflect::Module& module) {
    using T = WidgetProgressBarWithPlacement;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.WidgetProgressBarWithPlacement")
        .Base<Engine::Behaviour>()
        .Field("_fillDirection", &T::_fillDirection, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_foreground", &T::_foreground, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_placementPanel", &T::_placementPanel, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_value", &T::_value, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("value", &T::value, &T::set_value)
        .Method("ForceUpdate", &T::ForceUpdate);
    module.Enum<FillDirection>("Corvel.Widgets.WidgetProgressBarWithPlacement+FillDirection")
        .Value("LeftToRight", FillDirection::LeftToRight)
        .Value("RightToLeft", FillDirection::RightToLeft)
        .Value("BottomToTop", FillDirection::BottomToTop)
        .Value("TopToBottom", FillDirection::TopToBottom);
}

}  // namespace Corvel::Widgets
