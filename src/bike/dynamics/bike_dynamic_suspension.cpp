/*
 * Carries one bike stat into the spring of a physics joint in two stages. CalculateStats reads the
 * stat into suspensionValue and touches no physics; ReleaseStats scales that value and writes it
 * into the joint that Awake looked up. ReleaseStats uses whatever suspensionValue holds at that
 * moment, so a new stat reaches the joint only when it runs after CalculateStats.
 */
#include "bike/dynamics/bike_dynamic_suspension.h"

#include "bike/bike_items.h"
#include "bike/dynamics/required_field.h"
#include "engine/core/component_factory.h"
#include "engine/physics/joint.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

constexpr const char* kOwner = "BikeDynamicSuspension";
constexpr float kRearSpring = 0.5f;
constexpr float kFrontSpring = 0.75f;

}  // namespace

void BikeDynamicSuspension::Awake() {
    _joint = Engine::Ref<Engine::ConfigurableJoint>(GetComponent<Engine::ConfigurableJoint>());
}

void BikeDynamicSuspension::CalculateStats(const BikeData& bikeData) {
    suspensionValue = ReadStat(suspensionAttribute, bikeData, reported_, kOwner, "suspensionAttribute", *this);
}

void BikeDynamicSuspension::ReleaseStats() {
    Engine::ConfigurableJoint* joint = _joint.get();
    if (!RequireField(joint != nullptr, reported_, kOwner, "_joint", *this)) return;
    // Any type other than Rear takes the front branch. A stat of 1000 gives a spring of 500 at the
    // rear and 750 at the front.
    if (suspensionType == SuspensionType::Rear) {
        // The drive is read, changed in one member and written back, which keeps its other
        // settings.
        Engine::JointDrive drive = joint->angularXDrive();
        drive.positionSpring = suspensionValue * kRearSpring;
        joint->set_angularXDrive(drive);
    } else {
        Engine::JointDrive drive = joint->yDrive();
        drive.positionSpring = suspensionValue * kFrontSpring;
        joint->set_yDrive(drive);
    }
}

void BikeDynamicSuspension::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeDynamicSuspension>(module, "Corvel.Brolt.BikeDynamicSuspension")
        .Base<Engine::Behaviour>()
        .Interface<IBikeDynamicStat>()
        .Field("suspensionType", &BikeDynamicSuspension::suspensionType)
        .Field("suspensionAttribute", &BikeDynamicSuspension::suspensionAttribute)
        .Field("suspensionValue", &BikeDynamicSuspension::suspensionValue)
        .Field("_joint", &BikeDynamicSuspension::_joint, Engine::Reflect::Private);
}

}  // namespace Corvel::Brolt
