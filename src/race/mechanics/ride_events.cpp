/*
 * Listens to the race's three parameterless static events while enabled and raises its own static
 * counterparts with the level added. Subscribers to the relayed events hear nothing unless a
 * component of this type is enabled.
 */
#include "race/mechanics/ride_events.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/ride.h"

namespace Corvel::Brolt {

const IPlayableInfo* RideEvents::GetLevelInfo() {
    const Ride* ride = Ride::instance();
    return ride != nullptr ? ride->levelInfo() : nullptr;
}

void RideEvents::ResetStatics() {
    rideLevelPreStart.Clear();
    rideLevelStart.Clear();
    rideLevelFinish.Clear();
}

void RideEvents::OnEnable() {
    // The handlers capture nothing and look the level up when the event fires, so it need not be
    // known at enable time.
    onPreStart_ = Ride::ridePreStart.Add([] { rideLevelPreStart.Invoke(GetLevelInfo()); });
    onStart_ = Ride::rideStart.Add([] { rideLevelStart.Invoke(GetLevelInfo()); });
    onFinish_ = Ride::rideFinish.Add([] { rideLevelFinish.Invoke(GetLevelInfo()); });
}

void RideEvents::OnDisable() {
    Ride::ridePreStart.Remove(onPreStart_);
    Ride::rideStart.Remove(onStart_);
    Ride::rideFinish.Remove(onFinish_);
    onPreStart_ = {};
    onStart_ = {};
    onFinish_ = {};
}

void RideEvents::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideEvents>(module, "Corvel.Brolt.RideEvents").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
