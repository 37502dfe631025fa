#pragma once

#include <memory>

#include "engine/math/vector3.h"

namespace Corvel::Brolt {

class IRidePlayer;
class Ride;

// Where the respawn policies put a racer.
class PlayerSpawnUtils {
public:
    PlayerSpawnUtils() = delete;

    // At most this many hits of the ground probe are kept (in one shared buffer).
    static constexpr int32_t MaxHits = 32;

    // The racer's checkpoint spawn point on its lane.
    static Engine::Vector3 FindDefaultPosition(const std::shared_ptr<IRidePlayer>& player, Ride& ride);
    // Level with the rival's bike, on the racer's own lane, on the ground below.
    static Engine::Vector3 FindPositionBehindOtherPlayer(const std::shared_ptr<IRidePlayer>& player, Ride& ride,
                                                         const IRidePlayer& other);
    // A thin box cast 100 down from half a unit above `point`: `point` itself without a hit,
    // else its x and z at 0.5 above the higher of its y and the highest hit.
    static Engine::Vector3 FindGroundPosition(const Engine::Vector3& point);
};

}  // namespace Corvel::Brolt
