#pragma once

#include "bike/dynamics/bike_dynamic_input.h"

namespace Engine {
class Transform;
}

namespace Corvel::Brolt {

class BikeData;
class IBikeWheel;

// How every driver (local input, bots, network replay) talks to a bike: one input per
// physics step, a braking force after the finish, and the stats once after assembly.
class IBikeDynamic {
public:
    virtual ~IBikeDynamic() = default;

    // The input last handed to the bike.
    virtual BikeDynamicInput lastInput() const = 0;
    // Looked up on every read; none when the wheel node carries no wheel. Do not keep the
    // pointer past the current step.
    virtual IBikeWheel* frontWheel() const = 0;
    virtual IBikeWheel* rearWheel() const = 0;
    // The bike root's transform.
    virtual Engine::Transform& transform() const = 0;
    // Derives the physics values from the bike's stats.
    virtual void CalculateStats(const BikeData& bikeData) = 0;
    // One physics step's input; the forces it causes act in the next integration.
    virtual void UpdateInput(const BikeDynamicInput& input) = 0;
    // Adds a braking force proportional to the bike's velocity.
    virtual void ForceBrake(float force) = 0;
};

}  // namespace Corvel::Brolt
