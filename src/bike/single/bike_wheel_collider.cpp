/*
 * Runs a wheel collider from the controller's inputs and lets a visible node follow it.
 * CalculateStats has to fill maxSpeed and motorForce before the stats count, and DynamicUpdate
 * then passes each step's torques to the collider. Awake finds that collider, and a missing one is
 * reported by DynamicUpdate, not at creation.
 */
#include "bike/single/bike_wheel_collider.h"

#include "bike/bike_items.h"
#include "bike/bike_utils.h"
#include "bike/single/missing_reference.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// Each value is its own bit of reported_, so one missing reference never hides another: with speed
// and wheel both reported the mask is 5, and a missing power stat can still log.
enum Reported : uint32_t { kSpeed = 1, kPower = 2, kWheel = 4 };

}  // namespace

void BikeWheelCollider::Awake() { _wheel = GetComponent<Engine::WheelCollider>(); }

float BikeWheelCollider::rpm() const {
    const Engine::WheelCollider* wheel = _wheel.get();
    // Reads as standing still without a collider, so callers need no null check.
    return wheel != nullptr ? wheel->rpm() : 0.0f;
}

// At 300 turns per minute this gives 300 × 6.2831855 / 60, about 31.4 radians per second.
float BikeWheelCollider::curentAngularSpeed() const { return rpm() * 6.2831855f / 60.0f; }

void BikeWheelCollider::CalculateStats(const BikeData& bikeData) {
    // CheckReference is evaluated first, so GetStatValue is not reached with a null stat.
    const auto read = [&](const Engine::Ref<StatInfo>& stat, const char* field, uint32_t bit) {
        const StatInfo* info = stat.get();
        return CheckReference(info != nullptr, *this, "BikeWheelCollider", field, bit, reported_)
                   ? BikeUtils::GetStatValue(info, bikeData)
                   : 0.0f;
    };
    maxSpeed = read(speedAttribute, "speedAttribute", kSpeed);
    motorForce = read(powerAttribute, "powerAttribute", kPower);
}

void BikeWheelCollider::DynamicUpdate(const BikeDynamicInput& input) {
    // The inputs are stored before currentMotor() and currentBrake() are called, so that torques
    // derived from them belong to this step. They are stored even when the collider is missing.
    motorInput = input.torque;
    brakeInput = input.brakes;
    Engine::WheelCollider* wheel = _wheel.get();
    if (!CheckReference(wheel != nullptr, *this, "BikeWheelCollider", "_wheel", kWheel, reported_)) return;
    wheel->set_motorTorque(currentMotor());
    wheel->set_brakeTorque(currentBrake());
    // The visible node is optional: without one the wheel still drives, and nothing is logged.
    if (Engine::Transform* visual = visualRoot.get()) {
        Engine::Vector3 position;
        Engine::Quaternion rotation;
        wheel->GetWorldPose(position, rotation);
        visual->set_position(position);
        visual->set_rotation(rotation);
    }
}

void BikeWheelCollider::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeWheelCollider>(module, "Corvel.Brolt.BikeWheelCollider")
        .Base<BikePhysicalWheel>()
        .Interface<IBikeDynamicStat>()
        .Interface<IBikeDynamicComponent>()
        .Field("visualRoot", &BikeWheelCollider::visualRoot)
        .Field("speedAttribute", &BikeWheelCollider::speedAttribute)
        .Field("powerAttribute", &BikeWheelCollider::powerAttribute)
        .Property("rpm", &BikeWheelCollider::rpm)
        .Property("curentAngularSpeed", &BikeWheelCollider::curentAngularSpeed);
}

}  // namespace Corvel::Brolt
