#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/vector2.h"

namespace Engine {
class Transform;
class WidgetRoot;
}  // namespace Engine

namespace Corvel::Brolt {

// The yaw of a garage turntable: the world yaw of its node in [0, 360), 0 without a node.
float TurntableYaw(const Engine::Transform* root);
// Turns the node level to the world yaw; nothing without a node.
void SetTurntableYaw(Engine::Transform* root, float yaw);

// The turntables' return to yaw 0, shared by both hangars: each frame it moves the short way
// by at most speed() × the frame time (landing on 0 within one step), and ends on exactly 0
// once within 0.1 degree. The speed is read every frame, so a hangar's change applies at once.
Engine::Routine C_ReturnToYawZero(Engine::Ref<Engine::Transform> root, std::function<float()> speed);

// The drag state of a turntable's drag view, shared by both hangars' views: whether a drag
// runs and when the last drag event came, in scaled game time.
class TurntableDrag {
public:
    float lastDragTime() const { return _lastDragTime; }
    bool dragging() const { return _dragging; }

    void Start();
    void End();
    // The turn a drag event asks for: delta.x × speed × the root's pixel-size adjustment (1
    // without a root). Every event counts as touch time, applied or not.
    float Drag(Engine::Vector2 delta, float speed, const Engine::WidgetRoot* root);
    // Not dragging, and `delay` seconds (or more) passed since the last drag event.
    bool IdleDue(float delay) const;

private:
    float _lastDragTime = 0;
    bool _dragging = false;
};

}  // namespace Corvel::Brolt
