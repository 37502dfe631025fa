#pragma once

#include "binding/data_event_receivers.h"
#include "binding/i_data_source.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding {

// A view that is also a data source: its properties count as available only while it is
// shown, and its receivers are told at every show, every hide and every explicit change.
class GUIViewDataSource : public GUIView, public Corvel::Binding::IDataSource {
public:
    bool sourceEnabled() const override { return showed(); }
    Corvel::Binding::DataEventReceivers& receivers() override { return _dataReceivers; }
    void MarkAsChanged() { OnDataChanged(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Updates every bound receiver, in their priority order.
    virtual void OnDataChanged();
    void OnShow() override { OnDataChanged(); }
    void OnHide() override { OnDataChanged(); }

private:
    Corvel::Binding::DataEventReceivers _dataReceivers;
};

}  // namespace Corvel::Forms::Binding
