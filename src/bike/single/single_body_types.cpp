/*
 * Registers the reflection data of the single-body bike's components. Each class describes itself
 * through its own DescribeType, and this code fixes the order and the module they go into. A new
 * component of this group needs its own call in the list below.
 */
#include "bike/single/single_body_types.h"

#include "bike/dynamics/bike_dynamics_types.h"
#include "bike/single/bike_dynamic.h"
#include "bike/single/bike_dynamic_wheel.h"
#include "bike/single/bike_physical_wheel_hinge_joint.h"
#include "bike/single/bike_wheel_collider.h"
#include "bike/single/center_of_mass.h"
#include "bike/single/fix_joint_position.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

void RegisterSingleBodyBikeTypes() {
    // The contract's interfaces and the wheel base come first.
    RegisterBikeDynamicsTypes();
    // The callback captures nothing, so it does not depend on any local of this function.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.SingleBodyBike", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        BikeDynamic::DescribeType(brolt);
        BikePhysicalWheelHingeJoint::DescribeType(brolt);
        BikeDynamicWheel::DescribeType(brolt);
        BikeWheelCollider::DescribeType(brolt);
        CenterOfMass::DescribeType(brolt);
        FixJointPosition::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
