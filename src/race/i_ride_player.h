#pragma once

#include "race/ride_player_state_data.h"

namespace Corvel::Brolt {

class RideUnit;

// A race participant as the bikes and riders see it; the race subsystem implements it.
class IRidePlayer {
public:
    virtual ~IRidePlayer() = default;

    // Played on this device by the local player.
    virtual bool isLocal() const = 0;
    virtual const RidePlayerStateData& stateData() const = 0;
    // The participant's scene unit; none before it is made.
    virtual RideUnit* unit() const = 0;

protected:
    IRidePlayer() = default;
    IRidePlayer(const IRidePlayer&) = default;
    IRidePlayer& operator=(const IRidePlayer&) = default;
};

}  // namespace Corvel::Brolt
