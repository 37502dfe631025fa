#pragma once

namespace Corvel::Binding {

class IDataReceiver;
class IDataSource;

// The three operations through which receivers join, leave and update a source's list.
class DataBindingUtils {
public:
    DataBindingUtils() = delete;

    static void AddReceiver(IDataSource& source, IDataReceiver& receiver);
    static void RemoveReceiver(IDataSource& source, IDataReceiver& receiver);
    // Runs a pass over the source's receivers.
    static void UpdateReceivers(IDataSource& source);
};

}  // namespace Corvel::Binding
