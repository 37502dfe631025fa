/*
 * Registers the rider's aim points with the reflection module under fixed string names, one per
 * transform handle; no pose is worked out here, and a renamed string no longer matches data stored
 * under the old one.
 */
#include "bike/effects/bike_ik.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void BikeIK::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeIK>(module, "Corvel.Brolt.BikeIK")
        .Base<Engine::Behaviour>()
        .Field("lookAt", &BikeIK::lookAt)
        .Field("body", &BikeIK::body)
        .Field("leftHand", &BikeIK::leftHand)
        .Field("rightHand", &BikeIK::rightHand)
        .Field("rightFoot", &BikeIK::rightFoot)
        .Field("leftFoot", &BikeIK::leftFoot)
        .Field("leftKnee", &BikeIK::leftKnee)
        .Field("rightKnee", &BikeIK::rightKnee);
}

}  // namespace Corvel::Brolt
