#pragma once

#include "binding/data_event_receivers.h"
#include "binding/i_data_source.h"
#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Binding {

// A component that holds a value for the binding. It owns its receiver list; code that
// changed the value calls MarkAsChanged, and every enabled receiver re-reads it.
class DataSource : public Engine::Behaviour, public IDataSource {
public:
    bool sourceEnabled() const override { return true; }
    DataEventReceivers& receivers() final { return _dataReceivers; }

    // Announces a change from outside the binding.
    void MarkAsChanged() { OnDataChanged(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    DataSource() = default;

    // Runs a pass over the receivers; subclasses call it after changing their value.
    virtual void OnDataChanged();

private:
    DataEventReceivers _dataReceivers;
};

}  // namespace Corvel::Binding
