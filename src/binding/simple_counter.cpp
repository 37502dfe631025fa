/*
 * Steps an integer between two bounds and tells its receivers when it changes. PrepareData loads
 * the bounds and the current value from the bound properties; the stepping methods then change
 * only the local copy, and they all do so through Store. WriteToSource carries that copy back;
 * until it is called, the next PrepareData replaces a stepped value with the one the source still
 * holds.
 */
#include "binding/simple_counter.h"

#include <algorithm>

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended::Binding {

namespace Reflect = Engine::Reflect;
using Delegates::PropertyDelegateUtils;

int32_t SimpleCounter::Clamp(int64_t value) const {
    if (value < _min) return _min;
    if (value > _max) return _max;
    // The cast loses nothing: by now the value lies between two int32 bounds.
    return static_cast<int32_t>(value);
}

void SimpleCounter::Store(int32_t value) {
    // An unchanged value stops here, so stepping against a bound without `_repeat` or calling
    // ToMax twice notifies once at most.
    if (value == _current) return;
    _current = value;
    OnDataChanged();
}

// With bounds 0 to 3, a current value of 3 goes to 0 when `_repeat` is set and stays at 3
// otherwise.
void SimpleCounter::Increment() {
    if (_current < _max) {
        ChangeCurrentValue(1);
    } else if (_repeat) {
        Store(std::min(_min, _max));
    }
}

void SimpleCounter::Decrement() {
    if (_min < _current) {
        ChangeCurrentValue(-1);
    } else if (_repeat) {
        Store(std::max(_min, _max));
    }
}

void SimpleCounter::ToMin() { Store(std::min(_min, _max)); }

void SimpleCounter::ToMax() { Store(std::max(_min, _max)); }

// Summed in 64 bits, so a step past the int32 range clamps instead of wrapping.
void SimpleCounter::ChangeCurrentValue(int32_t delta) { Store(Clamp(static_cast<int64_t>(_current) + delta)); }

void SimpleCounter::WriteToSource() {
    // The source is read first, so its setter runs only when the values differ.
    if (PropertyDelegateUtils::Get<int32_t>(_currentProperty) != _current) {
        PropertyDelegateUtils::Set<int32_t>(_currentProperty, _current);
    }
}

// Binding stops at the first property that fails, leaving the ones after it untried.
bool SimpleCounter::Init() {
    return _minProperty.Initialize<int32_t>() && _currentProperty.Initialize<int32_t>() &&
           _maxProperty.Initialize<int32_t>();
}

void SimpleCounter::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_minProperty.GetTarget());
    applier.ApplyDataSource(_currentProperty.GetTarget());
    applier.ApplyDataSource(_maxProperty.GetTarget());
}

void SimpleCounter::PrepareData(bool& changed) {
    // `changed` is only ever raised here, so a true value set earlier by the caller or by another
    // field survives.
    const auto reload = [&changed](Delegates::PropertyDelegate& property, int32_t& field) {
        const int32_t value = PropertyDelegateUtils::Get<int32_t>(property);
        if (value != field) {
            field = value;
            changed = true;
        }
    };
    // The value is stored as read, without clamping: a source of 9 with bounds 0 to 5 shows 9, and
    // the next Decrement computes 8 and clamps it to 5.
    reload(_currentProperty, _current);
    reload(_minProperty, _min);
    reload(_maxProperty, _max);
}

void SimpleCounter::DescribeType(Reflect::Module& module) {
    using T = SimpleCounter;
    // Of these properties only `current` is registered with a setter; the others are computed or
    // loaded from the sources.
    Engine::ComponentClass<T>(module, "Corvel.Extended.Binding.SimpleCounter")
        .Base<Corvel::Binding::DataTranslator>()
        .Field("_minProperty", &T::_minProperty, Reflect::Private | Reflect::Stored)
        .Field("_currentProperty", &T::_currentProperty, Reflect::Private | Reflect::Stored)
        .Field("_maxProperty", &T::_maxProperty, Reflect::Private | Reflect::Stored)
        .Field("_repeat", &T::_repeat, Reflect::Private | Reflect::Stored)
        .Property("current", &T::current, &T::set_current)
        .Property("min", &T::min)
        .Property("max", &T::max)
        .Property("canDecrement", &T::canDecrement)
        .Property("canIncrement", &T::canIncrement)
        .Method("Increment", &T::Increment)
        .Method("Decrement", &T::Decrement)
        .Method("ToMin", &T::ToMin)
        .Method("ToMax", &T::ToMax)
        .Method("ChangeCurrentValue", &T::ChangeCurrentValue)
        .Method("WriteToSource", &T::WriteToSource);
}

}  // namespace Corvel::Extended::Binding
