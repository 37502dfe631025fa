/*
 * Invokes a message list at timed intervals: Update hands the component's own fields to Step,
 * which checks the game time, sets the next due time and runs the messages.
 */
#include "binding/send_message_loop.h"

#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

void SendMessageLoop::Step(Engine::Object& owner, float delay, float& nextUpdateAt,
                           std::vector<Delegates::MessageDelegate>& messages) {
    const float now = Engine::Time::time();
    // With a delay of 0.5, a run at 10.0 is next due at 10.5; if that frame comes at 10.6, the
    // following run is due at 11.1, so lateness is not caught up.
    if (now < nextUpdateAt && delay > 0.0f) return;
    // Set first: a message may destroy the owner, and the time with it.
    nextUpdateAt = now + delay;
    const Engine::Ref<Engine::Object> alive(&owner);
    // Update passes a list held by the owner itself, so `alive` is tested before `messages.size()`
    // is read.
    for (size_t i = 0; alive && i < messages.size(); ++i) Delegates::MessageDelegateUtils::Invoke(messages[i]);
}

void SendMessageLoop::Update() { Step(*this, _delay, _nextUpdateAt, _messages); }

void SendMessageLoop::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<SendMessageLoop>(module, "Corvel.Binding.SendMessageLoop")
        .Base<Engine::Behaviour>()
        .Field("_delay", &SendMessageLoop::_delay, Reflect::Private | Reflect::Stored)
        .Field("_messages", &SendMessageLoop::_messages, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Binding
