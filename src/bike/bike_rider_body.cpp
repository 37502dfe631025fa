/*
 * Turns a collision with anything but a bike into a delayed warning. The contact starts a routine
 * that waits for the end of the frame and then logs, provided Start found a bike among the parents
 * and a ride exists. Destroying the node is separate: the collision path does not call Die.
 */
#include "bike/bike_rider_body.h"

#include "bike/layer.h"
#include "bike/single/bike_dynamic.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "race/ride.h"

namespace Corvel::Brolt {

void BikeRiderBody::Start() { _dynamic = Engine::Ref<BikeDynamic>(GetComponentInParent<BikeDynamic>()); }

void BikeRiderBody::OnCollisionEnter(const Engine::Collision& collision) {
    const Engine::SceneNode* other = collision.sceneNode().get();
    // A contact without a node is handled like one with something other than a bike.
    if (other != nullptr && other->layer() == Layer::Bike) return;
    // Every contact starts its own routine, so three in one frame can log three warnings.
    StartRoutine(C_LocalPlayerDieAtEndOfFrame());
}

Engine::Routine BikeRiderBody::C_LocalPlayerDieAtEndOfFrame() {
    co_yield Engine::WaitForEndOfFrame();
    OnLocalPlayerDie();
}

void BikeRiderBody::OnLocalPlayerDie() {
    // Tested after the wait, so a ride that ended in the meantime logs nothing.
    if (_dynamic && Ride::instance() != nullptr)
        Engine::Log::Warning("Update method", Engine::Ref<Engine::Object>(this));
}

void BikeRiderBody::Die() { Engine::Object::Destroy(Engine::Ref<Engine::Object>(&sceneNode())); }

void BikeRiderBody::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<BikeRiderBody>(module, "Corvel.Brolt.BikeRiderBody")
        .Base<Engine::Behaviour>()
        .Field("_centerOfMass", &BikeRiderBody::_centerOfMass, Reflect::Private | Reflect::Stored)
        .Field("_dynamic", &BikeRiderBody::_dynamic, Reflect::Private | Reflect::Stored)
        .Method("OnLocalPlayerDie", &BikeRiderBody::OnLocalPlayerDie)
        .Method("Die", &BikeRiderBody::Die);
}

}  // namespace Corvel::Brolt
