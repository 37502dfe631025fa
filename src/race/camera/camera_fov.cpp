/*
 * Fits the camera's field of view to the screen's shape: Awake finds the camera on the same node,
 * Start applies the first value, and each screen change while enabled computes it again.
 */
#include "race/camera/camera_fov.h"

#include "engine/core/component_factory.h"
#include "engine/device/device.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void CameraFOV::Awake() { camera = Engine::Ref<Engine::Camera>(GetComponent<Engine::Camera>()); }

// The window reports its resizes as screen changes of the device.
void CameraFOV::OnEnable() { onScreenChanged_ = Engine::Device::screenChanged.Add(this, &CameraFOV::ResetFov); }

// Screen changes report only later resizes, so the opening size is applied here.
void CameraFOV::Start() { ResetFov(); }

void CameraFOV::OnDisable() { Engine::Device::screenChanged.Remove(onScreenChanged_); }

void CameraFOV::ResetFov() {
    Engine::Camera* view = camera.get();
    if (view == nullptr) return;
    float t = 0.0f;
    const int32_t height = Engine::Device::screenHeight();
    // Equal aspect limits or a screen without height would divide by zero; t then stays 0 and the
    // view gets minFov.
    if (minAspect != maxAspect && height > 0) {
        const float aspect = static_cast<float>(Engine::Device::screenWidth()) / static_cast<float>(height);
        // With the default limits an aspect of 1.5 gives t = 0.375 and a field of view of 43.75.
        t = Engine::Mathf::Clamp01((aspect - minAspect) / (maxAspect - minAspect));
    }
    view->set_fieldOfView(minFov + (maxFov - minFov) * t);
}

void CameraFOV::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<CameraFOV>(module, "Corvel.Brolt.CameraFOV")
        .Base<Engine::Behaviour>()
        .Field("minFov", &CameraFOV::minFov)
        .Field("maxFov", &CameraFOV::maxFov)
        .Field("minAspect", &CameraFOV::minAspect)
        .Field("maxAspect", &CameraFOV::maxAspect)
        .Method("ResetFov", &CameraFOV::ResetFov);
}

}  // namespace Corvel::Brolt
