#include "binding/data_translator.h"

#include "binding/data_binding_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace {

// PrepareData may throw (a conversion or format error): the flag must not stay set, or
// the translator would never announce anything again.
struct PreventCallback {
    bool& flag;
    explicit PreventCallback(bool& f) : flag(f) { flag = true; }
    ~PreventCallback() { flag = false; }
};

}  // namespace

bool DataTranslator::sourceEnabled() const {
    return initialized() && (hasDefaultState() || (allSourcesEnabled() && _hasData));
}

void DataTranslator::OnDataChanged() {
    if (!_preventCallback) DataBindingUtils::UpdateReceivers(*this);
}

void DataTranslator::OnUpdateReceiver() {
    if (allSourcesEnabled()) {
        bool changed = false;
        {
            PreventCallback prevent(_preventCallback);
            PrepareData(changed);
        }
        if (changed || !_hasData) {
            _hasData = true;
            OnDataChanged();
        }
    } else if (_hasData) {
        _hasData = false;
        ClearData();
        OnDataChanged();
    }
}

void DataTranslator::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DataTranslator>(module, "Corvel.Binding.DataTranslator")
        .Base<DataReceiver>()
        .Interface<IDataSource>()
        .Property("hasData", &DataTranslator::hasData)
        .Property("sourceEnabled", &DataTranslator::sourceEnabled)
        .Property("hasDefaultState", &DataTranslator::hasDefaultState);
}

}  // namespace Corvel::Binding
