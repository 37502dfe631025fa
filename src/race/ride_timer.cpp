/*
 * Registers the two clock types and implements the local one, which reads the engine's time on
 * demand and stores nothing.
 */
#include "race/ride_timer.h"

#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

// Kept as double throughout, so small time differences stay exact in a long session.
double LocalRideTimer::timer() const { return Engine::Time::timeAsDouble(); }

void RideTimer::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideTimer>(module, "Corvel.Brolt.RideTimer").Base<Engine::Behaviour>();
}

void LocalRideTimer::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<LocalRideTimer>(module, "Corvel.Brolt.LocalRideTimer").Base<RideTimer>();
}

}  // namespace Corvel::Brolt
