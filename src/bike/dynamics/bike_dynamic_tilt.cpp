/*
 * Keeps a bike's tilt stat and prepares its node's bodies, with no force applied here. Awake
 * gathers the references and sets the drag, and CalculateStats later fills tiltPower.
 */
#include "bike/dynamics/bike_dynamic_tilt.h"

#include <vector>

#include "bike/bike_items.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/required_field.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void BikeDynamicTilt::Awake() {
    _rigidbody = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
    _bike = GetComponent<IBikeDynamic>();
    // The cast goes from the interface to the component behind it, which a Ref can hold; a null
    // _bike casts to null.
    bikeOwner_ = Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(_bike));
    // The rider is the body at the other end of the joint, so _riderJoint has to be set before
    // Awake; without it _rider stays as it was.
    if (const Engine::ConfigurableJoint* joint = _riderJoint.get()) _rider = joint->connectedBody();
    std::vector<Engine::Rigidbody*> bodies;
    sceneNode().GetComponents<Engine::Rigidbody>(bodies);
    for (Engine::Rigidbody* body : bodies) body->set_drag(0.01f);
}

void BikeDynamicTilt::CalculateStats(const BikeData& bikeData) {
    tiltPower = ReadStat(tiltAttribute, bikeData, reported_, "BikeDynamicTilt", "tiltAttribute", *this);
}

void BikeDynamicTilt::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // Of the private fields only _riderJoint is flagged Stored; the other two are looked up in
    // Awake.
    Engine::ComponentClass<BikeDynamicTilt>(module, "Corvel.Brolt.BikeDynamicTilt")
        .Base<Engine::Behaviour>()
        .Interface<IBikeDynamicStat>()
        .Interface<IBikeDynamicComponent>()
        .Field("tiltAttribute", &BikeDynamicTilt::tiltAttribute)
        .Field("tiltPower", &BikeDynamicTilt::tiltPower)
        .Field("_rigidbody", &BikeDynamicTilt::_rigidbody, Reflect::Private)
        .Field("_rider", &BikeDynamicTilt::_rider, Reflect::Private)
        .Field("_riderJoint", &BikeDynamicTilt::_riderJoint, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Brolt
