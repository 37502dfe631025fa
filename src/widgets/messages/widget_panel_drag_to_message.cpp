/*
 * Watches a scroll view frame by frame and sends messages when a drag ends far enough to one side.
 * Update compares this frame's dragging state with the last one's, and on release tests the
 * panel's clip offset against a quick and a normal threshold. ClearState and ResetScroll are
 * separate: the first touches only the tracking state, the second only the view.
 */
#include "widgets/messages/widget_panel_drag_to_message.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_panel_spring.h"
#include "engine/widgets/widget_scroll_view.h"
#include "forms/binding/gui_view_events.h"
#include "widgets/scroll/widget_utils.h"

namespace Corvel::Brolt {

// The sign of x sets the direction: -80 passes at offsets of -80 and below, 80 at 80 and above.
// The y part is never compared with the offset.
bool WidgetPanelDragToMessage::PassesThreshold(const Engine::Vector2& threshold, float offset) {
    if (threshold.x == 0.0f && threshold.y == 0.0f) return false;
    if (threshold.x < 0.0f) return offset <= threshold.x;
    if (threshold.x > 0.0f) return offset >= threshold.x;
    return true;
}

void WidgetPanelDragToMessage::Update() {
    // The skipped frame leaves the tracking fields as ClearState set them, so a drag still held
    // afterwards is timed again from 0.
    if (ignoreNext) {
        ignoreNext = false;
        return;
    }
    Engine::WidgetScrollView* view = scrollView.get();
    const bool dragging = view != nullptr && view->isDragging();
    bool send = false;
    // A view that has gone away counts as not dragging, so losing it during a drag ends that drag
    // with offset 0.
    if (wasDragging && !dragging) {
        const Engine::WidgetPanel* panel = view != nullptr ? view->panel() : nullptr;
        const float x = panel != nullptr ? panel->clipOffset().x : 0.0f;
        // `dragTime` still holds the finished drag's length here, since it is reset only below.
        // With `impulseTime` 0.3, an impulse threshold of 40 and a normal one of 200, an offset of
        // 60 sends after 0.2 seconds but not after 0.5; an offset of 200 sends either way.
        send = (dragTime <= impulseTime && PassesThreshold(minImpulseDrag, x)) || PassesThreshold(minDrag, x);
    }
    wasDragging = dragging;
    dragTime = dragging ? dragTime + Engine::Time::deltaTime() : 0.0f;
    // Last: the messages may destroy this component.
    if (send) Forms::Binding::InvokeMessages(*this, message);
}

void WidgetPanelDragToMessage::ClearState() {
    wasDragging = false;
    dragTime = 0.0f;
    ignoreNext = true;
}

void WidgetPanelDragToMessage::ResetScroll() {
    Engine::WidgetScrollView* view = scrollView.get();
    if (view == nullptr) return;
    // Tracks the view across Press, after which the raw pointer alone couldn't tell whether the
    // view still exists.
    const Engine::Ref<Engine::WidgetScrollView> alive(view);
    view->Press(false);
    if (!alive) return;
    // At once to the reset offset, then eased back to the start.
    Widgets::WidgetUtils::SetPanelFocus(*view, true, Engine::Vector3(resetOffset.x, resetOffset.y, 0.0f), false, false);
    // Must come second: the spring starts from the offset that the call above has just set.
    Widgets::WidgetUtils::SetPanelFocus(*view, false, Engine::Vector3(), false, false);
}

void WidgetPanelDragToMessage::DescribeType(Engine::Reflect::Module& module) {
    using T = WidgetPanelDragToMessage;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.WidgetPanelDragToMessage")
        .Base<Engine::Behaviour>()
        .Field("scrollView", &T::scrollView)
        .Field("minDrag", &T::minDrag)
        .Field("minImpulseDrag", &T::minImpulseDrag)
        .Field("impulseTime", &T::impulseTime)
        .Field("resetOffset", &T::resetOffset)
        .Field("message", &T::message)
        .Field("wasDragging", &T::wasDragging, Engine::Reflect::Private)
        .Field("dragTime", &T::dragTime, Engine::Reflect::Private)
        .Field("ignoreNext", &T::ignoreNext, Engine::Reflect::Private)
        .Method("ClearState", &T::ClearState)
        .Method("ResetScroll", &T::ResetScroll);
}

}  // namespace Corvel::Brolt
