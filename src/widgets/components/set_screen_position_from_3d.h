#pragma once

#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/lang/event.h"

namespace Engine {
class Camera;
class WidgetCamera;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// Keeps its node over a 3D object on screen: before each world camera that draws the
// target's layer culls, the node moves to the widget camera's point at the screen point
// where that camera sees the target. With several such cameras the last one drawn wins.
// It is enabled exactly while it has a target.
class SetScreenPositionFrom3D : public Engine::Behaviour {
public:
    // Set from scene data.
    Engine::Ref<Engine::Transform> _target;
    // Run time: the widget camera that draws this node's layer.
    Engine::Ref<Engine::WidgetCamera> _camera;

    const Engine::Ref<Engine::Transform>& target() const { return _target; }
    void set_target(Engine::Ref<Engine::Transform> value);

    void UpdatePosition(const Engine::Camera& worldCamera, const Engine::Camera& uiCamera);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPreCull(Engine::Camera* camera);

    Engine::Event<Engine::Camera*>::Handler _onPreCull;
};

}  // namespace Corvel::Brolt
