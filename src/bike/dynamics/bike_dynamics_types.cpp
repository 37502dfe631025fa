#include "bike/dynamics/bike_dynamics_types.h"

#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/bike_physical_wheel.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_dynamic_component.h"
#include "bike/dynamics/i_bike_dynamic_stat.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

void RegisterBikeDynamicsTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.BikeDynamics", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        BikeDynamicInput::DescribeType(brolt);
        brolt.Interface<IBikeWheel>("Corvel.Brolt.IBikeWheel")
            .Property("isGrounded", &IBikeWheel::isGrounded)
            .Property("rpm", &IBikeWheel::rpm)
            .Property("lastCollisionTime", &IBikeWheel::lastCollisionTime);
        brolt.Interface<IBikeDynamic>("Corvel.Brolt.IBikeDynamic")
            .Property("lastInput", &IBikeDynamic::lastInput)
            .Method("UpdateInput", &IBikeDynamic::UpdateInput)
            .Method("ForceBrake", &IBikeDynamic::ForceBrake);
        brolt.Interface<IBikeDynamicComponent>("Corvel.Brolt.IBikeDynamicComponent")
            .Method("DynamicUpdate", &IBikeDynamicComponent::DynamicUpdate);
        brolt.Interface<IBikeDynamicStat>("Corvel.Brolt.IBikeDynamicStat")
            .Method("ReleaseStats", &IBikeDynamicStat::ReleaseStats);
        BikePhysicalWheel::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
