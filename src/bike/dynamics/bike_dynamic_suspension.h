#pragma once

#include <cstdint>

#include "bike/dynamics/i_bike_dynamic_stat.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class ConfigurableJoint;
}
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class StatInfo;

enum class SuspensionType : int32_t { Rear = 0, Front = 1 };

// A suspension spring whose stiffness comes from a stat: the rear one is the joint's angular
// X drive (half the stat), the front one its Y drive (three quarters); damper and maximum
// force stay as the template has them.
class BikeDynamicSuspension : public Engine::Behaviour, public IBikeDynamicStat {
public:
    SuspensionType suspensionType = SuspensionType::Rear;
    Engine::Ref<StatInfo> suspensionAttribute;
    float suspensionValue = 0.0f;

    void CalculateStats(const BikeData& bikeData) override;
    void ReleaseStats() override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::ConfigurableJoint> _joint;
    bool reported_ = false;
};

}  // namespace Corvel::Brolt
