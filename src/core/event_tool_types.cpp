/*
 * Describes the delayed-event interfaces and the two scene components to reflection, through a
 * callback handed to the registry once the delegate types are registered.
 */
#include "core/event_tool_types.h"

#include "binding/delegates/delegate_types.h"
#include "core/delayed_event_controller.h"
#include "core/event_translator.h"
#include "engine/reflect/registry.h"

namespace Corvel {

namespace {

namespace DelayedEvents = Extended::DelayedEvents;

void RegisterBody() {
    Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("Corvel.Utils");
    module.Interface<DelayedEvents::IDelayedEvent>("Corvel.Extended.DelayedEvents.IDelayedEvent")
        .Property("isReady", &DelayedEvents::IDelayedEvent::isReady)
        .Method("InvokeEvent", &DelayedEvents::IDelayedEvent::InvokeEvent);
    // Only removal by id is described; AddEvent and RemoveEvents, which take a raw owner pointer,
    // are left out.
    module.Interface<DelayedEvents::IDelayedEventController>("Corvel.Extended.DelayedEvents.IDelayedEventController")
        .Method("RemoveEvent", &DelayedEvents::IDelayedEventController::RemoveEvent);
    // Comes after the interfaces because its description names IDelayedEventController.
    DelayedEvents::DelayedEventController::DescribeType(module);
    EventTranslator::DescribeType(module);
}

}  // namespace

void RegisterEventToolTypes() {
    // Goes first: EventTranslator's reflected fields are of delegate types.
    Delegates::RegisterDelegateTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.EventTools", &RegisterBody);
}

}  // namespace Corvel
