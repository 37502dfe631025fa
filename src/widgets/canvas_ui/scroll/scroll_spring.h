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

// Eases a scroll rectangle's normalised position to a target on unscaled time, then
// disables itself. It sits on the scroll rectangle's node; a drag there stops it at once so
// that the player's drag always wins.
class ScrollSpring : public Engine::Behaviour, public Engine::ICanvasDragStartHandler {
public:
    static constexpr float DefaultSpeed = 8.0f;

    Engine::Ref<Engine::CanvasScrollRect> scrollRect;
    Engine::Vector2 target;
    float speed = DefaultSpeed;

    // Speed 0 or less jumps to `target` and stops a running spring; otherwise the spring on
    // the scroll rectangle's node (added when missing) eases there at `speed`.
    static void SetScroll(Engine::CanvasScrollRect& scrollRect, const Engine::Vector2& target, float speed);
    static void ScrollTo(Engine::CanvasScrollRect& scrollRect, const Engine::Vector2& target, float speed) {
        SetScroll(scrollRect, target, speed);
    }
    static void ScrollToImmediate(Engine::CanvasScrollRect& scrollRect, const Engine::Vector2& target) {
        SetScroll(scrollRect, target, 0.0f);
    }
    static void StandardScrollTo(Engine::CanvasScrollRect& scrollRect, const Engine::Vector2& target, bool immediate) {
        SetScroll(scrollRect, target, immediate ? 0.0f : DefaultSpeed);
    }
    static Engine::Vector2 CalculateNewPosition(const Engine::Vector2& current, const Engine::Vector2& target,
                                                float deltaTime, float speed);

    void OnDragStart(Engine::CanvasPointerEvent& event) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace Corvel::CanvasUI::Scroll
