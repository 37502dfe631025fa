/*
 * From the OnEnable hook the whole message list goes to MessageDelegateUtils::Invoke in one call;
 * DescribeType registers that list as a private stored field, through which scene data supplies
 * the messages.
 */
#include "binding/enable_message.h"

#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended::Binding {

void EnableMessage::OnEnable() { Delegates::MessageDelegateUtils::Invoke(_enableMessages); }

void EnableMessage::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<EnableMessage>(module, "Corvel.Extended.Binding.EnableMessage")
        .Base<Engine::Behaviour>()
        .Field("_enableMessages", &EnableMessage::_enableMessages, Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel::Extended::Binding
