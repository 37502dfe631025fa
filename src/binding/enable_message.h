#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"

namespace Corvel::Extended::Binding {

// Calls its messages each time the component is enabled.
class EnableMessage final : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> _enableMessages;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
};

}  // namespace Corvel::Extended::Binding
