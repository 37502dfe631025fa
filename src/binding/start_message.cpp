/*
 * Passes the whole message list to the shared invoke helper when the engine calls Start, and
 * registers that list as a private stored field so scene data can fill it.
 */
#include "binding/start_message.h"

#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

void StartMessage::Start() { Delegates::MessageDelegateUtils::Invoke(_startMessages); }

void StartMessage::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<StartMessage>(module, "Corvel.Binding.StartMessage")
        .Base<Engine::Behaviour>()
        .Field("_startMessages", &StartMessage::_startMessages, Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel::Binding
