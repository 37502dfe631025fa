#pragma once

#include "screens/app_action.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Pauses (time scale 0) or resumes (1) everything that runs on scaled game time: physics,
// the local race clock, routines waiting in game seconds.
class RideActionPause : public AppAction {
public:
    bool pause = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

}  // namespace Corvel::Brolt
