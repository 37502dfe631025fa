/*
 * Steps an integer between two limits and notifies the receivers. Steps and resets go through
 * set_currentValue, which notifies even when the value stays the same and does not clamp, so a
 * value outside the limits can be stored.
 */
#include "widgets/views/gui_view_int_state.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void GUIViewIntState::set_currentValue(int32_t value) {
    _currentValue = value;
    MarkAsChanged();
}

void GUIViewIntState::IncreaseValue() {
    // With limits 0 and 1 and loop on, 0 goes to 1 and then back to 0. A value already above
    // maxValue also takes the loop branch.
    if (_currentValue < maxValue) {
        // Cannot overflow, since the value is below maxValue.
        set_currentValue(_currentValue + 1);
    } else if (loop) {
        set_currentValue(minValue);
    }
}

void GUIViewIntState::DecreaseValue() {
    if (_currentValue > minValue) {
        set_currentValue(_currentValue - 1);
    } else if (loop) {
        set_currentValue(maxValue);
    }
}

void GUIViewIntState::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewIntState;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewIntState")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("minValue", &T::minValue)
        .Field("maxValue", &T::maxValue)
        .Field("defaultValue", &T::defaultValue)
        .Field("loop", &T::loop)
        .Property("currentValue", &T::currentValue, &T::set_currentValue)
        .Property("canIncrease", &T::canIncrease)
        .Property("canDecrease", &T::canDecrease)
        .Method("IncreaseValue", &T::IncreaseValue)
        .Method("DecreaseValue", &T::DecreaseValue)
        .Method("ResetValue", &T::ResetValue)
        .Method("ToMinValue", &T::ToMinValue)
        .Method("ToMaxValue", &T::ToMaxValue);
}

}  // namespace Corvel::Brolt
