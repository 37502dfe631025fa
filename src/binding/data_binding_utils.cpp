#include "binding/data_binding_utils.h"

#include "binding/data_event_receivers.h"
#include "binding/i_data_source.h"

namespace Corvel::Binding {

void DataBindingUtils::AddReceiver(IDataSource& source, IDataReceiver& receiver) {
    source.receivers().AddReceiver(receiver);
}

void DataBindingUtils::RemoveReceiver(IDataSource& source, IDataReceiver& receiver) {
    source.receivers().RemoverReceiver(receiver);
}

}  // namespace Corvel::Binding
