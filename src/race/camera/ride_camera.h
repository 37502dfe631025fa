#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A race camera rig: it moves its own node after a target and aims the node that carries
// the camera. The rigs move in their physics step, so they follow the bodies they watch
// without a frame of lag.
class RideCamera : public Engine::Behaviour {
public:
    // The node that carries the camera (editor data).
    Engine::Ref<Engine::Transform> cameraTransform_;

    const Engine::Ref<Engine::Transform>& cameraTransform() const { return cameraTransform_; }
    const Engine::Ref<Engine::Transform>& target() const { return target_; }
    bool hasTarget() const { return static_cast<bool>(target_); }
    Engine::Transform* myTransform() const { return transform_.get(); }

    virtual void Init() {}
    virtual void SetTarget(Engine::Transform* value) { target_ = Engine::Ref<Engine::Transform>(value); }
    virtual void UpdateCamera() = 0;
    virtual void UpdateImmediate() = 0;
    virtual Engine::Quaternion GetLookAt(const Engine::Vector3& from) const;

    void Awake() override;
    void FixedUpdate() override;

    // The share of the way a spring of `strength` closes in `dt` seconds: the result of
    // whole milliseconds of c += (1 - c) * strength / 1000, at most one second of them.
    static float SpringFactor(float strength, float dt);
    // A direction drawn from the shared random source, uniform over the sphere.
    static Engine::Vector3 RandomUnitVector();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // The camera node, or the rig's own node when the template names none.
    Engine::Transform* cameraNode() const;

    Engine::Ref<Engine::Transform> target_;
    Engine::Ref<Engine::Transform> transform_;
};

// Follows the target at speed-dependent offsets, kept a least height above the ground under
// the rig.
class RideCameraViaRaycast : public RideCamera {
public:
    float maxTargetSpeed = 0.0f;
    float groundHeight = 2.0f;
    int32_t mask = -1;
    Engine::Vector3 minMoveAtDelta;
    Engine::Vector3 maxMoveAtDelta;
    float moveSpeed = 1.0f;
    Engine::Vector3 minLookAtDelta;
    Engine::Vector3 maxLookAtDelta;
    float lookSpeed = 1.0f;
    Engine::Vector3 currentPosition;
    Engine::Vector3 targetPosition;
    Engine::Quaternion currentRotation = Engine::Quaternion::identity;
    Engine::Quaternion targetRotation = Engine::Quaternion::identity;
    Engine::Ref<Engine::Rigidbody> targetBody;
    float speedFactor = 0.0f;
    Engine::Vector3 moveAtDelta;
    Engine::Vector3 lookAtDelta;

    void SetTarget(Engine::Transform* value) override;
    void UpdateCamera() override;
    void UpdateImmediate() override;
    void LateUpdate() override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    void UpdateSpeedFactor();
    void UpdatePosition(bool immediate);
    void UpdateRotation(bool immediate);

    bool warnedSpeed_ = false;
};

// Keeps a direction and a speed-dependent distance from the target, with a slow shake.
class RideCamera2 : public RideCamera {
public:
    Engine::Vector3 direction{1.0f, 0.3f, 0.0f};
    float distance = 8.0f;
    float angle = 20.0f;
    float minDistance = 4.0f;
    float maxDistance = 11.0f;
    Engine::Vector3 deltaPosition;
    Engine::Ref<Engine::Rigidbody> targetBody;
    Engine::Vector3 targetError;
    float errorTime = 0.0f;

    void Init() override;
    void SetTarget(Engine::Transform* value) override;
    void UpdateCamera() override;
    void UpdateImmediate() override {}
    Engine::Quaternion GetLookAt(const Engine::Vector3& from) const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A rig whose node is a rigid body pulled towards its goal by accelerations.
class PhysicalRideCamera : public RideCamera {
public:
    Engine::Vector3 deltaPosition;
    Engine::Ref<Engine::Rigidbody> targetBody;
    Engine::Ref<Engine::Rigidbody> rigidbody;
    Engine::Vector3 oldPosition;

    void Init() override;
    void SetTarget(Engine::Transform* value) override;
    void UpdateCamera() override;
    void UpdateImmediate() override;
    void LateUpdate() override;
    Engine::Quaternion GetLookAt(const Engine::Vector3& from) const override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Vector3 LookPoint() const;
};

}  // namespace Corvel::Brolt
