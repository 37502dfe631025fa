#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"

namespace Corvel::Extended::Binding {

// Calls its messages each time the component is disabled.
class DisableMessage final : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> _disableMessages;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnDisable() override;
};

}  // namespace Corvel::Extended::Binding
