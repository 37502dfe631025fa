#pragma once

#include <cstdint>
#include <vector>

#include "binding/condition_delegate.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"

namespace Corvel::Binding {

enum class StateMode : int32_t { First = 0, Every = 1 };

// Calls the messages of the states whose conditions hold: of the first such state only,
// or of every one in order.
class MessageTable final : public Engine::Behaviour {
public:
    struct MessageState {
        ConditionDelegate condition;
        std::vector<Delegates::MessageDelegate> messages;
    };

    // Set from scene data.
    StateMode _stateMode = StateMode::First;
    std::vector<MessageState> _states;

    // Binds every state's condition (also run once when the component wakes). A failed
    // condition is still evaluated later, and its reads then fail as unbound references do.
    void Initialize();
    void Send();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override { Initialize(); }
};

}  // namespace Corvel::Binding
