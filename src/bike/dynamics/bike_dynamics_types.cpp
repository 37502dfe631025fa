/*
 * Describes the bike's physics types to the reflection registry under one library name. The lambda
 * opens the module and passes it to each type's DescribeType, while the interfaces and the enum,
 * which have no such method here, are spelled out in place. Within it, types come before those
 * that build on them, and a new type should be placed by the same rule.
 */
#include "bike/dynamics/bike_dynamics_types.h"

#include "bike/dynamics/bike_dynamic_controller.h"
#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/bike_dynamic_suspension.h"
#include "bike/dynamics/bike_dynamic_tilt.h"
#include "bike/dynamics/bike_dynamic_tilt_test.h"
#include "bike/dynamics/bike_dynamic_wheel_cmp.h"
#include "bike/dynamics/bike_physical_wheel.h"
#include "bike/dynamics/bike_wheel_cmp.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_dynamic_component.h"
#include "bike/dynamics/i_bike_dynamic_stat.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "bike/dynamics/moto_wheel_custom.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

void RegisterBikeDynamicsTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.BikeDynamics", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // Described first because the input is the parameter of DynamicUpdate, registered further
        // down.
        BikeDynamicInput::DescribeType(brolt);
        // The interfaces precede the components, whose descriptions name them as implemented.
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
        // Only ReleaseStats is listed; CalculateStats belongs to the C++ contract but is not
        // exposed here.
        brolt.Interface<IBikeDynamicStat>("Corvel.Brolt.IBikeDynamicStat")
            .Method("ReleaseStats", &IBikeDynamicStat::ReleaseStats);
        // The base of BikeWheelCMP, so it is described before that class names it.
        BikePhysicalWheel::DescribeType(brolt);
        BikeDynamicController::DescribeType(brolt);
        BikeWheelCMP::DescribeType(brolt);
        BikeDynamicWheelCMP::DescribeType(brolt);
        BikeDynamicNitro::DescribeType(brolt);
        BikeDynamicTiltTest::DescribeType(brolt);
        BikeDynamicTilt::DescribeType(brolt);
        // The enum precedes BikeDynamicSuspension, which has a field of this type.
        brolt.Enum<SuspensionType>("Corvel.Brolt.SuspensionType")
            .Value("Rear", SuspensionType::Rear)
            .Value("Front", SuspensionType::Front);
        BikeDynamicSuspension::DescribeType(brolt);
        // The contact model is stored in the game's module under its own namespace.
        MotoPhysics::MotoWheelCustom::DescribeType(brolt);
        // A nested type needs its own call, as the outer type's call is made separately.
        MotoPhysics::MotoWheelCustom::ForcePoint::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
