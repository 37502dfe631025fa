/*
 * Sends a set of messages once a delay has passed since the latest restart. Restart schedules Send
 * as a routine of this component, and Stop cancels it.
 */
#include "binding/delayed_message.h"

#include "binding/delegates/message_delegate_utils.h"
#include "core/jobs/behaviour_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended::Binding {

void DelayedMessage::Restart() {
    // Comes before the new wait, which it would otherwise cancel too. With a delay of 2, restarts
    // at seconds 0 and 1 send once, at 3.
    StopAllRoutines();
    Utils::BehaviourUtils::WaitTime(*this, _delay, Utils::BehaviourUtils::Action(this, &DelayedMessage::Send));
}

void DelayedMessage::Send() { Delegates::MessageDelegateUtils::Invoke(_messages); }

void DelayedMessage::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<DelayedMessage>(module, "Corvel.Extended.Binding.DelayedMessage")
        .Base<Engine::Behaviour>()
        .Field("_delay", &DelayedMessage::_delay, Reflect::Private | Reflect::Stored)
        .Field("_messages", &DelayedMessage::_messages, Reflect::Private | Reflect::Stored)
        .Method("Restart", &DelayedMessage::Restart)
        .Method("Stop", &DelayedMessage::Stop);
}

}  // namespace Corvel::Extended::Binding
