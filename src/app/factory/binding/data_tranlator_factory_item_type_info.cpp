/*
 * Translates the value of a bound source property into the IFactoryItemTypeInfo registered for its
 * runtime type. PrepareData reads the value, and repeats the FactoryUtils look-up only when the
 * type differs from the one seen last.
 */
#include "app/factory/binding/data_tranlator_factory_item_type_info.h"

#include "app/factory/factory_utils.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"

namespace Corvel::Factory::Binding {

namespace Reflect = Engine::Reflect;

bool DataTranlatorFactoryItemTypeInfo::Init() { return _sourceProperty.Initialize<Engine::Any>(); }

void DataTranlatorFactoryItemTypeInfo::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

void DataTranlatorFactoryItemTypeInfo::PrepareData(bool& changed) {
    const Engine::Any value = Delegates::PropertyDelegateUtils::Get<Engine::Any>(_sourceProperty);
    const Engine::TypeIdentity* type = value.IsNull() ? nullptr : value.Type();
    // A null value has a null type, the same as the initial state could hold, so _typeSeen is what
    // lets the first pass through.
    if (_typeSeen && type == _type) return;
    _typeSeen = true;
    _type = type;
    const auto* described = type == nullptr ? nullptr : static_cast<const Reflect::Type*>(type->descriptor);
    Engine::Ref<IFactoryItemTypeInfo> found = FactoryUtils::FindTypeInfo(described);
    // Two types can resolve to the same info; `changed` is then left as the caller passed it, and
    // it is never reset here.
    if (found.get() != _typeInfo.get()) {
        _typeInfo = std::move(found);
        changed = true;
    }
}

void DataTranlatorFactoryItemTypeInfo::DescribeType(Reflect::Module& module) {
    using T = DataTranlatorFactoryItemTypeInfo;
    Engine::ComponentClass<T>(module, "Corvel.Factory.Binding.DataTranlatorFactoryItemTypeInfo")
        .Base<Corvel::Binding::DataTranslator>()
        .Field("_sourceProperty", &T::_sourceProperty, Reflect::Private | Reflect::Stored)
        .Property("typeInfo", &T::typeInfo);
}

}  // namespace Corvel::Factory::Binding
