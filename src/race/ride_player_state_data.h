#pragma once

#include <cstdint>

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The race state of one participant. The controller writes most of it, the networked race
// the ready flag and reconciled finish times; everyone else reads it.
struct RidePlayerStateData {
    RidePlayerStateData() { Reset(); }

    // The racer's race time at the finish, in seconds; -1 until it has finished. Stored
    // to whole milliseconds (see set_rideTime).
    float rideTime() const { return _rideTime; }
    // Truncates toward zero to whole milliseconds. A value that lies just below a whole
    // millisecond only because of binary fractions (35.7 - 0.02) counts as that
    // millisecond: a nudge of 1e-3 ms before truncating absorbs the representation error.
    void set_rideTime(float value);

    // The racer's place in the current result order, 1 for the leader; -1 until ordered.
    int32_t rideResultPosition = -1;
    // Progress along the track, 0 at the start line to 1 at the finish; -1 after a reset.
    float rideProgress = -1.0f;
    // The track piece the racer is at now; -1 when none applies.
    int32_t currentPointId = 0;
    // The last checkpoint stored (the respawn point); -1 after a reset.
    int32_t pointId = -1;
    // The racer's id within this race, 1..n: the sender of its race events and the id in
    // its state records.
    int32_t playerRideId = 0;
    // The racer's own respawn delay in seconds; 0 or less means the race's default.
    float respawnCooldown = 0.0f;
    bool ready = false;
    // The racer's lane.
    int32_t wayIndex = 0;
    // Crashed and not yet respawned.
    bool dead = false;
    // Crossed the finish.
    bool finished = false;

    // Clears what one race leaves behind; the ride id, lane, current point and respawn
    // delay are kept.
    void Reset();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    float _rideTime = -1.0f;
};

}  // namespace Corvel::Brolt
