/*
 * Poses damper models from the position of a target transform: one class turns the model's forward
 * axis toward it, the other sets the scale from the distance. Both work from the current positions
 * in LateUpdate and keep no history; if either transform is missing, the model stays as it was
 * last posed.
 */
#include "bike/effects/bike_dampers.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void BikeDamperRotation::Awake() { _transform = &transform(); }

void BikeDamperRotation::LateUpdate() {
    Engine::Transform* self = _transform.get();
    const Engine::Transform* target = _target.get();
    if (self == nullptr || target == nullptr) return;
    self->set_forward(target->position() - self->position());
}

void BikeDamperRotation::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<BikeDamperRotation>(module, "Corvel.Brolt.BikeDamperRotation")
        .Base<Engine::Behaviour>()
        .Field("_target", &BikeDamperRotation::_target, Reflect::Private | Reflect::Stored);
}

void BikeDamperScale::Awake() { _transform = &transform(); }

void BikeDamperScale::LateUpdate() {
    Engine::Transform* self = _transform.get();
    const Engine::Transform* target = _target.get();
    if (self == nullptr || target == nullptr) return;
    const float distance = Engine::Vector3::Distance(self->position(), target->position());
    // With base (1, 1, 1) and factor (0, 0, 2), a distance of 0.3 gives (1, 1, 1.6). Starting from
    // the base and not from the current scale keeps the stretch from piling up over the frames.
    self->set_localScale(_baseScale + _scaleFactor * distance);
}

void BikeDamperScale::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<BikeDamperScale>(module, "Corvel.Brolt.BikeDamperScale")
        .Base<Engine::Behaviour>()
        .Field("_target", &BikeDamperScale::_target, Reflect::Private | Reflect::Stored)
        .Field("_baseScale", &BikeDamperScale::_baseScale, Reflect::Private | Reflect::Stored)
        .Field("_scaleFactor", &BikeDamperScale::_scaleFactor, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Brolt
