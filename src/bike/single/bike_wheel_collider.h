#pragma once

#include <cstdint>

#include "bike/dynamics/bike_physical_wheel.h"
#include "bike/dynamics/i_bike_dynamic_component.h"
#include "bike/dynamics/i_bike_dynamic_stat.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/wheel_collider.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class StatInfo;

// A wheel that is the engine's wheel collider (a ray and a spring on the bike body): each
// step the throttle and brake become its motor and brake torques and the visible wheel is
// put where the collider shows it. It has no body of its own, so it turns at its collider's
// rate, and it skips the physical wheel's set-up.
class BikeWheelCollider : public BikePhysicalWheel, public IBikeDynamicStat, public IBikeDynamicComponent {
public:
    // The wheel collider's turns per minute.
    float rpm() const override;
    // rpm × 2π / 60, radians per second.
    float curentAngularSpeed() const;

    // maxSpeed from the speed stat, motorForce from the power stat (a stat left unset logs
    // one error and reads as 0).
    void CalculateStats(const BikeData& bikeData) override;
    void ReleaseStats() override {}
    void DynamicUpdate(const BikeDynamicInput& input) override;

    Engine::WheelCollider* wheel() const { return _wheel.get(); }

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Ref<Engine::Transform> visualRoot;
    Engine::Ref<StatInfo> speedAttribute;
    Engine::Ref<StatInfo> powerAttribute;

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::WheelCollider> _wheel;
    uint32_t reported_ = 0;
};

}  // namespace Corvel::Brolt
