#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"

namespace Corvel::Binding {

// Calls its messages with the values of its bound properties as the arguments; each
// message binds, on first use, the method taking that many parameters.
class MessageWithParams final : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Delegates::PropertyDelegate> _args;
    std::vector<Delegates::MessageDelegate> _messages;

    void Send();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Binding
