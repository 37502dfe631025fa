/*
 * Gives scene objects several ways to run a list of messages: by condition, after a random wait,
 * in a loop, on a back action or on request. The components don't call each other; they differ in
 * what triggers them, and all but the loop hand their list to InvokeMessages directly. The loop
 * passes its list and its next due time to the binding library's step function.
 */
#include "widgets/messages/message_components.h"

#include "binding/delegates/property_delegate_utils.h"
#include "binding/send_message_loop.h"
#include "engine/core/component_factory.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "forms/binding/gui_view_events.h"

namespace Corvel::Brolt {

using Forms::Binding::InvokeMessages;

// Prepares each property for reading as bool, the type Send asks for; the two must stay the same.
void MessagesTable::Awake() {
    for (MessageState& state : states) state.property.Initialize<bool>();
}

void MessagesTable::Send() {
    // By index: a property read or a message may change the table.
    for (size_t i = 0; i < states.size(); ++i) {
        // A state matches when its flag is true and `inverse` is false, or the other way round.
        // The order of the list is therefore the priority: if states 1 and 2 both match, only
        // state 1 runs. With no match, or an empty table, nothing is sent.
        if (Delegates::PropertyDelegateUtils::Get<bool>(states[i].property) == states[i].inverse) continue;
        InvokeMessages(*this, states[i].messages);
        return;
    }
}

// Doesn't cancel a wait already running, so two calls in a row lead to two sends. RestartDelay is
// the call that leaves a single wait.
void RandomDelayMessage::StartDelay() { StartRoutine(C_Delay()); }

// Stops by component, not by handle, so another routine added to this class would be stopped as
// well.
void RandomDelayMessage::StopDelay() { StopAllRoutines(); }

void RandomDelayMessage::RestartDelay() {
    StopDelay();
    StartDelay();
}

void RandomDelayMessage::Send() { InvokeMessages(*this, messages); }

Engine::Routine RandomDelayMessage::C_Delay() {
    // The deadline is drawn once, then checked each time the routine resumes. Delays of 1 and 3
    // started at time 10 give a deadline between 11 and 13. With both at 0 the loop is never
    // entered and Send follows without a yield.
    const float sendAt = Engine::Time::time() + Engine::Random::Range(minDelay, maxDelay);
    while (Engine::Time::time() < sendAt) co_yield nullptr;
    Send();
}

// The qualified name picks the library's loop, not this class. OnEnable puts `nextUpdateAt` back
// to 0, so a due time from before a disable isn't carried over.
void SendMessageLoop::Update() { Binding::SendMessageLoop::Step(*this, delay, nextUpdateAt, messages); }

bool CustomBackMessages::CustomBack() {
    InvokeMessages(*this, messages);
    // True even when the list is empty, so adding this component is enough to claim the back
    // action.
    return true;
}

void GUILinkMessage::G_Send() {
    // A request made while inactive is dropped, not kept for later.
    if (isActiveAndEnabled()) InvokeMessages(*this, messages);
}

void MessagesTable::MessageState::DescribeType(Engine::Reflect::Module& module) {
    using T = MessageState;
    module.Class<T>("Corvel.Brolt.MessagesTable+MessageState")
        .Field("inverse", &T::inverse)
        .Field("property", &T::property)
        .Field("messages", &T::messages);
}

void MessagesTable::DescribeType(Engine::Reflect::Module& module) {
    using T = MessagesTable;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.MessagesTable")
        .Base<Engine::Behaviour>()
        .Field("states", &T::states)
        .Method("Send", &T::Send);
    // The element type of `states` is registered along with its owner, so callers need only
    // describe the table.
    MessageState::DescribeType(module);
}

void RandomDelayMessage::DescribeType(Engine::Reflect::Module& module) {
    using T = RandomDelayMessage;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RandomDelayMessage")
        .Base<Engine::Behaviour>()
        .Field("minDelay", &T::minDelay)
        .Field("maxDelay", &T::maxDelay)
        .Field("messages", &T::messages)
        .Method("StartDelay", &T::StartDelay)
        .Method("StopDelay", &T::StopDelay)
        .Method("RestartDelay", &T::RestartDelay)
        .Method("Send", &T::Send);
}

void SendMessageLoop::DescribeType(Engine::Reflect::Module& module) {
    using T = SendMessageLoop;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.SendMessageLoop")
        .Base<Engine::Behaviour>()
        .Field("delay", &T::delay)
        .Field("messages", &T::messages)
        .Field("nextUpdateAt", &T::nextUpdateAt, Engine::Reflect::Private);
}

void CustomBackMessages::DescribeType(Engine::Reflect::Module& module) {
    using T = CustomBackMessages;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.CustomBackMessages")
        .Base<Engine::Behaviour>()
        .Field("messages", &T::messages)
        .Method("CustomBack", &T::CustomBack);
}

void GUILinkMessage::DescribeType(Engine::Reflect::Module& module) {
    using T = GUILinkMessage;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUILinkMessage")
        .Base<Engine::Behaviour>()
        .Field("messages", &T::messages)
        .Method("G_Send", &T::G_Send);
}

}  // namespace Corvel::Brolt
