/*
 * Holds the arithmetic of joint-driven wheels as functions without state, so each result depends
 * on the arguments alone.
 */
#include "bike/single/joint_wheel_motor.h"

#include <algorithm>
#include <cmath>

namespace Corvel::Brolt {

JointWheelDrive HingeWheelDrive(float brakeInput, float brakeForce, float brakeFactor, float motorInput,
                                float motorForce, float motorFactor, float maxSpeed, float dt) {
    JointWheelDrive drive;
    // An input of 1 with a force of 500 and a step of 0.02 s gives 10. The motor torque below is
    // not scaled by the step.
    drive.brakeTorque = brakeInput * brakeForce * std::clamp(dt, 0.0f, 1.0f);
    drive.motorTorque = motorInput * motorForce;
    const float brakeTorque = drive.brakeTorque;
    const float motorTorque = drive.motorTorque;
    if (brakeTorque > 0.0f) {
        drive.useMotor = true;
        drive.motor = Engine::JointMotor{0.0f, brakeTorque * brakeFactor, false};
    } else if (motorTorque > 0.0f) {
        // Only a positive torque gets here; a negative throttle leaves the motor off.
        drive.useMotor = true;
        drive.motor = Engine::JointMotor{maxSpeed, motorTorque * motorFactor, true};
    }
    return drive;
}

float BrakingMotorForce(float maxPower, float velocity) {
    // For maxPower 100 and velocity -2, v is 2 and the force is 100 + 1000 / 16 = 162.5; at 10
    // degrees per second it is only 100.1.
    const float v = std::max(std::fabs(velocity), 1.0f);
    const float v2 = v * v;
    return maxPower + maxPower * 10.0f / (v2 * v2);
}

float DriveSpeedFraction(float velocity, float maxSpeed) {
    // Avoids dividing by zero, which would give NaN or infinity.
    if (maxSpeed == 0.0f) return 0.0f;
    const float q = velocity / maxSpeed;
    return q < 0.0f ? 0.0f : std::min(q, 1.0f);
}

}  // namespace Corvel::Brolt
