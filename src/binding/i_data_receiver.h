#pragma once

#include <cstdint>

namespace Corvel::Binding {

// A component that reads sources and applies what it reads.
class IDataReceiver {
public:
    virtual ~IDataReceiver() = default;

    // The receiver's place in every list it joins: lower values are updated first.
    virtual int32_t priority() const = 0;
    // Whether a pass may update it now.
    virtual bool receiverEnabled() const = 0;
    virtual void UpdateReceiver() = 0;
    // What a source's pass runs on a receiver that keeps no record of its own in the list
    // (links do): UpdateReceiver when receiverEnabled.
    virtual void UpdateIfEnabled() {
        if (receiverEnabled()) UpdateReceiver();
    }
};

}  // namespace Corvel::Binding
