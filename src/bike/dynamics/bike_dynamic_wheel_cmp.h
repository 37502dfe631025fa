#pragma once

#include "bike/dynamics/i_bike_dynamic_component.h"
#include "bike/dynamics/i_bike_dynamic_stat.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class Rigidbody;
}
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class BikeWheelCMP;
class StatInfo;

// Feeds a contact-model wheel: its speed and power from the bike's stats, and each step the
// driver's torque and brakes, with reverse ramped in over smoothBackTorqueTime seconds.
class BikeDynamicWheelCMP : public Engine::Behaviour, public IBikeDynamicStat, public IBikeDynamicComponent {
public:
    // All three must be set.
    Engine::Ref<StatInfo> speedAttribute;
    Engine::Ref<StatInfo> powerAttribute;
    Engine::Ref<StatInfo> smoothBackTorqueTimeInfo;
    float maxSpeed = 0.0f;
    float maxPower = 0.0f;
    float smoothBackTorqueTime = 0.0f;

    // A missing stat reads as 0 (logged once).
    void CalculateStats(const BikeData& bikeData) override;
    void ReleaseStats() override;
    // The throttle and brake written here act in the next physics step. Both calls skip a
    // wheel that is gone.
    void DynamicUpdate(const BikeDynamicInput& input) override;

    float backTorqueTime() const { return _backTorqueTime; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<BikeWheelCMP> _wheel;
    Engine::Ref<Engine::Rigidbody> _wheelRB;
    float _backTorqueTime = 0.0f;
    bool reported_ = false;
};

}  // namespace Corvel::Brolt
