#pragma once

#include <cstdint>
#include <vector>

#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class BikePhysicalWheel;
class StatInfo;

// A bike that is one body and two joint-driven wheels, driving itself: the driver's throttle
// and brake go straight into the wheels; tilt leans the body with a pure couple about x
// (1.3 times stronger in the air, centred on the only grounded wheel); running into a wall
// with the front wheel while leaning forward pushes the rear wheel up the wall and leans
// 1.25 times harder; the rider's joint target follows the lean along `_riderY`.
//
// Driven once per physics step after the step, by the drivers' routines: what it adds acts
// in the next integration. While the driver brakes, the bike's bodies get more solver passes
// (held wheels need them to stand still).
class BikeDynamic : public Engine::Behaviour, public IBikeDynamic {
public:
    static constexpr float brakeForce = 100.0f;
    static constexpr Engine::RigidbodyInterpolation interpolation = Engine::RigidbodyInterpolation::None;
    static constexpr float tiltDamperStart = 4.5f;
    static constexpr float tiltDamperFinish = 3.5f;

    // IBikeDynamic. The nitro request is ignored: lastInput's nitro is always 0.
    BikeDynamicInput lastInput() const override { return BikeDynamicInput{0.0f, _tilt, _torque, _brakes}; }
    IBikeWheel* frontWheel() const override;
    IBikeWheel* rearWheel() const override;
    Engine::Transform& transform() const override { return Engine::Behaviour::transform(); }
    // Every wheel gets maxSpeed from speedInfo and motorForce from powerInfo (a stat left
    // unset logs one error and reads as 0).
    void CalculateStats(const BikeData& bikeData) override;
    void UpdateInput(const BikeDynamicInput& input) override;
    // The plain force -velocity × force on the bike body.
    void ForceBrake(float force) override;

    void UpdateInput(bool jump, float tilt, float torque, float brakes);
    // Once: frees every body of the bike from its constraints, gives the body its own
    // centre back, moves the bike to the wheel layer and stops its routines.
    void Kill();
    // The wheel touched something within the last `deltaTime` seconds of game time, at a
    // first point whose normal has z below `max` and lies within 45 degrees of the bike's up.
    // False for a wheel that never touched anything.
    bool NeedTilt(const BikePhysicalWheel* wheel, float deltaTime, float max) const;
    void UpdateTilt(float tilt, float momentK);
    // A couple of accelerations ±(0, 0, torque) at position ± (0, 1, 0): it turns the body
    // about x (positive pitches the nose down) whatever its mass, without moving its centre.
    static void AddXTorqueAtPosition(Engine::Rigidbody& rigidbody, float torque, const Engine::Vector3& position);

    const Engine::Ref<Engine::ConfigurableJoint>& riderJoint() const { return _riderJoint; }
    float torque() const { return _torque; }
    float brakes() const { return _brakes; }
    float tilt() const { return _tilt; }
    bool jump() const { return _jump; }
    bool killed() const { return _killed; }
    const std::vector<Engine::Ref<Engine::Rigidbody>>& bodies() const { return _bodies; }
    const std::vector<Engine::Ref<BikePhysicalWheel>>& wheels() const { return _wheels; }

    static void DescribeType(Engine::Reflect::Module& module);

    // Template fields.
    Engine::Ref<StatInfo> powerInfo;
    Engine::Ref<StatInfo> speedInfo;
    Engine::Ref<Engine::Transform> _centerOfMass;
    Engine::Ref<Engine::ConfigurableJoint> _riderJoint;
    Engine::AnimationCurve _riderY;
    Engine::Ref<BikePhysicalWheel> _frontWheel;
    Engine::Ref<BikePhysicalWheel> _rearWheel;
    float _tiltForce = 12.0f;
    // Not read.
    float _tiltDamper = 4.0f;

protected:
    void Awake() override;
    void Start() override;

private:
    bool Grounded(const Engine::Ref<BikePhysicalWheel>& wheel) const;

    float _torque = 0.0f;
    float _brakes = 0.0f;
    float _tilt = 0.0f;
    bool _jump = false;
    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    bool _killed = false;
    std::vector<Engine::Ref<Engine::Rigidbody>> _bodies;
    std::vector<Engine::Ref<BikePhysicalWheel>> _wheels;
    uint32_t reported_ = 0;
};

}  // namespace Corvel::Brolt
