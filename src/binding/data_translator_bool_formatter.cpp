/*
 * Combines a list of bound flags into one bool and announces it when it flips. Each flag can be
 * inverted on its own before the combination, and the result once more after it.
 */
#include "binding/data_translator_bool_formatter.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

// Comparing with != inverts only when `inverse` is set: true with inverse gives false, false with
// inverse gives true.
bool DataTranslatorBoolFormatter::BoolState::value() {
    return Delegates::PropertyDelegateUtils::Get<bool>(property) != inverse;
}

bool DataTranslatorBoolFormatter::Init() {
    for (BoolState& state : _states) {
        if (!state.property.Initialize<bool>()) return false;
    }
    return true;
}

void DataTranslatorBoolFormatter::GetDataSources(IDataSourceApplier& applier) {
    // Each flag's owner is reported, since PrepareData may stop early and a flag it skipped can
    // decide the next result.
    for (const BoolState& state : _states) applier.ApplyDataSource(state.property.GetTarget());
}

void DataTranslatorBoolFormatter::PrepareData(bool& changed) {
    // Starts from the result for an empty list: true for And, false for Or. Any mode other than
    // And is handled as Or.
    bool combined = _mode == Mode::And;
    for (BoolState& state : _states) {
        const bool v = state.value();
        if (_mode == Mode::And) {
            if (!v) {
                combined = false;
                break;
            }
        } else if (v) {
            combined = true;
            break;
        }
    }
    // Applied after the loop, so it inverts the combination: And over true and false gives false,
    // which _inverse turns into true.
    combined = combined != _inverse;
    // A first result of false matches the initial _value and sets no flag; the base class still
    // announces it because no data was held.
    if (combined != _value) {
        _value = combined;
        changed = true;
    }
}

void DataTranslatorBoolFormatter::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorBoolFormatter;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorBoolFormatter")
        .Base<DataTranslator>()
        .Field("_states", &T::_states, Reflect::Private | Reflect::Stored)
        .Field("_inverse", &T::_inverse, Reflect::Private | Reflect::Stored)
        .Field("_mode", &T::_mode, Reflect::Private | Reflect::Stored)
        .Property("value", &T::value)
        .Property("hasDefaultState", &T::hasDefaultState)
        .Property("isEnabledInEditor", &T::isEnabledInEditor);
    module.Struct<BoolState>("Corvel.Binding.DataTranslatorBoolFormatter+BoolState")
        .Field("inverse", &BoolState::inverse)
        .Field("property", &BoolState::property);
    module.Enum<Mode>("Corvel.Binding.DataTranslatorBoolFormatter+Mode").Value("And", Mode::And).Value("Or", Mode::Or);
}

}  // namespace Corvel::Binding
