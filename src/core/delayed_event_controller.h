#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/i_delayed_event_controller.h"
#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Extended::DelayedEvents {

// A scene component that holds events until each reports that it is ready, then fires it
// at the next frame check: one pass over the held events per frame. The component is
// enabled exactly while it holds events, so the check costs nothing otherwise.
//
// The check first takes every ready event off the list, in list order, then fires them in
// that order; events added while they fire wait for the next frame. An event that throws
// is logged and the others released in that frame still fire; a ready test that throws is
// logged and leaves its event held, as not ready. Events may remove events and destroy
// the controller while they run.
class DelayedEventController : public Engine::Behaviour, public IDelayedEventController {
public:
    // ArgumentNullException for a missing event. Ids start at 1 and keep counting across removals.
    int32_t AddEvent(std::shared_ptr<IDelayedEvent> delayedEvent, const void* owner = nullptr) override;
    bool RemoveEvent(int32_t id) override;
    bool RemoveEvents(const void* owner) override;

    int32_t eventCount() const { return static_cast<int32_t>(_eventList.size()); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Update() override;

private:
    struct InternalEvent {
        int32_t id;
        const void* owner;
        std::shared_ptr<IDelayedEvent> delayedEvent;
    };

    void UpdateEnabled();

    std::vector<InternalEvent> _eventList;
    std::vector<InternalEvent> _updateCache;
    int32_t _idCounter = 0;
};

}  // namespace Corvel::Extended::DelayedEvents
