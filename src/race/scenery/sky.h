#pragma once

#include "engine/core/behaviour.h"
#include "engine/lang/event.h"

namespace Engine {
class Camera;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// Keeps the sky around the camera being drawn: just before the main camera or a race
// camera renders, the sky moves to its x and z (and its height with `useY`, else 0).
class Sky : public Engine::Behaviour {
public:
    bool useY = false;

    // The main camera, or one of the race camera module's cameras.
    static bool IsRideCamera(const Engine::Camera* camera);
    void UpdatePosition(const Engine::Camera* camera);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Event<Engine::Camera*>::Handler onPreCull_;
};

}  // namespace Corvel::Brolt
