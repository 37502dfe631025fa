#pragma once

#include <optional>

#include "binding/data_event_receivers.h"
#include "binding/i_data_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IBikeWheel;

// One kind of wheel spray, as a data source for the effects bound to it. The race's wheel
// effect selector binds it to a wheel, selects or deselects it and hands it the wheel's
// contacts during the physics step; each frame it turns them into an enable ramp, contact
// values and ramp-scaled wheel speeds, follows the contact point and updates its receivers.
class WheelBrolt : public Engine::Behaviour, public Binding::IDataSource {
public:
    // Set on the template: seconds for the ramp to go from 0 to 1 and from 1 to 0.
    float enableTime = 0.1f;
    float disableTime = 0.5f;

    // IDataSource: a wheel and its body are bound.
    bool sourceEnabled() const override { return _wheel.get() != nullptr && _wheelBody.get() != nullptr; }
    Binding::DataEventReceivers& receivers() final { return _receivers; }
    // The node follows the contact point.
    virtual bool autoPosition() const { return true; }

    // Stores both (the wheel by handle), runs the Init hook and updates the receivers.
    void SetWheel(IBikeWheel* wheel, Engine::Rigidbody* wheelBody);
    void ChangeEnable(bool enabled) { _broltEnabled = enabled; }
    void SetLastCollision(const Engine::Collision& collision) { _lastCollision = collision; }

    // What bound receivers read.
    bool broltEnabled() const { return _enablePercent > 0.0f; }
    float broltEnablePercent() const { return _enablePercent; }
    float wheelSpeed() const;
    float wheelSpeedNormalized() const { return wheelSpeed() * _enablePercent; }
    float wheelAnugularVelocity() const;
    float wheelAnugularVelocityNormalized() const { return wheelAnugularVelocity() * _enablePercent; }
    float rpm() const;
    float rpmNormalized() const { return rpm() * _enablePercent; }
    bool hasContact() const;
    Engine::Vector3 contactPoint() const { return _contactPoint; }
    Engine::Vector3 contactDirection() const { return _contactDirection; }
    float contactPower() const { return _contactPower; }
    float contactPowerNormalized() const { return _contactPower * _enablePercent; }

    // The wheel while its component lives; none otherwise.
    IBikeWheel* wheel() const { return _wheel.get(); }
    const std::optional<Engine::Collision>& lastCollision() const { return _lastCollision; }

    static void DescribeType(Engine::Reflect::Module& module);

    // The selector may set these directly.
    bool _broltEnabled = false;
    std::optional<Engine::Collision> _lastCollision;

protected:
    // Run once a wheel is bound, before the receivers update.
    virtual void Init() {}
    // Run each frame once the values are set, before the receivers update.
    virtual void UpdateBrolt() {}

    void Update() override;

private:
    float _enablePercent = 0.0f;
    Engine::Ref<IBikeWheel> _wheel;
    Engine::Ref<Engine::Rigidbody> _wheelBody;
    Engine::Vector3 _contactPoint;
    Engine::Vector3 _contactDirection;
    float _contactPower = 0.0f;
    Binding::DataEventReceivers _receivers;
};

// A puddle splash: a spray whose template names its particle system.
class WheelBroltPuddle : public WheelBrolt {
public:
    Engine::Ref<Engine::ParticleSystem> particleSystem;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
