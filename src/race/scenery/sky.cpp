/*
 * Moves the sky along with the camera about to render, through a handler on the engine's pre-cull
 * event that is attached while the component is enabled.
 */
#include "race/scenery/sky.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"
#include "race/ride.h"
#include "race/ride_camera_module.h"

namespace Corvel::Brolt {

void Sky::OnEnable() {
    // The lambda captures this component's raw pointer, so the handler is kept for OnDisable to
    // remove.
    onPreCull_ = Engine::Camera::onPreCull().Add([this](Engine::Camera* camera) { UpdatePosition(camera); });
}

void Sky::OnDisable() {
    Engine::Camera::onPreCull().Remove(onPreCull_);
    onPreCull_ = {};
}

bool Sky::IsRideCamera(const Engine::Camera* camera) {
    if (camera == nullptr) return false;
    // Tested first, so the sky follows the main camera even when there is no ride.
    if (camera == Engine::Camera::main()) return true;
    const Ride* ride = Ride::instance();
    const RideCameraModule* module = ride != nullptr ? ride->rideCameraModule() : nullptr;
    if (module == nullptr) return false;
    return std::any_of(module->cameras().begin(), module->cameras().end(),
                       [camera](const Engine::Ref<Engine::Camera>& c) { return c.get() == camera; });
}

void Sky::UpdatePosition(const Engine::Camera* camera) {
    if (!IsRideCamera(camera)) return;
    const Engine::Vector3 at = camera->transform().position();
    // A camera at (12, 5, -3) puts the sky at (12, 0, -3), or at (12, 5, -3) with useY.
    transform().set_position(Engine::Vector3(at.x, useY ? at.y : 0.0f, at.z));
}

void Sky::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Sky>(module, "Corvel.Brolt.Sky").Base<Engine::Behaviour>().Field("useY", &Sky::useY);
}

}  // namespace Corvel::Brolt
