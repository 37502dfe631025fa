#pragma once

#include <cstdint>
#include <optional>

#include "binding/data_source.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/math/animation_curve.h"

namespace Corvel::Binding {

// A number that glides to each new target along a curve, telling its receivers at every
// step. The first target is taken at once; later ones glide over the given time on the
// unscaled frame clock (or real time), so the game's time scale never slows a glide.
// Disabling the component ends a glide at its target.
class DataSourceSmoothValue final : public DataSource {
public:
    // Set from scene data.
    Engine::AnimationCurve _curve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float _defaultTime = 0.5f;
    bool _useRealTime = false;
    float _currentValue = 0.0f;

    // Once a target has been set.
    bool sourceEnabled() const override { return _targetValue.has_value(); }

    // InvalidOperationException before any target is set. Writing glides over _defaultTime.
    float targetValue() const;
    void set_targetValue(float value) { ChangeTo(value, _defaultTime); }
    // Truncated toward zero.
    int32_t targetValueInt() const { return static_cast<int32_t>(targetValue()); }
    void set_targetValueInt(int32_t value) { ChangeTo(static_cast<float>(value), _defaultTime); }
    // Writing stores the value without telling anyone.
    float currentValue() const { return _currentValue; }
    void set_currentValue(float value) { _currentValue = value; }
    int32_t currentValueInt() const { return static_cast<int32_t>(_currentValue); }
    void set_currentValueInt(int32_t value) { _currentValue = static_cast<float>(value); }

    // The running glide, or an empty handle when the value jumped or nothing changed
    // (a target within 0.001 of the current one keeps a running glide going).
    Engine::RoutineHandle ChangeTo(float target, float duration);
    Engine::RoutineHandle ChangeFromTo(float start, float target, float duration);

    Engine::Routine C_Update(float duration);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnDisable() override;

private:
    float Now() const;
    void StopGlide();

    std::optional<float> _targetValue;
    Engine::RoutineHandle _glide;
};

}  // namespace Corvel::Binding
