#pragma once

#include "app/factory/factory_item_type_info.h"
#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"

namespace Corvel::Factory::Binding {

// The factory type item of the bound record's run-time kind; looked up only when that kind
// changes.
class DataTranlatorFactoryItemTypeInfo : public Corvel::Binding::DataTranslator {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;

    Engine::Ref<IFactoryItemTypeInfo> typeInfo() const { return _typeInfo; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    // The run-time type last seen; null for none and before the first value.
    const Engine::TypeIdentity* _type = nullptr;
    bool _typeSeen = false;
    Engine::Ref<IFactoryItemTypeInfo> _typeInfo;
};

}  // namespace Corvel::Factory::Binding
