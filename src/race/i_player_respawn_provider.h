#pragma once

#include <memory>

#include "engine/math/vector3.h"

namespace Corvel::Brolt {

class IRidePlayer;
class Ride;

// Finds where a crashed racer comes back.
class IPlayerRespawnProvider {
public:
    virtual ~IPlayerRespawnProvider() = default;
    // True with the point in `position` when a point was found; false (position zero) when
    // the race should use the racer's checkpoint instead.
    virtual bool FindPlayerSpawnPoint(Ride& ride, const std::shared_ptr<IRidePlayer>& player,
                                      Engine::Vector3& position) = 0;
};

}  // namespace Corvel::Brolt
