#include "core/event_translator.h"

#include <cstddef>

#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/delegate.h"
#include "engine/reflect/module.h"

namespace Corvel {

void EventTranslator::Send() {
    // A call may destroy the translator, and its list with it: by index, while it lives.
    const Engine::Ref<Engine::Object> self(this);
    for (size_t i = 0; i < _messages.size(); ++i) {
        Delegates::MessageDelegateUtils::Invoke(_messages[i]);
        if (!self.IsAlive()) return;
    }
}

void EventTranslator::SendValue(Engine::Any value) {
    (void)value;
    Send();
}

void EventTranslator::Awake() { _event.Initialize(); }

void EventTranslator::OnEnable() {
    // A binding that failed has been logged when waking; there is nothing to listen to.
    if (!_event.isInitialized()) return;
    if (_event.hasArg()) {
        _event.AddReceiver(Engine::Action<Engine::Any>(this, &EventTranslator::SendValue));
    } else {
        _event.AddReceiver(Engine::Action<>(this, &EventTranslator::Send));
    }
}

void EventTranslator::OnDisable() {
    if (!_event.isInitialized()) return;
    if (_event.hasArg()) {
        _event.RemoveReceiver(Engine::Action<Engine::Any>(this, &EventTranslator::SendValue));
    } else {
        _event.RemoveReceiver(Engine::Action<>(this, &EventTranslator::Send));
    }
}

void EventTranslator::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<EventTranslator>(module, "Corvel.EventTranslator")
        .Base<Engine::Behaviour>()
        .Field("_event", &EventTranslator::_event, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_messages", &EventTranslator::_messages, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Method("Send", &EventTranslator::Send);
}

}  // namespace Corvel
