/*
 * Turns pointer events and property changes into a tint on the target graphic. The enter, exit,
 * down and up handlers record flags, from which Apply picks one colour and starts the fade; a
 * click leaves the tint alone and raises onClick.
 */
#include "engine/canvas/canvas_button.h"

#include "engine/canvas/canvas_graphic.h"
#include "engine/canvas/canvas_group.h"
#include "engine/core/scene_node.h"

namespace Engine {

void CanvasButton::set_interactable(bool value) {
    interactable_ = value;
    Apply(false);
}

void CanvasButton::set_targetGraphic(CanvasGraphic* value) {
    targetGraphic_ = value;
    Apply(true);
}

void CanvasButton::set_colors(const CanvasColorBlock& value) {
    colors_ = value;
    Apply(false);
}

bool CanvasButton::IsInteractable() const { return interactable_ && CanvasGroup::GroupsInteractable(sceneNode()); }

void CanvasButton::Apply(bool instant) {
    CanvasGraphic* graphic = targetGraphic_.get();
    if (graphic == nullptr) return;
    // The first match wins: a button both hovered and pressed shows pressed, and one that isn't
    // interactable shows disabled whatever the pointer does.
    const Color& color = !IsInteractable() ? colors_.disabled
                         : pressed_        ? colors_.pressed
                         : hovered_        ? colors_.highlighted
                                           : colors_.normal;
    graphic->CrossFadeColor(color, instant ? 0.0f : colors_.fadeDuration, true);
}

void CanvasButton::OnEnable() {
    CanvasBehaviour::OnEnable();
    Apply(true);
}

void CanvasButton::OnDisable() {
    CanvasBehaviour::OnDisable();
    // Reset so that enabling again doesn't start from a stale hover or press.
    hovered_ = false;
    pressed_ = false;
    if (CanvasGraphic* graphic = targetGraphic_.get()) graphic->CrossFadeColor(Color::white, 0.0f, true);
}

void CanvasButton::OnPointerEnter(CanvasPointerEvent&) {
    hovered_ = true;
    Apply(false);
}

void CanvasButton::OnPointerExit(CanvasPointerEvent&) {
    hovered_ = false;
    Apply(false);
}

void CanvasButton::OnPointerDown(CanvasPointerEvent& event) {
    if (event.button != 0) return;
    pressed_ = true;
    Apply(false);
}

void CanvasButton::OnPointerUp(CanvasPointerEvent&) {
    pressed_ = false;
    Apply(false);
}

void CanvasButton::OnPointerClick(CanvasPointerEvent& event) {
    // Hover and press are tracked even while interaction is off, so the click has to check for
    // itself.
    if (event.button != 0 || !IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace Engine
