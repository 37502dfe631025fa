#pragma once

#include "engine/core/behaviour.h"
#include "engine/lang/event.h"
#include "race/ride_player_state_data.h"

namespace Corvel::Brolt {

// The race controller of a running race.
class Ride : public Engine::Behaviour {
public:
    // Raised when the local player finishes, with that player's state record.
    static inline Engine::Event<const RidePlayerStateData&> localPlayerFinished;
};

}  // namespace Corvel::Brolt
