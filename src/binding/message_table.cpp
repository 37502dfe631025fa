/*
 * Binds the condition of each state, then on Send tests them in list order and invokes the
 * messages of the states that match, with the mode deciding whether the walk ends at the first
 * match.
 */
#include "binding/message_table.h"

#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

void MessageTable::Initialize() {
    for (MessageState& state : _states) state.condition.Initialize();
}

// Each condition is read just before its own messages run, so under Every the messages of an
// earlier state can affect a later test. With results false, true, true, First calls the second
// state only, Every the second and third.
void MessageTable::Send() {
    for (MessageState& state : _states) {
        if (!state.condition.IsConditionCorrect()) continue;
        Delegates::MessageDelegateUtils::Invoke(state.messages);
        // A matching state ends the walk even when its message list is empty.
        if (_stateMode == StateMode::First) return;
    }
}

void MessageTable::DescribeType(Reflect::Module& module) {
    module.Enum<StateMode>("Corvel.Binding.StateMode")
        .Value("First", StateMode::First)
        .Value("Every", StateMode::Every);
    Engine::ComponentClass<MessageTable>(module, "Corvel.Binding.MessageTable")
        .Base<Engine::Behaviour>()
        .Field("_stateMode", &MessageTable::_stateMode, Reflect::Private | Reflect::Stored)
        .Field("_states", &MessageTable::_states, Reflect::Private | Reflect::Stored)
        .Method("Initialize", &MessageTable::Initialize)
        .Method("Send", &MessageTable::Send);
    module.Struct<MessageState>("Corvel.Binding.MessageTable+MessageState")
        .Field("condition", &MessageState::condition)
        .Field("messages", &MessageState::messages);
}

}  // namespace Corvel::Binding
