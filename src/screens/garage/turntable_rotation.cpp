/*
 * Steps a turntable node's yaw back to 0 and tracks the timing of drags on it. The routine reads,
 * moves and writes the yaw once per frame, while TurntableDrag only records state and computes a
 * turn, which the caller has to apply.
 */
#include "screens/garage/turntable_rotation.h"

#include <cmath>
#include <utility>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/widgets/widget_root.h"
#include "screens/garage/customization_camera.h"

namespace Corvel::Brolt {

float TurntableYaw(const Engine::Transform* root) { return root != nullptr ? root->eulerAngles().y : 0.0f; }

void SetTurntableYaw(Engine::Transform* root, float yaw) {
    if (root != nullptr) root->set_eulerAngles({0.0f, yaw, 0.0f});
}

Engine::Routine C_ReturnToYawZero(Engine::Ref<Engine::Transform> root, std::function<float()> speed) {
    // A node that is gone reads as yaw 0, so the loop then ends instead of waiting for it.
    for (;;) {
        const float r = TurntableYaw(root.get());
        if (std::fabs(r) <= 0.1f) {
            if (Engine::Transform* node = root.get()) node->set_eulerAngles({0.0f, 0.0f, 0.0f});
            co_return;
        }
        const float d = DeltaAngle(r, 0.0f);
        const float step = (speed ? speed() : 0.0f) * Engine::Time::deltaTime();
        // From 350 with a step of 4, d is 10 and the yaw becomes 354; from 358, d is 2, less than
        // the step, so it lands on 0 and cannot swing past.
        const float next = (-step < d && d < step) ? 0.0f : r + step * (d >= 0.0f ? 1.0f : -1.0f);
        SetTurntableYaw(root.get(), next);
        co_yield nullptr;
    }
}

void TurntableDrag::Start() {
    _dragging = true;
    _lastDragTime = Engine::Time::time();
}

void TurntableDrag::End() {
    _dragging = false;
    _lastDragTime = Engine::Time::time();
}

float TurntableDrag::Drag(Engine::Vector2 delta, float speed, const Engine::WidgetRoot* root) {
    _lastDragTime = Engine::Time::time();
    const float adjustment = root != nullptr ? root->pixelSizeAdjustment() : 1.0f;
    return delta.x * speed * adjustment;
}

bool TurntableDrag::IdleDue(float delay) const { return !_dragging && Engine::Time::time() - _lastDragTime >= delay; }

}  // namespace Corvel::Brolt
