/*
 * Registers the reflection data of the bike assembly types by calling each type's DescribeType on
 * one shared module. The shared step base is described before the steps that name it as their
 * base, and the single-point base before the steps built on it.
 */
#include "bike/assembly/assembly_types.h"

#include "bike/assembly/bike_constructor.h"
#include "bike/assembly/bike_constructor_component.h"
#include "bike/assembly/bike_followers.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/assembly/bike_wheel_model.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

void RegisterBikeAssemblyTypes() {
    // The descriptions sit in a callback handed over with the library name, and that name
    // identifies the block when registration is asked for again.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.BikeAssembly", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // A new step or follower needs its own line in this list to be described along with the
        // others.
        BikePartModel::DescribeType(brolt);
        BikeConstructor::DescribeType(brolt);
        BikeConstructorComponent::DescribeType(brolt);
        BikeConstructorComponentSimple::DescribeType(brolt);
        BikeConstructorComponentPoint::DescribeType(brolt);
        BikeConstructorComponentCapsuleCollider::DescribeType(brolt);
        BikeWheelModel::DescribeType(brolt);
        BikeConstructorComponentLookAt::DescribeType(brolt);
        BikeConstructorComponentScaleTo::DescribeType(brolt);
        BikeConstructorComponentVisualSync::DescribeType(brolt);
        BikeConstructorComponentJoint::DescribeType(brolt);
        LookAt::DescribeType(brolt);
        ScaleTo::DescribeType(brolt);
        MoveTo::DescribeType(brolt);
        PointVisualSync::DescribeType(brolt);
        BikeModelPointFollower::DescribeType(brolt);
        BikePointMirror::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
