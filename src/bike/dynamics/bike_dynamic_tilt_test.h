#pragma once

#include "bike/dynamics/i_bike_dynamic_component.h"
#include "bike/dynamics/i_bike_dynamic_stat.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"

namespace Engine {
class ConfigurableJoint;
class Rigidbody;
class Transform;
}  // namespace Engine
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IBikeDynamic;
class StatInfo;

// The tilt model on the bike root: the lean input pushes rider and bike against each other
// along _rotationDirection's forward axis, both bodies' turning is damped, and with the rear
// wheel on the ground the rider feels the bike's acceleration and the bike is pressed down.
class BikeDynamicTiltTest : public Engine::Behaviour, public IBikeDynamicStat, public IBikeDynamicComponent {
public:
    // All five must be set.
    Engine::Ref<StatInfo> leftTiltInfo;
    Engine::Ref<StatInfo> rightTiltInfo;
    Engine::Ref<StatInfo> smoothLeftTiltInfo;
    Engine::Ref<StatInfo> smoothRightTiltInfo;
    Engine::Ref<StatInfo> accelerationTiltInfo;
    // The lean force uses the mean of the two powers.
    float leftTiltPower = 0.0f;
    float rightTiltPower = 0.0f;
    float smoothLeftTiltTime = 0.0f;
    float smoothRightTiltTime = 0.0f;
    float maxDeltaSpeed = 0.0f;
    float accelerationTilt = 0.0f;

    void CalculateStats(const BikeData& bikeData) override;
    void ReleaseStats() override {}
    // dt is the fixed step length.
    void DynamicUpdate(const BikeDynamicInput& input) override;

    // The bike body's acceleration over the last step.
    const Engine::Vector3& acceleration() const { return _acc; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::AnimationCurve _accelerationTiltCurve;
    Engine::Vector3 _riderPositionBack{0.0f, 0.2f, -0.4f};
    Engine::Vector3 _riderPositionForward{0.0f, 0.2f, 0.4f};
    Engine::Ref<Engine::ConfigurableJoint> _riderJoint;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::Rigidbody> _rider;
    // The bike's dynamics on this node, with the handle that tells whether it lives.
    Engine::Ref<Engine::Component> bikeOwner_;
    IBikeDynamic* _bike = nullptr;
    float _tiltTime = 0.0f;
    float _prevSpeed = 0.0f;
    float _deltaSpeed = 0.0f;
    float _powerFactor = 0.0f;
    Engine::Vector3 _acc;
    Engine::Vector3 _vel;
    Engine::Ref<Engine::Transform> _rotationDirection;
    bool reportedStat_ = false;
    bool reportedField_ = false;
};

}  // namespace Corvel::Brolt
