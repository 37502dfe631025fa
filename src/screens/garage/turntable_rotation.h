#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Engine {
class Transform;
}

namespace Corvel::Brolt {

// The yaw of a garage turntable: the world yaw of its node in [0, 360), 0 without a node.
float TurntableYaw(const Engine::Transform* root);
// Turns the node level to the world yaw; nothing without a node.
void SetTurntableYaw(Engine::Transform* root, float yaw);

// The turntables' return to yaw 0, shared by both hangars: each frame it moves the short way
// by at most speed() × the frame time (landing on 0 within one step), and ends on exactly 0
// once within 0.1 degree. The speed is read every frame, so a hangar's change applies at once.
Engine::Routine C_ReturnToYawZero(Engine::Ref<Engine::Transform> root, std::function<float()> speed);

}  // namespace Corvel::Brolt
