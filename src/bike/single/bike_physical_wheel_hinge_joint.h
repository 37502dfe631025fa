#pragma once

#include <cstdint>

#include "bike/dynamics/bike_physical_wheel.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A wheel on a hinge joint whose motor the wheel's inputs drive: before every physics step
// the brake holds the wheel at rest, else the throttle spins it up to maxSpeed (degrees per
// second) without ever braking it, else the motor is off and it rolls freely.
class BikePhysicalWheelHingeJoint : public BikePhysicalWheel {
public:
    // maxSpeed in turns per minute.
    float maxRpm() const { return maxSpeed / 360.0f * 60.0f; }
    // Moves the wheel body kinematically onto the joint's connected anchor.
    void FixPosition();

    float brakeTorque() const { return _brakeTorque; }
    float motorTorque() const { return _motorTorque; }
    Engine::HingeJoint* joint() const { return _joint.get(); }

    static void DescribeType(Engine::Reflect::Module& module);

    bool _autoFixPosition = false;

protected:
    // Finds the hinge, the body and the connected body on the wheel's node.
    void Init() override;
    // The wheel comes off: its hinge is destroyed.
    void OnDie() override;
    void FixedUpdate() override;

private:
    Engine::Ref<Engine::HingeJoint> _joint;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::Transform> _connectedBody;
    float _brakeTorque = 0.0f;
    float _motorTorque = 0.0f;
    uint32_t reported_ = 0;
};

}  // namespace Corvel::Brolt
