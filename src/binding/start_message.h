#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"

namespace Corvel::Binding {

// Calls its messages once, on the component's first frame.
class StartMessage final : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> _startMessages;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
};

}  // namespace Corvel::Binding
