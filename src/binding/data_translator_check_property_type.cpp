/*
 * Tells whether a bound property currently holds a value of one given type. Init resolves the type
 * name once, and PrepareData compares the value's runtime type with it on each update.
 */
#include "binding/data_translator_check_property_type.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

bool DataTranslatorCheckPropertyType::Init() {
    // A name that does not resolve leaves null here and fails Init before the property is bound.
    _checkType = Reflection::ReflectionUtils::DeserializeType(_checkTypeName);
    return _checkType != nullptr && _property.Initialize<Engine::Any>();
}

void DataTranslatorCheckPropertyType::PrepareData(bool& changed) {
    const Engine::Any value = Delegates::PropertyDelegateUtils::Get<Engine::Any>(_property);
    const Engine::TypeIdentity* identity = value.Type();
    // Descriptors are compared by pointer, so only the very same type matches. A value without a
    // type identity counts as different.
    const bool same = identity != nullptr && identity->descriptor == _checkType;
    if (same != _state) {
        _state = same;
        changed = true;
    }
}

void DataTranslatorCheckPropertyType::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorCheckPropertyType;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorCheckPropertyType")
        .Base<DataTranslator>()
        .Field("_property", &T::_property, Reflect::Private | Reflect::Stored)
        .Field("_checkTypeName", &T::_checkTypeName, Reflect::Private | Reflect::Stored)
        .Property("sameType", &T::sameType);
}

}  // namespace Corvel::Binding
