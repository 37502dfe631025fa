/*
 * Hands the stored message list to MessageDelegateUtils::Invoke from the OnDisable hook, and
 * registers the component with that list as its one field, private but stored so that scene data
 * can fill it.
 */
#include "binding/disable_message.h"

#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended::Binding {

void DisableMessage::OnDisable() { Delegates::MessageDelegateUtils::Invoke(_disableMessages); }

void DisableMessage::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DisableMessage>(module, "Corvel.Extended.Binding.DisableMessage")
        .Base<Engine::Behaviour>()
        .Field("_disableMessages", &DisableMessage::_disableMessages,
               Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel::Extended::Binding
