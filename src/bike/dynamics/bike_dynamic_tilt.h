/*
 * Declares a component that takes part in both the stat and the per-step contract of a bike, yet
 * acts only in Awake and CalculateStats.
 */
#pragma once

#include "bike/dynamics/i_bike_dynamic_component.h"
#include "bike/dynamics/i_bike_dynamic_stat.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class ConfigurableJoint;
class Rigidbody;
}  // namespace Engine
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IBikeDynamic;
class StatInfo;

// A tilt stat holder without per-step effect: it reads its stat and sets its node's drag.
class BikeDynamicTilt : public Engine::Behaviour, public IBikeDynamicStat, public IBikeDynamicComponent {
public:
    Engine::Ref<StatInfo> tiltAttribute;
    float tiltPower = 0.0f;

    void CalculateStats(const BikeData& bikeData) override;
    // Empty because tiltPower is not handed on to another object.
    void ReleaseStats() override {}
    void DynamicUpdate(const BikeDynamicInput& input) override { (void)input; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::Rigidbody> _rider;
    // Refers to the same object as _bike, seen as a component.
    Engine::Ref<Engine::Component> bikeOwner_;
    IBikeDynamic* _bike = nullptr;
    // Awake reads this joint but does not look it up, so it must be assigned beforehand.
    Engine::Ref<Engine::ConfigurableJoint> _riderJoint;
    bool reported_ = false;
};

}  // namespace Corvel::Brolt
