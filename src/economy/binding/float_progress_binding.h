#pragma once

#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/math/animation_curve.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Maps a bound number through a curve into a target range every frame (progress bars,
// counters that fill). A source whose data source is not enabled (its screen is hidden)
// reads as 0, so the target then shows the curve's value at 0.
class FloatProgressBinding : public Engine::Behaviour {
public:
    // Set from scene data.
    Delegates::PropertyDelegate sourceValueProperty;
    float sourceValueRatio = 1.0f;
    Engine::AnimationCurve progress = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Delegates::PropertyDelegate targetValueProperty;
    float minTargetValue = 0.0f;
    float maxTargetValue = 100.0f;
    // Writes the target as an int, rounded half to even.
    bool rountToInt = false;

    // The last scaled source value and the last value before rounding.
    float currentProgress() const { return currentProgress_; }
    float targetValue() const { return targetValue_; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    // The frame's update pass.
    void Update() override;

private:
    float ReadSource();

    float currentProgress_ = 0.0f;
    float targetValue_ = 0.0f;
};

}  // namespace Corvel::Brolt
