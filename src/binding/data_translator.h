#pragma once

#include "binding/data_event_receivers.h"
#include "binding/data_receiver.h"
#include "binding/i_data_source.h"

namespace Corvel::Binding {

// A receiver that is also a source: it reads its sources, derives one value, exposes it
// through public properties and tells its own receivers when that value changes, so
// bindings form chains. The first value it derives is always announced; after that only
// changes are. When a source stops offering a value the translator drops its own and
// announces that once.
class DataTranslator : public DataReceiver, public IDataSource {
public:
    bool hasData() const { return _hasData; }
    // Initialized, and holding a value (or standing on a default state).
    bool sourceEnabled() const override;
    DataEventReceivers& receivers() final { return _dataReceivers; }
    // A translator with a default state stays an enabled source while its own sources
    // are disabled, so receivers further down keep updating from the default.
    virtual bool hasDefaultState() const { return false; }
    // A translator is updated while a source is disabled: that is how it clears itself.
    bool canUpdateDisabled() const override { return true; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    DataTranslator() = default;

    // Recomputes the value; sets `changed` (never clears it) when the exposed value differs.
    virtual void PrepareData(bool& changed) = 0;
    // The translator lost its data.
    virtual void ClearData() {}
    // Tells the receivers, except while PrepareData runs (the update announces that).
    void OnDataChanged();

    void OnUpdateReceiver() override;

private:
    DataEventReceivers _dataReceivers;
    bool _hasData = false;
    bool _preventCallback = false;
};

}  // namespace Corvel::Binding
