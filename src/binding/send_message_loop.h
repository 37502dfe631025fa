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

    // One frame of the rule, shared with the game's loop of the same name: runs `messages`
    // when the scaled time has reached `nextUpdateAt` or `delay` is 0 or less, and then sets
    // `nextUpdateAt` to now + `delay`. Stops when a message destroys `owner`.
    static void Step(Engine::Object& owner, float delay, float& nextUpdateAt,
                     std::vector<Delegates::MessageDelegate>& messages);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override { _nextUpdateAt = 0.0f; }
    void Update() override;

private:
    float _nextUpdateAt = 0.0f;
};

}  // namespace Corvel::Binding
