#pragma once

#include <cstdint>

namespace Corvel::Brolt {

// The race state of one participant.
struct RidePlayerStateData {
    // The participant's place in the result order, 1 for the leader; -1 until ordered.
    int32_t rideResultPosition = -1;
    // Crashed and not yet respawned.
    bool dead = false;
};

}  // namespace Corvel::Brolt
