/*
 * Forwards an event to a list of messages while the component is enabled. OnEnable binds the event
 * if that is still to be done and subscribes one of two handlers, chosen by whether the event
 * carries an argument; both end in Send, which runs the messages. OnDisable takes the same handler
 * off again.
 */
#include "binding/event_translator.h"

#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/delegate.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

void EventTranslator::Send() { Delegates::MessageDelegateUtils::Invoke(_messages); }

void EventTranslator::SendIgnoringArgument(Engine::Any value) {
    (void)value;
    Send();
}

// An event that cannot be bound has been reported by the binding; the component then
// listens to nothing instead of failing on every enable.
void EventTranslator::OnEnable() {
    // Binding is tried again at each enable until it succeeds; after that only the subscription
    // comes and goes.
    if (!_event.isInitialized() && !_event.Initialize()) return;
    if (_event.hasArg()) {
        _event.AddReceiver<Engine::Any>(Engine::Action<Engine::Any>(this, &EventTranslator::SendIgnoringArgument));
    } else {
        _event.AddReceiver(Engine::Action<>(this, &EventTranslator::Send));
    }
}

void EventTranslator::OnDisable() {
    if (!_event.isInitialized()) return;
    // The branches mirror OnEnable, so the object and method removed are the pair that was added.
    if (_event.hasArg()) {
        _event.RemoveReceiver<Engine::Any>(Engine::Action<Engine::Any>(this, &EventTranslator::SendIgnoringArgument));
    } else {
        _event.RemoveReceiver(Engine::Action<>(this, &EventTranslator::Send));
    }
}

void EventTranslator::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<EventTranslator>(module, "Corvel.Binding.EventTranslator")
        .Base<Engine::Behaviour>()
        .Field("_event", &EventTranslator::_event, Reflect::Private | Reflect::Stored)
        .Field("_messages", &EventTranslator::_messages, Reflect::Private | Reflect::Stored)
        .Method("Send", &EventTranslator::Send);
}

}  // namespace Corvel::Binding
