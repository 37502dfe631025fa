#pragma once

#include <cstdint>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"

namespace Corvel::Extended::Binding {

// A counter between bound bounds, driven by buttons through method references: it reads
// its minimum, current value and maximum from its sources, keeps the current value inside
// the bounds as it is stepped, wraps around with `_repeat`, and writes back only when
// asked (WriteToSource).
class SimpleCounter final : public Corvel::Binding::DataTranslator {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _minProperty;
    Delegates::PropertyDelegate _currentProperty;
    Delegates::PropertyDelegate _maxProperty;
    bool _repeat = false;

    int32_t current() const { return _current; }
    // Clamped into the bounds; the receivers hear of a change.
    void set_current(int32_t value) { Store(Clamp(value)); }
    int32_t min() const { return _min; }
    int32_t max() const { return _max; }
    bool canDecrement() const { return _min < _current; }
    bool canIncrement() const { return _current < _max; }

    void Increment();
    void Decrement();
    // The smaller and the larger of the bounds, whichever way round they are.
    void ToMin();
    void ToMax();
    void ChangeCurrentValue(int32_t delta);
    // Writes the current value to the current property when that reads otherwise.
    void WriteToSource();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    int32_t Clamp(int64_t value) const;
    void Store(int32_t value);

    int32_t _min = 0;
    int32_t _max = 0;
    int32_t _current = 0;
};

}  // namespace Corvel::Extended::Binding
