#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/net/room_value.h"

namespace Engine {
class Rigidbody;
}

namespace Corvel::Brolt {

class BinaryReader;
class BinaryWriter;
class NetworkRideUnit;

// A racer's bike state as its driving client sends it: the main body's pose and velocities
// at a moment of network time, under the racer's ride id. The wire form is 64 bytes,
// little-endian, no padding: id (int32) at 0, time (double) at 4, position at 12, rotation
// (x, y, z, w) at 24, velocity at 40, angular velocity at 52, floats as IEEE singles.
class RidePlayerSyncState {
public:
    static constexpr size_t StateSize = 64;

    int32_t id = 0;
    // Seconds of network time when the state was taken.
    double time = 0.0;
    Engine::Vector3 position;
    Engine::Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Engine::Vector3 velocity;
    // Radians per second, world axes.
    Engine::Vector3 angularVelocity;

    // Pose and velocities of `body`; id and time stay.
    void FromRigidbody(const Engine::Rigidbody& body);
    // The 64 bytes; the values' bits as they are (no checks, no normalising).
    void Write(BinaryWriter& writer) const;
    // Raises EndOfStreamException, nothing read or changed, when fewer than 64 bytes remain.
    void Read(BinaryReader& reader);
    void Copy(const RidePlayerSyncState& other);

    // The keyed form over room properties: "id" an integer, "tstamp" a double, the vectors
    // as arrays of three numbers, the rotation as an array of four.
    void Write(Engine::Net::RoomProperties& table) const;
    // False, and nothing changed, when a key is missing or holds the wrong kind.
    bool Read(const Engine::Net::RoomProperties& table);
};

// The receiving side's correction state of one remote unit, for one run of its replay.
class RidePlayerSyncData {
public:
    NetworkRideUnit* rideUnit = nullptr;
    float lerpSpeed = 1.0f;
    // The track bounds when the replay started.
    Engine::Bounds sceneBounds;
    RidePlayerSyncState currentState;
    // Network time of the current correction step.
    double currentTime = 0.0;
    // The fallback pose of the step.
    Engine::Vector3 prevPosition;
    Engine::Quaternion prevRotation{0.0f, 0.0f, 0.0f, 1.0f};
    // A step found bad data; stays set for this run of the replay.
    bool corrupted = false;
};

}  // namespace Corvel::Brolt
