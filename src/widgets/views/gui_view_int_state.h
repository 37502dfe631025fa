#pragma once

#include <cstdint>

#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A small counter between limits, stepped by buttons. It starts at 0 whatever
// `defaultValue` is, and showing does not reset it.
class GUIViewIntState : public Forms::Binding::GUIViewDataSource {
public:
    // Set from scene data.
    int32_t minValue = 0;
    int32_t maxValue = 1;
    int32_t defaultValue = 0;
    bool loop = false;

    int32_t currentValue() const { return _currentValue; }
    // Stores and tells the receivers.
    void set_currentValue(int32_t value);
    bool canIncrease() const { return _currentValue < maxValue; }
    bool canDecrease() const { return minValue < _currentValue; }

    // One up; at the maximum, to the minimum when looping, else nothing (and no notice).
    void IncreaseValue();
    // One down; at the minimum, to the maximum when looping, else nothing.
    void DecreaseValue();
    void ResetValue() { set_currentValue(defaultValue); }
    void ToMinValue() { set_currentValue(minValue); }
    void ToMaxValue() { set_currentValue(maxValue); }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    int32_t _currentValue = 0;
};

}  // namespace Corvel::Brolt
