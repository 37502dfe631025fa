#pragma once

#include <vector>

#include "binding/delegates/event_delegate.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/lang/any.h"

namespace Corvel::Binding {

// Calls its messages whenever a configured event fires, listening while enabled.
class EventTranslator final : public Engine::Behaviour {
public:
    // Set from scene data.
    Delegates::EventDelegate _event;
    std::vector<Delegates::MessageDelegate> _messages;

    void Send();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The handler for an event that carries a value, which the messages do not take.
    void SendIgnoringArgument(Engine::Any value);
};

}  // namespace Corvel::Binding
