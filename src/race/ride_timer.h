#pragma once

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The race clock module: what every race timing reads, in seconds.
class RideTimer : public Engine::Behaviour {
public:
    virtual double timer() const = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The clock of a race on this device: the scaled game time, so it stops while the game
// is paused.
class LocalRideTimer : public RideTimer {
public:
    double timer() const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
