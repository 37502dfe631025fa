#include "binding/binding_registration.h"

#include "binding/data_receiver.h"
#include "binding/data_source.h"
#include "binding/data_source_constants.h"
#include "binding/data_source_smooth_value.h"
#include "binding/data_translator.h"
#include "binding/data_translator_source_enabled.h"
#include "binding/i_data_receiver.h"
#include "binding/i_data_source.h"
#include "binding/i_editor_script.h"
#include "binding/i_item_model.h"
#include "binding/item_model.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace Corvel::Binding {

namespace {

void DescribeInterfaces(Engine::Reflect::Module& module) {
    module.Interface<IDataSource>("Corvel.Binding.IDataSource").Property("sourceEnabled", &IDataSource::sourceEnabled);
    module.Interface<IDataReceiver>("Corvel.Binding.IDataReceiver")
        .Property("priority", &IDataReceiver::priority)
        .Property("receiverEnabled", &IDataReceiver::receiverEnabled)
        .Method("UpdateReceiver", &IDataReceiver::UpdateReceiver);
    module.Interface<IItemModel>("Corvel.Binding.IItemModel")
        .Property("item", &IItemModel::item, &IItemModel::set_item);
    module.Interface<IEditorScript>("Corvel.Binding.IEditorScript")
        .Property("isEnabledInEditor", &IEditorScript::isEnabledInEditor);
}

void RegisterBindingLibrary() {
    Engine::Reflect::Module& binding = Engine::Reflect::Registry::DefineModule("Corvel.DataBinding");
    DescribeInterfaces(binding);
    DataSource::DescribeType(binding);
    DataReceiver::DescribeType(binding);
    DataTranslator::DescribeType(binding);
    ItemModel::DescribeType(binding);
    DataSourceConstantFloat::DescribeType(binding);
    DataSourceConstantInt::DescribeType(binding);
    DataSourceConstantString::DescribeType(binding);
    DataSourceConstantEngineObject::DescribeType(binding);
    DataSourceSmoothValue::DescribeType(binding);
    DataTranslatorSourceEnabled::DescribeType(binding);
}

}  // namespace

void RegisterBindingTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.DataBinding", &RegisterBindingLibrary);
}

}  // namespace Corvel::Binding
