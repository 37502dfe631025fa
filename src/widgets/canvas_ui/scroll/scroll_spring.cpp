/*
 * Finds or adds a spring on the scroll rectangle's node, whose Update then covers a share of the
 * remaining way per frame until the rest is negligible or a drag starts. The enabled flag is the
 * running state: SetScroll turns it on to start the motion, and turning it off ends it. Each step
 * begins at the rectangle's current position, so a new target given midway carries on from there.
 */
#include "widgets/canvas_ui/scroll/scroll_spring.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "widgets/canvas_ui/scroll/scroll_utils.h"

namespace Corvel::CanvasUI::Scroll {

void ScrollSpring::SetScroll(Engine::CanvasScrollRect& scrollRect, const Engine::Vector2& target, float speed) {
    Engine::SceneNode& node = scrollRect.sceneNode();
    ScrollSpring* spring = node.GetComponent<ScrollSpring>();
    if (spring == nullptr) {
        spring = &node.AddComponent<ScrollSpring>();
    }
    if (speed <= 0.0f) {
        // Disabled before the jump, or a running spring would pull the position back towards its
        // old target.
        spring->set_enabled(false);
        scrollRect.set_normalizedPosition(target);
        return;
    }
    spring->target = target;
    spring->speed = speed;
    // Enabled last, so that the new target and speed are in place when the motion starts.
    spring->set_enabled(true);
}

Engine::Vector2 ScrollSpring::CalculateNewPosition(const Engine::Vector2& current, const Engine::Vector2& target,
                                                   float deltaTime, float speed) {
    // From 0 towards 1 at speed 8, a 16 ms frame moves about 0.12, provided the step cap in
    // SpringLerp allows 16 steps.
    return current + ScrollUtils::LerpFocusDifference(target - current, speed, deltaTime);
}

void ScrollSpring::OnEnable() {
    // Looked up afresh on every enable, which is why DescribeType does not register scrollRect.
    scrollRect = GetComponent<Engine::CanvasScrollRect>();
    if (scrollRect.get() == nullptr) {
        set_enabled(false);
    }
}

void ScrollSpring::Update() {
    Engine::CanvasScrollRect* rect = scrollRect.get();
    if (rect == nullptr) {
        set_enabled(false);
        return;
    }
    const Engine::Vector2 current = rect->normalizedPosition();
    const Engine::Vector2 next = CalculateNewPosition(current, target, Engine::Time::unscaledDeltaTime(), speed);
    // Close enough: stop where it is, so the last step never overshoots what a drag or the
    // clamping would settle on.
    if (!ScrollUtils::NeedMoreMove(*rect, next - target)) {
        set_enabled(false);
        return;
    }
    rect->set_normalizedPosition(next);
}

void ScrollSpring::OnDragStart(Engine::CanvasPointerEvent&) { set_enabled(false); }

void ScrollSpring::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ScrollSpring>(module, "Corvel.CanvasUI.Scroll.ScrollSpring")
        .Base<Engine::Behaviour>()
        .Field("target", &ScrollSpring::target)
        .Field("speed", &ScrollSpring::speed);
}

}  // namespace Corvel::CanvasUI::Scroll
