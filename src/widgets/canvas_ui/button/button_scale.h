#pragma once

#include "engine/canvas/canvas_pointer_event.h"
#include "engine/core/behaviour.h"
#include "engine/math/vector2.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Extended::UI::Button {

// Grows its node under the pointer and shrinks it while pressed, easing over `duration`
// seconds of unscaled time (so it keeps working in a pause).
class ButtonScale : public Engine::Behaviour,
                    public Engine::ICanvasPointerEnterHandler,
                    public Engine::ICanvasPointerExitHandler,
                    public Engine::ICanvasPointerDownHandler,
                    public Engine::ICanvasPointerUpHandler {
public:
    Engine::Vector2 hoverScale{1.05f, 1.05f};
    Engine::Vector2 pressedScale{0.95f, 0.95f};
    float duration = 0.2f;
    Engine::Vector2 defaultScale{1.0f, 1.0f};
    bool isHover = false;
    bool isPressed = false;

    // Stops the running ease; jumps to `scale` when `duration` ≤ 0, else eases from the
    // current scale to it.
    void SetNewScale(const Engine::Vector2& scale, float duration);

    void OnPointerEnter(Engine::CanvasPointerEvent& event) override;
    void OnPointerExit(Engine::CanvasPointerEvent& event) override;
    void OnPointerDown(Engine::CanvasPointerEvent& event) override;
    void OnPointerUp(Engine::CanvasPointerEvent& event) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Pressed over hovered over the plain (1, 1); the default scale is only the start.
    Engine::Vector2 TargetScale() const;
    void UpdateScale() { SetNewScale(TargetScale(), duration); }
    void ApplyScale(const Engine::Vector2& scale);

    bool easing_ = false;
    float easeStart_ = 0.0f;
    float easeDuration_ = 0.0f;
    Engine::Vector2 easeFrom_;
    Engine::Vector2 easeTo_;
};

}  // namespace Corvel::Extended::UI::Button
