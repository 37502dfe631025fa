#pragma once

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Marks a bike node that stays silent: engine sounds and mute receivers under it remove
// themselves at their first frame.
class BikeMute : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// Marks a sound or effect node that vanishes under a BikeMute.
class BikeMuteReceiver : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Destroys the whole node at the end of the frame when a BikeMute is above.
    void Start() override;
};

}  // namespace Corvel::Brolt
