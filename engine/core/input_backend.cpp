/*
 * Passes finger events on as touches and lets one finger at a time also drive the mouse.
 */
#include "engine/core/input_backend.h"

#include "engine/core/input_state.h"

namespace Engine {

void TouchMouse::Began(InputState& input, int32_t fingerId, const Vector2& position) {
    input.BeginTouch(fingerId, position);
    // Later fingers stay plain touches, and none takes over when the primary lifts; the next new
    // touch does.
    if (primary_) return;
    primary_ = fingerId;
    input.SetMousePosition(Vector3(position.x, position.y, 0.0f));
    input.PressMouseButtonFromTouch();
}

void TouchMouse::Moved(InputState& input, int32_t fingerId, const Vector2& position) {
    input.MoveTouch(fingerId, position);
    if (primary_ == fingerId) input.SetMousePosition(Vector3(position.x, position.y, 0.0f));
}

void TouchMouse::Ended(InputState& input, int32_t fingerId, bool canceled) {
    input.EndTouch(fingerId, canceled);
    if (primary_ != fingerId) return;
    // A canceled touch releases the button too.
    primary_.reset();
    input.ReleaseMouseButton(0);
}

}  // namespace Engine
