#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/event.h"
#include "engine/math/vector3.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class BikeDynamicNitro;
class IBikeDynamic;

// A count the local racer builds up during a race for the quests; the finish command carries
// it under `resultKey`. Only the local participant is measured; counts never decrease.
class RideQuestStepsHandler : public Engine::Behaviour {
public:
    std::string resultKey;

    virtual int32_t GetSteps() const = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A counter fed from the local racer's bike: from the end of the countdown, each bike the
// racer rides (every respawn brings a new one) gets OnBikeCreated and then UpdateBike once a
// frame while the racer is neither crashed nor finished.
class RideQuestStepsHandlerBike : public RideQuestStepsHandler {
public:
    enum class WheelsMode : int32_t { None = 0, AnyWheel = 1, RearWheel = 2, FrontWheel = 3, Air = 4 };

    virtual void OnBikeCreated(IBikeDynamic& bike) { (void)bike; }
    virtual void UpdateBike(IBikeDynamic& bike) { (void)bike; }

    // The wheels' grounded flags match the mode; None never does.
    static bool CanUseState(const IBikeDynamic& bike, WheelsMode mode);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;

private:
    Engine::Routine C_Bike();
};

// Forward travel (along world z) in a wheel state; backward travel never counts.
class RideQuestStepsHandlerBikeDistance : public RideQuestStepsHandlerBike {
public:
    WheelsMode mode = WheelsMode::AnyWheel;
    // The bike's z at the previous frame.
    float position = 0.0f;
    float totalDistance = 0.0f;

    int32_t GetSteps() const override;
    void OnBikeCreated(IBikeDynamic& bike) override;
    void UpdateBike(IBikeDynamic& bike) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Race-clock time in a wheel state.
class RideQuestStepsHandlerBikeTime : public RideQuestStepsHandlerBike {
public:
    WheelsMode mode = WheelsMode::AnyWheel;
    // The race clock at the previous frame.
    double currentTimer = 0.0;
    float totalTime = 0.0f;

    int32_t GetSteps() const override;
    void OnBikeCreated(IBikeDynamic& bike) override;
    void UpdateBike(IBikeDynamic& bike) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Whole rotations about the bike's right axis in the air: a turn of `flipAngle` degrees
// without a wheel touching down counts once (back flips positive). A `flipAngle` of 0 or
// below counts nothing.
class RideQuestStepsHandlerFlip : public RideQuestStepsHandlerBike {
public:
    float flipAngle = 300.0f;
    bool frontFlip = false;
    bool backFlip = false;
    float sumAngle = 0.0f;
    Engine::Vector3 prevDirection = Engine::Vector3::forward;
    int32_t flips = 0;

    int32_t GetSteps() const override { return flips; }
    void OnBikeCreated(IBikeDynamic& bike) override;
    void UpdateBike(IBikeDynamic& bike) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    void ResetState();

    bool warnedAngle_ = false;
};

// Nitro boosts of the local racer's bikes.
class RideQuestStepsHandlerUseNitro : public RideQuestStepsHandler {
public:
    int32_t counter = 0;

    int32_t GetSteps() const override { return counter; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnNitroUsed(const Engine::Ref<BikeDynamicNitro>& nitro);

    Engine::Event<const Engine::Ref<BikeDynamicNitro>&>::Handler onNitroUsed_;
};

}  // namespace Corvel::Brolt
