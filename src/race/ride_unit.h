#pragma once

#include <memory>
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IRidePlayer;

// A racer's scene unit: what the race made for one participant.
class RideUnit : public Engine::Behaviour {
public:
    // The bike's assembled root node; none until the race made it.
    Engine::Ref<Engine::SceneNode> bike;

    // The participant that owns this unit, set by its creator before the unit wakes; none
    // outside a race.
    const std::shared_ptr<IRidePlayer>& ridePlayer() const { return _ridePlayer; }
    void set_ridePlayer(std::shared_ptr<IRidePlayer> value) { _ridePlayer = std::move(value); }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::shared_ptr<IRidePlayer> _ridePlayer;
};

}  // namespace Corvel::Brolt
