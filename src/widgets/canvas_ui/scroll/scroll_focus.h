#pragma once

#include "engine/canvas/canvas_pointer_event.h"
#include "engine/canvas/canvas_scroll_rect.h"
#include "engine/core/behaviour.h"
#include "engine/core/rect_transform.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/math/vector2.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::Scroll {

// Keeps an item centred in a scroll rectangle's viewport: a chosen one until it is reached
// or a drag starts, else the content item nearest the centre (a carousel). Eases on
// unscaled time and snaps the last `endStepSize` pixels.
class ScrollFocus : public Engine::Behaviour,
                    public Engine::ICanvasDragStartHandler,
                    public Engine::ICanvasDragEndHandler {
public:
    Engine::Event<> onFocusTargetChanged;
    Engine::Ref<Engine::CanvasScrollRect> scrollRect;
    float autoFocusSpeed = 0.0f;
    float endStepSize = 1.0f;
    // Pauses automatic focusing while the content is pulled past its ends.
    bool disableAfterBorders = false;
    bool isScrolling = false;
    Engine::Ref<Engine::RectTransform> customFocusTarget;
    Engine::Ref<Engine::RectTransform> focusTarget;

    void SetFocusTarget(Engine::RectTransform* target, bool immediate);
    void ClearFocusTarget();
    bool IsScrollEnd(const Engine::Vector2& difference) const {
        return IsScrollEnd(difference.x) && IsScrollEnd(difference.y);
    }
    bool IsScrollEnd(float difference) const;

    void OnDragStart(Engine::CanvasPointerEvent& event) override;
    void OnDragEnd(Engine::CanvasPointerEvent& event) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;

private:
    // Picks the custom target or the nearest item; raises the event on a change. False when
    // a handler destroyed this component.
    bool UpdateFocusTarget();
    bool PassesBorders() const;
    void MoveToTarget(bool immediate);
};

}  // namespace Corvel::CanvasUI::Scroll
