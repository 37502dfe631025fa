/*
 * Stores finish times in whole milliseconds, clears the per-race state and registers the struct
 * for reflection.
 */
#include "race/ride_player_state_data.h"

#include <cmath>

#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void RidePlayerStateData::set_rideTime(float value) {
    const double millis = static_cast<double>(value) * 1000.0;
    // The nudge follows the sign, moving away from zero before the truncation moves toward it.
    // 12.3456 s is 12345.6 ms and becomes 12.345; the unfinished mark -1 goes through -1000.001
    // and comes back as -1.
    const double nudged = millis >= 0.0 ? millis + 1e-3 : millis - 1e-3;
    _rideTime = static_cast<float>(std::trunc(nudged) / 1000.0);
}

void RidePlayerStateData::Reset() {
    _rideTime = -1.0f;
    rideResultPosition = -1;
    rideProgress = -1.0f;
    pointId = -1;
    ready = false;
    dead = false;
    finished = false;
}

void RidePlayerStateData::DescribeType(Engine::Reflect::Module& module) {
    module.Class<RidePlayerStateData>("Corvel.Brolt.RidePlayerStateData")
        .Property("rideTime", &RidePlayerStateData::rideTime, &RidePlayerStateData::set_rideTime)
        .Field("rideResultPosition", &RidePlayerStateData::rideResultPosition)
        .Field("rideProgress", &RidePlayerStateData::rideProgress)
        .Field("currentPointId", &RidePlayerStateData::currentPointId)
        .Field("pointId", &RidePlayerStateData::pointId)
        .Field("playerRideId", &RidePlayerStateData::playerRideId)
        .Field("respawnCooldown", &RidePlayerStateData::respawnCooldown)
        .Field("ready", &RidePlayerStateData::ready)
        .Field("wayIndex", &RidePlayerStateData::wayIndex)
        .Field("dead", &RidePlayerStateData::dead)
        .Field("finished", &RidePlayerStateData::finished)
        .Method("Reset", &RidePlayerStateData::Reset);
}

}  // namespace Corvel::Brolt
