#include "core/delayed_event_controller.h"

#include <algorithm>
#include <cstddef>
#include <exception>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended::DelayedEvents {

int32_t DelayedEventController::AddEvent(std::shared_ptr<IDelayedEvent> delayedEvent, const void* owner) {
    if (delayedEvent == nullptr)
        throw Engine::ArgumentNullException("Value cannot be null. (Parameter 'delayedEvent')");
    const int32_t id = ++_idCounter;
    _eventList.push_back({id, owner, std::move(delayedEvent)});
    UpdateEnabled();
    return id;
}

bool DelayedEventController::RemoveEvent(int32_t id) {
    const auto removed = std::erase_if(_eventList, [id](const InternalEvent& e) { return e.id == id; });
    UpdateEnabled();
    return removed > 0;
}

bool DelayedEventController::RemoveEvents(const void* owner) {
    const auto removed = std::erase_if(_eventList, [owner](const InternalEvent& e) { return e.owner == owner; });
    UpdateEnabled();
    return removed > 0;
}

void DelayedEventController::Awake() { UpdateEnabled(); }

void DelayedEventController::Update() {
    // The events may destroy the controller: nothing of it is touched once it is gone.
    const Engine::Ref<Engine::Object> self(this);
    _updateCache.clear();
    for (size_t i = 0; i < _eventList.size();) {
        // Held across the call: isReady may remove events, this one included.
        const std::shared_ptr<IDelayedEvent> held = _eventList[i].delayedEvent;
        const int32_t id = _eventList[i].id;
        bool ready = false;
        try {
            ready = held->isReady();
        } catch (const std::exception& error) {
            // Stays held, as not ready; the events already released still fire.
            if (!self.IsAlive()) return;
            Engine::Log::Exception(error, self);
        }
        if (!self.IsAlive()) return;
        // The list may have changed inside isReady: find the event again.
        if (i >= _eventList.size() || _eventList[i].id != id) {
            const auto at =
                std::find_if(_eventList.begin(), _eventList.end(), [id](const InternalEvent& e) { return e.id == id; });
            if (at == _eventList.end()) continue;
            i = static_cast<size_t>(at - _eventList.begin());
        }
        if (ready) {
            _updateCache.push_back(std::move(_eventList[i]));
            _eventList.erase(_eventList.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Fired from a list of their own, so an event that adds events (or throws) cannot
    // disturb the walk.
    std::vector<InternalEvent> released;
    released.swap(_updateCache);
    for (const InternalEvent& e : released) {
        try {
            e.delayedEvent->InvokeEvent();
        } catch (const std::exception& error) {
            Engine::Log::Exception(error, self);
        }
    }
    if (!self.IsAlive()) return;
    _updateCache.clear();
    UpdateEnabled();
}

void DelayedEventController::UpdateEnabled() { set_enabled(!_eventList.empty()); }

void DelayedEventController::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DelayedEventController>(module, "Corvel.Extended.DelayedEvents.DelayedEventController")
        .Base<Engine::Behaviour>()
        .Interface<IDelayedEventController>()
        .Method("RemoveEvent", &DelayedEventController::RemoveEvent);
}

}  // namespace Corvel::Extended::DelayedEvents
