/*
 * Reads the bound properties into one argument list, then hands that list to each message in
 * order, binding a message that is not yet bound just before its call.
 */
#include "binding/message_with_params.h"

#include <cstdint>

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

void MessageWithParams::Send() {
    std::vector<Engine::Any> args;
    args.reserve(_args.size());
    // The properties are read once, before any message runs, so a message that changes one of them
    // does not cause a reread for the later messages.
    for (auto& property : _args) args.push_back(Delegates::PropertyDelegateUtils::Get<Engine::Any>(property));
    for (auto& message : _messages) {
        // Binding needs the argument count: two entries in `_args` look for a method with two
        // parameters.
        if (!message.isInitialized()) message.Initialize(static_cast<int32_t>(args.size()));
        message.InvokeWithArgs(args);
    }
}

void MessageWithParams::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<MessageWithParams>(module, "Corvel.Binding.MessageWithParams")
        .Base<Engine::Behaviour>()
        .Field("_args", &MessageWithParams::_args, Reflect::Private | Reflect::Stored)
        .Field("_messages", &MessageWithParams::_messages, Reflect::Private | Reflect::Stored)
        .Method("Send", &MessageWithParams::Send);
}

}  // namespace Corvel::Binding
