#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/render/camera.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Widens its camera's field of view from `minFov` on screens of `minAspect` to `maxFov` on
// screens of `maxAspect` and wider.
class CameraFOV : public Engine::Behaviour {
public:
    float minFov = 40.0f;
    float maxFov = 50.0f;
    float minAspect = 1.3333334f;
    float maxAspect = 1.7777778f;
    Engine::Ref<Engine::Camera> camera;

    void ResetFov();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Action<> onScreenChanged_;
};

}  // namespace Corvel::Brolt
