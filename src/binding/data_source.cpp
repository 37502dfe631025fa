#include "binding/data_source.h"

#include "binding/data_binding_utils.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

void DataSource::OnDataChanged() { DataBindingUtils::UpdateReceivers(*this); }

void DataSource::DescribeType(Engine::Reflect::Module& module) {
    module.Class<DataSource>("Corvel.Binding.DataSource")
        .Interface<IDataSource>()
        .Property("sourceEnabled", &DataSource::sourceEnabled)
        .Method("MarkAsChanged", &DataSource::MarkAsChanged);
}

}  // namespace Corvel::Binding
