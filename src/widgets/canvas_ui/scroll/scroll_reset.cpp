/*
 * Moves a scroll rectangle to a given normalised position in two ways. ScrollReset writes the
 * position directly, one axis at a time. ScrollResetToPosition hands its stored position to
 * ScrollSpring, either to ease there or to jump. Both do nothing when they have no scroll
 * rectangle.
 */
#include "widgets/canvas_ui/scroll/scroll_reset.h"

#include "engine/core/component_factory.h"
#include "widgets/canvas_ui/scroll/scroll_spring.h"

namespace Corvel::CanvasUI::Scroll {

void ScrollReset::SetNormalizedPosition(const Engine::Vector2& position) {
    if (scrollRect.get() == nullptr) {
        scrollRect = GetComponent<Engine::CanvasScrollRect>();
    }
    Engine::CanvasScrollRect* rect = scrollRect.get();
    if (rect == nullptr) {
        return;
    }
    // An axis that does not scroll keeps its position, whatever the argument holds for it.
    if (rect->horizontal()) {
        rect->set_horizontalNormalizedPosition(position.x);
    }
    if (rect->vertical()) {
        rect->set_verticalNormalizedPosition(position.y);
    }
}

void ScrollReset::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ScrollReset>(module, "Corvel.CanvasUI.Scroll.ScrollReset")
        .Base<Engine::Behaviour>()
        .Field("scrollRect", &ScrollReset::scrollRect);
}

void ScrollResetToPosition::ResetPosition() {
    // Unlike in ScrollReset there is no lookup on the node, so scrollRect must have been set.
    if (Engine::CanvasScrollRect* rect = scrollRect.get()) {
        ScrollSpring::SetScroll(*rect, normalizedPosition, ScrollSpring::DefaultSpeed);
    }
}

void ScrollResetToPosition::ResetPositionImmediate() {
    if (Engine::CanvasScrollRect* rect = scrollRect.get()) {
        // Speed 0 also stops a spring started by ResetPosition, which would otherwise go on moving
        // the content.
        ScrollSpring::SetScroll(*rect, normalizedPosition, 0.0f);
    }
}

void ScrollResetToPosition::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ScrollResetToPosition>(module, "Corvel.CanvasUI.Scroll.ScrollResetToPosition")
        .Base<Engine::Behaviour>()
        .Field("scrollRect", &ScrollResetToPosition::scrollRect)
        .Field("normalizedPosition", &ScrollResetToPosition::normalizedPosition);
}

}  // namespace Corvel::CanvasUI::Scroll
