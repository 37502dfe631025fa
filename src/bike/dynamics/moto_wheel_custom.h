#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/physics/collision.h"

namespace Engine {
class Collider;
class CapsuleCollider;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace Engine
namespace Engine::Reflect {
class Module;
}

namespace Corvel::MotoPhysics {

// A wheel that pushes itself. Each physics step it weights the points where it touched the
// world during the previous step by where they lie around the wheel against the bike's
// heading (ahead weighs most, so the wheel climbs steps), pushes the wheel body, and a share
// of the bike body, along the weighted tangent, and brakes and drags against its velocity.
// Under throttle a wheel held in place for half a second gets an extra push.
//
// Contacts come from the stay reports of the physics hook and are kept by copy until the
// next FixedUpdate; the lists keep their storage from step to step. The visible wheel
// follows and spins every frame in Update.
class MotoWheelCustom : public Engine::Behaviour {
public:
    // The weighted tangent of one contact point.
    struct ForcePoint {
        float force = 0.0f;
        Engine::Vector3 point;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    // The sphere collider's radius, else the capsule collider's, else 0.
    float colliderRadius() const;
    // The sphere collider, else the capsule collider.
    Engine::Collider* colliderCached() const;
    // Turns of the wheel during the last frame.
    float rpm() const { return _rpm; }

    void UpdatePower(float throttle) { _throttle = throttle; }
    void UpdateBrake(float brake) { _brake = brake; }
    void UpdateDrag(float drag) { _drag = drag; }
    void UpdateSlide(float slide) { _slide = slide; }
    void SetForwardDirection(Engine::Transform* from, Engine::Transform* to);
    // Adds `force` to the target body by its share and the rest to the wheel body (plain
    // forces).
    void ApplyForce(const Engine::Vector3& force);

    // Read-outs of the last step.
    bool inContact() const { return _inContact; }
    int32_t contactCount() const { return _contactCount; }
    const Engine::Vector3& throttleVector() const { return _throttleVector; }
    bool extraBoost() const { return _extraBoost; }
    float damper() const { return _damper; }
    // The weighted points of the last step with contacts.
    const std::vector<ForcePoint>& forcePoints() const { return _forcePoints; }
    // Contact records gathered since the last step.
    int32_t gatheredCount() const { return collisionCount_; }

    static void DescribeType(Engine::Reflect::Module& module);

    // Inputs of the owner; the owning wheel writes them directly.
    float _throttle = 0.0f;
    float _brake = 0.0f;
    float _drag = 5.0f;
    float _slide = 0.0f;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionStay(const Engine::Collision& collision) override;

private:
    void Step();
    // Logs once that `field` is not set; false then.
    bool Require(bool present, const char* field);

    Engine::Ref<Engine::Transform> _graphics;
    Engine::AnimationCurve _extraPower;
    Engine::Ref<Engine::Rigidbody> _targetRigidbody;
    float _targetRigidbodyPart = 0.5f;
    bool _inContact = false;
    int32_t _contactCount = 0;
    Engine::Vector3 _throttleVector;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::SphereCollider> _sphereCollider;
    Engine::Ref<Engine::CapsuleCollider> _capsuleCollider;
    Engine::Vector3 _lastPos;
    float _damper = 2147483648.0f;
    float _rpm = 0.0f;
    // Only the first collisionCount_ records are this step's; the rest keep their storage.
    std::vector<Engine::Collision> _collisions;
    Engine::Ref<Engine::Transform> _bikeDirectionFrom;
    Engine::Ref<Engine::Transform> _bikeDirectionTo;
    float _stuckTime = 0.0f;
    // _stuckTime in double: the boost's elapsed time, read from floats of the absolute time,
    // would change in its last bits with the time the race began.
    double stuckAt_ = 0.0;
    Engine::Vector3 _stuckPos;
    bool _extraBoost = false;
    std::vector<ForcePoint> _forcePoints;

    int32_t collisionCount_ = 0;
    bool warnedHeading_ = false;
    bool warnedRadius_ = false;
};

}  // namespace Corvel::MotoPhysics
