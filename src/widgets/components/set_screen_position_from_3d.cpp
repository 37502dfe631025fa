/*
 * Projects a target's world position through a world camera to the screen and back through the
 * widget camera onto its own node. The work hangs on the global pre-cull event, subscribed while
 * the component is enabled, and setting a target is what switches the component on or off.
 * OnPreCull filters the cameras and hands the remaining ones to UpdatePosition.
 */
#include "widgets/components/set_screen_position_from_3d.h"

#include <cstdint>

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"
#include "engine/widgets/widget_camera.h"
#include "widgets/views/live_handler.h"

namespace Corvel::Brolt {

void SetScreenPositionFrom3D::Awake() { set_enabled(static_cast<bool>(_target)); }

void SetScreenPositionFrom3D::set_target(Engine::Ref<Engine::Transform> value) {
    _target = std::move(value);
    set_enabled(static_cast<bool>(_target));
}

void SetScreenPositionFrom3D::OnEnable() {
    // The widget camera is looked up again at each enable, so a layer changed while the component
    // was off is picked up here.
    _camera = Engine::Ref<Engine::WidgetCamera>(Engine::WidgetCamera::FindCameraForLayer(sceneNode().layer()));
    _onPreCull = Engine::Camera::onPreCull().Add(LiveHandler(*this, &SetScreenPositionFrom3D::OnPreCull));
}

void SetScreenPositionFrom3D::OnDisable() {
    Engine::Camera::onPreCull().Remove(_onPreCull);
    _onPreCull = {};
}

void SetScreenPositionFrom3D::OnPreCull(Engine::Camera* camera) {
    const Engine::Transform* target = _target.get();
    const Engine::WidgetCamera* widgetCamera = _camera.get();
    if (camera == nullptr || target == nullptr || widgetCamera == nullptr) return;
    // Widget cameras draw the screens, never the world the target lives in.
    if (camera->sceneNode().GetComponent<Engine::WidgetCamera>() != nullptr) return;
    const auto layer = static_cast<uint32_t>(target->sceneNode().layer());
    // Bit number `layer` of the mask says whether this camera draws the target: for layer 3 the
    // mask must contain 8.
    if (((static_cast<uint32_t>(camera->cullingMask()) >> layer) & 1u) == 0) return;
    const Engine::Camera* uiCamera = widgetCamera->cachedCamera();
    if (uiCamera == nullptr) return;
    UpdatePosition(*camera, *uiCamera);
}

void SetScreenPositionFrom3D::UpdatePosition(const Engine::Camera& worldCamera, const Engine::Camera& uiCamera) {
    const Engine::Transform* target = _target.get();
    if (target == nullptr) return;
    const Engine::Vector3 screen = worldCamera.WorldToScreenPoint(target->position());
    // The depth seen by the world camera has no meaning for the widget camera, so only x and y
    // carry over.
    transform().set_position(uiCamera.ScreenToWorldPoint(Engine::Vector3(screen.x, screen.y, 0.0f)));
}

void SetScreenPositionFrom3D::DescribeType(Engine::Reflect::Module& module) {
    using T = SetScreenPositionFrom3D;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.SetScreenPositionFrom3D")
        .Base<Engine::Behaviour>()
        .Field("_target", &T::_target, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_camera", &T::_camera, Engine::Reflect::Private)
        .Property("target", &T::target, &T::set_target);
}

}  // namespace Corvel::Brolt
