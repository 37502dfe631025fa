#pragma once

namespace Corvel::Binding {

class DataEventReceivers;

// A component that offers a value to the binding: receivers subscribe to its list and
// are updated, in priority order, when it announces a change.
class IDataSource {
public:
    virtual ~IDataSource() = default;

    // Whether the source offers a valid value now.
    virtual bool sourceEnabled() const = 0;
    virtual DataEventReceivers& receivers() = 0;
};

}  // namespace Corvel::Binding
