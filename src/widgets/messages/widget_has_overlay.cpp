/*
 * Provides two data sources for bindings: one polls the live panels for an overlay, the other
 * turns a number into a point on a line. Both keep the last accepted state and call MarkAsChanged
 * only when it moves, so bindings aren't woken for nothing.
 */
#include "widgets/messages/widget_has_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_panel.h"

namespace Corvel::Brolt {

bool WidgetHasOverlay::FindOverlay() const {
    for (const Engine::WidgetPanel* panel : Engine::WidgetPanel::livePanels()) {
        // With `depth` 10, a half-transparent panel at 10 holding one widget counts; one at 9, or
        // an empty one at 20, doesn't.
        if (panel->depth() >= depth && panel->enabled() && panel->alpha() > 0.0f && panel->widgetCount() > 0) {
            return true;
        }
    }
    return false;
}

void WidgetHasOverlay::Update() {
    const bool found = FindOverlay();
    if (found == _hasOverlay) return;
    _hasOverlay = found;
    // Outside play the new answer is still stored; only the notification is held back.
    if (Engine::Application::isPlaying()) MarkAsChanged();
}

void GUIThumb::set_value(float value) {
    // Compared with the stored value, not the last one passed in, so a run of tiny steps gets
    // through once their total exceeds the limit.
    if (std::abs(value - _value) <= 1e-4f) return;
    _value = value;
    MarkAsChanged();
}

Engine::Vector3 GUIThumb::position() const {
    // Only the point is limited; `value` keeps what was set. From x = 10 to x = 30, a value of
    // 0.25 gives 15, and 1.5 gives 30.
    const float t = std::clamp(_value, 0.0f, 1.0f);
    return from + (to - from) * t;
}

void WidgetHasOverlay::DescribeType(Engine::Reflect::Module& module) {
    using T = WidgetHasOverlay;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.WidgetHasOverlay")
        .Base<Binding::DataSource>()
        .Field("depth", &T::depth)
        .Property("hasOverlay", &T::hasOverlay);
}

void GUIThumb::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIThumb;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIThumb")
        .Base<Binding::DataSource>()
        .Field("from", &T::from)
        .Field("to", &T::to)
        .Property("value", &T::value, &T::set_value)
        .Property("position", &T::position);
}

}  // namespace Corvel::Brolt
