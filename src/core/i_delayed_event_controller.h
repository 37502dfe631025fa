#pragma once

#include <cstdint>
#include <memory>

#include "core/i_delayed_event.h"

namespace Corvel::Extended::DelayedEvents {

// Holds events until they are ready. Owners are compared by identity (their address);
// none is a null owner.
class IDelayedEventController {
public:
    virtual ~IDelayedEventController() = default;
    // The new event's id.
    virtual int32_t AddEvent(std::shared_ptr<IDelayedEvent> delayedEvent, const void* owner) = 0;
    // True when an event with that id was held.
    virtual bool RemoveEvent(int32_t id) = 0;
    // True when an event of that owner was held.
    virtual bool RemoveEvents(const void* owner) = 0;
};

}  // namespace Corvel::Extended::DelayedEvents
