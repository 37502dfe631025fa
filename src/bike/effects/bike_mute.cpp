/*
 * Registers two marker components and lets the receiver remove itself when its parent search finds
 * a BikeMute.
 */
#include "bike/effects/bike_mute.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void BikeMute::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeMute>(module, "Corvel.Brolt.BikeMute").Base<Engine::Behaviour>();
}

void BikeMuteReceiver::Start() {
    // The node goes, not just this component, so whatever else sits on it is silenced too.
    if (GetComponentInParent<BikeMute>() != nullptr) Engine::Object::Destroy(&sceneNode());
}

void BikeMuteReceiver::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeMuteReceiver>(module, "Corvel.Brolt.BikeMuteReceiver").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
