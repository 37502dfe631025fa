#pragma once

#include "screens/app_action.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Leaves the current race, unless it has been left already or is being restarted;
// outside a race it does nothing.
class RideActionExit : public AppAction {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

}  // namespace Corvel::Brolt
