/*
 * Turns a bike's throttle, rear wheel contact and body motion into per-frame values for bound
 * effects. The pipe caches its transform in Awake, and the exhaust copies that handle when it
 * binds, either through an outside Init call or through its own search in Start. Update then
 * rewrites the values, runs the UpdateExhaust hook and updates the receivers, in that order, so a
 * hook can still act on what the receivers will read.
 */
#include "bike/effects/bike_exhaust.h"

#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "binding/data_binding_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

// Must run before BikeExhaust::Init, which copies this handle once; a handle copied unset leaves
// the reported velocity at zero.
void BikeExhaustPipe::Awake() { _transform = &transform(); }

void BikeExhaustPipe::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeExhaustPipe>(module, "Corvel.Brolt.BikeExhaustPipe").Base<Engine::Behaviour>();
}

Engine::Vector3 BikeExhaust::worldVelocityDirection() const {
    const float magnitude = _worldVelocity.magnitude();
    return magnitude > 1e-5f ? _worldVelocity / magnitude : Engine::Vector3::zero;
}

void BikeExhaust::Init(BikeExhaustPipe& pipe) {
    _pipe = &pipe;
    _pipeTransform = pipe.pipeTransform();
    _dynamic = GetComponentInParent<IBikeDynamic>();
    const IBikeDynamic* dynamic = _dynamic.get();
    // Without a bike above, both handles stay unset and Update reports zeros.
    _rigidbody = dynamic != nullptr ? dynamic->transform().GetComponent<Engine::Rigidbody>() : nullptr;
    Init();
    Binding::DataBindingUtils::UpdateReceivers(*this);
}

void BikeExhaust::Start() {
    // A pipe bound through Init before the first frame wins over the search.
    if (_pipe.IsAssigned()) return;
    const IBikeDynamic* dynamic = GetComponentInParent<IBikeDynamic>();
    if (dynamic == nullptr) return;
    if (BikeExhaustPipe* pipe = dynamic->transform().GetComponentInChildren<BikeExhaustPipe>()) Init(*pipe);
}

void BikeExhaust::Update() {
    if (_pipe.get() == nullptr) return;
    // Cleared every frame, so nothing lingers after the throttle drops. A torque of 0.95 with the
    // rear wheel in the air gives rpm 1 and forsage 0; 0.85 gives 0 for both.
    _rpm = 0.0f;
    _forsage = 0.0f;
    if (const IBikeDynamic* dynamic = _dynamic.get(); dynamic != nullptr && dynamic->lastInput().torque >= 0.9f) {
        _rpm = 1.0f;
        const IBikeWheel* rear = dynamic->rearWheel();
        if (rear != nullptr && rear->isGrounded()) _forsage = 1.0f;
    }
    const Engine::Rigidbody* body = _rigidbody.get();
    const Engine::Transform* pipe = _pipeTransform.get();
    _worldVelocity =
        body != nullptr && pipe != nullptr ? body->GetPointVelocity(pipe->position()) : Engine::Vector3::zero;
    UpdateExhaust();
    Binding::DataBindingUtils::UpdateReceivers(*this);
}

void BikeExhaust::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeExhaust>(module, "Corvel.Brolt.BikeExhaust")
        .Base<Engine::Behaviour>()
        .Interface<Binding::IDataSource>()
        .Property("sourceEnabled", &BikeExhaust::sourceEnabled)
        .Property("rpm", &BikeExhaust::rpm)
        .Property("forsage", &BikeExhaust::forsage)
        .Property("worldVelocity", &BikeExhaust::worldVelocity)
        .Property("worldVelocityMagnitude", &BikeExhaust::worldVelocityMagnitude)
        .Property("worldVelocityDirection", &BikeExhaust::worldVelocityDirection);
}

}  // namespace Corvel::Brolt
