/*
 * Divides one bound integer by another, keeps the clamped fraction and reports a change only when
 * that fraction moves. Both properties are handed over as sources, since either can alter the
 * result.
 */
#include "binding/data_translator_inverse_lerp_int.h"

#include <cstdint>

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;
using Delegates::PropertyDelegateUtils;

void DataTranslatorInverseLerpInt::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_currentValue.GetTarget());
    applier.ApplyDataSource(_maxValue.GetTarget());
}

void DataTranslatorInverseLerpInt::PrepareData(bool& changed) {
    const int32_t current = PropertyDelegateUtils::Get<int32_t>(_currentValue);
    const int32_t max = PropertyDelegateUtils::Get<int32_t>(_maxValue);
    // The zero test prevents a division by zero, and the casts keep the fraction that integer
    // division would drop: 30 of 120 gives 0.25, 150 of 120 is clamped from 1.25 to 1, and a
    // negative count with a positive maximum gives 0.
    const float value = max == 0 ? 0.0f : Engine::Mathf::Clamp01(static_cast<float>(current) / static_cast<float>(max));
    // Going from 130 to 150 of 120 stays at 1 and reports nothing.
    if (value != _value) {
        _value = value;
        changed = true;
    }
}

void DataTranslatorInverseLerpInt::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorInverseLerpInt;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorInverseLerpInt")
        .Base<DataTranslator>()
        .Field("_currentValue", &T::_currentValue, Reflect::Private | Reflect::Stored)
        .Field("_maxValue", &T::_maxValue, Reflect::Private | Reflect::Stored)
        .Property("value", &T::value)
        .Property("percent", &T::percent);
}

}  // namespace Corvel::Binding
