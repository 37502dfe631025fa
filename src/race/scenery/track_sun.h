#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class Light;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// The scene's sun: at its first frame it takes the look of `runtimeLight` (colour,
// intensity, shadows and the rest), keeping what belongs to the scene: its baked state,
// its cookie and whether it is enabled.
class TrackSun : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Light> runtimeLight;
    bool debug = false;
    Engine::Ref<Engine::Light> currentLight;

    // Copies `light` onto the light on this node; nothing without one there.
    void SetLight(Engine::Light& light);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
};

}  // namespace Corvel::Brolt
