#pragma once

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"

namespace Corvel::Binding {

// How far a current count is towards a maximum: current / max clamped to 0..1, and 0
// for a maximum of 0.
class DataTranslatorInverseLerpInt final : public DataTranslator {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _currentValue;
    Delegates::PropertyDelegate _maxValue;

    float value() const { return _value; }
    float percent() const { return _value * 100.0f; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return _currentValue.Initialize<int32_t>() && _maxValue.Initialize<int32_t>(); }
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    float _value = 0.0f;
};

}  // namespace Corvel::Binding
