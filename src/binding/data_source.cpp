/*
 * Turns an announced change into a pass over the source's receivers and registers the component's
 * reflection data.
 */
#include "binding/data_source.h"

#include "binding/data_binding_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

// MarkAsChanged ends up here too, so an override changes both paths.
void DataSource::OnDataChanged() { DataBindingUtils::UpdateReceivers(*this); }

void DataSource::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DataSource>(module, "Corvel.Binding.DataSource")
        .Base<Engine::Behaviour>()
        .Interface<IDataSource>()
        .Property("sourceEnabled", &DataSource::sourceEnabled)
        .Method("MarkAsChanged", &DataSource::MarkAsChanged);
}

}  // namespace Corvel::Binding
