/*
 * Scans a list of bound properties in their stored order and caches the first usable value. Init
 * binds them, and PrepareData repeats the scan from the start each time, reporting a change only
 * if the pick differs from the cached one.
 */
#include "binding/data_translator_first_not_null.h"

#include <utility>

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "utility/scene/engine_object_utils.h"

namespace Corvel::Extended::Binding {

namespace Reflect = Engine::Reflect;

bool DataTranslatorFirstNotNull::Init() {
    for (auto& property : _properties) {
        if (!property.Initialize<Engine::Any>()) return false;
    }
    return true;
}

void DataTranslatorFirstNotNull::GetDataSources(IDataSourceApplier& applier) {
    // Every target is handed over, not just that of the last pick, since an earlier property may
    // gain a value and take over.
    for (const auto& property : _properties) applier.ApplyDataSource(property.GetTarget());
}

void DataTranslatorFirstNotNull::PrepareData(bool& changed) {
    // Stays none if the loop finds nothing. With none, 5 and 7 bound, the result is 5 and the
    // third property is not read.
    Engine::Any found;
    for (auto& property : _properties) {
        Engine::Any value = Delegates::PropertyDelegateUtils::Get<Engine::Any>(property);
        if (!Utils::EngineObjectUtils::IsNull(value)) {
            found = std::move(value);
            break;
        }
    }
    // Objects compare by identity, values by value.
    if (!found.Equals(_value)) {
        _value = std::move(found);
        changed = true;
    }
}

void DataTranslatorFirstNotNull::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorFirstNotNull;
    Engine::ComponentClass<T>(module, "Corvel.Extended.Binding.DataTranslatorFirstNotNull")
        .Base<Corvel::Binding::DataTranslator>()
        .Field("_properties", &T::_properties, Reflect::Private | Reflect::Stored)
        .Property("value", &T::value);
}

}  // namespace Corvel::Extended::Binding
