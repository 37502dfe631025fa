/*
 * Keeps the loading screen's shown flag and announces changes through static events, with the
 * first object to wake as the shared instance.
 */
#include "screens/ride_loading.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void RideLoading::ResetState() {
    _instance = {};
    rideLoadingShowed.Clear();
    rideLoadingHided.Clear();
}

// Handlers run before the flag is set and still see the old `_showed`; in Hide the flag drops
// first.
void RideLoading::Show() {
    rideLoadingShowed.Invoke();
    _showed = true;
}

void RideLoading::Hide() {
    _showed = false;
    rideLoadingHided.Invoke();
}

void RideLoading::Awake() {
    if (!_instance) _instance = Engine::Ref<RideLoading>(this);
}

// Only the holder gives up the instance; objects already awake do not take it over.
void RideLoading::OnDestroy() {
    if (_instance.get() == this) _instance = {};
}

void RideLoading::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideLoading>(module, "Corvel.Brolt.RideLoading")
        .Base<Engine::Behaviour>()
        .Field("_showed", &RideLoading::_showed, Engine::Reflect::Private)
        .Event("rideLoadingShowed", &RideLoading::rideLoadingShowed)
        .Event("rideLoadingHided", &RideLoading::rideLoadingHided)
        .Method("Show", &RideLoading::Show)
        .Method("Hide", &RideLoading::Hide)
        .Method("Clear", &RideLoading::Clear);
}

}  // namespace Corvel::Brolt
