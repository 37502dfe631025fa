/*
 * Compares a list of bound values with its first entry and caches the verdict. Init binds the
 * properties, GetDataSources hands over their targets, and PrepareData rereads the values until
 * one differs.
 */
#include "binding/data_translator_is_equal.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

bool DataTranslatorIsEqual::Init() {
    for (auto& property : _properties) {
        if (!property.Initialize<Engine::Any>()) return false;
    }
    return true;
}

void DataTranslatorIsEqual::GetDataSources(IDataSourceApplier& applier) {
    for (const auto& property : _properties) applier.ApplyDataSource(property.GetTarget());
}

void DataTranslatorIsEqual::PrepareData(bool& changed) {
    bool equal = true;
    Engine::Any first;
    // The equal test in the condition stops at the first mismatch: with 3, 4, 3 the third property
    // is not read. An empty or one-entry list leaves the starting true untouched.
    for (size_t i = 0; i < _properties.size() && equal; ++i) {
        Engine::Any value = Delegates::PropertyDelegateUtils::Get<Engine::Any>(_properties[i]);
        if (i == 0) {
            first = std::move(value);
        } else {
            equal = first.Equals(value);
        }
    }
    // Only a flip of the verdict is reported: 3, 3 turning into 5, 5 stays equal, so nothing is
    // announced.
    if (equal != _equal) {
        _equal = equal;
        changed = true;
    }
}

void DataTranslatorIsEqual::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorIsEqual;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorIsEqual")
        .Base<DataTranslator>()
        .Field("_properties", &T::_properties, Reflect::Private | Reflect::Stored)
        .Property("isEqual", &T::isEqual)
        .Property("hasDefaultState", &T::hasDefaultState);
}

}  // namespace Corvel::Binding
