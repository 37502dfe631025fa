/*
 * Resolves a type name to a reflection type at initialization, then looks that type up in the
 * bound storage each time data is prepared. The result is cached, and a change is reported only
 * when a different component object comes back.
 */
#include "binding/data_translator_component_in_storage.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

bool DataTranslatorComponentInStorage::Init() {
    _componentType = Reflection::ReflectionUtils::DeserializeType(_componentTypeName);
    // The type check comes first, so a name that resolves to nothing fails the initialization
    // before the property is bound.
    return _componentType != nullptr && _sourceProperty.Initialize<std::shared_ptr<Storage>>();
}

void DataTranslatorComponentInStorage::PrepareData(bool& changed) {
    const auto storage = Delegates::PropertyDelegateUtils::Get<std::shared_ptr<Storage>>(_sourceProperty);
    std::shared_ptr<Engine::SharedObject> component = storage != nullptr ? storage->Get(_componentType) : nullptr;
    // Pointers are compared, not contents: a change inside the same component reports nothing,
    // while losing the storage turns a held component into null and does report.
    if (component != _component) {
        _component = std::move(component);
        changed = true;
    }
}

void DataTranslatorComponentInStorage::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorComponentInStorage;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorComponentInStorage")
        .Base<DataTranslator>()
        .Field("_sourceProperty", &T::_sourceProperty, Reflect::Private | Reflect::Stored)
        .Field("_componentTypeName", &T::_componentTypeName, Reflect::Private | Reflect::Stored)
        .Property("component", &T::component)
        .Property("hasComponent", &T::hasComponent);
}

}  // namespace Corvel::Binding
