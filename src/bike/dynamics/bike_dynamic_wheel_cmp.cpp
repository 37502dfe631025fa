/*
 * Passes stats and driver input to the wheel component on the same node. Stats travel in two
 * stages: CalculateStats reads them into this component, and ReleaseStats copies speed and power
 * into the wheel. The reverse ramp time stays here, where DynamicUpdate uses it to shape negative
 * torque before it writes the inputs and has the wheel recompute its forces.
 */
#include "bike/dynamics/bike_dynamic_wheel_cmp.h"

#include <algorithm>

#include "bike/bike_items.h"
#include "bike/dynamics/bike_wheel_cmp.h"
#include "bike/dynamics/required_field.h"
#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void BikeDynamicWheelCMP::Awake() {
    _wheel = Engine::Ref<BikeWheelCMP>(GetComponent<BikeWheelCMP>());
    _wheelRB = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
}

void BikeDynamicWheelCMP::CalculateStats(const BikeData& bikeData) {
    constexpr const char* kOwner = "BikeDynamicWheelCMP";
    maxSpeed = ReadStat(speedAttribute, bikeData, reported_, kOwner, "speedAttribute", *this);
    maxPower = ReadStat(powerAttribute, bikeData, reported_, kOwner, "powerAttribute", *this);
    smoothBackTorqueTime =
        ReadStat(smoothBackTorqueTimeInfo, bikeData, reported_, kOwner, "smoothBackTorqueTimeInfo", *this);
}

void BikeDynamicWheelCMP::ReleaseStats() {
    // A wheel that died (or never was) has nothing to take the stats.
    BikeWheelCMP* wheel = _wheel.get();
    if (wheel == nullptr) return;
    wheel->maxSpeed = maxSpeed;
    wheel->motorForce = maxPower;
}

void BikeDynamicWheelCMP::DynamicUpdate(const BikeDynamicInput& input) {
    // A wheel that died is skipped, so that the bike's other parts still get the input.
    BikeWheelCMP* wheel = _wheel.get();
    if (wheel == nullptr) return;
    float torque = input.torque;
    // Only the sign of a negative torque counts; its size is replaced by the ramp. With a ramp of
    // 0.5 s and steps of 0.02 s the first step gives -0.04, and -1 is reached after about 25
    // steps.
    if (torque < 0) {
        _backTorqueTime += Engine::Time::fixedDeltaTime();
        // A ramp of no length (a stat whose range reaches 0) is full reverse at once.
        torque = smoothBackTorqueTime > 0 ? -std::clamp(_backTorqueTime / smoothBackTorqueTime, 0.0f, 1.0f) : -1.0f;
    } else {
        // Zero or forward torque restarts the ramp, so letting go of reverse for a single step
        // begins it again from the bottom.
        _backTorqueTime = 0.0f;
    }
    wheel->motorInput = torque;
    wheel->brakeInput = input.brakes;
    // Has to follow both writes, since UpdateWheel computes throttle and brake from the inputs it
    // finds.
    wheel->UpdateWheel();
}

void BikeDynamicWheelCMP::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<BikeDynamicWheelCMP>(module, "Corvel.Brolt.BikeDynamicWheelCMP")
        .Base<Engine::Behaviour>()
        .Interface<IBikeDynamicStat>()
        .Interface<IBikeDynamicComponent>()
        .Field("speedAttribute", &BikeDynamicWheelCMP::speedAttribute)
        .Field("powerAttribute", &BikeDynamicWheelCMP::powerAttribute)
        .Field("smoothBackTorqueTimeInfo", &BikeDynamicWheelCMP::smoothBackTorqueTimeInfo)
        .Field("maxSpeed", &BikeDynamicWheelCMP::maxSpeed)
        .Field("maxPower", &BikeDynamicWheelCMP::maxPower)
        .Field("smoothBackTorqueTime", &BikeDynamicWheelCMP::smoothBackTorqueTime)
        .Field("_wheel", &BikeDynamicWheelCMP::_wheel, Reflect::Private)
        .Field("_wheelRB", &BikeDynamicWheelCMP::_wheelRB, Reflect::Private)
        .Field("_backTorqueTime", &BikeDynamicWheelCMP::_backTorqueTime, Reflect::Private);
}

}  // namespace Corvel::Brolt
