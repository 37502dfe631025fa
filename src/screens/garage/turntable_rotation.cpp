#include "screens/garage/turntable_rotation.h"

#include <cmath>
#include <utility>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "screens/garage/customization_camera.h"

namespace Corvel::Brolt {

float TurntableYaw(const Engine::Transform* root) { return root != nullptr ? root->eulerAngles().y : 0.0f; }

void SetTurntableYaw(Engine::Transform* root, float yaw) {
    if (root != nullptr) root->set_eulerAngles({0.0f, yaw, 0.0f});
}

Engine::Routine C_ReturnToYawZero(Engine::Ref<Engine::Transform> root, std::function<float()> speed) {
    for (;;) {
        const float r = TurntableYaw(root.get());
        if (std::fabs(r) <= 0.1f) {
            if (Engine::Transform* node = root.get()) node->set_eulerAngles({0.0f, 0.0f, 0.0f});
            co_return;
        }
        const float d = DeltaAngle(r, 0.0f);
        const float step = (speed ? speed() : 0.0f) * Engine::Time::deltaTime();
        const float next = (-step < d && d < step) ? 0.0f : r + step * (d >= 0.0f ? 1.0f : -1.0f);
        SetTurntableYaw(root.get(), next);
        co_yield nullptr;
    }
}

}  // namespace Corvel::Brolt
