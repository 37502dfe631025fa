#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"

namespace Corvel::Binding {

// Calls its messages every `_delay` seconds of game time (every frame for 0 or less),
// starting on the first frame after each enable.
class SendMessageLoop final : public Engine::Behaviour {
public:
    // Set from scene data.
    float _delay = 0.5f;
    std::vector<Delegates::MessageDelegate> _messages;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override { _nextUpdateAt = 0.0f; }
    void Update() override;

private:
    float _nextUpdateAt = 0.0f;
};

}  // namespace Corvel::Binding
