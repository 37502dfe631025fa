/*
 * Eases the node's local x and y scale toward a target picked from the hover and press flags. The
 * pointer handlers set a flag and start an ease at once, while Update compares the target with the
 * state of the ease, restarts it when they disagree and then moves it on. The ease is linear and
 * its whole state is the start time, the duration and the two end scales. Enabling jumps to the
 * default scale, and disabling drops the ease and both flags.
 */
#include "widgets/canvas_ui/button/button_scale.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace Corvel::Extended::UI::Button {

Engine::Vector2 ButtonScale::TargetScale() const {
    if (isPressed) {
        return pressedScale;
    }
    if (isHover) {
        return hoverScale;
    }
    return {1.0f, 1.0f};
}

// The current z is read back and kept, since the target has only x and y.
void ButtonScale::ApplyScale(const Engine::Vector2& scale) {
    Engine::Transform& own = transform();
    const Engine::Vector3 current = own.localScale();
    own.set_localScale({scale.x, scale.y, current.z});
}

void ButtonScale::SetNewScale(const Engine::Vector2& scale, float newDuration) {
    easing_ = false;
    if (newDuration <= 0.0f) {
        ApplyScale(scale);
        return;
    }
    const Engine::Vector3 current = transform().localScale();
    easeFrom_ = {current.x, current.y};
    easeTo_ = scale;
    easeStart_ = Engine::Time::unscaledTime();
    easeDuration_ = newDuration;
    easing_ = true;
}

void ButtonScale::Update() {
    // A target changed by other means (fields set by code) starts a new ease; an ease under
    // way toward the same target keeps its start, so it ends after `duration`.
    const Engine::Vector2 target = TargetScale();
    // During an ease the scale differs from the target by design, so the target is compared with
    // the ease's end; comparing it with the scale would restart the ease on every frame. At rest
    // the real scale is compared, so after OnEnable a default scale other than (1, 1) eases to (1,
    // 1).
    if (easing_ ? target != easeTo_
                : Engine::Vector2(transform().localScale().x, transform().localScale().y) != target) {
        SetNewScale(target, duration);
    }
    if (!easing_) {
        return;
    }
    const float now = Engine::Time::unscaledTime();
    // The last step writes the end scale itself, so no interpolation remainder stays.
    if (now >= easeStart_ + easeDuration_) {
        easing_ = false;
        ApplyScale(easeTo_);
        return;
    }
    // From 1.0 to 1.05 over 0.2 seconds, 0.05 seconds after the start k is 0.25 and the scale
    // 1.0125. The divisor is not zero, because SetNewScale applies durations of zero or less
    // without an ease.
    const float k = std::clamp((now - easeStart_) / easeDuration_, 0.0f, 1.0f);
    ApplyScale(easeFrom_ + (easeTo_ - easeFrom_) * k);
}

void ButtonScale::OnEnable() { SetNewScale(defaultScale, 0.0f); }

void ButtonScale::OnDisable() {
    easing_ = false;
    isHover = false;
    isPressed = false;
}

void ButtonScale::OnPointerEnter(Engine::CanvasPointerEvent&) {
    isHover = true;
    UpdateScale();
}

void ButtonScale::OnPointerExit(Engine::CanvasPointerEvent&) {
    isHover = false;
    UpdateScale();
}

void ButtonScale::OnPointerDown(Engine::CanvasPointerEvent&) {
    isPressed = true;
    UpdateScale();
}

void ButtonScale::OnPointerUp(Engine::CanvasPointerEvent&) {
    isPressed = false;
    UpdateScale();
}

void ButtonScale::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ButtonScale>(module, "Corvel.Extended.UI.Button.ButtonScale")
        .Base<Engine::Behaviour>()
        .Field("hoverScale", &ButtonScale::hoverScale)
        .Field("pressedScale", &ButtonScale::pressedScale)
        .Field("duration", &ButtonScale::duration)
        .Field("defaultScale", &ButtonScale::defaultScale);
}

}  // namespace Corvel::Extended::UI::Button
