/*
 * Registers the constant sources with the reflection module. Each one pairs a stored field, filled
 * from scene data, with a property that receivers can bind to. The properties are given a getter
 * and no setter.
 */
#include "binding/data_source_constants.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

void DataSourceConstantFloat::DescribeType(Reflect::Module& module) {
    // DataSource is named as the base although the class derives from it through
    // DataSourceConstant<float>; that template is not registered itself.
    Engine::ComponentClass<DataSourceConstantFloat>(module, "Corvel.Binding.DataSourceConstantFloat")
        .Base<DataSource>()
        .Field("_value", &DataSourceConstantFloat::_value, Reflect::Private | Reflect::Stored)
        .Property("value", &DataSourceConstantFloat::value);
}

void DataSourceConstantInt::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<DataSourceConstantInt>(module, "Corvel.Binding.DataSourceConstantInt")
        .Base<DataSource>()
        .Field("_value", &DataSourceConstantInt::_value, Reflect::Private | Reflect::Stored)
        .Property("value", &DataSourceConstantInt::value);
}

void DataSourceConstantEngineObject::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<DataSourceConstantEngineObject>(module, "Corvel.Binding.DataSourceConstantEngineObject")
        .Base<DataSource>()
        .Field("_value", &DataSourceConstantEngineObject::_value, Reflect::Private | Reflect::Stored)
        .Property("value", &DataSourceConstantEngineObject::value);
}

// This class derives from DataSource directly and has its own member names, so a binding must ask
// for "text" here, not "value".
void DataSourceConstantString::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<DataSourceConstantString>(module, "Corvel.Binding.DataSourceConstantString")
        .Base<DataSource>()
        .Field("_text", &DataSourceConstantString::_text, Reflect::Private | Reflect::Stored)
        .Property("text", &DataSourceConstantString::text);
}

}  // namespace Corvel::Binding
