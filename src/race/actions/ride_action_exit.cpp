/*
 * Forwards a screen action to the current ride's Exit(); the null test has to come first, because
 * both state flags are read through the same pointer.
 */
#include "race/actions/ride_action_exit.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/ride.h"

namespace Corvel::Brolt {

void RideActionExit::OnStartAction() {
    Ride* ride = Ride::instance();
    if (ride == nullptr || ride->isRideQuited() || ride->isRiderRestarted()) return;
    ride->Exit();
}

void RideActionExit::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideActionExit>(module, "Corvel.Brolt.RideActionExit").Base<AppAction>();
}

}  // namespace Corvel::Brolt
