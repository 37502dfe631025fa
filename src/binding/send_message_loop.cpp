#include "binding/send_message_loop.h"

#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

void SendMessageLoop::Update() {
    const float now = Engine::Time::time();
    if (now < _nextUpdateAt && _delay > 0.0f) return;
    Delegates::MessageDelegateUtils::Invoke(_messages);
    _nextUpdateAt = now + _delay;
}

void SendMessageLoop::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<SendMessageLoop>(module, "Corvel.Binding.SendMessageLoop")
        .Base<Engine::Behaviour>()
        .Field("_delay", &SendMessageLoop::_delay, Reflect::Private | Reflect::Stored)
        .Field("_messages", &SendMessageLoop::_messages, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Binding
