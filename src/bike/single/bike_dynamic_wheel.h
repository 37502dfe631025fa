#pragma once

#include <cstdint>
#include <optional>

#include "bike/dynamics/i_bike_dynamic_component.h"
#include "bike/dynamics/i_bike_dynamic_stat.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class StatInfo;

// A hinge-motor wheel driven through the bike's controller: the throttle spins it up with a
// share of its power given by `_momentum` over its speed fraction, the brake holds it with a
// force that grows as it slows, and a slow, grounded, braking wheel is locked to the bike by
// a fixed joint until a step without brake. Joint velocities are in degrees per second.
class BikeDynamicWheel : public Engine::Behaviour,
                         public IBikeDynamicStat,
                         public IBikeDynamicComponent,
                         public IBikeWheel {
public:
    // IBikeWheel. Grounded while a contact is current; rpm from the body's spin about x.
    bool isGrounded() const override { return _currentCollision.has_value(); }
    Engine::Transform& transform() const override { return Component::transform(); }
    Engine::SceneNode& sceneNode() const override { return Component::sceneNode(); }
    float rpm() const override;
    float lastCollisionTime() const override { return lastCollisionTime_; }

    // IBikeDynamicStat: maxSpeed, maxPower and smoothBackTorqueTime from the three stats
    // (a stat left unset logs one error and reads as 0); ReleaseStats does nothing.
    void CalculateStats(const BikeData& bikeData) override;
    void ReleaseStats() override {}
    // IBikeDynamicComponent: brake, drive or free roll for this step, then the motor is
    // written into the hinge.
    void DynamicUpdate(const BikeDynamicInput& input) override;

    // A fixed joint from the wheel to the hinge's connected body, unless one holds it already.
    void CreateFixedJoint();
    void ReleaseFixedJoint();

    const Engine::Ref<Engine::FixedJoint>& fixedJoint() const { return _fixed; }
    const std::optional<Engine::Collision>& currentCollision() const { return _currentCollision; }
    const Engine::JointMotor& motor() const { return _motor; }
    const Engine::Vector3& inertiaTensor() const { return _inertiaTensor; }

    static void DescribeType(Engine::Reflect::Module& module);

    // Template fields.
    Engine::Ref<StatInfo> speedAttribute;
    Engine::Ref<StatInfo> powerAttribute;
    Engine::Ref<StatInfo> smoothBackTorqueTimeInfo;
    float maxSpeed = 0.0f;
    float maxPower = 0.0f;
    // Read from its stat; nothing uses it.
    float smoothBackTorqueTime = 0.0f;
    bool _useMotor = false;
    Engine::AnimationCurve _momentum;

protected:
    void Awake() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionStay(const Engine::Collision& collision) override;
    void OnCollisionExit(const Engine::Collision& collision) override;

private:
    void Touch(const Engine::Collision& collision);

    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::HingeJoint> _joint;
    Engine::JointMotor _motor;
    Engine::Ref<Engine::FixedJoint> _fixed;
    Engine::Ref<Engine::SphereCollider> _sphereCollider;
    std::optional<Engine::Collision> _currentCollision;
    float lastCollisionTime_ = 0.0f;
    Engine::Vector3 _inertiaTensor;
    uint32_t reported_ = 0;
};

}  // namespace Corvel::Brolt
