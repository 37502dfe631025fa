#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class Camera;
}

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IRidePlayer;

// The race cameras' module. It follows the racers it is given; until the cameras exist it
// only takes the calls.
class RideCameraModule : public Engine::Behaviour {
public:
    // The race cameras (the sky follows them).
    std::vector<Engine::Ref<Engine::Camera>> cameras;

    virtual void SetPlayers(const std::vector<std::shared_ptr<IRidePlayer>>& players);
    virtual void ResetCameras();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
