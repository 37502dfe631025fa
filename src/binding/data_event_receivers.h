#pragma once

#include <cstdint>

#include "binding/event_receivers.h"
#include "binding/i_data_receiver.h"

namespace Corvel::Binding {

// The receiver list of a data source: ordered by each receiver's priority; a pass
// updates the receivers that are enabled now and skips the others.
class DataEventReceivers final : public EventReceivers<IDataReceiver> {
protected:
    int32_t GetPriority(IDataReceiver& receiver) override { return receiver.priority(); }
    void InvokeReceiver(IDataReceiver& receiver) override { receiver.UpdateIfEnabled(); }
};

}  // namespace Corvel::Binding
