/*
 * Moves a number to a requested target, either at once or through a routine that recomputes it at
 * each step and announces it to the receivers. ChangeTo decides between the two and is the way in
 * for the target setters as well. At most one glide is kept: the old one is stopped before a new
 * target is stored. Disabling the component finishes the move early.
 */
#include "binding/data_source_smooth_value.h"

#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/lang/errors.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

// targetValueInt reads through here, so it throws under the same condition.
float DataSourceSmoothValue::targetValue() const {
    if (!_targetValue.has_value()) throw Engine::InvalidOperationException("Nullable object must have a value.");
    return *_targetValue;
}

Engine::RoutineHandle DataSourceSmoothValue::ChangeTo(float target, float duration) {
    // The comparison is with the last target, not the current value: after a target of 5, asking
    // for 5.0005 does nothing, even halfway through a glide.
    if (_targetValue.has_value() && std::fabs(*_targetValue - target) < 0.001f) return {};
    StopGlide();
    // A glide runs on the component's node; where none can run (the node is inactive), the
    // value is taken at once rather than left short of its target for good.
    if (duration <= 0.0f || !_targetValue.has_value() || !sceneNode().activeInHierarchy()) {
        _currentValue = target;
        _targetValue = target;
        OnDataChanged();
        return {};
    }
    // The target must be stored before the routine starts, because C_Update reads it from the
    // member.
    _targetValue = target;
    _glide = StartRoutine(&DataSourceSmoothValue::C_Update, duration);
    return _glide;
}

Engine::RoutineHandle DataSourceSmoothValue::ChangeFromTo(float start, float target, float duration) {
    _currentValue = start;
    return ChangeTo(target, duration);
}

Engine::Routine DataSourceSmoothValue::C_Update(float duration) {
    const float start = Now();
    const float end = start + duration;
    // Taken from the current value, so a glide that replaces another sets off from wherever that
    // one had got to.
    const float from = _currentValue;
    const float to = *_targetValue;
    for (;;) {
        const float now = Now();
        // The last step assigns the target itself, so the glide ends exactly there whatever the
        // curve gives at 1.
        if (now >= end) {
            _currentValue = to;
            OnDataChanged();
            co_return;
        }
        const float t = end != start ? Engine::Mathf::Clamp01((now - start) / (end - start)) : 0.0f;
        // The clamp keeps a curve that overshoots from carrying the value past either end. With a
        // linear curve, from 2 to 6 over 0.5 s, the step at 0.25 s has t = 0.5 and gives 4.
        const float c = Engine::Mathf::Clamp01(_curve.Evaluate(t));
        _currentValue = from + (to - from) * c;
        OnDataChanged();
        co_yield nullptr;
    }
}

void DataSourceSmoothValue::OnDisable() {
    if (!_targetValue.has_value()) return;
    // Stopped first, so that no later step can overwrite the final value.
    StopGlide();
    _currentValue = *_targetValue;
    OnDataChanged();
}

float DataSourceSmoothValue::Now() const {
    return _useRealTime ? Engine::Time::realtimeSinceStartup() : Engine::Time::unscaledTime();
}

void DataSourceSmoothValue::StopGlide() {
    if (_glide.isRunning()) StopRoutine(_glide);
    _glide = {};
}

void DataSourceSmoothValue::DescribeType(Reflect::Module& module) {
    // _currentValue is stored but the target is not registered, so a component built from scene
    // data starts without one.
    Engine::ComponentClass<DataSourceSmoothValue>(module, "Corvel.Binding.DataSourceSmoothValue")
        .Base<DataSource>()
        .Field("_curve", &DataSourceSmoothValue::_curve, Reflect::Private | Reflect::Stored)
        .Field("_defaultTime", &DataSourceSmoothValue::_defaultTime, Reflect::Private | Reflect::Stored)
        .Field("_useRealTime", &DataSourceSmoothValue::_useRealTime, Reflect::Private | Reflect::Stored)
        .Field("_currentValue", &DataSourceSmoothValue::_currentValue, Reflect::Private | Reflect::Stored)
        .Property("sourceEnabled", &DataSourceSmoothValue::sourceEnabled)
        .Property("targetValue", &DataSourceSmoothValue::targetValue, &DataSourceSmoothValue::set_targetValue)
        .Property("targetValueInt", &DataSourceSmoothValue::targetValueInt, &DataSourceSmoothValue::set_targetValueInt)
        .Property("currentValue", &DataSourceSmoothValue::currentValue, &DataSourceSmoothValue::set_currentValue)
        .Property("currentValueInt", &DataSourceSmoothValue::currentValueInt,
                  &DataSourceSmoothValue::set_currentValueInt)
        .Method("ChangeTo", &DataSourceSmoothValue::ChangeTo)
        .Method("ChangeFromTo", &DataSourceSmoothValue::ChangeFromTo)
        .Method("C_Update", &DataSourceSmoothValue::C_Update, Reflect::Private);
}

}  // namespace Corvel::Binding
