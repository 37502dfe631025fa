#pragma once

#include "binding/data_event_receivers.h"
#include "binding/i_data_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IBikeDynamic;

// Marks a bike's exhaust outlet.
class BikeExhaustPipe : public Engine::Behaviour {
public:
    const Engine::Ref<Engine::Transform>& pipeTransform() const { return _transform; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Transform> _transform;
};

// Reports throttle, boost and the pipe's velocity to the effects bound to it. Bound to a
// pipe by Init, or at its first frame to the first pipe under its bike's root; unbound it
// reports nothing.
class BikeExhaust : public Engine::Behaviour, public Binding::IDataSource {
public:
    // IDataSource: a pipe is bound.
    bool sourceEnabled() const override { return _pipe.get() != nullptr; }
    Binding::DataEventReceivers& receivers() final { return _receivers; }

    // Binds to `pipe`, finds the bike's dynamics and body, runs the Init hook and updates
    // the receivers.
    void Init(BikeExhaustPipe& pipe);

    // What bound receivers read: 1 at a throttle of at least 0.9, else 0.
    float rpm() const { return _rpm; }
    // 1 when rpm is 1 and the rear wheel is on the ground, else 0.
    float forsage() const { return _forsage; }
    // The bike body's velocity at the pipe.
    Engine::Vector3 worldVelocity() const { return _worldVelocity; }
    float worldVelocityMagnitude() const { return _worldVelocity.magnitude(); }
    // Unit, or zero at a speed of at most 1e-5.
    Engine::Vector3 worldVelocityDirection() const;

    const Engine::Ref<BikeExhaustPipe>& pipe() const { return _pipe; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Run once a pipe is bound, before the receivers update.
    virtual void Init() {}
    // Run each frame once the values are set, before the receivers update.
    virtual void UpdateExhaust() {}

    void Start() override;
    void Update() override;

private:
    Engine::Ref<IBikeDynamic> _dynamic;
    Engine::Ref<Engine::Transform> _pipeTransform;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<BikeExhaustPipe> _pipe;
    float _rpm = 0.0f;
    float _forsage = 0.0f;
    Engine::Vector3 _worldVelocity;
    Binding::DataEventReceivers _receivers;
};

}  // namespace Corvel::Brolt
