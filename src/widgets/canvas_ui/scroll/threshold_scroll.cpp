/*
 * Holds a pointer drag back until it has moved far enough to show its direction, then passes its
 * events to the scroll rectangle or to the nodes above it. OnDragStart notes the start point,
 * OnDrag decides once and sends a DragStart of its own, and later moves follow as Drag to the same
 * receiver. OnDragEnd sends DragEnd to both sides and clears the two flags that carry the decision
 * between events.
 */
#include "widgets/canvas_ui/scroll/threshold_scroll.h"

#include <cmath>

#include "engine/canvas/canvas_events.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

namespace Corvel::CanvasUI::Scroll {

using Engine::CanvasEventKind;

void ThresholdScroll::SendToScroll(Engine::CanvasScrollRect& rect, CanvasEventKind kind,
                                   Engine::CanvasPointerEvent& event) {
    Engine::CanvasEvents::Send(rect.sceneNode(), kind, event);
}

void ThresholdScroll::SendToParents(Engine::CanvasScrollRect& rect, CanvasEventKind kind,
                                    Engine::CanvasPointerEvent& event) {
    Engine::Transform* parent = rect.transform().parent();
    Engine::Ref<Engine::SceneNode> node = parent != nullptr ? &parent->sceneNode() : nullptr;
    while (Engine::SceneNode* current = node.get()) {
        // Taken before the call: a handler may move or destroy the node.
        Engine::Transform* above = current->transform().parent();
        // A Ref, not a pointer: if the handler destroys the parent, get() gives null and the walk
        // ends.
        Engine::Ref<Engine::SceneNode> next = above != nullptr ? &above->sceneNode() : nullptr;
        if (Engine::CanvasEvents::Send(*current, kind, event)) {
            return;
        }
        node = next;
    }
}

void ThresholdScroll::OnDragStart(Engine::CanvasPointerEvent& event) { startPoint_ = event.position; }

void ThresholdScroll::OnDrag(Engine::CanvasPointerEvent& event) {
    Engine::Ref<Engine::CanvasScrollRect> rect = scrollRect;
    if (rect.get() == nullptr) {
        return;
    }
    if (dragStarted_) {
        if (dragParentStarted_) {
            SendToParents(*rect.get(), CanvasEventKind::Drag, event);
        } else {
            SendToScroll(*rect.get(), CanvasEventKind::Drag, event);
        }
        return;
    }
    const Engine::Vector2 moved = event.position - startPoint_;
    bool horizontal = std::abs(moved.x) >= treshold.x;
    bool vertical = std::abs(moved.y) >= treshold.y;
    // When one event passes both thresholds the larger movement wins, and a tie counts as
    // horizontal. With treshold (10, 10) and a move of (12, -15), 12 >= 15 is false, so the drag
    // is vertical.
    if (horizontal && vertical) {
        horizontal = std::abs(moved.x) >= std::abs(moved.y);
        vertical = !horizontal;
    }
    if ((horizontal && rect->vertical()) || (vertical && rect->horizontal())) {
        // The flags are set before sending, as a handler may destroy this component; nothing after
        // the call touches a member.
        dragStarted_ = true;
        dragParentStarted_ = true;
        SendToParents(*rect.get(), CanvasEventKind::DragStart, event);
    } else if (horizontal || vertical) {
        dragStarted_ = true;
        SendToScroll(*rect.get(), CanvasEventKind::DragStart, event);
    }
}

void ThresholdScroll::OnDragEnd(Engine::CanvasPointerEvent& event) {
    const Engine::Ref<ThresholdScroll> alive(this);
    // A local copy, so that both sends below concern the same rectangle even if a handler
    // reassigns the field.
    Engine::Ref<Engine::CanvasScrollRect> rect = scrollRect;
    if (rect.get() != nullptr) {
        SendToScroll(*rect.get(), CanvasEventKind::DragEnd, event);
    }
    // Asked again, because the first DragEnd may have destroyed the rectangle.
    if (rect.get() != nullptr) {
        SendToParents(*rect.get(), CanvasEventKind::DragEnd, event);
    }
    if (alive.get() != nullptr) {
        dragStarted_ = false;
        dragParentStarted_ = false;
    }
}

void ThresholdScroll::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ThresholdScroll>(module, "Corvel.CanvasUI.Scroll.ThresholdScroll")
        .Base<Engine::Behaviour>()
        .Field("treshold", &ThresholdScroll::treshold)
        .Field("scrollRect", &ThresholdScroll::scrollRect);
}

}  // namespace Corvel::CanvasUI::Scroll
