#pragma once

#include "engine/canvas/canvas_pointer_event.h"
#include "engine/canvas/canvas_scroll_rect.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::Scroll {

// Sits below a nested scroll rectangle and decides, once a drag has moved `treshold`
// pixels on an axis, who gets it: a drag across the scroll rectangle's axis goes to the
// page around it, one along it to the scroll rectangle. The pointer data is forwarded
// unchanged.
class ThresholdScroll : public Engine::Behaviour,
                        public Engine::ICanvasDragStartHandler,
                        public Engine::ICanvasDragHandler,
                        public Engine::ICanvasDragEndHandler {
public:
    Engine::Vector2 treshold;
    Engine::Ref<Engine::CanvasScrollRect> scrollRect;

    void OnDragStart(Engine::CanvasPointerEvent& event) override;
    void OnDrag(Engine::CanvasPointerEvent& event) override;
    void OnDragEnd(Engine::CanvasPointerEvent& event) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // To the scroll rectangle's own node.
    static void SendToScroll(Engine::CanvasScrollRect& rect, Engine::CanvasEventKind kind,
                             Engine::CanvasPointerEvent& event);
    // Up from the scroll rectangle's parent, stopping after the first node with a handler
    // (or at the scene root).
    static void SendToParents(Engine::CanvasScrollRect& rect, Engine::CanvasEventKind kind,
                              Engine::CanvasPointerEvent& event);

    Engine::Vector2 startPoint_;
    bool dragStarted_ = false;
    bool dragParentStarted_ = false;
};

}  // namespace Corvel::CanvasUI::Scroll
