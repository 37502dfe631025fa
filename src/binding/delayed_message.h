#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"

namespace Corvel::Extended::Binding {

// Calls its messages `_delay` seconds of game time after the last Restart; a wait dies
// with the component's routines (Stop, disabling the node, destruction).
class DelayedMessage final : public Engine::Behaviour {
public:
    // Set from scene data.
    float _delay = 0.0f;
    std::vector<Delegates::MessageDelegate> _messages;

    // Drops a pending call and waits anew (at once for 0 or less).
    void Restart();
    void Stop() { StopAllRoutines(); }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    void Send();
};

}  // namespace Corvel::Extended::Binding
