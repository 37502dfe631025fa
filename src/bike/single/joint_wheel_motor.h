#pragma once

#include "engine/physics/joint.h"

namespace Corvel::Brolt {

// The motor settings a joint-driven wheel writes into its hinge each physics step.
struct JointWheelDrive {
    float brakeTorque = 0.0f;
    float motorTorque = 0.0f;
    bool useMotor = false;
    Engine::JointMotor motor;
};

// A hinge wheel's step from its inputs: brake = brakeInput × brakeForce × clamp01(dt) holds
// the wheel at target 0 with brake × brakeFactor; else drive = motorInput × motorForce spins
// it up towards maxSpeed (degrees per second) with drive × motorFactor, free spin on so that
// it never brakes a faster wheel; else the motor is off. Brake wins over drive.
JointWheelDrive HingeWheelDrive(float brakeInput, float brakeForce, float brakeFactor, float motorInput,
                                float motorForce, float motorFactor, float maxSpeed, float dt);

// The hold of a braking wheel turning at `velocity` degrees per second: maxPower plus a term
// that grows as the wheel slows, maxPower × 10 / |v|⁴. |v| counts as at least 1 degree per
// second, so a wheel at rest gets 11 × maxPower instead of an infinite force.
float BrakingMotorForce(float maxPower, float velocity);

// The fraction of its top speed a driven wheel turns at, for the power curve: 0 when
// maxSpeed is 0 or the wheel turns against it, else min(velocity / maxSpeed, 1).
float DriveSpeedFraction(float velocity, float maxSpeed);

}  // namespace Corvel::Brolt
