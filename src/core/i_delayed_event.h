#pragma once

namespace Corvel::Extended::DelayedEvents {

// An event held by a DelayedEventController until it reports that it is ready.
class IDelayedEvent {
public:
    virtual ~IDelayedEvent() = default;
    virtual bool isReady() const = 0;
    virtual void InvokeEvent() = 0;
};

}  // namespace Corvel::Extended::DelayedEvents
