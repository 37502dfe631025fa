#pragma once

#include "binding/data_event_receivers.h"
#include "binding/i_data_source.h"

namespace Corvel::Binding {

class IDataReceiver;

// The three operations through which receivers join, leave and update a source's list.
class DataBindingUtils {
public:
    DataBindingUtils() = delete;

    static void AddReceiver(IDataSource& source, IDataReceiver& receiver);
    static void RemoveReceiver(IDataSource& source, IDataReceiver& receiver);
    // Runs a pass over the source's receivers. Inline, so a source whose list is final
    // runs its pass without the call through the interface.
    static void UpdateReceivers(IDataSource& source) { source.receivers().Invoke(); }
};

}  // namespace Corvel::Binding
