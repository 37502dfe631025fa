#include "binding/data_translator.h"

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
    // The usual answer (holding a value from enabled sources) first: a pass asks this of
    // every receiver's source.
    return initialized() && ((_hasData && allSourcesEnabled()) || hasDefaultState());
}

void DataTranslator::OnDataChanged() {
    // The list is this translator's own (receivers() is final): no call through the interface.
    if (!_preventCallback) _dataReceivers.Invoke();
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
