/*
 * Moves a body's centre of mass to a marker at creation and again on each call of
 * UpdateCenterOfMass. The marker is not tracked in between, so moving it later needs another call.
 */
#include "bike/single/center_of_mass.h"

#include "bike/single/missing_reference.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void CenterOfMass::Awake() {
    _rigidbody = GetComponent<Engine::Rigidbody>();
    UpdateCenterOfMass();
}

void CenterOfMass::UpdateCenterOfMass() {
    Engine::Rigidbody* body = _rigidbody.get();
    Engine::Transform* marker = _centerOfMass.get();
    // The body is checked first, so when both references are missing only the body's error is
    // logged.
    if (!CheckReference(body != nullptr, *this, "CenterOfMass", "_rigidbody", 1, reported_)) return;
    if (!CheckReference(marker != nullptr, *this, "CenterOfMass", "_centerOfMass", 2, reported_)) return;
    // The marker's world position is converted into the body's local space, so the marker need not
    // be a direct child of the body.
    body->set_centerOfMass(body->transform().InverseTransformPoint(marker->position()));
}

void CenterOfMass::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<CenterOfMass>(module, "Corvel.Brolt.CenterOfMass")
        .Base<Engine::Behaviour>()
        .Field("_centerOfMass", &CenterOfMass::_centerOfMass, Reflect::Private | Reflect::Stored)
        .Field("_rigidbody", &CenterOfMass::_rigidbody, Reflect::Private)
        .Method("UpdateCenterOfMass", &CenterOfMass::UpdateCenterOfMass);
}

}  // namespace Corvel::Brolt
