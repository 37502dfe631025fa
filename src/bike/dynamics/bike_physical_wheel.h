#pragma once

#include <optional>

#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The base of the wheels driven by motor and brake inputs: the owning bike writes the
// inputs each step, the variants turn them into forces. Grounding follows the wheel body's
// contact reports (begin and every stay set it, end clears it); the last contact is kept
// after it ends.
class BikePhysicalWheel : public Engine::Behaviour, public IBikeWheel {
public:
    // Radians per second, given to the wheel body at creation.
    float maxAnagularVelocity = 10000.0f;
    // Target speed of the drive, from the bike's speed stat.
    float maxSpeed = 0.0f;
    // Drive force, from the power stat.
    float motorForce = 0.0f;
    float brakeForce = 0.0f;
    float motorFactor = 0.0f;
    float brakeFactor = 0.0f;
    // Written by the owning bike each step.
    float motorInput = 0.0f;
    float brakeInput = 0.0f;

    // IBikeWheel.
    bool isGrounded() const override { return _isGrounded; }
    Engine::Transform& transform() const override { return Engine::Behaviour::transform(); }
    Engine::SceneNode& sceneNode() const override { return Engine::Behaviour::sceneNode(); }
    // Turns per minute of the wheel body about x.
    virtual float rpm() const override;
    float lastCollisionTime() const override { return lastCollisionTime_; }

    // The last contact; none before the first.
    const std::optional<Engine::Collision>& lastCollision() const { return _lastCollision; }
    // The wheel's own body, found at creation; none when the node has none.
    Engine::Rigidbody* rigidbody() const { return rigidbody_.get(); }

    // motorFactor × motorForce × motorInput clamped to [-1, 1].
    float currentMotor() const;
    // brakeFactor × brakeForce × brakeInput clamped to [0, 1].
    float currentBrake() const;
    // The body's angular velocity about x, radians per second; 0 without a body.
    float curentAngularSpeed() const;

    // OnDie, then removes this component from its node.
    void Die();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // The variants' set-up hook, run at creation once the body is known.
    virtual void Init() {}
    // The hook of Die, before the component goes.
    virtual void OnDie() {}

    void Awake() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionStay(const Engine::Collision& collision) override;
    void OnCollisionExit(const Engine::Collision& collision) override;

    bool _isGrounded = false;
    std::optional<Engine::Collision> _lastCollision;

private:
    void Touch(const Engine::Collision& collision);

    Engine::Ref<Engine::Rigidbody> rigidbody_;
    float lastCollisionTime_ = 0.0f;
};

}  // namespace Corvel::Brolt
